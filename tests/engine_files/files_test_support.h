// Helpers of the engine file tests: fresh temporary folders, small files and
// zip archives written with minizip's writer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_utils.h"

namespace files_test {

// A folder made with mkdtemp, removed with everything below it at the end.
class TempDir {
public:
    // mkdtemp fills in the six X's in place, so the pattern has to be a writable array. If it
    // fails, path_ stays empty; the fixtures assert on that in SetUp.
    TempDir() {
        char pattern[] = "/tmp/engine_files_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made != nullptr) path_ = std::string(made) + "/";
    }
    ~TempDir() {
        // An empty path_ means no folder was made, so there is nothing to remove.
        if (!path_.empty()) engine::FileUtils::getInstance()->removeDirectory(path_);
    }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with '/'.
    const std::string& path() const { return path_; }
    // Plain joining: path_ brings the '/', so name starts without one, as in tmp / "w/logs".
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// ASSERT_* returns from the function it stands in, which must therefore be void. A failure here
// ends this helper, not the test that called it.
inline void writeFile(const std::string& path, const std::string& content) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // Empty content still leaves a file, since "wb" has already created or truncated it.
    if (!content.empty()) {
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size());
    }
    std::fclose(f);
}

// A file that can't be opened and an empty one both give "".
inline std::string readFile(const std::string& path) {
    std::string out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

struct ZipEntry {
    std::string name;
    std::string content;
    bool deflate = true;
};

// Writes an archive with the entries in order; true on success.
inline bool makeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) return false;
    bool good = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        // Method 0 stores the bytes as they are, so a test can find the content in the archive.
        int method = entry.deflate ? Z_DEFLATED : 0;
        int level = entry.deflate ? Z_DEFAULT_COMPRESSION : 0;
        if (zipOpenNewFileInZip64(zf, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level,
                                  0) != ZIP_OK) {
            good = false;
            // No entry is open at this point, so there is none to close; zipClose below still ends
            // the archive and frees the handle.
            break;
        }
        if (!entry.content.empty() &&
            zipWriteInFileInZip(zf, entry.content.data(), static_cast<unsigned>(entry.content.size())) != ZIP_OK) {
            good = false;
        }
        if (zipCloseFileInZip(zf) != ZIP_OK) good = false;
    }
    if (zipClose(zf, nullptr) != ZIP_OK) good = false;
    return good;
}

// Puts the resource root and search paths back as a test found them.
class FileUtilsStateGuard {
public:
    // Members are initialised in the order they are declared, so fu_ has to stay the first one:
    // the other two read through it.
    FileUtilsStateGuard()
        : fu_(engine::FileUtils::getInstance()),
          root_(fu_->getDefaultResourceRootPath()),
          paths_(fu_->getSearchPaths()) {}
    ~FileUtilsStateGuard() {
        fu_->setDefaultResourceRootPath(root_);
        fu_->setSearchPaths(paths_);
    }

private:
    engine::FileUtils* fu_;
    std::string root_;
    std::vector<std::string> paths_;
};

}  // namespace files_test
