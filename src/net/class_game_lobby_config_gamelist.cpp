// The game list: "gamelist.json" of "2.zip". Rebuilds the games, rooms,
// route list, friend-room games, lobby nodes and guides of class_global_data,
// keeping only the games that the package's game-item groups offer and only
// the rooms of those games.
//
// The login client parses it twice in a login: once with the archives and
// again when the second feature word has arrived, because the order of the
// friend-room games depends on the feature words.
#include <json/value.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/config_records.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "net/lobby_config_archive.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"
#include "net/lobby_config_reading.h"

namespace lobby_config {

namespace {

constexpr const char* kGamelistArchive = "2.zip";
constexpr const char* kGamelistEntry = "gamelist.json";

// Feature bits under which every game-item group counts for the friend rooms.
using feature_bits::kModule2AllGroups;
using feature_bits::kModuleLobbyList;

bool offered(const std::vector<struct_game_item>& groups, int32_t game_id) {
    for (const struct_game_item& group : groups) {
        for (int32_t id : group.list) {
            if (id == game_id) return true;
        }
    }
    return false;
}

// A room's rule script as one line: GBK converted, line breaks removed,
// entities turned back into double quotes.
std::string clean_rule(const Json::Value& room) {
    std::string rule = hall_json::read_gbk_text(room, "rule");
    rule = class_tools::string_replace_key(rule, "\n", "");
    rule = class_tools::string_replace_key(rule, "\r", "");
    return class_tools::string_replace_key(rule, "&quot;", "\"");
}

void read_games(const Json::Value& root, const std::vector<struct_game_item>& groups, struct_gamelist_records& s) {
    hall_json::for_each_object(root, "game", [&](const Json::Value& o) {
        const int32_t id = hall_json::read_int(o, "id");
        if (!offered(groups, id)) return;
        struct_game_data game;
        game.id = id;
        game.name = hall_json::read_gbk_text(o, "name");
        game.desc = hall_json::read_gbk_text(o, "desc");
        game.type = hall_json::read_int(o, "type");
        s.game_list.push_back(game);
    });
}

void read_rooms(const Json::Value& root, struct_gamelist_records& s) {
    std::set<int32_t> kept_games;
    for (const struct_game_data& game : s.game_list) kept_games.insert(game.id);
    std::set<std::pair<int32_t, int32_t>> seen;  // (game id, room id)
    hall_json::for_each_object(root, "room", [&](const Json::Value& o) {
        struct_room_data r;
        r.id = hall_json::read_int(o, "id");
        r.roomid = hall_json::read_int(o, "roomid");
        r.name = hall_json::read_text(o, "name");
        r.address = hall_json::read_text(o, "address");
        r.port = hall_json::read_int(o, "port");
        r.gameid = hall_json::read_int(o, "gameid");
        r.mode = hall_json::read_int(o, "mode");
        r.type = hall_json::read_int(o, "type");
        r.type2 = r.type;
        r.limit = hall_json::read_int(o, "limit");
        r.mingold = hall_json::read_int(o, "mingold");
        r.maxgold = hall_json::read_int(o, "maxgold");
        r.rule = clean_rule(o);
        r.tablecount = hall_json::read_int(o, "tablecount");
        r.chaircount = hall_json::read_int(o, "chaircount");
        if (kept_games.count(r.gameid) == 0) return;
        // The first of two rooms with the same game and room id wins.
        if (!seen.insert({r.gameid, r.roomid}).second) return;
        s.room_list.push_back(r);
    });
}

void read_routes(const Json::Value& root, struct_gamelist_records& s) {
    const Json::Value* list = hall_json::member(root, "route");
    if (list == nullptr || !list->isArray()) return;
    for (const Json::Value& host : *list) {
        if (host.isString()) s.route_list.push_back(host.asString());
    }
}

struct_friendsite_item read_friend_variant(const Json::Value& o) {
    struct_friendsite_item item;
    item.kind = hall_json::read_int(o, "kind");
    item.name = hall_json::read_gbk_text(o, "name");
    item.desc = hall_json::read_gbk_text(o, "desc");
    hall_json::for_each_object(o, "items", [&](const Json::Value& c) {
        struct_friendsite_create_item option;
        option.id = hall_json::read_int(c, "id");
        option.kind = hall_json::read_int(c, "kind");
        option.kindcount = hall_json::read_int(c, "kindcount");
        option.prop = hall_json::read_int(c, "prop");
        option.count = hall_json::read_int(c, "count");
        option.desc = hall_json::read_gbk_text(c, "desc");
        item.items[option.id] = option;
    });
    return item;
}

// The friend-room games in the order of the game-item groups: every group's
// games (each once) under the feature bits, else the first group's list as
// it stands. Games in no list of that order are dropped.
void read_friends(const Json::Value& root, const std::vector<struct_game_item>& groups, bool all_groups,
                  struct_gamelist_records& s) {
    if (!hall_json::has_member(root, "friend")) return;
    std::map<int32_t, struct_friendsite> by_game;
    hall_json::for_each_object(root, "friend", [&](const Json::Value& o) {
        struct_friendsite site;
        site.id = hall_json::read_int(o, "id");
        site.expire = hall_json::read_int(o, "expire");
        site.name = hall_json::read_gbk_text(o, "name");
        hall_json::for_each_object(o, "items", [&](const Json::Value& v) {
            struct_friendsite_item item = read_friend_variant(v);
            site.items[item.kind] = std::move(item);
        });
        by_game[site.id] = std::move(site);
    });

    std::vector<int32_t> order;
    if (all_groups) {
        std::set<int32_t> listed;
        for (const struct_game_item& group : groups) {
            for (int32_t id : group.list) {
                if (listed.insert(id).second) order.push_back(id);
            }
        }
    } else if (!groups.empty()) {
        order = groups.front().list;
    }
    for (int32_t id : order) {
        auto it = by_game.find(id);
        if (it != by_game.end()) s.friendsite_list.push_back(it->second);
    }
}

void read_nodes(const Json::Value& root, struct_gamelist_records& s) {
    hall_json::for_each_object(root, "node_list", [&](const Json::Value& o) {
        struct_node_data node;
        node.id = hall_json::read_int(o, "id");
        node.name = hall_json::read_gbk_text(o, "name");
        node.mask = hall_json::read_uint(o, "mask");
        node.petrule = class_tools::url_decode(hall_json::read_text(o, "petrule"));
        node.games = hall_json::read_int_list(o, "games");
        node.guides = hall_json::read_int_list(o, "guides");
        node.tasks = hall_json::read_int_list(o, "tasks");
        node.contestreward = hall_json::read_int_list(o, "contestreward");
        node.contestgroup = hall_json::read_int_list(o, "contestgroup");
        s.node_list.push_back(node);
    });
}

void read_guides(const Json::Value& root, struct_gamelist_records& s) {
    hall_json::for_each_object(root, "guide_list", [&](const Json::Value& o) {
        struct_guide_data guide;
        guide.id = hall_json::read_int(o, "id");
        guide.name = hall_json::read_gbk_text(o, "name");
        guide.describe = hall_json::read_gbk_text(o, "describe");
        guide.style = hall_json::read_int(o, "style");
        guide.show_condition = class_tools::url_decode(hall_json::read_text(o, "show_condition"));
        guide.operation_condition = class_tools::url_decode(hall_json::read_text(o, "operation_condition"));
        guide.action = hall_json::read_text(o, "action");
        s.guide_list.push_back(guide);
    });
}

}  // namespace

bool apply_gamelist_document(const std::string& text) {
    return apply_document(text, [](const Json::Value& root) {
        class_global_data* g = get_share_global_data();
        const std::vector<struct_game_item>& groups = g->game_items;
        const bool all_groups = g->have_module(kModuleLobbyList) || g->have_module2(kModule2AllGroups);

        struct_gamelist_records s;
        read_games(root, groups, s);
        read_rooms(root, s);
        read_routes(root, s);
        read_friends(root, groups, all_groups, s);
        read_nodes(root, s);
        read_guides(root, s);

        g->records().gamelist = std::move(s);
    });
}

bool parse_gamelist_data() { return apply_zip_entry(kGamelistArchive, kGamelistEntry, apply_gamelist_document); }

}  // namespace lobby_config
