// own_props: the own user's values and props, one map by id shared by user
// values (ids up to 999), props (1001..99999), timed rights (100001..199999)
// and group props (200000 and above). Times are server seconds; an end time
// of 0 never ends. A state is computed from an entry's two times and the
// time `now` the caller passes (class_global_data passes the server time), so
// nothing here reads a clock.
//
// class_global_data owns one and forwards its own-value interface to it.
//
// Thread safety: main thread only, like its owner.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/struct_own_values.h"

namespace Json {
class Value;
}

class own_props {
public:
    // States of an entry at a time.
    static constexpr int kPropNone = 0;
    static constexpr int kPropActive = 1;
    static constexpr int kPropNotStarted = 2;
    static constexpr int kPropEnded = 3;

    // The map itself, ascending id (the own-data reply and the script values
    // walk and fill it).
    std::map<uint32_t, struct_prop_info>& entries() { return entries_; }
    const std::map<uint32_t, struct_prop_info>& entries() const { return entries_; }

    // User values (ids up to 999): 0 for a larger id or no entry. The setter
    // changes an existing entry only.
    int64_t user_value(int id) const;
    void set_user_value(int id, int64_t value);

    int state(uint32_t id, int64_t now) const;
    // The state; the entry is copied into out when there is one.
    int data(uint32_t id, int64_t now, struct_prop_info& out) const;
    // The fields of an entry; 0 without one.
    int64_t value(uint32_t id) const;
    int64_t start_time(uint32_t id) const;
    int64_t end_time(uint32_t id) const;
    // Low 32 bits of the value of an active entry, else 0.
    int32_t count(uint32_t id, int64_t now) const;
    // Whole hours left of an active timed right (a prop id 1001..99999 means
    // its right, id + 100000); a rest of 60 s or more counts as an hour.
    uint32_t left_hours(uint32_t id, int64_t now) const;
    // 0..4: the highest active VIP right 101007..101010.
    int vip_level(int64_t now) const;

    // Ids below 100000: sets (or creates) the value, 1. Larger ids: logged, 0.
    int set_value(uint32_t id, int64_t value);
    // 0 and nothing changed when end_time < start_time; else creates or
    // overwrites the entry, 1.
    int set_group(uint32_t id, int64_t value, int64_t start_time, int64_t end_time);
    // 0 when the addressed field already held the end value, else 1 (a
    // missing entry is created first).
    int change(const struct_prop_change& change);
    // Applies a JSON array of {"propid","type","startvalue","endvalue"} in
    // order: 0 for an empty array or a value that is not an array, else 1.
    // An element that is not such an object is skipped (and logged); an
    // unreadable "startvalue" (informative only) does not skip it.
    int change_list(const Json::Value& list);
    int change_list(const std::vector<struct_prop_change>& list);
    // Rewrites the end time of an existing timed right (an id below 100000
    // names the right of that prop, id + 100000). True when rewritten.
    bool set_status_time(uint32_t id, int64_t end_time);

    // The level title of a gold amount.
    static struct_level_data level_of(int64_t gold);

private:
    std::map<uint32_t, struct_prop_info> entries_;
};
