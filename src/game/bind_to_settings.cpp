// Script API: settings, addresses, masks, wealth, props, timed rights and
// the lists of the login.
#include "game/bind_to_functions.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_own.h"
#include "core/hall_settings.h"
#include "game/bind_support.h"
#include "engine/log.h"
#include "web/class_global_web_data.h"

using namespace hall_bind;

namespace {

class_global_data* g() { return get_share_global_data(); }

// Timed rights: an id below 100000 names the right of that prop.
uint32_t status_id(long long id) { return static_cast<uint32_t>(id < 100000 ? id + 100000 : id); }

// Members of the records, in the order scripts read them.
const std::vector<const char*> kLevelMembers = {"level", "level_name", "next_level_gold"};
const std::vector<const char*> kPropMembers = {"id", "type", "name", "caption", "can_sale", "can_use"};
const std::vector<const char*> kStatusMembers = {"id", "name", "caption"};
// The full list calls the map key "id", the single lookup below calls the same key "propid";
// scripts read both spellings, so the two lists cannot be merged.
const std::vector<const char*> kMapEntryMembers = {"id", "value", "starttime", "endtime"};
const std::vector<const char*> kSingleEntryMembers = {"propid", "value", "starttime", "endtime"};
const std::vector<const char*> kGameListMembers = {"id", "list"};
const std::vector<const char*> kGameRecordMembers = {"id", "name", "desc", "type"};
const std::vector<const char*> kProductMembers = {"id", "iid", "name", "desc", "price", "gain", "type"};

}  // namespace

int bind_to_get_config_value(lua_State* L) {
    const std::string key = check_text(L, 1);
    const std::string fallback = check_text(L, 2);
    // The stored accounts are not the script's to read: it gets its default.
    if (hall_settings::is_secret_setting(key)) return push_text(L, fallback);
    return push_text(L, g()->get_config_value(key, fallback));
}

int bind_to_set_config_value(lua_State* L) {
    const std::string key = check_text(L, 1);
    const std::string value = check_text(L, 2);
    // The settings a task command may not write, a script may not either.
    if (hall_settings::is_reserved_setting(key)) {
        // A refusal raises no Lua error and gives the script no result, just like a write that was
        // done; the log line, with the key but not the value, is the one sign of it.
        engine::log("script: a game script may not change the setting %s", key.c_str());
        return 0;
    }
    g()->set_config_value(key, value);
    return 0;
}

int bind_to_get_music_volume(lua_State* L) {
    lua_pushnumber(L, g()->get_setting_data().music_volume);
    return 1;
}

int bind_to_set_music_volume(lua_State* L) {
    const float volume = static_cast<float>(luaL_checknumber(L, 1));
    // The record is read, changed in one field and stored whole; building a fresh
    // struct_setting_data instead would reset the effects volume along with the music.
    struct_setting_data data = g()->get_setting_data();
    data.music_volume = volume;
    g()->set_setting_data(data);
    return 0;
}

int bind_to_get_effects_volume(lua_State* L) {
    lua_pushnumber(L, g()->get_setting_data().effects_volume);
    return 1;
}

int bind_to_set_effects_volume(lua_State* L) {
    const float volume = static_cast<float>(luaL_checknumber(L, 1));
    // The same read, change and store as for the music, here to keep music_volume.
    struct_setting_data data = g()->get_setting_data();
    data.effects_volume = volume;
    g()->set_setting_data(data);
    return 0;
}

int bind_to_get_update_address(lua_State* L) { return push_text(L, g()->get_update_address()); }
int bind_to_get_share_address(lua_State* L) { return push_text(L, g()->get_share_address()); }
int bind_to_get_manualpay_address(lua_State* L) { return push_text(L, g()->get_manualpay_address()); }
int bind_to_get_feedback_address(lua_State* L) { return push_text(L, g()->get_feedback_address()); }
// An empty text, not nil, so a script that joins it to a string does not fail. The function below
// does the same.
int bind_to_get_assess_address(lua_State* L) { return push_text(L, std::string()); }
int bind_to_get_webpay_address(lua_State* L) { return push_text(L, std::string()); }

int bind_to_make_url(lua_State* L) {
    const std::string text = check_text(L, 1);
    // The account, password and session only for the system's own hosts.
    return push_text(L, hall_own::fill_address(text));
}

int bind_to_get_url_data(lua_State* L) {
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    return push_text(L, g()->make_url(id));
}

int bind_to_get_module_mask(lua_State* L) {
    // Pushed as a Lua number, not an integer: lua_Integer can be 32 bits signed on some platforms,
    // where a mask of 2147483648 would turn negative, while a double holds it exactly. The two
    // masks below are pushed alike.
    lua_pushnumber(L, static_cast<lua_Number>(g()->get_module()));
    return 1;
}

int bind_to_get_module_mask2(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(g()->get_module2()));
    return 1;
}

int bind_to_get_pay_mask(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(g()->get_module_payment()));
    return 1;
}

