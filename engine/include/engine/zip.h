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

}  // namespace zip
}  // namespace engine
