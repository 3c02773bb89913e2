#include "scenes/logon/logon_popup.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/main_queue.h"
#include "web/scene_update.h"

namespace logon_popup {

namespace {
constexpr size_t kPhoneLength = 11;
constexpr size_t kCodeLength = 6;
}  // namespace

bool is_valid_phone(const std::string& text) {
    return text.size() == kPhoneLength && class_tools::is_phone_characters(text);
}

bool is_valid_code(const std::string& text) {
    return text.size() == kCodeLength && class_tools::is_number_characters(text);
}

void open_page(const std::string& address) {
    if (!address.empty()) class_tools::open_url(address);
}

void logout_to_launch() {
    get_share_global_data()->set_temp_value("auth_auto", 0);
    // The handler that asked may belong to the scene being replaced: switch
    // once it has returned.
    engine::MainQueue::instance().post([] { scene_update::restart(); });
}

}  // namespace logon_popup
