// Configuration records: the plain value types that the login server's three
// configuration archives become (common configuration, package configuration,
// game list). class_global_data holds one set of each; the configuration
// parsers fill the sets and everything else reads them through the look-ups
// of class_global_data, which copy a record into the caller's object.
//
// Every record is a plain value: texts are owned strings (UTF-8 unless the
// field says "as in the file"), numbers 32-bit, lists owned vectors, maps
// ordered by key. Copies are deep and member-wise. A default record has every
// number 0 and every text and container empty unless a field says otherwise.
//
// Thread safety: plain values; the sets in class_global_data are main-thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Newest package of a game (configuration entry "game_version").
struct struct_version_data {
    int32_t id = 0;
    int32_t version = 0;
    std::string desc;
    bool script = false;
    bool remove = false;
    std::string name;
};

// A push server ("pushservices").
struct struct_pushservices_data {
    std::string address;  // host
    int32_t port = 0;
};

// A share entry ("sharedata"), looked up by app id.
struct struct_share_data {
    int32_t id = 0;
    std::string title;
    std::string message;
    std::string username;  // mini-program user name
    std::string path;      // mini-program path
    int32_t kind = 0;
};

// A prop description ("prop_data"), keyed by prop id.
struct struct_prop_describe {
    int32_t id = 0;
    uint32_t mask = 0;  // 0 when the configuration gives none
    int32_t type = 0;
    std::string name;
    std::string desc;
    bool sale = false;
    bool use = false;
};

// A discount pack ("product" of the common configuration).
struct struct_product_config {
    int32_t id = 0;
    std::string name;  // as in the file
    std::string desc;  // as in the file
    int32_t type = 0;
    int32_t price = 0;  // yuan
    std::map<int32_t, int32_t> props;   // prop id -> count
    std::map<int32_t, int32_t> status;  // timed-right id -> duration in seconds
};

// A prop-shop product ("prop_shop"), sold for the payment currency pay_type.
struct struct_prop_product {
    int32_t id = 0;
    std::string fund_desc;
    std::string prop_name;
    int32_t logo = 0;  // prop id whose picture and description show the product
    int32_t price = 0;
    int32_t prop_count = 0;
    std::string fund_name;  // price text as shown
    int32_t pay_type = 0;   // 2 ingots
};

// The bankruptcy guide of one grade ("broken_guide").
struct struct_broken_guide {
    int32_t grade = 0;
    int32_t price = 0;
    std::string base_product;  // decimal product code
    int32_t base_product_gold = 0;
    std::string product;  // decimal product code chosen from the configured list
    int32_t fail_to_offer = 0;
};

// A timed-right description ("status_data"); id is the right id (100000 and
// above). A default description is shown.
struct struct_status_describe {
    int32_t id = 0;
    uint32_t mask = 0;
    std::string name;
    std::string desc;
    bool show = true;
    int32_t prop_use = 0;  // 2: the right is bought through the product in props
    std::vector<int32_t> props;
};

// A noble level ("noble_data").
struct struct_noble_data {
    int32_t id = 0;      // level
    int32_t minpay = 0;  // VIP experience (paid yuan) that reaches it
    std::string name;
};

// A game-item group ("game" of the package configuration).
struct struct_game_item {
    int32_t id = 0;
    std::vector<int32_t> list;  // game ids in configured order
};

// A shop product of the package configuration. id is the product code: the
// price plus 1000 (gold), 2000 (ingots) or 3000 (first purchase) as decimal
// text, or the configured "iid" of month cards and packs; alias is the
// configured "id", the key the server knows the product by.
struct struct_product_data {
    std::string id;
    std::string alias;
    std::string name;
    std::string desc;
    int32_t price = 0;   // yuan
    int32_t type = 0;    // 1 gold, 2 ingots, 3 first purchase or pack, 4 month card
    int32_t amount = 0;  // gold, ingots or month-card total gold
    int32_t reserved = 0;    // the package configuration does not fill it
    std::string exhibition;  // month-card display text
};

