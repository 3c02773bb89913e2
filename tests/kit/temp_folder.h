// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the object goes. path() ends with "/" (empty
// when the folder could not be made).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "kit/files.h"

namespace testkit {

class temp_folder {
public:
    explicit temp_folder(const std::string& prefix = "hall-test") : path_(make_temp_folder(prefix)) {}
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
