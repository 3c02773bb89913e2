/*
 * Unpacks zip archives in two ways. For a file already on disk, minizip does the reading: Archive
 * owns the handle and readCurrent() passes length-checked chunks to a sink that fills a vector,
 * calls the caller back or writes a file. For an archive still arriving, feed() parses the first
 * entry from chunks of any size and passes its data on at once; finish() then compares the outcome
 * with the directory of the saved file. In both, a sink may have received data before a failure
 * shows, so only the final result confirms it.
 */
#include "engine/zip.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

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
            // Still set only when the sink threw out of readCurrent(), which otherwise closes the
            // entry itself.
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
        // minizip adds no terminator when the name fills the buffer; a longer name is cut to 1023
        // bytes.
        nameBuffer[sizeof nameBuffer - 1] = '\0';
        if (name != nullptr) *name = nameBuffer;
        // Set before the first chunk reaches the sink, because readCurrentInto() sizes its
        // reservation from it.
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
            // The length is tested first, so a chunk that runs past the announced size never
            // reaches the sink.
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
                // An announced 3 MiB is reserved in full and 1 GiB only up to 16 MiB; beyond that
                // the vector grows as data arrives.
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

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kCentralHeaderBytes = 46;
constexpr size_t kEndBytes = 22;
constexpr size_t kZip64LocatorBytes = 20;
constexpr size_t kMaxCommentBytes = 0xffff;
constexpr uint32_t kFlagEncrypted = 1u << 0;
constexpr uint32_t kFlagDataDescriptor = 1u << 3;
constexpr uint32_t kSizeUnknown = 0xffffffffu;  // the zip64 escape
constexpr unsigned kMethodStored = 0;
constexpr unsigned kMethodDeflated = 8;
constexpr size_t kInflateChunkBytes = 64 * 1024;

// Bytes are combined one by one, so neither the host's byte order nor alignment matters: 50 4b 03
// 04 reads as 0x04034b50 in le32().
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Reads size bytes at offset; false when the file is shorter.
bool readAt(std::FILE* file, uint64_t offset, uint8_t* out, size_t size) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, size, file) == size;
}

}  // namespace

FirstEntryStream::FirstEntryStream(uint64_t maxBytes, ChunkSink sink)
    : maxBytes_(maxBytes), sink_(std::move(sink)) {}

// inflater_ is stored only after inflateInit2() succeeded, so a non-null pointer is due for
// inflateEnd().
FirstEntryStream::~FirstEntryStream() {
    if (inflater_ != nullptr) {
        auto* z = static_cast<z_stream*>(inflater_);
        inflateEnd(z);
        delete z;
    }
}

// Final: feed() ignores further input and finish() returns false.
void FirstEntryStream::fail() { state_ = State::failed; }

bool FirstEntryStream::emit(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    // Counting comes before the test, so a chunk that crosses the limit is withheld whole.
    produced_ += size;
    if (produced_ > maxBytes_ || !sink_(data, size)) {
        fail();
        return false;
    }
    crc_ = static_cast<uint32_t>(crc32(crc_, data, static_cast<uInt>(size)));
    return true;
}

// A small state machine: header, name, data, then done or failed, with progress kept in members so
// a call may end anywhere. Once done, later bytes such as the directory are ignored here; finish()
// reads them from the file.
void FirstEntryStream::feed(const uint8_t* data, size_t size) {
    while (size > 0 && state_ != State::done && state_ != State::failed) {
        if (state_ == State::header) {
            // With 10 header bytes held and 100 arriving, 20 are taken and 80 go on to the name
            // state.
            const size_t take = std::min(size, kLocalHeaderBytes - header_.size());
            header_.append(reinterpret_cast<const char*>(data), take);
            data += take;
            size -= take;
            if (header_.size() < kLocalHeaderBytes) return;
            const auto* h = reinterpret_cast<const uint8_t*>(header_.data());
            flags_ = le16(h + 6);
            method_ = le16(h + 8);
            localCrc_ = le32(h + 14);
            localCompressed_ = le32(h + 18);
            localSize_ = le32(h + 22);
            skip_ = le16(h + 26) + static_cast<size_t>(le16(h + 28));
            // With the descriptor flag the sizes and CRC come after the data. Deflate marks its
            // own end, but a stored entry would have none to find, so that pair is refused below.
            const bool knownSizes = (flags_ & kFlagDataDescriptor) == 0;
            if (le32(h) != kLocalHeaderSignature || (flags_ & kFlagEncrypted) != 0 ||
                (method_ != kMethodStored && method_ != kMethodDeflated) ||
                (method_ == kMethodStored && !knownSizes) ||
                (knownSizes && (localCompressed_ == kSizeUnknown || localSize_ == kSizeUnknown ||
                                localSize_ > maxBytes_))) {
                fail();
                return;
            }
            if (method_ == kMethodDeflated) {
                auto* z = new z_stream();
                // Negative window bits select raw deflate, since zip entries carry no zlib header.
                if (inflateInit2(z, -MAX_WBITS) != Z_OK) {
                    delete z;
                    fail();
                    return;
                }
                inflater_ = z;
            }
            state_ = State::name;
        } else if (state_ == State::name) {
            const size_t take = std::min(size, skip_);
            skip_ -= take;
            data += take;
            size -= take;
            if (skip_ == 0) {
                state_ = State::data;
                if (method_ == kMethodStored && localCompressed_ == 0) state_ = State::done;
            }
        } else {
            consume(data, size);
            return;
        }
    }
}

