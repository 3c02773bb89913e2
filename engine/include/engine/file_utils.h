// The engine's file utilities: the writable folder, the resource search paths
// with their lookup cache, whole-file reads and atomic writes, and zip entries.
//
// Paths. A "full path" is an absolute file-system path. A relative file name
// is found through the search paths, in their order: the first search path
// under which the file exists wins. Search paths are kept as full paths that
// end with '/': a relative search path is resolved against the default
// resource root (the packaged resources of the app; the runner sets it, the
// default is the current directory at first use). The list starts out holding
// the root alone, so packaged files are found before any path is added.
//
// The lookup cache remembers where a relative name was found. It is emptied
// whenever the search paths or the root change and by purgeCachedEntries();
// a cached full path whose file has gone is looked up afresh. Names that were
// not found are not remembered, so a file that appears later is found.
//
// The writable folder is the app's private folder (settings, downloads,
// packages, logs). It always ends with '/' and is created when first asked
// for. The default is $XDG_DATA_HOME/gamehall/, else ~/.local/share/gamehall/.
//
// Writes go to a temporary file in the target's folder, are synced and then
// renamed over the target, so a crash leaves either the old or the new
// content, never a half-written file.
//
// Thread safety: every member may be called from any thread; the search
// paths, the cache and the writable path are guarded by one lock, file
// operations take no lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Writes one file atomically: the bytes go to a temporary file next to the
// target, which commit() syncs and renames over the target. A writer that is
// destroyed without a successful commit() removes its temporary file and
// leaves the target untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& targetPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary file could not be created or a write failed.
    bool ok() const { return fd_ >= 0 && !failed_; }
    bool write(const void* data, size_t size);
    bool commit();

private:
    void discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

class FileUtils {
public:
    static FileUtils* getInstance();

    // --- writable folder ---------------------------------------------------
    std::string getWritablePath();
    // Sets the folder (a '/' is appended when missing) and creates it; an
    // empty path goes back to the default (read from the environment anew).
    void setWritablePath(const std::string& path);

    // --- search paths ------------------------------------------------------
    std::string getDefaultResourceRootPath();
    // Also replaces the old root where it stands in the search paths.
    void setDefaultResourceRootPath(const std::string& path);

    std::vector<std::string> getSearchPaths();
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    void removeSearchPath(const std::string& path);
    void removeAllSearchPaths();

    // Full path of a file: an absolute path that exists is given back as it
    // is; a relative name is searched through the search paths in order; ""
    // when not found (or for an empty name).
    std::string fullPathForFilename(const std::string& filename);
    void purgeCachedEntries();

    static bool isAbsolutePath(const std::string& path);

    // --- files and folders -------------------------------------------------
    // True for a regular file found as fullPathForFilename() finds it.
    bool isFileExist(const std::string& filename);
    // A relative folder is looked for under the search paths too.
    bool isDirectoryExist(const std::string& dirPath);
    // Creates every missing level; true when the folder exists at the end.
    bool createDirectory(const std::string& dirPath);
    // Removes a folder with everything below it (links are not followed).
    bool removeDirectory(const std::string& dirPath);
    bool removeFile(const std::string& filePath);
    // Renames within the file system; replaces an existing target file.
    bool renameFile(const std::string& oldPath, const std::string& newPath);
    bool renameFile(const std::string& dirPath, const std::string& oldName, const std::string& newName);
    // Size in bytes, -1 when the file is not found.
    int64_t getFileSize(const std::string& filename);

    // --- whole-file reads (through the search paths) -----------------------
    // Empty when the file is missing or unreadable; readData tells the two
    // apart from an empty file.
    std::vector<uint8_t> getDataFromFile(const std::string& filename);
    std::string getStringFromFile(const std::string& filename);
    bool readData(const std::string& filename, std::vector<uint8_t>& out);

    // --- atomic writes (full paths or paths relative to the current dir) ---
    bool writeStringToFile(const std::string& text, const std::string& fullPath);
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    bool writeDataToFile(const void* data, size_t size, const std::string& fullPath);

    // --- zip archives (archive found through the search paths) -------------
    // The bytes of one entry; empty when the archive or entry is missing or
    // damaged. `size`, when given, receives the length (0 on failure).
    std::vector<uint8_t> getFileDataFromZip(const std::string& zipPath, const std::string& entryName,
                                            size_t* size = nullptr);
    // Writes the first entry of the archive to destPath (replacing a file
    // there, atomically); false when the archive is missing, empty or damaged,
    // in which case destPath is left as it was.
    bool unpackFirstEntry(const std::string& zipPath, const std::string& destPath);

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

private:
    FileUtils();
    std::string resolveSearchPath(const std::string& path) const;  // needs mutex_
    const std::string& rootLocked();

    std::mutex mutex_;
    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::unordered_map<std::string, std::string> fullPathCache_;
    // Raised whenever the search paths change or the cache is emptied.
    uint64_t searchGeneration_ = 0;
};

}  // namespace engine
