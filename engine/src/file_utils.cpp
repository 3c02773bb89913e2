/*
 * Finds, reads, writes and removes files through POSIX calls and stdio. Names given to the readers
 * go through fullPathForFilename, which tries the search paths in order and remembers a hit; the
 * calls that write, rename, create or remove use the path as given. One mutex guards the root, the
 * search paths, the cache and the writable path, and a generation counter lets a look-up running
 * outside the lock notice that the paths have changed. Writes go to a temporary file that commit()
 * renames over the target. Stored folder paths end in a slash, so a name can be appended directly.
 */
#include "engine/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/zip.h"

namespace engine {

namespace {

constexpr size_t kReadChunkBytes = 64 * 1024;
constexpr int kTempNameAttempts = 16;
constexpr const char* kAppFolderName = "gamehall/";

bool statPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool isRegularFile(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// An empty path stays empty: "" + "a" must remain the relative name "a" and not turn into "/a".
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    if (::getcwd(&buffer[0], buffer.size()) == nullptr) return "/";
    // getcwd leaves a terminated string in the 4096 bytes; without the cut, appended names would
    // land behind the padding zeros.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return withTrailingSlash(buffer);
}

// Relative or unset variables are passed over. XDG_DATA_HOME=/data gives /data/gamehall/; failing
// that, HOME=/home/u gives /home/u/.local/share/gamehall/; the current directory comes last.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return withTrailingSlash(xdg) + kAppFolderName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return withTrailingSlash(home) + ".local/share/" + kAppFolderName;
    return currentDirectory() + kAppFolderName;
}

bool makeDirectories(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    if (isDirectory(dirPath)) return true;
    // Create each level in turn, from the top down.
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash. "/a/b" yields the levels "/a" and
        // then, with pos at npos, the whole "/a/b", which ends the loop.
        pos = dirPath.find('/', pos + 1);
        std::string level = dirPath.substr(0, pos);
        if (level.empty() || isDirectory(level)) continue;
        // Another thread or process may create the level between the check and mkdir, so EEXIST
        // counts as success if a folder is there now. A plain file of that name still fails.
        if (::mkdir(level.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(level))) return false;
    }
    return isDirectory(dirPath);
}

// Works depth first, because rmdir takes only empty folders. A failed entry doesn't stop the
// others from being removed, but the result is then false.
bool removeTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return false;
    bool good = true;
    std::string base = withTrailingSlash(path);
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // Following these two would recurse into the folder itself and its parent.
        if (name == "." || name == "..") continue;
        // lstat in removeTree: a link to a folder is removed as a link.
        if (!removeTree(base + name)) good = false;
    }
    ::closedir(dir);
    return ::rmdir(path.c_str()) == 0 && good;
}

bool readWholeFile(const std::string& fullPath, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t chunk[kReadChunkBytes];
    bool good = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, file);
        out.insert(out.end(), chunk, chunk + n);
        // A short read means end of file or an error, and ferror tells which. A file of exactly
        // 65536 bytes needs a second pass that reads 0.
        if (n < sizeof chunk) {
            good = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    // A read error leaves no partial content for the caller to mistake for the file.
    if (!good) out.clear();
    return good;
}

}  // namespace

// --- AtomicFileWriter --------------------------------------------------------

AtomicFileWriter::AtomicFileWriter(const std::string& targetPath) : target_(targetPath) {
    if (target_.empty() || target_.back() == '/') return;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kTempNameAttempts && fd_ < 0; ++attempt) {
        // The temporary file sits beside the target because rename can't cross file systems. The
        // process id separates processes and the counter separates writers within one, as in
        // "save.dat.tmp.412.0".
        temp_ = target_ + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a file that already exists, such as a leftover of an earlier process with
        // the same id. Only that case is worth another number; a missing folder, say, would fail
        // again.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    // With the name cleared, discard() can't unlink a file this writer didn't create.
    if (fd_ < 0) temp_.clear();
}

