// struct_award_data: what a player received, as the reward popup shows it.
//
// Props and user values with their counts and timed rights with their
// durations, each kept in ascending id order, plus the popup's texts. Passed
// and stored by value; copying copies every field.
//
// Thread safety: a plain value.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct struct_award_data {
    // Prop or user-value id -> count (ids below 1000 are user values: 1 gold,
    // 2 ingots, ...).
    std::map<int32_t, int32_t> props;
    // Timed-right id -> duration in seconds.
    std::map<int32_t, int32_t> statuses;
    // Title of the popup; empty shows the default title "恭喜获得".
    std::string title;
    // Text of the action button; empty means no action button.
    std::string button;
    // Task command that the action button posts.
    std::string action;
    // Line under the items; empty hides it.
    std::string hint;
    // 1 shows the action button alone; any other value beside the OK button.
    int32_t type = 0;
};
