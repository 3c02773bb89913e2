// config_records: the record sets the login server's three configuration
// documents become, one part per document, held by class_global_data. A
// parser builds a whole part apart (from an empty part, or from a copy where
// a document only adds to what is there) and puts it in place with one move,
// so a document that is refused half-way leaves the part as it was, and no
// reader sees a part that is half old and half new.
//
// class_global_data keeps its record-set members by name (common_messages,
// room_list, ...): they are references to the fields here.
//
// Thread safety: main thread only, like its owner.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/struct_config_records.h"

// "1.json" of "0.zip": the common configuration.
struct struct_common_records {
    // "message_v40", "message_v50"; the package document adds its own
    // "message_v50" entries to these.
    std::map<int32_t, std::string> common_messages;
    std::map<int32_t, struct_version_data> game_versions;  // "game_version" by game id
    std::string manualpay_address;                          // "manualpayurl"
    std::string feedback_address;                           // "feedbackurl"
    std::string share_private_address;                      // "private_shareurl"
    std::string recharge_address;                           // "recharge"
    std::vector<struct_pushservices_data> push_services;
    std::vector<struct_share_data> share_list;
    std::map<int32_t, struct_prop_describe> prop_describes;
    std::vector<struct_product_config> product_configs;
    std::vector<struct_prop_product> prop_products;
    std::map<int32_t, std::string> url_map;  // "http_address": URL id -> template
    std::map<int32_t, struct_broken_guide> broken_guides;
    std::vector<struct_status_describe> status_describes;
    std::vector<struct_noble_data> noble_table;
};

// "{KINDID}.json" of "1.zip": the package configuration of the running app
// (the root's game-item groups and the build's section).
struct struct_package_records {
    std::vector<struct_game_item> game_items;
    std::map<int32_t, std::string> local_messages;  // section "message"
    std::string update_address;                     // "updateurl"
    std::string update_address_v60;                 // "updateurl_v60"
    std::string share_address;                      // "shareurl"
    std::string update_hint;                        // "updatehint"
    std::vector<struct_product_data> products;
};

// "gamelist.json" of "2.zip": games, rooms, routes, friend rooms, nodes,
// guides. The login client also replaces the route list.
struct struct_gamelist_records {
    std::vector<struct_game_data> game_list;
    std::vector<struct_room_data> room_list;
    std::vector<std::string> route_list;
    std::vector<struct_friendsite> friendsite_list;
    std::vector<struct_node_data> node_list;
    std::vector<struct_guide_data> guide_list;
};

struct config_records {
    struct_common_records common;
    struct_package_records package;
    struct_gamelist_records gamelist;
};