void FirstEntryStream::consume(const uint8_t* data, size_t size) {
    if (method_ == kMethodStored) {
        // Stops at the entry's end: with 900 of 1000 bytes consumed, a chunk of 300 gives 100 and
        // the rest is left alone.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(size, localCompressed_ - consumed_));
        consumed_ += take;
        if (!emit(data, take)) return;
        if (consumed_ == localCompressed_) state_ = State::done;
        return;
    }
    auto* z = static_cast<z_stream*>(inflater_);
    uint8_t out[kInflateChunkBytes];
    z->next_in = const_cast<Bytef*>(data);
    z->avail_in = static_cast<uInt>(size);
    // One input chunk can inflate to many output buffers, so this repeats while input is left or
    // the output buffer comes back full.
    while (state_ == State::data) {
        z->next_out = out;
        z->avail_out = sizeof out;
        // No progress counts as stuck only if there was input. When the last call took all input
        // and exactly filled the buffer, the next one may return Z_BUF_ERROR with nothing made,
        // which merely means more input is needed.
        const uInt inBefore = z->avail_in;
        const int rc = inflate(z, Z_NO_FLUSH);
        const size_t made = sizeof out - z->avail_out;
        if (!emit(out, made)) return;
        if (rc == Z_STREAM_END) {
            // total_in leaves out bytes after the deflate stream, so it can be matched with the
            // directory's compressed size.
            consumed_ = z->total_in;
            state_ = State::done;
        } else if ((rc != Z_OK && rc != Z_BUF_ERROR) || (made == 0 && z->avail_in == inBefore && inBefore != 0)) {
            fail();  // damaged, or stuck
        } else if (z->avail_in == 0 && z->avail_out != 0) {
            return;  // all taken; more input needed
        }
    }
}

// Must run after the whole archive has been written to archivePath. Each failed check breaks out
// of the one-pass loop, so the file is closed on every path past a successful open.
bool FirstEntryStream::finish(const std::string& archivePath) {
    if (state_ != State::done) return false;
    std::FILE* file = std::fopen(archivePath.c_str(), "rb");
    if (file == nullptr) return false;
    bool good = false;
    do {
        if (fseeko(file, 0, SEEK_END) != 0) break;
        const off_t end = ftello(file);
        if (end < static_cast<off_t>(kEndBytes)) break;
        const uint64_t size = static_cast<uint64_t>(end);
        // The end record is the last one found, as the full reader finds it.
        const size_t tailBytes = static_cast<size_t>(std::min<uint64_t>(size, kEndBytes + kMaxCommentBytes));
        std::vector<uint8_t> tail(tailBytes);
        if (!readAt(file, size - tailBytes, tail.data(), tailBytes)) break;
        // The loop tests and then decrements, so the unsigned index starts one past the first
        // candidate: for a 1000-byte file it is 979 and the first position tried is 978, the last
        // with room for 22 bytes.
        size_t at = tailBytes - kEndBytes + 1;
        bool found = false;
        while (at-- > 0) {
            if (le32(&tail[at]) == kEndSignature) {
                found = true;
                break;
            }
        }
        if (!found) break;
        const uint64_t endPos = size - tailBytes + at;
        const uint8_t* e = &tail[at];
        // A zip64 locator would sit directly before the end record; such archives are refused, as
        // their real figures are held elsewhere.
        if (endPos >= kZip64LocatorBytes) {
            uint8_t locator[4];
            if (!readAt(file, endPos - kZip64LocatorBytes, locator, sizeof locator)) break;
            if (le32(locator) == kZip64LocatorSignature) break;
        }
        const uint32_t entries = le16(e + 10);
        const uint64_t dirSize = le32(e + 12);
        const uint64_t dirOffset = le32(e + 16);
        // Only single-disk archives pass, and the directory must end exactly where the end record
        // begins: offset 5000 and size 60 require 5060. The 64-bit sum cannot wrap.
        if (le16(e + 4) != 0 || le16(e + 6) != 0 || le16(e + 8) != entries || entries == 0 ||
            dirOffset + dirSize != endPos) {
            break;
        }
        uint8_t c[kCentralHeaderBytes];
        if (!readAt(file, dirOffset, c, sizeof c) || le32(c) != kCentralHeaderSignature) break;
        const uint32_t flags = le16(c + 8);
        const uint32_t crc = le32(c + 16);
        const uint64_t compressed = le32(c + 20);
        const uint64_t unpacked = le32(c + 24);
        const auto* h = reinterpret_cast<const uint8_t*>(header_.data());
        // The directory's first entry must fit the one streamed: it starts at offset 0 and has the
        // same method and name length. Its sizes and CRC are compared with what was counted while
        // unpacking, not with the local header's claims.
        if (le32(c + 42) != 0 || le16(c + 10) != method_ || (flags & kFlagEncrypted) != 0 ||
            le16(c + 28) != le16(h + 26) || compressed == kSizeUnknown || unpacked == kSizeUnknown ||
            unpacked > maxBytes_ || compressed != consumed_ || unpacked != produced_ || crc != crc_) {
            break;
        }
        // Without a descriptor the local header stated its own figures, and these must agree as
        // well.
        if ((flags_ & kFlagDataDescriptor) == 0 &&
            (localCrc_ != crc || localCompressed_ != compressed || localSize_ != unpacked)) {
            break;
        }
        good = true;
    } while (false);
    std::fclose(file);
    return good;
}

}  // namespace zip
}  // namespace engine
