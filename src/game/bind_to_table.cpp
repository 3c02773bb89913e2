// Script API: table and room functions. They act on the game layer (the
// game frame of class_global_data); without one (an activity, the luck wheel
// or the console runs the script) they check their arguments and answer as
// without a game: nothing happens, getters give -1, false or "".
#include "core/class_global_data.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"
#include "game/layer_game.h"
#include "net/class_game_room.h"

using namespace hall_bind;

namespace {

int push_minus_one(lua_State* L) {
    lua_pushinteger(L, -1);
    return 1;
}

layer_game* frame() { return get_share_global_data()->get_game_frame(); }

// The room record in its script form; a default record gives the values
// without a game (numbers 0, texts empty).
Json::Value room_record(const struct_room_data& room) {
    Json::Value record(Json::objectValue);
    record["room_id"] = room.roomid;
    record["room_name"] = room.name;
    record["online_count"] = room.online;
    record["address"] = room.address;
    record["port"] = room.port;
    record["game_id"] = room.gameid;
    record["room_mode"] = room.mode;
    record["room_kind"] = room.type;
    record["limit_mask"] = room.limit;
    record["min_score"] = room.minscore;
    record["max_score"] = room.maxscore;
    record["min_gold"] = room.mingold;
    record["max_gold"] = room.maxgold;
    record["min_charm"] = room.mincharm;
    record["max_charm"] = room.maxcharm;
    record["rule"] = room.rule;
    record["game_genre"] = room.type2;
    record["table_count"] = room.tablecount;
    record["chair_count"] = room.chaircount;
    record["game_version"] = room.version;
    return record;
}

}  // namespace

int bind_to_send_data(lua_State* L) {
    luaL_checkinteger(L, 1);
    luaL_checkstring(L, 2);
    return 0;
}

int bind_to_send_ready_data(lua_State*) { return 0; }

int bind_to_send_user_chat(lua_State* L) {
    luaL_checkstring(L, 1);
    return 0;
}

int bind_to_send_user_report(lua_State* L) {
    luaL_checkstring(L, 1);
    return 0;
}

int bind_to_stand_up(lua_State*) { return 0; }

int bind_to_sit_down(lua_State* L) {
    (void)opt_integer(L, 1, -1);
    (void)opt_integer(L, 2, -1);
    return 0;
}

int bind_to_re_sit_down(lua_State* L) { return bind_to_sit_down(L); }
int bind_to_re_enter_game(lua_State*) { return 0; }
int bind_to_leave_game(lua_State*) { return 0; }
int bind_to_close_game(lua_State*) { return 0; }
int bind_to_is_look_mode(lua_State* L) {
    layer_game* layer = frame();
    lua_pushboolean(L, layer != nullptr && layer->get_look_mode() == 1);
    return 1;
}

int bind_to_is_allow_look(lua_State* L) {
    layer_game* layer = frame();
    lua_pushboolean(L, layer != nullptr && layer->get_allow_look() == 1);
    return 1;
}

int bind_to_switch_to_chair_id(lua_State* L) {
    const int view = static_cast<int>(luaL_checkinteger(L, 1));
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    lua_pushinteger(L, layer->switch_to_chair_id(view));
    return 1;
}

int bind_to_switch_to_view_id(lua_State* L) {
    const int chair = static_cast<int>(luaL_checkinteger(L, 1));
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    lua_pushinteger(L, layer->switch_to_view_id(chair));
    return 1;
}

int bind_to_pause_message(lua_State* L) {
    if (frame() == nullptr) return push_minus_one(L);
    lua_pushinteger(L, get_share_game_room()->pause_message());
    return 1;
}

int bind_to_restore_message(lua_State* L) {
    if (frame() == nullptr) return push_minus_one(L);
    lua_pushinteger(L, get_share_game_room()->restore_message());
    return 1;
}

int bind_to_get_self_chair_id(lua_State* L) {
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    lua_pushinteger(L, layer->get_table_info().chair_id);
    return 1;
}
int bind_to_get_self_table_id(lua_State* L) { return push_minus_one(L); }

// Outside a game: the own account's values.
int bind_to_get_self_user_data(lua_State* L) {
    const struct_global_user_data& self = get_share_global_data()->self_user_data;
    Json::Value record(Json::objectValue);
    record["user_id"] = Json::Int64(self.user_id);
    record["gold"] = Json::Int64(get_share_global_data()->get_self_gold());
    record["ingot"] = Json::Int64(get_share_global_data()->get_self_ingot());
    return push_text(L, styled(record));
}

int bind_to_get_user_data(lua_State* L) {
    luaL_checkinteger(L, 1);
    return push_text(L, std::string());
}

int bind_to_get_user_data_by_user_id(lua_State* L) {
    luaL_checkinteger(L, 1);
    return push_text(L, std::string());
}

int bind_to_get_game_data(lua_State* L) {
    struct_game_data game;
    if (frame() != nullptr) game = get_share_game_room()->get_game_data();
    Json::Value record(Json::objectValue);
    record["game_id"] = game.id;
    record["game_name"] = game.name;
    return push_text(L, styled(record));
}

int bind_to_get_room_data(lua_State* L) {
    struct_room_data room;
    if (frame() != nullptr) room = get_share_game_room()->get_room_data();
    return push_text(L, styled(room_record(room)));
}

int bind_to_get_game_status(lua_State* L) {
    layer_game* layer = frame();
    if (layer == nullptr) return push_minus_one(L);
    lua_pushinteger(L, layer->get_game_status());
    return 1;
}

int bind_to_set_game_status(lua_State* L) {
    const int status = static_cast<int>(luaL_checkinteger(L, 1));
    if (layer_game* layer = frame()) layer->set_game_status(status);
    return 0;
}

// The own account record of the login (the password stays out).
int bind_to_get_self_global_user_data(lua_State* L) {
    const struct_global_user_data& self = get_share_global_data()->self_user_data;
    Json::Value record(Json::objectValue);
    record["user_id"] = Json::UInt(self.user_id);
    record["account"] = self.account;
    record["nickname"] = self.nickname;
    record["user_right"] = Json::UInt(self.user_right);
    record["member"] = Json::UInt(self.member);
    record["face_id"] = Json::UInt(self.face_id);
    record["face_sex"] = Json::UInt(self.face_sex);
    record["phone"] = self.phone;
    return push_text(L, styled(record));
}
