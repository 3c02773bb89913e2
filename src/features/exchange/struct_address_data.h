// The regions of the delivery address: one province with its cities, one
// city with its districts, as the packaged region file lists them. Copies
// are deep.
//
// Thread safety: plain values.
#pragma once

#include <string>
#include <vector>

struct struct_city_data {
    std::string name;
    std::vector<std::string> districts;
};

struct struct_address_data {
    std::string name;
    std::string sign;  // index letter; its first byte orders the province list
    std::vector<struct_city_data> cities;
};
