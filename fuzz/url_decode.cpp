// Fuzzes URL decoding and the separator split built on it: any bytes must
// decode without reading past the text, and encoding then decoding must give
// the bytes back.
#include "core/class_tools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = class_tools::url_decode(text);
    if (decoded.size() > text.size()) std::abort();
    if (class_tools::url_decode(class_tools::url_encode(text)) != text) std::abort();

    // The first byte picks a separator length, the rest is split.
    if (size > 0) {
        const size_t separator_length = 1 + data[0] % 3;
        if (size > separator_length) {
            const std::string separator = text.substr(1, separator_length);
            std::vector<std::string> pieces;
            const int count = class_tools::get_space_values(text.substr(1 + separator_length), pieces, separator);
            if (count < 1 || static_cast<size_t>(count) != pieces.size()) std::abort();
        }
    }
    return 0;
}
