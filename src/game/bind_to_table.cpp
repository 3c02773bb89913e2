// Script API: table and room functions. They act on the game layer; until
// the game layer runs scripts they check their arguments and answer as
// without a game: nothing happens, getters give -1, false or "".
#include "core/class_global_data.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"

using namespace hall_bind;

namespace {

int push_minus_one(lua_State* L) {
    lua_pushinteger(L, -1);
    return 1;
}

int push_false(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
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
int bind_to_is_look_mode(lua_State* L) { return push_false(L); }
int bind_to_is_allow_look(lua_State* L) { return push_false(L); }

int bind_to_switch_to_chair_id(lua_State* L) {
    luaL_checkinteger(L, 1);
    return push_minus_one(L);
}

int bind_to_switch_to_view_id(lua_State* L) {
    luaL_checkinteger(L, 1);
    return push_minus_one(L);
}

int bind_to_pause_message(lua_State* L) { return push_minus_one(L); }
int bind_to_restore_message(lua_State* L) { return push_minus_one(L); }
int bind_to_get_self_chair_id(lua_State* L) { return push_minus_one(L); }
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
    Json::Value record(Json::objectValue);
    record["game_id"] = 0;
    record["game_name"] = "";
    return push_text(L, styled(record));
}

int bind_to_get_room_data(lua_State* L) {
    Json::Value record(Json::objectValue);
    record["room_id"] = 0;
    record["room_name"] = "";
    return push_text(L, styled(record));
}

int bind_to_get_game_status(lua_State* L) { return push_minus_one(L); }

int bind_to_set_game_status(lua_State* L) {
    luaL_checkinteger(L, 1);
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
