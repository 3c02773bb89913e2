// Fuzzes the zip entry readers with arbitrary archive bytes: they must fail
// cleanly or give whole entries, never crash, and a failed unpack must leave
// the target file as it was.
#include "engine/zip.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& workFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_zip_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) std::abort();
        return std::string(made) + "/";
    }();
    return folder;
}

bool writeAll(const std::string& path, const void* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool good = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && good;
}

std::string readAll(const std::string& path) {
    std::string out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = workFolder() + "input.zip";
    const std::string target = workFolder() + "target";
    if (!writeAll(archive, data, size) || !writeAll(target, "old", 3)) std::abort();

    std::vector<uint8_t> first;
    std::string name;
    const bool haveFirst = engine::zip::readFirstEntry(archive, first, &name);
    if (!haveFirst && !first.empty()) std::abort();

    std::vector<uint8_t> byName;
    if (!engine::zip::readEntry(archive, "1.json", byName) && !byName.empty()) std::abort();

    const bool unpacked = engine::zip::unpackFirstEntry(archive, target);
    const std::string after = readAll(target);
    if (!unpacked && after != "old") std::abort();
    if (unpacked && haveFirst && after != std::string(first.begin(), first.end())) std::abort();
    return 0;
}