// A game of the game list.
struct struct_game_data {
    int32_t id = 0;
    std::string name;
    std::string desc;
    int32_t type = 0;
};

// Room limit flags of struct_room_data::limit and struct_site_data::limit.
constexpr int32_t kRoomLimitMinGold = 4;
constexpr int32_t kRoomLimitMaxGold = 8;
// struct_room_data::type bit of rooms that only users with the user right
// bit 0x40000 see.
constexpr int32_t kRoomTypeRightOnly = 0x40;

// A room of the game list. The fields the game list does not fill (online,
// minscore, maxscore, mincharm, maxcharm, version) stay 0.
struct struct_room_data {
    int32_t id = 0;      // entry id
    int32_t roomid = 0;  // room id within the game; its hundreds name the site
    std::string name;    // as in the file
    int32_t online = 0;
    std::string address;  // room server host
    int32_t port = 0;
    int32_t gameid = 0;
    int32_t mode = 0;   // site kind: 1 gold rooms, 4 friend rooms, 5 no gold test
    int32_t type = 0;   // room type bits
    int32_t limit = 0;  // kRoomLimitMinGold | kRoomLimitMaxGold
    int32_t minscore = 0;
    int32_t maxscore = 0;
    int32_t mingold = 0;
    int32_t maxgold = 0;
    int32_t mincharm = 0;
    int32_t maxcharm = 0;
    std::string rule;  // one-line rule script
    int32_t type2 = 0;  // the "type" value again (game genre)
    int32_t tablecount = 0;
    int32_t chaircount = 0;
    int32_t version = 0;
};

// A site: the rooms of one game whose room ids share their hundreds. Built by
// the site look-ups from the room records on each call, never stored.
struct struct_site_data {
    int32_t id = 0;  // room id / 100 * 100
    std::string name;
    int32_t online = 0;
    int32_t gameid = 0;
    int32_t limit = 0;
    int32_t minscore = 0;
    int32_t maxscore = 0;
    int32_t mingold = 0;
    int32_t maxgold = 0;
    int32_t mincharm = 0;
    int32_t maxcharm = 0;
    std::string rule;
    int32_t version = 0;
    int32_t mode = 0;
    int32_t reserved = 0;   // nothing fills it
    int32_t game_type = 0;  // type of the site's game
    std::vector<int32_t> rooms;  // room ids of the site
};

// A lobby node ("node_list").
struct struct_node_data {
    int32_t id = 0;
    std::string name;
    std::vector<int32_t> games;
    std::vector<int32_t> tasks;
    std::vector<int32_t> guides;
    std::vector<int32_t> contestreward;
    std::vector<int32_t> contestgroup;
    std::string petrule;  // rule script
    uint32_t mask = 0;
};

// A guide entry ("guide_list").
struct struct_guide_data {
    int32_t id = 0;
    std::string name;
    int32_t style = 0;
    std::string action;               // task command, as in the file
    std::string show_condition;       // rule script
    std::string operation_condition;  // rule script
    std::string describe;
};

// A creation option of a friend-room variant.
struct struct_friendsite_create_item {
    int32_t id = 0;
    int32_t kind = 0;
    int32_t kindcount = 0;
    int32_t prop = 0;   // what pays: 1 gold, 2 ingots, else a prop id
    int32_t count = 0;  // amount of it
    std::string desc;
};

// A friend-room variant, its options keyed by option id.
struct struct_friendsite_item {
    int32_t kind = 0;
    std::string name;
    std::string desc;
    std::map<int32_t, struct_friendsite_create_item> items;
};

// A game that allows friend rooms ("friend"), its variants keyed by kind.
struct struct_friendsite {
    int32_t id = 0;  // game id
    int32_t expire = 0;
    std::string name;
    std::map<int32_t, struct_friendsite_item> items;
};