// A writer dropped before commit() removes its temporary file and leaves the target as it was.
// After a successful commit there is nothing left to discard.
AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool AtomicFileWriter::write(const void* data, size_t size) {
    if (!ok()) return false;
    const char* p = static_cast<const char*>(data);
    // The system may take fewer bytes than asked, so the rest is offered again. With size 0 the
    // data pointer is never used and may be null.
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok()) {
        discard();
        return false;
    }
    // The data is flushed before the rename, so that after a crash the target name doesn't stand
    // for content that never reached the disk.
    bool good = ::fsync(fd_) == 0;
    // close stands first in the expression so that it runs even when fsync failed.
    good = (::close(fd_) == 0) && good;
    // Must be reset before discard() can run: a second close could hit a descriptor number already
    // reused elsewhere.
    fd_ = -1;
    good = good && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (good) {
        temp_.clear();
    } else {
        failed_ = true;
        discard();
    }
    return good;
}

// --- FileUtils ---------------------------------------------------------------

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() = default;

// Call with mutex_ held. The first call sets the root and, if the list is empty, makes it the
// first search path. Methods that change the list call this beforehand, so the default entry is in
// place before their change and isn't added after it.
const std::string& FileUtils::rootLocked() {
    if (resourceRoot_.empty()) {
        resourceRoot_ = currentDirectory();
        if (searchPaths_.empty()) searchPaths_.push_back(resourceRoot_);
    }
    return resourceRoot_;
}

std::string FileUtils::getWritablePath() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (writablePath_.empty()) writablePath_ = defaultWritablePath();
        path = writablePath_;
    }
    // The folder is made outside the lock and on each call, so it comes back if it was deleted.
    // The path is returned even when creation fails.
    makeDirectories(path.substr(0, path.size() - 1));
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::string full;
    if (path.empty()) {
        full = defaultWritablePath();
    } else {
        // A relative path is taken from the current directory, not from the resource root.
        full = withTrailingSlash(isAbsolutePath(path) ? path : currentDirectory() + path);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        writablePath_ = full;
    }
    makeDirectories(full.substr(0, full.size() - 1));
}

std::string FileUtils::getDefaultResourceRootPath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rootLocked();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The old root is needed to find its entry in the search paths, which then keeps its position.
    // Other entries stay: with the root moved from "/game/" to "/opt/", "/game/res/" is unchanged.
    std::string old = rootLocked();
    std::string root = withTrailingSlash(path.empty() ? currentDirectory()
                                                      : (isAbsolutePath(path) ? path : currentDirectory() + path));
    resourceRoot_ = root;
    std::replace(searchPaths_.begin(), searchPaths_.end(), old, root);
    fullPathCache_.clear();
    ++searchGeneration_;
}

// Call with mutex_ held and the root set. With root "/game/", "res" becomes "/game/res/".
std::string FileUtils::resolveSearchPath(const std::string& path) const {
    // An empty search path stands for the root itself.
    return withTrailingSlash(isAbsolutePath(path) ? path : resourceRoot_ + path);
}

std::vector<std::string> FileUtils::getSearchPaths() {
    std::lock_guard<std::mutex> lock(mutex_);
    rootLocked();
    return searchPaths_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    rootLocked();
    // The root isn't kept implicitly; a caller who wants it searched must include it, for example
    // as "".
    searchPaths_.clear();
    for (const std::string& path : paths) searchPaths_.push_back(resolveSearchPath(path));
    fullPathCache_.clear();
    ++searchGeneration_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    rootLocked();
    std::string full = resolveSearchPath(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), full);
    } else {
        searchPaths_.push_back(full);
    }
    fullPathCache_.clear();
    ++searchGeneration_;
}

void FileUtils::removeSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    rootLocked();
    std::string full = resolveSearchPath(path);
    // Compares resolved paths, so "res" and "res/" remove the same entry, along with its
    // duplicates.
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), full), searchPaths_.end());
    fullPathCache_.clear();
    ++searchGeneration_;
}

void FileUtils::removeAllSearchPaths() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting the root first keeps a later rootLocked() from putting it back into the emptied
    // list.
    rootLocked();
    searchPaths_.clear();
    fullPathCache_.clear();
    ++searchGeneration_;
}

