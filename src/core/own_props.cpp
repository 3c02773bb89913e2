// own_props: the own value and prop map. States are computed from the
// entry's two times and the caller's time on every call, never stored.
#include "core/own_props.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/log.h"

namespace {

constexpr int kLastUserValue = 999;
constexpr uint32_t kFirstProp = 1001;
// Props end one below kStatusBase, so adding kStatusBase to a prop id always lands on a timed
// right and never on another prop.
constexpr uint32_t kLastProp = 99999;
constexpr uint32_t kStatusBase = 100000;
constexpr uint32_t kSecondsPerHour = 3600;
// A rest of at least 60 s counts as one more hour.
constexpr uint32_t kHourRoundUp = kSecondsPerHour - 60;

// VIP levels 4 down to 1 and their timed rights.
struct vip_right {
    int level;
    uint32_t right;
};
// Highest level first: vip_level returns at the first active right, so another order would report
// a lower level to a user holding several.
constexpr vip_right kVipRights[] = {{4, 101010}, {3, 101009}, {2, 101008}, {1, 101007}};

// Level titles by gold: a level holds from the previous bound up to (not
// including) its own; the last level has no bound.
struct level_row {
    int64_t below;
    const char* name;
};
// The bounds must ascend, since level_of stops at the first one above the gold, and a row's
// position gives its level number.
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
    // The element must be an object, which change_list checks first. A missing member and an
    // explicit null both come back as null here.
    const Json::Value& v = element[key];
    if (v.isNull()) {
        out = 0;
        return true;
    }
    // Booleans are taken as well, as 1 and 0.
    if (v.isBool()) {
        out = v.asBool() ? 1 : 0;
        return true;
    }
    // isIntegral also accepts a real without a fraction, so 5.0 reads as 5 while 5.5 is refused;
    // isInt64 keeps asInt64 within its range.
    if (v.isIntegral() && v.isInt64()) {
        out = v.asInt64();
        return true;
    }
    if (v.isString()) {
        const std::string text = v.asString();
        if (text.empty()) {
            return false;
        }
        // strtoll reports overflow only through errno, which it never clears itself. The end
        // pointer catches trailing text: "12a" stops at the "a" and is refused.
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
    // The range is checked before narrowing; otherwise -1 would become id 4294967295 and
    // 4294967296 would become id 0.
    if (!read_int64(element, key, v) || v < 0 || v > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int64_t own_props::user_value(int id) const {
    // Negative ids are turned away before the cast to the unsigned key, where -1 would become
    // 4294967295, far in the group props.
    if (id > kLastUserValue || id < 0) {
        return 0;
    }
    auto it = entries_.find(static_cast<uint32_t>(id));
    return it == entries_.end() ? 0 : it->second.value;
}

void own_props::set_user_value(int id, int64_t value) {
    if (id > kLastUserValue || id < 0) {
        return;
    }
    auto it = entries_.find(static_cast<uint32_t>(id));
    if (it == entries_.end() || it->second.value == value) {
        return;
    }
    it->second.value = value;
}

int own_props::state(uint32_t id, int64_t now) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return kPropNone;
    }
    // Both bounds are inclusive: with start 100 and end 200 the entry is not started at 99, active
    // from 100 to 200 and ended at 201.
    if (it->second.start_time > now) {
        return kPropNotStarted;
    }
    if (it->second.end_time != 0 && it->second.end_time < now) {
        return kPropEnded;
    }
    return kPropActive;
}

int own_props::data(uint32_t id, int64_t now, struct_prop_info& out) const {
    auto it = entries_.find(id);
    // Without an entry out keeps what the caller put there, so the returned state has to be looked
    // at first.
    if (it != entries_.end()) {
        out = it->second;
    }
    return state(id, now);
}

int64_t own_props::value(uint32_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? 0 : it->second.value;
}

int64_t own_props::start_time(uint32_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? 0 : it->second.start_time;
}

int64_t own_props::end_time(uint32_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? 0 : it->second.end_time;
}

int32_t own_props::count(uint32_t id, int64_t now) const {
    if (state(id, now) != kPropActive) {
        return 0;
    }
    // An active state proves the entry exists, so at() cannot throw. A value of 4294967297 gives
    // 1, as the upper half is dropped.
    return static_cast<int32_t>(static_cast<uint32_t>(entries_.at(id).value));
}

uint32_t own_props::left_hours(uint32_t id, int64_t now) const {
    // A prop id is moved to its right before the lookup: 1007 asks for 101007. Ids outside the
    // prop range are looked up as they are.
    if (id >= kFirstProp && id <= kLastProp) {
        id += kStatusBase;
    }
    if (state(id, now) != kPropActive) {
        return 0;
    }
    const uint32_t end = static_cast<uint32_t>(entries_.at(id).end_time);
    const uint32_t at = static_cast<uint32_t>(now);
    // Keeps the unsigned subtraction below from wrapping. An entry is still active in the second
    // it ends but has 0 hours left, and an end time of 0 returns here too.
    if (at >= end) {
        return 0;
    }
    // With 3659 s left, 3659 + 3540 = 7199 gives 1 hour; with 3660 s, 7200 gives 2. Below 60 s the
    // result is 0.
    return (end - at + kHourRoundUp) / kSecondsPerHour;
}

int own_props::vip_level(int64_t now) const {
    for (const vip_right& vip : kVipRights) {
        if (state(vip.right, now) == kPropActive) {
            return vip.level;
        }
    }
    return 0;
}

int own_props::set_value(uint32_t id, int64_t value) {
    // Timed rights and group props are refused here; set_group writes an entry together with its
    // times.
    if (id >= kStatusBase) {
        engine::log("QNLobby:quzlog>> set prop failed:id(%d) value(%lld)", static_cast<int>(id),
                    static_cast<long long>(value));
        return 0;
    }
    // Creates the entry when missing, with both times 0, so it is active at once and never ends.
    // An existing entry keeps its times.
    struct_prop_info& entry = entries_[id];
    entry.id = id;
    entry.value = value;
    return 1;
}

int own_props::set_group(uint32_t id, int64_t value, int64_t start_time, int64_t end_time) {
    // Equal times are accepted. An end time of 0 passes only when the start time is not above 0.
    if (end_time < start_time) {
        return 0;
    }
    struct_prop_info& entry = entries_[id];
    entry.id = id;
    entry.value = value;
    entry.start_time = start_time;
    entry.end_time = end_time;
    return 1;
}

int own_props::change(const struct_prop_change& change) {
    // The entry is created with zeros before anything is compared, so a change to 0 on a missing
    // id returns 0 and still leaves an entry behind.
    struct_prop_info& entry = entries_[change.prop_id];
    entry.id = change.prop_id;
    int64_t* field = nullptr;
    switch (change.type) {
        case struct_prop_change::kValue: field = &entry.value; break;
        case struct_prop_change::kStartTime: field = &entry.start_time; break;
        case struct_prop_change::kEndTime: field = &entry.end_time; break;
        // An unknown type writes no field but counts as a change.
        default: return 1;
    }
    if (*field == change.end_value) {
        return 0;
    }
    *field = change.end_value;
    return 1;
}

int own_props::change_list(const Json::Value& list) {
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
        // The order matters: the object test guards the member lookups after it. A missing member
        // reads as 0 and passes, so an element without "endvalue" sets its field to 0; only a
        // value of the wrong kind or range skips the element.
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
        // The local variable hides the method of the same name, hence the explicit this.
        this->change(change);
    }
    // Says that a list was walked, not that something changed: it is 1 even when each element was
    // skipped.
    return 1;
}

int own_props::change_list(const std::vector<struct_prop_change>& list) {
    for (const struct_prop_change& one : list) {
        change(one);
    }
    // Unlike the JSON form, an empty list gives 1 here as well.
    return 1;
}

bool own_props::set_status_time(uint32_t id, int64_t end_time) {
    // 1007 becomes 101007, while 101007 stays as it is.
    if (id < kStatusBase) {
        id += kStatusBase;
    }
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return false;
    }
    it->second.end_time = end_time;
    return true;
}

struct_level_data own_props::level_of(int64_t gold) {
    struct_level_data out;
    int level = 1;
    // Gold of 4999 (or a negative amount) is level 1. Gold of 5000 is not below the first bound,
    // so it is level 2 with 10000 as the next bound.
    for (const level_row& row : kLevels) {
        if (gold < row.below) {
            out.level = level;
            out.level_name = row.name;
            out.next_level_gold = row.below;
            return out;
        }
        ++level;
    }
    // After the 18 rows the counter stands at 19, the top level, reached from 80000000 gold; -1
    // tells that no further level follows.
    out.level = level;
    out.level_name = kTopLevelName;
    out.next_level_gold = -1;
    return out;
}
