/*
 * Loads one document out of a zip archive as text and passes it to a function the caller supplies,
 * so a failed read and a refused document both come back as false.
 */
#include "net/lobby_config_archive.h"

#include <cstdint>
#include <vector>

#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace lobby_config {

bool read_zip_entry(const std::string& archive, const std::string& entry, std::string& out) {
    size_t size = 0;
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getFileDataFromZip(archive, entry, &size);
    if (bytes.empty()) {
        engine::logWithPrefix("configuration %s: no entry %s (or the archive is missing)", archive.c_str(),
                              entry.c_str());
        // out is assigned only after a successful read, so here it still holds what the caller
        // passed in.
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool apply_zip_entry(const char* archive_name, const std::string& entry, bool (*apply)(const std::string& text)) {
    std::string text;
    // The name is joined on without a separator, so the document path must bring its own.
    if (!read_zip_entry(class_tools::get_document_path() + archive_name, entry, text)) return false;
    return apply(text);
}

}  // namespace lobby_config
