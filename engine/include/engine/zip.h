// Reading zip archives (minizip over zlib).
//
// Archives come from servers and downloads, so every reader treats them as
// untrusted: a missing, truncated or damaged archive, an entry whose data does
// not inflate, whose CRC does not match or whose length differs from the one
// its header announces, all give a clean false and no partial result.
// Entry names are only ever compared, never used as file paths.
//
// Every reader holds an entry to a bound on its unpacked size (maxBytes,
// kDefaultMaxEntryBytes unless the caller names another): an entry that
// announces more, or inflates to more, fails as a damaged one does, so a
// small archive of a huge entry (a zip bomb) costs neither the memory nor
// the disk. Entries are read in chunks; nothing holds more than one chunk
// beyond what the caller keeps.
//
// Thread safety: the functions keep no state; any thread may call them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace zip {

constexpr uint64_t kDefaultMaxEntryBytes = 256u * 1024 * 1024;

// The whole of one entry (name compared case-sensitively). On failure `out`
// is empty.
bool readEntry(const std::string& archivePath, const std::string& entryName, std::vector<uint8_t>& out,
               uint64_t maxBytes = kDefaultMaxEntryBytes);

// The whole of the archive's first entry; `entryName` (optional) receives its
// name.
bool readFirstEntry(const std::string& archivePath, std::vector<uint8_t>& out,
                    std::string* entryName = nullptr, uint64_t maxBytes = kDefaultMaxEntryBytes);

// Hands the archive's first entry to `sink` chunk by chunk, in order; true
// only when the whole entry was read and checked (length and CRC) and the
// sink took every chunk. On false the caller drops what the sink received.
using ChunkSink = std::function<bool(const uint8_t* data, size_t size)>;
bool streamFirstEntry(const std::string& archivePath, uint64_t maxBytes, const ChunkSink& sink,
                      std::string* entryName = nullptr);

// Streams the first entry into destPath through an atomic write; on failure
// destPath is left as it was.
bool unpackFirstEntry(const std::string& archivePath, const std::string& destPath,
                      uint64_t maxBytes = kDefaultMaxEntryBytes);

// Unpacks an archive's first entry from the archive's bytes as they arrive
// (a download), so the finished file needs no second pass. feed() takes the
// archive's bytes in order and hands the entry's bytes to the sink; finish()
// then checks what was streamed against the central directory of the
// complete file (first entry, at the start of the file, same method, sizes
// and CRC) and the entry's own length and CRC.
//
// A fast path only: finish() is true when the sink received exactly the
// entry streamFirstEntry would give. Anything else (an archive this cannot
// stream, such as a stored entry of unknown length, an encrypted or zip64
// one; a damaged one; an entry past maxBytes; a sink that refused) gives
// false, and the caller drops what the sink got and reads the file with
// streamFirstEntry, which gives the final answer.
class FirstEntryStream {
public:
    FirstEntryStream(uint64_t maxBytes, ChunkSink sink);
    ~FirstEntryStream();
    FirstEntryStream(const FirstEntryStream&) = delete;
    FirstEntryStream& operator=(const FirstEntryStream&) = delete;

    void feed(const uint8_t* data, size_t size);
    // archivePath: the complete archive that was fed.
    bool finish(const std::string& archivePath);
    // True once the stream gave up; the sink hears no more.
    bool failed() const { return state_ == State::failed; }

private:
    enum class State { header, name, data, done, failed };
    void fail();
    void consume(const uint8_t* data, size_t size);
    bool emit(const uint8_t* data, size_t size);

    uint64_t maxBytes_;
    ChunkSink sink_;
    State state_ = State::header;
    std::string header_;  // the local header as it arrives
    size_t skip_ = 0;     // name and extra bytes still to pass
    unsigned method_ = 0;
    uint32_t flags_ = 0;
    uint64_t localCompressed_ = 0;
    uint64_t localSize_ = 0;
    uint32_t localCrc_ = 0;
    uint64_t consumed_ = 0;  // entry data bytes taken
    uint64_t produced_ = 0;  // entry bytes handed out
    uint32_t crc_ = 0;
    void* inflater_ = nullptr;  // z_stream of a deflated entry
};

}  // namespace zip
}  // namespace engine
