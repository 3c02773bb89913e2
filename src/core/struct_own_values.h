// Records of the own value and prop map: an entry, one change of a server
// change list and the level title derived from the gold amount.
//
// Thread safety: plain values.
#pragma once

#include <cstdint>
#include <string>

// One entry of the own value and prop map: ids below 1000 are user values,
// 1001 to 99999 props, 100001 to 199999 timed rights, 200000 and above group
// props. Times are server seconds; an end time of 0 never ends.
struct struct_prop_info {
    uint32_t id = 0;
    int64_t value = 0;
    int64_t start_time = 0;
    int64_t end_time = 0;
};

// One change of a change list {"propid","type","startvalue","endvalue"}.
struct struct_prop_change {
    // Field that a change addresses.
    static constexpr uint32_t kValue = 1;
    static constexpr uint32_t kStartTime = 2;
    static constexpr uint32_t kEndTime = 3;

    uint32_t prop_id = 0;
    uint32_t type = 0;
    int64_t start_value = 0;  // the value before the change (informative)
    int64_t end_value = 0;    // the value after the change
};

// The level title of a gold amount. Scripts see it as "level", "level_name"
// and "next_level_gold".
struct struct_level_data {
    int32_t level = -1;
    std::string level_name;
    // Gold at which the next level begins; -1 at the top level.
    int64_t next_level_gold = 0;
};
