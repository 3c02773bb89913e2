// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the object goes. path() ends with "/" (empty
// when the folder could not be made).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testkit {

class temp_folder {
public:
    explicit temp_folder(const std::string& prefix = "hall-test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        char* made = mkdtemp(buf.data());
        path_ = made != nullptr ? std::string(made) + "/" : std::string();
    }
    ~temp_folder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testkit
