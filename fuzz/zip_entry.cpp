// Fuzzes the zip entry readers with arbitrary archive bytes: they must fail
// cleanly or give whole entries, never crash, and a failed unpack must leave
// the target file as it was.
//
// Everything stays in memory, so a run does many inputs a second: the
// archive is an in-memory file (memfd) rewritten for each input and read
// through its /proc/self/fd path, and the unpack target lies on a tmpfs
// (/dev/shm when there is one).
#include "engine/zip.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The in-memory archive file and the path the readers open it by.
struct memory_archive {
    int fd = -1;
    std::string path;
};

const memory_archive& archive() {
    static const memory_archive a = [] {
        memory_archive made;
        made.fd = ::memfd_create("fuzz_zip_input", MFD_CLOEXEC);
        if (made.fd < 0) std::abort();
        made.path = "/proc/self/fd/" + std::to_string(made.fd);
        return made;
    }();
    return a;
}

const std::string& workFolder() {
    static const std::string folder = [] {
        char shm[] = "/dev/shm/fuzz_zip_XXXXXX";
        char tmp[] = "/tmp/fuzz_zip_XXXXXX";
        const char* made = ::mkdtemp(shm);
        if (made == nullptr) made = ::mkdtemp(tmp);
        if (made == nullptr) std::abort();
        return std::string(made) + "/";
    }();
    return folder;
}

bool replaceArchive(const uint8_t* data, size_t size) {
    const int fd = archive().fd;
    if (::ftruncate(fd, 0) != 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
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
    const std::string& path = archive().path;
    const std::string target = workFolder() + "target";
    if (!replaceArchive(data, size) || !writeAll(target, "old", 3)) std::abort();

    std::vector<uint8_t> first;
    std::string name;
    const bool haveFirst = engine::zip::readFirstEntry(path, first, &name);
    if (!haveFirst && !first.empty()) std::abort();

    std::vector<uint8_t> byName;
    if (!engine::zip::readEntry(path, "1.json", byName) && !byName.empty()) std::abort();

    const bool unpacked = engine::zip::unpackFirstEntry(path, target);
    const std::string after = readAll(target);
    if (!unpacked && after != "old") std::abort();
    if (unpacked && haveFirst && after != std::string(first.begin(), first.end())) std::abort();
    return 0;
}
