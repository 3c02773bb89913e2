// class_global_data: the own value and prop map. User values, props, timed
// rights and group props share one map by id; states are computed from the
// entry's two times and the server time on every call, never stored.
#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/log.h"

namespace {

constexpr int kLastUserValue = 999;
constexpr uint32_t kFirstProp = 1001;
constexpr uint32_t kLastProp = 99999;
constexpr uint32_t kStatusBase = 100000;
constexpr uint32_t kLastStatus = 200000;
constexpr int kVipExperience = 12;
constexpr uint32_t kSecondsPerHour = 3600;
// A rest of at least 60 s counts as one more hour.
constexpr uint32_t kHourRoundUp = kSecondsPerHour - 60;
constexpr int kPictureHolder = 5000;
constexpr int kIngotProduct = 2;
constexpr int kNoSurplus = 99999;

// VIP levels 4 down to 1 and their timed rights.
struct vip_right {
    int level;
    uint32_t right;
};
constexpr vip_right kVipRights[] = {{4, 101010}, {3, 101009}, {2, 101008}, {1, 101007}};

// Level titles by gold: a level holds from the previous bound up to (not
// including) its own; the last level has no bound.
struct level_row {
    int64_t below;
    const char* name;
};
constexpr level_row kLevels[] = {
    {5000, "小小家丁"},     {10000, "愣头护院"},    {20000, "二逼镖师"},    {40000, "潇洒镖头"},
    {60000, "嚣张衙役"},    {80000, "九品班头"},    {100000, "八品县令"},   {200000, "七品军门"},
    {400000, "六品中军"},   {800000, "五品守备"},   {1000000, "四品都司"},  {2000000, "三品参将"},
    {4000000, "二品将军"},  {8000000, "一品侍卫"},  {10000000, "皇帝"},     {20000000, "天兵"},
    {40000000, "天将"},     {80000000, "王母娘娘"},
};
constexpr const char kTopLevelName[] = "玉皇大帝";

// A JSON member read as a 64-bit integer: a missing member is 0; integral
// numbers and decimal texts are taken; anything else is refused.
bool read_int64(const Json::Value& element, const char* key, int64_t& out) {
    const Json::Value& v = element[key];
    if (v.isNull()) {
        out = 0;
        return true;
    }
    if (v.isBool()) {
        out = v.asBool() ? 1 : 0;
        return true;
    }
    if (v.isIntegral() && v.isInt64()) {
        out = v.asInt64();
        return true;
    }
    if (v.isString()) {
        const std::string text = v.asString();
        if (text.empty()) {
            return false;
        }
        errno = 0;
        char* end = nullptr;
        long long parsed = std::strtoll(text.c_str(), &end, 10);
        if (errno != 0 || end == nullptr || *end != '\0') {
            return false;
        }
        out = parsed;
        return true;
    }
    return false;
}

bool read_uint32(const Json::Value& element, const char* key, uint32_t& out) {
    int64_t v = 0;
    if (!read_int64(element, key, v) || v < 0 || v > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int64_t class_global_data::prop_now() const {
    return static_cast<int64_t>(static_cast<uint32_t>(get_server_time()));
}

int64_t class_global_data::get_user_data_value(int id) const {
    if (id > kLastUserValue || id < 0) {
        return 0;
    }
    auto it = prop_map.find(static_cast<uint32_t>(id));
    return it == prop_map.end() ? 0 : it->second.value;
}

void class_global_data::set_user_data_value(int id, int64_t value) {
    if (id > kLastUserValue || id < 0) {
        return;
    }
    auto it = prop_map.find(static_cast<uint32_t>(id));
    if (it == prop_map.end() || it->second.value == value) {
        return;
    }
    it->second.value = value;
}

void class_global_data::update_user_data() {
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
}

int class_global_data::get_group_prop_state_by_id(uint32_t id) const {
    auto it = prop_map.find(id);
    if (it == prop_map.end()) {
        return kPropNone;
    }
    const int64_t now = prop_now();
    if (it->second.start_time > now) {
        return kPropNotStarted;
    }
    if (it->second.end_time != 0 && it->second.end_time < now) {
        return kPropEnded;
    }
    return kPropActive;
}

int class_global_data::get_group_prop_data_by_id(uint32_t id, struct_prop_info& out) const {
    auto it = prop_map.find(id);
    if (it != prop_map.end()) {
        out = it->second;
    }
    return get_group_prop_state_by_id(id);
}

int64_t class_global_data::get_group_prop_value_by_id(uint32_t id) const {
    auto it = prop_map.find(id);
    return it == prop_map.end() ? 0 : it->second.value;
}

int64_t class_global_data::get_group_prop_starttime_by_id(uint32_t id) const {
    auto it = prop_map.find(id);
    return it == prop_map.end() ? 0 : it->second.start_time;
}

int64_t class_global_data::get_group_prop_endtime_by_id(uint32_t id) const {
    auto it = prop_map.find(id);
    return it == prop_map.end() ? 0 : it->second.end_time;
}

int32_t class_global_data::get_prop_count_by_id(uint32_t id) const {
    if (get_group_prop_state_by_id(id) != kPropActive) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(prop_map.at(id).value));
}

uint32_t class_global_data::get_prop_status_left_time(uint32_t id) const {
    if (id >= kFirstProp && id <= kLastProp) {
        id += kStatusBase;
    }
    if (get_group_prop_state_by_id(id) != kPropActive) {
        return 0;
    }
    const uint32_t end = static_cast<uint32_t>(prop_map.at(id).end_time);
    const uint32_t now = static_cast<uint32_t>(prop_now());
    if (now >= end) {
        return 0;
    }
    return (end - now + kHourRoundUp) / kSecondsPerHour;
}

int class_global_data::set_prop_value_by_id(uint32_t id, int64_t value) {
    if (id >= kStatusBase) {
        engine::log("QNLobby:quzlog>> set prop failed:id(%d) value(%lld)", static_cast<int>(id),
                    static_cast<long long>(value));
        return 0;
    }
    struct_prop_info& entry = prop_map[id];
    entry.id = id;
    entry.value = value;
    return 1;
}

int class_global_data::set_group_prop_data(uint32_t id, int64_t value, int64_t start_time, int64_t end_time) {
    if (end_time < start_time) {
        return 0;
    }
    struct_prop_info& entry = prop_map[id];
    entry.id = id;
    entry.value = value;
    entry.start_time = start_time;
    entry.end_time = end_time;
    return 1;
}

int class_global_data::change_group_prop_data(const struct_prop_change& change) {
    struct_prop_info& entry = prop_map[change.prop_id];
    entry.id = change.prop_id;
    int64_t* field = nullptr;
    switch (change.type) {
        case struct_prop_change::kValue: field = &entry.value; break;
        case struct_prop_change::kStartTime: field = &entry.start_time; break;
        case struct_prop_change::kEndTime: field = &entry.end_time; break;
        default: return 1;
    }
    if (*field == change.end_value) {
        return 0;
    }
    *field = change.end_value;
    return 1;
}

int class_global_data::change_group_prop_data_by_list(const Json::Value& list) {
    if (!list.isArray()) {
        if (!list.isNull()) {
            engine::logWithPrefix("group-prop change list is not an array; nothing changed");
        }
        return 0;
    }
    if (list.empty()) {
        return 0;
    }
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        struct_prop_change change;
        if (!element.isObject() || !read_uint32(element, "propid", change.prop_id) ||
            !read_uint32(element, "type", change.type) || !read_int64(element, "endvalue", change.end_value)) {
            engine::logWithPrefix("group-prop change %u is not a valid change; skipped", static_cast<unsigned>(i));
            continue;
        }
        // The value before the change is not used here: one that does not
        // read costs the change nothing.
        if (!read_int64(element, "startvalue", change.start_value)) {
            change.start_value = 0;
        }
        change_group_prop_data(change);
    }
    return 1;
}

int class_global_data::change_group_prop_data_by_list(const std::vector<struct_prop_change>& list) {
    for (const struct_prop_change& change : list) {
        change_group_prop_data(change);
    }
    return 1;
}

int class_global_data::get_self_vip() const {
    for (const vip_right& vip : kVipRights) {
        if (get_group_prop_state_by_id(vip.right) == kPropActive) {
            return vip.level;
        }
    }
    return 0;
}

int class_global_data::get_self_noble() const {
    return get_curr_noble_by_experience(static_cast<uint32_t>(get_user_data_value(kVipExperience)));
}

int class_global_data::get_curr_noble_by_experience(uint32_t experience) const {
    int level = 0;
    for (const struct_noble_data& noble : noble_table) {
        if (static_cast<uint32_t>(noble.minpay) <= experience) {
            level = noble.id;
        }
    }
    return level;
}

struct_level_data class_global_data::get_level_data(int64_t gold) const {
    struct_level_data out;
    int level = 1;
    for (const level_row& row : kLevels) {
        if (gold < row.below) {
            out.level = level;
            out.level_name = row.name;
            out.next_level_gold = row.below;
            return out;
        }
        ++level;
    }
    out.level = level;
    out.level_name = kTopLevelName;
    out.next_level_gold = -1;
    return out;
}

std::string class_global_data::select_payment_id(int missing_ingots) const {
    std::string chosen;
    int64_t best = kNoSurplus;
    for (const struct_product_data& product : products) {
        if (product.type != kIngotProduct) {
            continue;
        }
        const int64_t surplus = static_cast<int64_t>(product.amount) - missing_ingots;
        if (surplus >= 0 && surplus < best) {
            chosen = product.id;
            best = surplus;
        }
    }
    return chosen;
}

std::string class_global_data::get_prop_filename_by_id(uint32_t id) const {
    return get_game_install_path(kPictureHolder) +
           class_tools::string_replace_key("prop_{ID}.png", "{ID}", std::to_string(id));
}

std::string class_global_data::get_status_filename_by_id(uint32_t id) const {
    const uint32_t number = (id >= kStatusBase && id <= kLastStatus) ? id - kStatusBase : id;
    return get_game_install_path(kPictureHolder) +
           class_tools::string_replace_key("status_{ID}.png", "{ID}", std::to_string(number));
}
