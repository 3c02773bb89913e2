// Daily matches as the web-data service fills them: one match of a game with
// its reward ranges. A new record has every number 0, empty texts and an
// empty list; copies are deep.
//
// Thread safety: plain values.
#pragma once

#include <string>
#include <vector>

#include "web/struct_item_count.h"

namespace Json {
class Value;
}  // namespace Json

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
    int max_range = 0;
    // The largest count of gold (id 1) among the rewards.
    int max_gold = 0;
};

// Reading one element of a match list (the web-data service's list and the
// daily match popup's). A reward entry counts for max_range when its "range"
// holds exactly two numbers and for max_gold with any gold (id 1) in its
// "data"; it is kept among the rewards only when its first place is at
// least 1.
enum class match_read_mode {
    // Every member of another type than expected reads as absent; the show
    // times are read too (the web-data service).
    lenient,
    // A member present with a type that cannot become the number or text
    // asked for ends the reading with false; the show times stay 0 (the
    // popup).
    strict,
};

// Fills out from element; false only in strict mode on a wrongly typed
// member, out then holding what was read before it.
bool read_match_data(const Json::Value& element, match_read_mode mode, struct_match_data& out);
