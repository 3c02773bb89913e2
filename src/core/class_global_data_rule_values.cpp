// The base values of the rule scripts: the state of the build and of the own
// user that rules test as plain globals (class_tools::get_rule_value_bool and
// its siblings set every member of this object before the rule runs).
#include "core/class_global_data.h"

#include <json/value.h>
#include <json/writer.h>

#include <string>

#include "core/class_tools.h"
#include "core/hall_json.h"

namespace {

// Id ranges of the prop members.
constexpr uint32_t kFirstRightId = 100001;
constexpr uint32_t kLastRightId = 199999;
constexpr uint32_t kRightIdOffset = 100000;
constexpr uint32_t kFirstGroupValueId = 200000;
constexpr uint32_t kLastGroupValueId = 210000;
constexpr uint32_t kFirstGroupTimeId = 210001;
constexpr uint32_t kEndGroupTimeId = 220001;  // first id past the range

// User value ids.
constexpr int kValueGold = 1;
constexpr int kValueIngot = 2;
constexpr int kValueBank = 8;
constexpr int kValuePayCount = 11;
constexpr int kValueExperience = 13;

}  // namespace

std::string class_global_data::get_base_lua_data() const {
    int year = 0, month = 0, day = 0, week = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, week, hour, minute, second);

    Json::Value values(Json::objectValue);
    values["areaid"] = get_area_id();
    values["kindid"] = get_app_id();
    values["appid"] = get_app_id();
    values["channel"] = get_channel_id();
    values["version"] = get_version();
    values["userid"] = Json::UInt(self_user_data.user_id);
    values["right"] = Json::UInt(self_user_data.user_right);
    values["master_right"] = Json::UInt(self_user_data.master_right);
    values["gold"] = Json::Int64(get_user_data_value(kValueGold));
    values["bank"] = Json::Int64(get_user_data_value(kValueBank));
    values["experience"] = Json::Int64(get_user_data_value(kValueExperience));
    values["ingot"] = Json::Int64(get_user_data_value(kValueIngot));
    values["paycount"] = Json::Int64(get_user_data_value(kValuePayCount));
    values["viplevel"] = Json::UInt(self_user_data.member);
    values["auth_mask"] = Json::UInt(get_module_auth());
    values["module_mask"] = Json::UInt(get_module());
    values["module2_mask"] = Json::UInt(get_module2());
    values["payment_mask"] = Json::UInt(get_module_payment());
    values["year"] = year;
    values["month"] = month;
    values["day"] = day;
    values["hour"] = hour;
    values["week"] = week;
    values["currtime"] = Json::UInt(static_cast<uint32_t>(get_server_time()));

    // prop_map is ordered by id; the first rule that matches an id decides.
    for (const auto& entry : prop_map) {
        const uint32_t id = entry.first;
        const struct_prop_info& prop = entry.second;
        if (id < kRightIdOffset || (id >= kFirstGroupValueId && id <= kLastGroupValueId)) {
            values["prop_" + std::to_string(id)] = Json::Int64(prop.value);
        } else if (id >= kFirstRightId && id <= kLastRightId) {
            values["prop_status_" + std::to_string(id - kRightIdOffset)] = Json::Int64(prop.end_time);
        } else if (id >= kFirstGroupTimeId && id < kEndGroupTimeId) {
            values["prop_status_" + std::to_string(id)] = Json::Int64(prop.end_time);
        }
    }
    return hall_json::write_styled(values, "   ");
}
