// One item of the prize-exchange catalogue as the web-data service fills it.
// The two maps are keyed by prop id (a repeated id keeps its last count);
// copies are deep.
//
// Thread safety: a plain value.
#pragma once

#include <map>
#include <string>

struct struct_exchange_data {
    int id = 0;
    int show_type = 0;
    int logo = 0;
    int left_num = 0;  // items left
    std::string name;
    std::string desc;
    std::map<int, int> cost_config;  // prop id -> count the item costs
    std::map<int, int> prop_config;  // prop id -> count the item gives
};
