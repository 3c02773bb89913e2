// class_global_data's members that ask the host: the device id and the data
// handed to the host's Java class. They live with the bridge they call.
#include <json/json.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"

namespace {

constexpr const char kRoomInit[] = "room_init";

}  // namespace

std::string class_global_data::get_mac() {
    if (device_id_.empty()) {
        device_id_ = class_tools::get_mac();
    }
    return device_id_;
}

void class_global_data::send_data_to_android(const std::string& kind, const std::string& data) {
    (void)data;
    if (kind != kRoomInit) {
        return;
    }
    Json::Value root(Json::objectValue);
    root["userid"] = Json::UInt(self_user_data.user_id);
    class_tools::send_data_to_android(kind, hall_json::write_compact(root));
}
