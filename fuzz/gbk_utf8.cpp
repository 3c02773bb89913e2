// Fuzzes the GBK <-> UTF-8 conversions and the UTF-8 character split: any
// bytes, well-formed or not, must convert to a prefix of the proper result
// without running outside the result buffers.
#include "core/class_tools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string utf = class_tools::gbk2utf(text, true);
    // Whatever converted is valid GBK-origin text: it converts back to the
    // bytes it came from, which start the input.
    const std::string back = class_tools::utf2gbk(utf);
    if (text.compare(0, back.size(), back) != 0) std::abort();

    const std::string gbk = class_tools::utf2gbk(text);
    if (gbk.size() > text.size()) std::abort();
    class_tools::gbk2utf(gbk, true);

    std::vector<std::string> characters;
    class_tools::get_string_vector(text, characters);
    size_t total = 0;
    for (const std::string& c : characters) total += c.size();
    if (total > text.size()) std::abort();
    return 0;
}
