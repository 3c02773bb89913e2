// The sample packages as the launch installs them into a writable folder:
// for every package the bundled server serves (devserver/data/packages/<id>),
// the drawn package of assets/packages/<id> when there is one, then the
// served package's own files over it (all but its SOURCE and VERSION notes).
//
// Thread safety: any thread, one writer per folder.
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

inline void install_served_packages(const std::filesystem::path& writable) {
    namespace fs = std::filesystem;
    const fs::path served = fs::path(HALL_SOURCE_DIR) / "devserver/data/packages";
    const fs::path drawn = fs::path(HALL_SOURCE_DIR) / "assets/packages";
    for (const fs::directory_entry& entry : fs::directory_iterator(served)) {
        const std::string id = entry.path().filename().string();
        const fs::path target = writable / "games" / id;
        fs::create_directories(target);
        const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        if (fs::is_directory(drawn / id)) fs::copy(drawn / id, target, options);
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
            const std::string name = file.path().filename().string();
            if (name == "SOURCE" || name == "VERSION") continue;
            fs::copy(file.path(), target / name, options);
        }
    }
}

}  // namespace testkit
