#include "net/lobby_config_archive.h"

#include <cstdint>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace lobby_config {

bool read_zip_entry(const std::string& archive, const std::string& entry, std::string& out) {
    size_t size = 0;
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getFileDataFromZip(archive, entry, &size);
    if (bytes.empty()) {
        engine::logWithPrefix("configuration %s: no entry %s (or the archive is missing)", archive.c_str(),
                              entry.c_str());
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace lobby_config
