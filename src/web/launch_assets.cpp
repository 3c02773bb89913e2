// The launch assets: writing the compiled-in files into the common
// resource package.
#include "web/launch_assets.h"

#include <unistd.h>

#include <cstdio>

#include "core/class_global_data.h"
#include "core/class_tools.h"

int cppimage(std::string path, unsigned char* data, int length) {
    if (path.empty() || class_tools::file_exist(path)) {
        return 0;
    }
    const std::string folder = class_tools::get_file_directory(path);
    if (!folder.empty()) {
        class_tools::create_directory(folder);
    }
    // Written beside its final name and renamed into place: an interrupted
    // or failed write never leaves a partial asset that would be kept.
    const std::string temp = path + ".part" + std::to_string(static_cast<long>(getpid()));
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    bool ok = length <= 0 || (data != nullptr && std::fwrite(data, 1, static_cast<size_t>(length), file) ==
                                                     static_cast<size_t>(length));
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return 0;
    }
    return 1;
}

int cppimages() {
    class_global_data* global = get_share_global_data();
    int count = 0;
    const struct_launch_asset* table = launch_asset_table(count);
    for (int i = 0; i < count; ++i) {
        cppimage(global->get_common_file(global->get_resource_id(), table[i].name),
                 const_cast<unsigned char*>(table[i].data), table[i].length);
    }
    return 0;
}
