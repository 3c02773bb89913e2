// class_tools: storage locations, the persistent device identifier, the start
// count and ending the application.
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/file_utils.h"

namespace {

constexpr size_t kIdentifierSize = 32;
constexpr const char kIdentifierKey[] = "qnudid";
constexpr const char kRunCountKey[] = "qnruncount";

std::string g_identifier;
unsigned int g_starts_count = 0;

}  // namespace

std::string class_tools::get_document_path() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

std::string class_tools::get_cache_path() {
    // No separator is added, so the document path must already end in a slash. The folder is only
    // named here, not created.
    return get_document_path() + "cache/";
}

std::string class_tools::get_resources_path() {
    return std::string();
}

std::string class_tools::get_identifier() {
    if (g_identifier.size() == kIdentifierSize) {
        return g_identifier;
    }
    class_global_data* global = get_share_global_data();
    g_identifier = global->get_config_value(kIdentifierKey, std::string());
    // A stored value of any other length, the empty default included, is replaced by a new one,
    // which is written back so that later starts find it.
    if (g_identifier.size() != kIdentifierSize) {
        g_identifier = get_guid();
        global->set_config_value(kIdentifierKey, g_identifier);
    }
    return g_identifier;
}

unsigned int class_tools::get_starts_count() {
    // 0 stands for "not read yet": a stored 0 is read again at each call, while any other count is
    // kept for the rest of the run. Nothing here raises the count.
    if (g_starts_count == 0) {
        g_starts_count = static_cast<unsigned int>(get_share_global_data()->get_config_value(kRunCountKey, 0LL));
    }
    return g_starts_count;
}

bool class_tools::exit_app() {
    engine::Director::getInstance()->end();
    return true;
}