int bind_to_get_self_gold(lua_State* L) {
    push_long(L, g()->get_self_gold());
    return 1;
}

int bind_to_set_self_gold(lua_State* L) {
    const long long gold = check_long(L, 1);
    g()->set_self_gold(gold);
    // Comes after the store, so that what reacts to the update reads the new amount.
    // bind_to_set_self_ingot keeps the same order.
    g()->update_user_data();
    return 0;
}

int bind_to_get_self_ingot(lua_State* L) {
    push_long(L, g()->get_self_ingot());
    return 1;
}

int bind_to_set_self_ingot(lua_State* L) {
    const long long ingots = check_long(L, 1);
    g()->set_self_ingot(ingots);
    g()->update_user_data();
    return 0;
}

int bind_to_get_self_charm(lua_State* L) {
    push_long(L, g()->get_self_charm());
    return 1;
}

int bind_to_set_self_charm(lua_State* L) {
    const long long charm = check_long(L, 1);
    g()->set_self_charm(charm);  // no update message
    return 0;
}

int bind_to_update_user_data(lua_State*) {
    // Lets a script make several changes and then announce them, and serves setters that send no
    // update themselves, such as bind_to_set_self_charm.
    g()->update_user_data();
    return 0;
}

int bind_to_request_user_data(lua_State*) {
    g()->request_user_data();
    return 0;
}

int bind_to_get_level_data(lua_State* L) {
    const long long gold = check_long(L, 1);
    // The level is worked out for the amount handed in, which need not be the player's own gold.
    const struct_level_data level = g()->get_level_data(gold);
    Json::Value record(Json::objectValue);
    record["level"] = level.level;
    record["level_name"] = level.level_name;
    // Names the 64-bit constructor of Json::Value: a long can be ambiguous between its integer
    // overloads, and an int would cut large amounts.
    record["next_level_gold"] = Json::Int64(level.next_level_gold);
    return push_text(L, styled(record, kLevelMembers));
}

int bind_to_get_prop_data_by_id(lua_State* L) {
    const uint32_t id = static_cast<uint32_t>(luaL_checkinteger(L, 1));
    struct_prop_describe describe;
    // An unknown id answers with an empty text, which is not JSON: scripts must test for it before
    // parsing.
    if (!g()->get_prop_describe_by_id(id, describe)) return push_text(L, std::string());
    Json::Value record(Json::objectValue);
    record["id"] = describe.id;
    record["type"] = describe.type;
    record["name"] = describe.name;
    record["caption"] = describe.desc;
    record["can_sale"] = describe.sale;
    record["can_use"] = describe.use;
    return push_text(L, styled(record, kPropMembers));
}

int bind_to_get_prop_count_by_id(lua_State* L) {
    const uint32_t id = static_cast<uint32_t>(luaL_checkinteger(L, 1));
    lua_pushinteger(L, g()->get_prop_count_by_id(id));
    return 1;
}

int bind_to_set_prop_count_by_id(lua_State* L) {
    const uint32_t id = static_cast<uint32_t>(luaL_checkinteger(L, 1));
    const long long count = check_long(L, 2);
    // Stores the count without calling update_user_data, unlike the gold and ingot setters.
    g()->set_prop_value_by_id(id, count);
    return 0;
}

int bind_to_get_status_data_by_id(lua_State* L) {
    // Scripts may give the short or the long id: 5 becomes 100005, and 100005 stays.
    const uint32_t id = status_id(luaL_checkinteger(L, 1));
    struct_status_describe describe;
    if (!g()->get_status_describe_by_id(id, describe)) return push_text(L, std::string());
    Json::Value record(Json::objectValue);
    const bool timed = id >= 100000 && id <= 199999;
    // Takes the offset off again, so that right 100005 is reported as 5, whichever form the script
    // asked with. Ids from 200000 up go out unchanged.
    record["id"] = timed ? describe.id - 100000 : describe.id;
    record["name"] = describe.name;
    record["caption"] = describe.desc;
    return push_text(L, styled(record, kStatusMembers));
}

int bind_to_get_status_time_by_id(lua_State* L) {
    const uint32_t id = status_id(luaL_checkinteger(L, 1));
    push_long(L, g()->get_group_prop_endtime_by_id(id));
    return 1;
}

int bind_to_set_status_time_by_id(lua_State* L) {
    const uint32_t id = status_id(luaL_checkinteger(L, 1));
    const long long end_time = check_long(L, 2);
    struct_prop_info entry;
    // The test must come before the assignment at the end: prop_map[id] would otherwise create an
    // entry for a right the map does not hold.
    if (g()->prop_map.find(id) == g()->prop_map.end()) return 0;  // no entry: nothing is made
    // Fills entry with the stored data first, so that writing it back changes end_time and keeps
    // value and start_time.
    g()->get_group_prop_data_by_id(id, entry);
    entry.end_time = end_time;
    g()->prop_map[id] = entry;
    return 0;
}