// Needed when a file appears in an earlier search path: a cached hit further down is otherwise
// returned for as long as it exists. Raising the generation stops a running look-up from storing
// its older result.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    fullPathCache_.clear();
    ++searchGeneration_;
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Returns an empty string when no regular file is found. Absolute names skip both search paths and
// cache. Misses aren't cached, so a file created later is found.
std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();

    // The lock covers the copies of the cache entry and the search paths,
    // not the look-ups on disk: threads installing a package resolve a
    // thousand names side by side, and a stat under the lock made them wait
    // for each other. A result found under search paths that changed
    // meanwhile is not cached.
    std::string cached;
    std::vector<std::string> searchPaths;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rootLocked();
        auto it = fullPathCache_.find(filename);
        if (it != fullPathCache_.end()) cached = it->second;
        generation = searchGeneration_;
    }
    // The file may have been deleted since it was cached, so the entry is checked on disk before
    // use.
    if (!cached.empty() && isRegularFile(cached)) return cached;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!cached.empty() && searchGeneration_ == generation) {
            auto it = fullPathCache_.find(filename);
            // Another thread may have stored a newer path in the meantime; only the entry that was
            // found stale is erased.
            if (it != fullPathCache_.end() && it->second == cached) fullPathCache_.erase(it);
        }
        searchPaths = searchPaths_;
        // Read again together with the list, so that the number belongs to exactly the paths
        // searched below.
        generation = searchGeneration_;
    }
    for (const std::string& searchPath : searchPaths) {
        std::string candidate = searchPath + filename;
        if (isRegularFile(candidate)) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (searchGeneration_ == generation) fullPathCache_[filename] = candidate;
            return candidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectory(dirPath);
    std::vector<std::string> paths = getSearchPaths();
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& searchPath) { return isDirectory(searchPath + dirPath); });
}

bool FileUtils::createDirectory(const std::string& dirPath) {
    std::string path = dirPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return makeDirectories(path);
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
    std::string path = dirPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // isDirectory follows links, so a link to a folder passes, but removeTree then unlinks just
    // the link. The slashes had to go first, since lstat on "link/" would look at the folder
    // behind it.
    if (path.empty() || !isDirectory(path)) return false;
    return removeTree(path);
}

bool FileUtils::removeFile(const std::string& filePath) {
    struct stat st;
    // lstat lets a dangling link be removed; folders are refused.
    if (filePath.empty() || ::lstat(filePath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(filePath.c_str()) == 0;
}

// An existing file at newPath is replaced, as rename does.
bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) {
    if (oldPath.empty() || newPath.empty()) return false;
    return ::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& dirPath, const std::string& oldName, const std::string& newName) {
    std::string dir = withTrailingSlash(dirPath);
    return renameFile(dir + oldName, dir + newName);
}

int64_t FileUtils::getFileSize(const std::string& filename) {
    std::string full = fullPathForFilename(filename);
    struct stat st;
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    if (full.empty() || !statPath(full, st)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool FileUtils::readData(const std::string& filename, std::vector<uint8_t>& out) {
    out.clear();
    std::string full = fullPathForFilename(filename);
    return !full.empty() && readWholeFile(full, out);
}

// A failed read and an empty file both give an empty vector; readData tells them apart.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) {
    std::vector<uint8_t> data;
    readData(filename, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    std::vector<uint8_t> data;
    readData(filename, data);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const void* data, size_t size, const std::string& fullPath) {
    // Null with size 0 is allowed and writes an empty file, which also covers an empty vector
    // whose data() is null.
    if (data == nullptr && size > 0) return false;
    AtomicFileWriter writer(fullPath);
    // If the write fails, commit is skipped and the writer's destructor removes the temporary
    // file.
    return writer.write(data, size) && writer.commit();
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    return writeDataToFile(data.data(), data.size(), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeDataToFile(text.data(), text.size(), fullPath);
}

std::vector<uint8_t> FileUtils::getFileDataFromZip(const std::string& zipPath, const std::string& entryName,
                                                   size_t* size) {
    std::vector<uint8_t> data;
    zip::readEntry(fullPathForFilename(zipPath), entryName, data);
    if (size != nullptr) *size = data.size();
    return data;
}

bool FileUtils::unpackFirstEntry(const std::string& zipPath, const std::string& destPath) {
    return zip::unpackFirstEntry(fullPathForFilename(zipPath), destPath);
}

}  // namespace engine
