#include "engine/zip.h"

#include <unzip.h>

#include <algorithm>

#include "engine/file_utils.h"

namespace engine {
namespace zip {

namespace {

// Reads are done in chunks of this size; the first allocation for an entry is
// capped so that a header announcing a huge size cannot reserve memory the
// data never fills.
constexpr unsigned kReadChunkBytes = 64 * 1024;
constexpr uint64_t kMaxInitialReserveBytes = 16u * 1024 * 1024;

// Owns an open archive.
class Archive {
public:
    explicit Archive(const std::string& path) {
        if (!path.empty()) handle_ = unzOpen64(path.c_str());
    }
    ~Archive() {
        if (handle_ != nullptr) {
            if (entryOpen_) unzCloseCurrentFile(handle_);
            unzClose(handle_);
        }
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isOpen() const { return handle_ != nullptr; }

    bool locate(const std::string& entryName) {
        return unzLocateFile(handle_, entryName.c_str(), 1 /* case-sensitive */) == UNZ_OK;
    }
    bool first() { return unzGoToFirstFile(handle_) == UNZ_OK; }

    // Reads the current entry to its end, handing each chunk to `sink`
    // (bool(const uint8_t*, size_t)); true only when the data inflated, its
    // length matches the header and its CRC checks.
    template <typename Sink>
    bool readCurrent(Sink&& sink, std::string* name, uint64_t* announcedSize, uint64_t maxBytes) {
        unz_file_info64 info{};
        char nameBuffer[1024];
        if (unzGetCurrentFileInfo64(handle_, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            return false;
        }
        nameBuffer[sizeof nameBuffer - 1] = '\0';
        if (name != nullptr) *name = nameBuffer;
        if (announcedSize != nullptr) *announcedSize = info.uncompressed_size;
        // Reading stops at the announced length, so this bounds the whole.
        if (info.uncompressed_size > maxBytes) return false;
        if (unzOpenCurrentFile(handle_) != UNZ_OK) return false;
        entryOpen_ = true;
        uint8_t chunk[kReadChunkBytes];
        uint64_t total = 0;
        bool good = true;
        for (;;) {
            int n = unzReadCurrentFile(handle_, chunk, kReadChunkBytes);
            if (n < 0) {
                good = false;
                break;
            }
            if (n == 0) break;
            total += static_cast<uint64_t>(n);
            if (total > info.uncompressed_size || !sink(chunk, static_cast<size_t>(n))) {
                good = false;
                break;
            }
        }
        entryOpen_ = false;
        // Closing checks the CRC, but only of an entry read to its end.
        int closeResult = unzCloseCurrentFile(handle_);
        return good && total == info.uncompressed_size && closeResult == UNZ_OK;
    }

private:
    unzFile handle_ = nullptr;
    bool entryOpen_ = false;
};

bool readCurrentInto(Archive& archive, std::vector<uint8_t>& out, std::string* name, uint64_t maxBytes) {
    uint64_t announced = 0;
    bool reserved = false;
    bool good = archive.readCurrent(
        [&](const uint8_t* data, size_t size) {
            if (!reserved) {
                out.reserve(static_cast<size_t>(std::min(announced, kMaxInitialReserveBytes)));
                reserved = true;
            }
            out.insert(out.end(), data, data + size);
            return true;
        },
        name, &announced, maxBytes);
    if (!good) {
        out.clear();
        out.shrink_to_fit();
    }
    return good;
}

}  // namespace

bool readEntry(const std::string& archivePath, const std::string& entryName, std::vector<uint8_t>& out,
               uint64_t maxBytes) {
    out.clear();
    if (entryName.empty()) return false;
    Archive archive(archivePath);
    if (!archive.isOpen() || !archive.locate(entryName)) return false;
    return readCurrentInto(archive, out, nullptr, maxBytes);
}

bool readFirstEntry(const std::string& archivePath, std::vector<uint8_t>& out, std::string* entryName,
                    uint64_t maxBytes) {
    out.clear();
    Archive archive(archivePath);
    if (!archive.isOpen() || !archive.first()) return false;
    return readCurrentInto(archive, out, entryName, maxBytes);
}

bool streamFirstEntry(const std::string& archivePath, uint64_t maxBytes, const ChunkSink& sink,
                      std::string* entryName) {
    if (!sink) return false;
    Archive archive(archivePath);
    if (!archive.isOpen() || !archive.first()) return false;
    return archive.readCurrent(sink, entryName, nullptr, maxBytes);
}

bool unpackFirstEntry(const std::string& archivePath, const std::string& destPath, uint64_t maxBytes) {
    if (destPath.empty()) return false;
    Archive archive(archivePath);
    if (!archive.isOpen() || !archive.first()) return false;
    AtomicFileWriter writer(destPath);
    if (!writer.ok()) return false;
    bool good = archive.readCurrent(
        [&](const uint8_t* data, size_t size) { return writer.write(data, size); }, nullptr, nullptr, maxBytes);
    // Without commit() the writer removes its temporary file and destPath
    // keeps its old content.
    return good && writer.commit();
}

}  // namespace zip
}  // namespace engine
