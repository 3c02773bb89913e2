// Reading zip archives (minizip over zlib).
//
// Archives come from servers and downloads, so every reader treats them as
// untrusted: a missing, truncated or damaged archive, an entry whose data does
// not inflate, whose CRC does not match or whose length differs from the one
// its header announces, all give a clean false and no partial result.
// Entry names are only ever compared, never used as file paths.
//
// Thread safety: the functions keep no state; any thread may call them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace zip {

// The whole of one entry (name compared case-sensitively). On failure `out`
// is empty.
bool readEntry(const std::string& archivePath, const std::string& entryName, std::vector<uint8_t>& out);

// The whole of the archive's first entry; `entryName` (optional) receives its
// name.
bool readFirstEntry(const std::string& archivePath, std::vector<uint8_t>& out,
                    std::string* entryName = nullptr);

// Streams the first entry into destPath through an atomic write; on failure
// destPath is left as it was.
bool unpackFirstEntry(const std::string& archivePath, const std::string& destPath);

}  // namespace zip
}  // namespace engine
