// One prize of the prize-exchange catalogue: what it is, how it is delivered
// (show_type), what is left of it and what one redemption costs. The
// web-data service fills a list of these from the catalogue reply; the
// redemption popup fills one from the single-prize reply. The two maps are
// keyed by prop id, so every walk over a cost goes in ascending prop id (a
// repeated id of a reply keeps its last count); copies are deep.
//
// Thread safety: a plain value; is_affordable reads the own props (main
// thread only).
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct struct_exchange_data {
    // The ordinary lottery ticket, a prop.
    static constexpr int kPropTicket = 1002;

    int id = 0;
    int show_type = 0;  // 1 game prop, 2 phone credit, 3 and 4 goods sent by post
    int logo = 0;       // the prop whose picture is the prize picture
    int left_num = 0;   // stock left
    std::string name;
    std::string desc;
    std::map<int, int> cost_config;  // prop id -> count the prize costs
    std::map<int, int> prop_config;  // prop id -> count the prize gives

    // One prize object of a reply: "id", "show_type", "logo", "left_num",
    // "name", "desc" and the {"id", "cnt"} arrays "cost_config" and
    // "prop_config". A member of another type reads as absent (0, empty).
    static struct_exchange_data read(const Json::Value& object);

    // Paid with lottery tickets alone: the cost is exactly {1002: n}.
    bool is_ticket_only() const;

    // The player holds at least every count of the cost, both compared as
    // unsigned 32-bit numbers; an empty cost is affordable. The first form
    // reads the own props; the second asks `held` for the count of a prop.
    bool is_affordable() const;
    bool is_affordable(const std::function<int32_t(int)>& held) const;

    // The first cost entry (ascending prop id) of which the player holds
    // fewer than its count, into prop; false when every entry is covered.
    bool first_short_prop(int& prop) const;
    bool first_short_prop(int& prop, const std::function<int32_t(int)>& held) const;
};