int bind_to_get_prop_status(lua_State* L) {
    const uint32_t id = status_id(luaL_checkinteger(L, 1));
    // State 1 alone gives true; any other state gives false.
    lua_pushboolean(L, g()->get_group_prop_state_by_id(id) == 1);
    return 1;
}

int bind_to_get_user_prop_data(lua_State* L) {
    const auto& map = g()->prop_map;
    if (map.empty()) return push_text(L, "[]");
    Json::Value list(Json::arrayValue);
    for (const auto& item : map) {
        Json::Value entry(Json::objectValue);
        // The raw key of the map: a timed right appears here as 100005, not as the 5 that
        // bind_to_get_status_data_by_id reports.
        entry["id"] = Json::UInt(item.first);
        entry["value"] = Json::Int64(item.second.value);
        entry["starttime"] = Json::Int64(item.second.start_time);
        entry["endtime"] = Json::Int64(item.second.end_time);
        list.append(entry);
    }
    return push_text(L, styled(list, kMapEntryMembers));
}

int bind_to_get_user_prop_data_by_id(lua_State* L) {
    // Used as given, without status_id: 5 means the entry under 5. The timed right of that prop
    // has to be asked for as 100005.
    const uint32_t id = static_cast<uint32_t>(luaL_checkinteger(L, 1));
    const auto found = g()->prop_map.find(id);
    if (found == g()->prop_map.end()) return push_text(L, std::string());
    Json::Value entry(Json::objectValue);
    entry["propid"] = Json::UInt(found->first);
    entry["value"] = Json::Int64(found->second.value);
    entry["starttime"] = Json::Int64(found->second.start_time);
    entry["endtime"] = Json::Int64(found->second.end_time);
    return push_text(L, styled(entry, kSingleEntryMembers));
}

int bind_to_set_user_prop_data(lua_State* L) {
    const long long id = opt_integer(L, 1, -1);
    const long long value = opt_integer(L, 2, -1);
    const long long start = opt_integer(L, 3, -1);
    const long long end = opt_integer(L, 4, -1);
    bool result = false;
    // -1 stands for a missing argument, so an explicit -1 is refused as well. With (5, 1, 0) the
    // end is missing: nothing is stored and the script gets false. A 0 passes this test.
    if (id != -1 && value != -1 && start != -1 && end != -1) {
        result = g()->set_group_prop_data(static_cast<uint32_t>(id), value, start, end) != 0;
    }
    lua_pushboolean(L, result);
    return 1;
}

int bind_to_get_sys_prop_data(lua_State* L) { return push_text(L, "[]"); }

int bind_to_rule_award(lua_State* L) {
    const int prop_id = static_cast<int>(luaL_checkinteger(L, 1));
    // Only the prop id is required; the other four count as 0 when left out and are passed on in
    // the order given. The script gets no result from the call.
    const int type = static_cast<int>(opt_integer(L, 2, 0));
    const int third = static_cast<int>(opt_integer(L, 3, 0));
    const int fourth = static_cast<int>(opt_integer(L, 4, 0));
    const int target = static_cast<int>(opt_integer(L, 5, 0));
    get_share_global_web_data()->request_rule_award(prop_id, type, third, fourth, target);
    return 0;
}

int bind_to_get_game_list(lua_State* L) {
    Json::Value lists(Json::arrayValue);
    for (const struct_game_item& item : g()->game_items) {
        Json::Value entry(Json::objectValue);
        entry["id"] = item.id;
        // Made as an array from the start, so that an item without games gives an empty list
        // rather than null.
        Json::Value ids(Json::arrayValue);
        for (int32_t game : item.list) ids.append(game);
        entry["list"] = ids;
        lists.append(entry);
    }
    return push_text(L, styled(lists, kGameListMembers));
}

int bind_to_get_game_list_data(lua_State* L) {
    Json::Value games(Json::arrayValue);
    for (const struct_game_data& game : g()->game_list) {
        Json::Value entry(Json::objectValue);
        entry["id"] = game.id;
        entry["name"] = class_tools::utf2gbk(game.name);
        entry["desc"] = class_tools::utf2gbk(game.desc);
        entry["type"] = game.type;
        games.append(entry);
    }
    // The names and descriptions are GBK: written byte for byte.
    return push_text(L, raw_styled(games, kGameRecordMembers));
}

int bind_to_get_products(lua_State* L) {
    Json::Value products(Json::arrayValue);
    for (const struct_product_data& product : g()->products) {
        // Products of other types are left out. Type 1 is also the one bind_to_show_simple_shop
        // asks for when it looks a product up by price.
        if (product.type != 1 && product.type != 2) continue;
        Json::Value entry(Json::objectValue);
        entry["id"] = product.id;
        // The alias goes out as "iid" and, below, the amount as "gain"; these keys must match
        // kProductMembers.
        entry["iid"] = product.alias;
        entry["name"] = product.name;
        entry["desc"] = product.desc;
        entry["price"] = product.price;
        entry["gain"] = product.amount;
        entry["type"] = product.type;
        products.append(entry);
    }
    return push_text(L, styled(products, kProductMembers));
}
