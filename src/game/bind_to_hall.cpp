// Script API: hall popups, messages and hints. The popups themselves come
// with the hall's popup issues; until then these check their arguments and
// keep the handlers a script gives, so that the box's buttons (through
// global_bind_assistant) reach the script.
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"
#include "game/class_bind_assistant.h"

using namespace hall_bind;

namespace {

int no_op(lua_State*) { return 0; }

int check_text_only(lua_State* L) {
    luaL_checkstring(L, 1);
    return 0;
}

int push_one(lua_State* L) {
    lua_pushinteger(L, 1);
    return 1;
}

// The message-box handlers and parameters of show_message_box and
// show_sysmessage_box (arguments 6 to 9).
void keep_box_handlers(lua_State* L) {
    class_bind_assistant* a = global_bind_assistant;
    a->set_handler(a->ok_handler, L, 6);
    a->set_handler(a->cancel_handler, L, 7);
    a->box_integer = static_cast<int>(opt_integer(L, 8, 0));
    a->box_text = opt_text(L, 9, std::string());
}

}  // namespace

int bind_to_show_hinting(lua_State* L) { return check_text_only(L); }

int bind_to_show_loading(lua_State* L) {
    luaL_checkinteger(L, 1);
    return 0;
}

int bind_to_show_change_phone(lua_State* L) {
    luaL_checkinteger(L, 1);
    return 0;
}

int bind_to_show_message_box(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    luaL_checkinteger(L, 3);
    keep_box_handlers(L);
    return 0;
}

int bind_to_show_sysmessage_box(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    luaL_checkinteger(L, 3);
    keep_box_handlers(L);
    return 0;
}

int bind_to_show_setting(lua_State* L) { return no_op(L); }

int bind_to_show_shop(lua_State* L) {
    (void)opt_integer(L, 1, 0);
    return 0;
}

int bind_to_show_vip(lua_State* L) { return no_op(L); }

int bind_to_show_simple_shop(lua_State* L) {
    (void)opt_text(L, 1, std::string());
    (void)opt_text(L, 2, std::string());
    return 0;
}

int bind_to_show_simple_shop_with_alias(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    return 0;
}

int bind_to_show_bugle_send(lua_State* L) { return no_op(L); }
int bind_to_show_gold_rain(lua_State* L) { return no_op(L); }
int bind_to_show_award(lua_State* L) { return check_text_only(L); }

int bind_to_show_real_name(lua_State* L) {
    (void)opt_integer(L, 1, 0);
    return 0;
}

int bind_to_show_game_grade(lua_State* L) { return check_text_only(L); }

int bind_to_on_do_task(lua_State* L) {
    const std::string command = check_text(L, 1);
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(command));
    return 0;
}

int bind_to_set_activity_show_close(lua_State* L) {
    luaL_checkinteger(L, 1);
    return 0;
}

int bind_to_set_bugle_custom(lua_State* L) { return check_text_only(L); }

int bind_to_get_global_zorder(lua_State* L) {
    lua_pushinteger(L, class_tools::get_index());
    return 1;
}

int bind_to_open_pay(lua_State* L) { return no_op(L); }
int bing_to_get_pay_callback_type(lua_State* L) { return push_one(L); }
int bind_to_get_bool_shake(lua_State* L) { return push_one(L); }
int bind_to_get_bool_hide_talk(lua_State* L) { return push_one(L); }
int bind_to_get_bool_down_head(lua_State* L) { return push_one(L); }

int bind_to_show_game_chat(lua_State* L) { return no_op(L); }
int bind_to_init_game_chat(lua_State* L) { return no_op(L); }
int bind_to_init_game_chat_style(lua_State* L) { return no_op(L); }
int bind_to_show_game_report(lua_State* L) { return no_op(L); }
int bind_to_show_game_user_info(lua_State* L) { return no_op(L); }
int bind_to_init_chat_play(lua_State* L) { return no_op(L); }
int bind_to_play_user_chat(lua_State* L) { return no_op(L); }
int bind_to_set_chat_play_zorder(lua_State* L) { return no_op(L); }
int bind_to_set_game_redpacket_info(lua_State* L) { return no_op(L); }
int bind_to_show_friend_system(lua_State* L) { return no_op(L); }
