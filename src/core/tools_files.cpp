// class_tools: files and folders of the writable folder (packages, caches,
// logs, screenshots, downloads). Failures are reported through the results
// only; a failed move or copy never leaves a partial target behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/class_tools.h"
#include "engine/file_utils.h"

namespace {

constexpr size_t kCopyChunk = 1024;
// Asks for full access; mkdir takes the process's umask bits away from it.
constexpr mode_t kFolderMode = 0777;

std::string normalise(const std::string& path) {
    return class_tools::string_replace_key(path, "\\", "/");
}

// Takes off one slash at most: "a/b/" becomes "a/b", and "/" becomes empty, which delete_directory
// checks for afterwards.
void drop_trailing_slash(std::string& path) {
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
}

bool is_directory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the target path is the source file itself (the same inode), so
// that removing the target first would destroy the source. The target is not
// followed: a link there is removed and replaced like any other file.
bool same_file(const std::string& source, const std::string& target) {
    struct stat sa;
    struct stat sb;
    // Device and inode must both match, since inode numbers repeat across file systems. A target
    // that does not exist yet fails lstat, so the answer is false and the move or copy goes on.
    return ::stat(source.c_str(), &sa) == 0 && ::lstat(target.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether a listed entry is a directory of its own (a link is not).
bool entry_is_directory(const struct dirent* entry, const std::string& full) {
    if (entry->d_type == DT_DIR) {
        return true;
    }
    // Some file systems leave the type unknown; only then is the extra lstat paid for. A link
    // reported as such ends here with false.
    if (entry->d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat st;
    return ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Matches exactly "." and "..", not names like ".a" or "...". Without this check the recursive
// walks would enter the same folder again or climb into its parent.
bool is_dot_entry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct dir_closer {
    void operator()(DIR* d) const { ::closedir(d); }
};
using dir_handle = std::unique_ptr<DIR, dir_closer>;

// Opens a folder without following a link in its last component.
dir_handle open_folder_nofollow(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // On success the stream owns the descriptor and closedir releases it; only after a failure
    // does it have to be closed by hand.
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
    }
    return dir_handle(d);
}

// Flushes and closes; false when either fails.
bool finish_target(std::FILE* file) {
    bool ok = std::fflush(file) == 0;
    // fclose stands left of && so that the file is closed even when the flush has failed.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

bool class_tools::file_exist(std::string path) {
    if (path.empty()) {
        return false;
    }
    return engine::FileUtils::getInstance()->isFileExist(normalise(path));
}

// Moves by copying the bytes and then deleting the source, so the two paths may lie on different
// file systems. The source is removed only after the target was flushed and closed without error.
bool class_tools::move_file(std::string from, std::string to) {
    from = normalise(from);
    to = normalise(to);
    if (same_file(from, to)) {
        return true;
    }
    // Unlinking first makes fopen create a new file; a link at the target would otherwise be
    // written through to the file it points at.
    delete_file(to);

    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool read_to_end = false;
    if (in != nullptr && out != nullptr) {
        char buffer[kCopyChunk];
        for (;;) {
            // A 2500-byte file arrives as 1024, 1024 and 452 bytes; the next read gives 0 and ends
            // the loop.
            const size_t got = std::fread(buffer, 1, sizeof buffer, in);
            if (got == 0) {
                // The end of the source, not a read error.
                read_to_end = std::ferror(in) == 0;
                break;
            }
            // A short write leaves read_to_end false, so the move ends in the failure branch and
            // the source stays.
            if (std::fwrite(buffer, 1, got, out) != got) {
                break;
            }
        }
    }
    if (in != nullptr) {
        std::fclose(in);
    }
    bool ok = out != nullptr && read_to_end;
    if (out != nullptr) {
        ok = finish_target(out) && ok;
    }
    if (!ok) {
        delete_file(to);
        return false;
    }
    delete_file(from);
    return true;
}

bool class_tools::copy_file(std::string from, std::string to) {
    from = normalise(from);
    to = normalise(to);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string source = files->fullPathForFilename(from);
    if (!source.empty() && same_file(source, to)) {
        return true;
    }
    delete_file(to);

    std::FILE* out = std::fopen(to.c_str(), "wb");
    std::vector<uint8_t> content;
    // The source is read where it was found (not looked up again).
    const bool read = !source.empty() && files->readData(source, content);
    bool ok = out != nullptr && read;
    if (ok && !content.empty()) {
        ok = std::fwrite(content.data(), 1, content.size(), out) == content.size();
    }
    if (out != nullptr) {
        ok = finish_target(out) && ok;
    }
    if (!ok) {
        delete_file(to);
    }
    return ok;
}

// Removes a link itself, not what it points at. The result of unlink is dropped, so callers may
// pass a path that does not exist.
void class_tools::delete_file(std::string path) {
    if (path.empty()) {
        return;
    }
    path = normalise(path);
    ::unlink(path.c_str());
}

// Empties the folder depth first, then removes it. A folder that cannot be opened, a missing one
// included, gives 0; -1 means the final rmdir failed. Results of nested calls are ignored, because
// a subfolder left behind makes the parent's rmdir fail too.
int class_tools::delete_directory(std::string path) {
    if (path.empty()) {
        return 0;
    }
    path = normalise(path);
    drop_trailing_slash(path);
    if (path.empty()) {
        return 0;
    }
    {
        // A link named as the folder is not opened: nothing is removed.
        dir_handle dir = open_folder_nofollow(path);
        if (!dir) {
            return 0;
        }
        while (const struct dirent* entry = ::readdir(dir.get())) {
            if (is_dot_entry(entry->d_name)) {
                continue;
            }
            const std::string full = path + "/" + entry->d_name;
            if (entry_is_directory(entry, full)) {
                delete_directory(full);
            } else {
                ::unlink(full.c_str());
            }
        }
    }
    // The block above has ended, so the folder's handle is already closed when rmdir runs.
    return ::rmdir(path.c_str()) == 0 ? 0 : -1;
}

// Appends to out without clearing it, which lets the recursion share one list. Folders are entered
// but not listed themselves, links found inside are listed but not entered, and the order is
// whatever readdir gives.
void class_tools::get_files(std::string path, std::vector<std::string>& out) {
    if (path.empty()) {
        return;
    }
    path = normalise(path);
    if (path.back() != '/') {
        path.push_back('/');
    }
    dir_handle dir(::opendir(path.c_str()));
    if (!dir) {
        return;
    }
    while (const struct dirent* entry = ::readdir(dir.get())) {
        if (is_dot_entry(entry->d_name)) {
            continue;
        }
        const std::string full = path + entry->d_name;
        if (entry_is_directory(entry, full)) {
            get_files(full, out);
        } else {
            out.push_back(full);
        }
    }
}

bool class_tools::create_directory(std::string path) {
    if (path.empty()) {
        return false;
    }
    path = normalise(path);
    drop_trailing_slash(path);
    if (is_directory(path)) {
        return true;
    }
    std::vector<std::string> pieces;
    get_space_values(path, pieces, "/");
    std::string text;
    // For pieces "a", "b", "c" this tries "a", "a/b" and "a/b/c" in turn, since mkdir makes only
    // one level per call.
    for (const std::string& piece : pieces) {
        text += piece;
        // An empty leading piece makes no folder; the slash added below then becomes the root of
        // an absolute path.
        if (!text.empty() && !is_directory(text)) {
            // Another creator may have made the level in between.
            if (::mkdir(text.c_str(), kFolderMode) != 0 && !is_directory(text)) {
                return false;
            }
        }
        text += "/";
    }
    return true;
}

// Gives an empty string for an empty path, a failed read and an empty file alike; zero bytes in
// the content are kept.
std::string class_tools::get_file_data(std::string path) {
    path = normalise(path);
    std::vector<uint8_t> content;
    if (path.empty() || !engine::FileUtils::getInstance()->readData(path, content)) {
        return std::string();
    }
    return std::string(content.begin(), content.end());
}

unsigned int class_tools::get_file_size(std::string path) {
    path = normalise(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    off_t size = 0;
    if (::fseeko(file, 0, SEEK_END) == 0) {
        size = ::ftello(file);
    }
    std::fclose(file);
    // A failed ftello gives -1 and ends up as 0, the same answer as for a missing or empty file.
    return size > 0 ? static_cast<unsigned int>(static_cast<uint64_t>(size)) : 0;
}

// "x/a.txt" gives "a.txt", but a path without a slash gives an empty string, not the path itself.
std::string class_tools::get_file_name(std::string path) {
    path = normalise(path);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

// The dot is part of the result, and the last one counts: "x/b.tar.gz" gives ".gz".
std::string class_tools::get_file_extension(std::string path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string class_tools::get_file_directory(std::string path) {
    path = normalise(path);
    const size_t slash = path.rfind('/');
    // "x/y/a.txt" gives "x/y" without a closing slash; a file directly under the root, such as
    // "/a.txt", gives an empty string.
    return (slash == std::string::npos || slash == 0) ? std::string() : path.substr(0, slash);
}
