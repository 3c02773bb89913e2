// The download and upload service: the file moves and the unpacking (a
// finished download moved into place, an archive's first entry unpacked from
// the file, a job's unpacked entry removed when it is not delivered).
#include "web/game_download_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/class_tools.h"
#include "engine/zip.h"
#include "web/md5_hex.h"
#include "web/package_manifest.h"

namespace game_download_internal {

// A path with a backslash skips the rename, since POSIX would take that character as part of a
// name. A rename also fails across file systems, so move_file is the fallback for both cases.
bool move_into_place(const std::string& from, const std::string& to) {
    const bool plain = from.find('\\') == std::string::npos && to.find('\\') == std::string::npos;
    if (plain && std::rename(from.c_str(), to.c_str()) == 0) return true;
    return class_tools::move_file(from, to);
}

std::FILE* open_entry_file(const std::string& path, const std::string& root) {
    if (!root.empty()) {
        // With root "/a/" and path "/a/b/c", the check gets "b/c"; a path that doesn't start with
        // root is refused before any folder is made.
        if (path.compare(0, root.size(), root) != 0 || !path_stays_inside(root, path.substr(root.size()))) {
            return nullptr;
        }
    }
    const std::string folder = class_tools::get_file_directory(path);
    if (!folder.empty() && !class_tools::create_directory(folder)) return nullptr;
    // O_NOFOLLOW refuses a link only as the last part of the path; links in the folders are left
    // to the check above.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // A failed fdopen leaves the descriptor open, so it is closed here.
    if (out == nullptr && fd >= 0) ::close(fd);
    return out;
}

bool unpack_first_entry(const std::string& archive, const std::string& path, const std::string& root,
                        uint64_t max_bytes, std::string& md5) {
    std::FILE* out = open_entry_file(path, root);
    if (out == nullptr) return false;
    md5_hex digest;
    bool ok = engine::zip::streamFirstEntry(archive, max_bytes, [&](const uint8_t* data, size_t size) {
        digest.add(data, size);
        return std::fwrite(data, 1, size, out) == size;
    });
    // Set on failure too, so the digest counts only when the result is true.
    md5 = digest.finish();
    // The call stands left of && so that it runs even after a failed write; otherwise fclose below
    // would be skipped and the handle leaked.
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace game_download_internal

void class_game_download_impl::drop_unpacked(transfer_job* job) {
    // Without the flag there is nothing to remove: run_download has already deleted a partial
    // entry.
    if (job->unpacked) std::remove(job->down.unpack_path.c_str());
    job->unpacked = false;
    job->unpacked_md5.clear();
    job->down.unpacked = false;
    job->down.unpacked_md5.clear();
}
