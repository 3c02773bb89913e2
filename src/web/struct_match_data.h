// Daily matches as the web-data service fills them: one match of a game with
// its reward ranges. A new record has every number 0, empty texts and an
// empty list; copies are deep.
//
// Thread safety: plain values.
#pragma once

#include <string>
#include <vector>

#include "web/struct_item_count.h"

// One reward range: places begin..end (both included) win the items.
struct struct_range_data {
    int begin = 0;
    int end = 0;
    std::vector<struct_item_count> items;
};

struct struct_match_data {
    int id = 0;
    int game_id = 0;
    int status = 0;
    int start_time = 0;
    int end_time = 0;
    int eliminate_time = 0;
    int show_start_time = 0;
    int show_end_time = 0;
    std::string name;
    std::string describe;
    // Ranges that start at place 1 or later, in reply order.
    std::vector<struct_range_data> rewards;
    // The highest range end among the rewards (listed or not).
    int max_rank = 0;
    // The largest count of gold (id 1) among the rewards.
    int max_gold = 0;
};
