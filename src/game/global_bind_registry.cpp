// The script API's registry: the 151 globals in the order they are set in
// every fresh Lua state.
#include "game/bind_to_functions.h"

extern "C" {
#include <lua.h>
}

#include <utility>

#include "core/script_engine_hooks.h"
#include "game/class_bind_assistant.h"
#include "game/widget_bindings.h"

namespace hall_bind {

// Publishes the hall's C++ functions to Lua scripts. The table pairs each global name with a C
// function, register_api_globals sets the pairs in a given state, and a static object hands that
// function to the script engine's hooks, together with the widget opener and the reset handler. No
// Lua state is created here; the work happens when the engine runs the hooks. Scripts find the
// functions by the names in the first column, which need not match the C++ names, so renaming or
// removing an entry breaks the scripts that call it.
const api_global kApiGlobals[] = {
    {"qnversion", bind_to_version},
    {"send_data", bind_to_send_data},
    {"send_ready_data", bind_to_send_ready_data},
    {"send_user_chat", bind_to_send_user_chat},
    {"send_user_report", bind_to_send_user_report},
    {"stand_up", bind_to_stand_up},
    {"sit_down", bind_to_sit_down},
    {"re_sit_down", bind_to_re_sit_down},
    {"re_enter_game", bind_to_re_enter_game},
    {"leave_game", bind_to_leave_game},
    {"close_game", bind_to_close_game},
    {"is_look_mode", bind_to_is_look_mode},
    {"is_allow_look", bind_to_is_allow_look},
    {"switch_to_chair_id", bind_to_switch_to_chair_id},
    {"switch_to_view_id", bind_to_switch_to_view_id},
    {"pause_message", bind_to_pause_message},
    {"restore_message", bind_to_restore_message},
    {"get_self_chair_id", bind_to_get_self_chair_id},
    {"get_self_table_id", bind_to_get_self_table_id},
    {"get_self_user_data", bind_to_get_self_user_data},
    {"get_user_data", bind_to_get_user_data},
    {"get_user_data_by_user_id", bind_to_get_user_data_by_user_id},
    {"get_game_data", bind_to_get_game_data},
    {"get_room_data", bind_to_get_room_data},
    {"get_game_status", bind_to_get_game_status},
    {"set_game_status", bind_to_set_game_status},
    {"show_hinting", bind_to_show_hinting},
    {"show_loading", bind_to_show_loading},
    {"show_change_phone", bind_to_show_change_phone},
    {"show_message_box", bind_to_show_message_box},
    {"show_setting", bind_to_show_setting},
    {"show_shop", bind_to_show_shop},
    {"show_simple_shop", bind_to_show_simple_shop},
    {"show_simple_shop_with_alias", bind_to_show_simple_shop_with_alias},
    {"show_bugle_send", bind_to_show_bugle_send},
    {"show_gold_rain", bind_to_show_gold_rain},
    {"show_game_chat", bind_to_show_game_chat},
    {"init_game_chat", bind_to_init_game_chat},
    {"init_game_chat_style", bind_to_init_game_chat_style},
    {"show_game_report", bind_to_show_game_report},
    {"show_game_user_info", bind_to_show_game_user_info},
    {"init_chat_play", bind_to_init_chat_play},
    {"play_user_chat", bind_to_play_user_chat},
    {"set_chat_play_zorder", bind_to_set_chat_play_zorder},
    {"set_bugle_custom", bind_to_set_bugle_custom},
    {"get_pay_callback_type", bing_to_get_pay_callback_type},
    {"get_string_count", bind_to_get_string_count},
    {"string_md5", bind_to_string_md5},
    {"file_md5", bind_to_file_md5},
    {"gbk_to_utf8", bind_to_gbk_to_utf8},
    {"utf8_to_gbk", bind_to_utf8_to_gbk},
    {"get_current_time", bind_to_get_current_time},
    {"get_udid", bind_to_get_udid},
    {"get_mac", bind_to_get_udid},
    {"get_cache_path", bind_to_get_cache_path},
    {"get_document_path", bind_to_get_document_path},
    {"string_replace_key", bind_to_string_replace_key},
    {"string_replace_key_with_integer", bind_to_string_replace_key_with_integer},
    {"get_device_name", bind_to_get_device_name},
    {"get_phone_number", bind_to_get_phone_number},
    {"get_wifi_status", bind_to_get_wifi_status},
    {"get_curr_battery", bind_to_get_curr_battery},
    {"get_install_status", bind_to_get_install_status},
    {"open_url", bind_to_open_url},
    {"run_url", bind_to_run_url},
    {"share_wechat", bind_to_share_wechat},
    {"share_wechat_image", bind_to_share_wechat_image},
    {"share_wechat_program", bind_to_share_wechat_program},
    {"launch_wechat_program", bind_to_launch_wechat_program},
    {"share_private_wechat", bind_to_share_private_wechat},
    {"show_sysmessage_box", bind_to_show_sysmessage_box},
    {"get_identifier", bind_to_get_identifier},
    {"get_starts_count", bind_to_get_starts_count},
    {"get_kind_id", bind_to_get_kind_id},
    {"get_area_id", bind_to_get_area_id},
    {"get_channel_id", bind_to_get_channel_id},
    {"get_package_id", bind_to_get_package_id},
    {"get_version", bind_to_get_version},
    {"is_full_version", bind_to_is_full_version},
    {"is_checking_version", bind_to_is_checking_version},
    {"is_newest_version", bind_to_is_newest_version},
    {"is_visitor_account", bind_to_is_visitor_account},
    {"get_keyword", bind_to_get_keyword},
    {"get_update_address", bind_to_get_update_address},
    {"get_assess_address", bind_to_get_assess_address},
    {"get_share_address", bind_to_get_share_address},
    {"get_webpay_address", bind_to_get_webpay_address},
    {"get_manualpay_address", bind_to_get_manualpay_address},
    {"get_feedback_address", bind_to_get_feedback_address},
    {"get_level_data", bind_to_get_level_data},
    {"get_music_volume", bind_to_get_music_volume},
    {"set_music_volume", bind_to_set_music_volume},
    {"get_self_global_user_data", bind_to_get_self_global_user_data},
    {"get_effects_volume", bind_to_get_effects_volume},
    {"set_effects_volume", bind_to_set_effects_volume},
    {"get_config_value", bind_to_get_config_value},
    {"set_config_value", bind_to_set_config_value},
    {"set_self_gold", bind_to_set_self_gold},
    {"get_self_gold", bind_to_get_self_gold},
    {"set_self_ingot", bind_to_set_self_ingot},
    {"get_self_ingot", bind_to_get_self_ingot},
    {"set_self_charm", bind_to_set_self_charm},
    {"get_self_charm", bind_to_get_self_charm},
    {"get_prop_data_by_id", bind_to_get_prop_data_by_id},
    {"get_prop_count_by_id", bind_to_get_prop_count_by_id},
    {"set_prop_count_by_id", bind_to_set_prop_count_by_id},
    {"get_status_data_by_id", bind_to_get_status_data_by_id},
    {"get_status_time_by_id", bind_to_get_status_time_by_id},
    {"set_status_time_by_id", bind_to_set_status_time_by_id},
    {"get_prop_status", bind_to_get_prop_status},
    {"make_url", bind_to_make_url},
    {"execute_sql", bind_to_execute_sql},
    {"G_update_user_data", bind_to_update_user_data},
    {"G_request_user_data", bind_to_request_user_data},
    {"http_request_get", bind_to_http_request_get},
    {"http_request_post_repair", bind_to_http_request_post},
    {"get_global_zorder", bind_to_get_global_zorder},
    {"open_uipay", bind_to_open_pay},
    {"get_module_mask", bind_to_get_module_mask},
    {"get_pay_mask", bind_to_get_pay_mask},
    {"set_activity_btn_show", bind_to_set_activity_show_close},
    {"show_vip", bind_to_show_vip},
    {"get_bool_shake", bind_to_get_bool_shake},
    {"get_bool_hide_talk", bind_to_get_bool_hide_talk},
    {"get_bool_down_head", bind_to_get_bool_down_head},
    {"show_game_grade", bind_to_show_game_grade},
    {"copy_to_pasteboard", bind_to_copy_to_pasteboard},
    {"read_from_pasteboard", bind_to_read_from_pasteboard},
    {"set_game_redpacket_info", bind_to_set_game_redpacket_info},
    {"on_do_task", bind_to_on_do_task},
    {"write_online_logs", bind_to_write_online_logs},
    {"show_friend_system", bind_to_show_friend_system},
    {"show_award", bind_to_show_award},
    {"show_real_name", bind_to_show_real_name},
    {"get_url_data", bind_to_get_url_data},
    {"get_module_mask2", bind_to_get_module_mask2},
    {"get_game_list", bind_to_get_game_list},
    {"get_game_list_data", bind_to_get_game_list_data},
    {"is_test_logon", bind_to_is_test_logon},
    {"send_redpacket_request", bind_to_send_redpacket_request},
    {"send_game_event", bind_to_send_game_event},
    {"get_products", bind_to_get_products},
    {"get_user_prop_data", bind_to_get_user_prop_data},
    {"get_user_prop_data_by_id", bind_to_get_user_prop_data_by_id},
    {"set_user_prop_data", bind_to_set_user_prop_data},
    {"get_sys_prop_data", bind_to_get_sys_prop_data},
    {"call_back_server_back", bind_to_call_back_server_back},
    {"screenshot_for_share", bind_to_screenshot_for_share},
    {"show_ads_kit", bind_to_show_ads_kit},
    {"rule_award", bind_to_rule_award},
    {"qn_lua_tast", bind_to_qn_lua_test},
};

// Taken from the array itself, so it follows when an entry is added or removed. The division needs
// the complete array type: it works here, after the initializer, but not where the array is known
// only from a declaration without a size.
const int kApiGlobalCount = static_cast<int>(sizeof kApiGlobals / sizeof kApiGlobals[0]);

// Has to run for each new Lua state, since globals belong to one state and another starts without
// them. Running it again on the same state sets the same names again and would undo a script's own
// replacement of one. Entries are set from first to last, so if a name were listed twice, the
// later function would win.
void register_api_globals(lua_State* L) {
    for (const api_global& global : kApiGlobals) {
        // Pushes a plain C function without upvalues, so nothing else from the table travels with
        // it. get_udid and get_mac point to the same function and therefore behave alike. The push
        // needs one free stack slot.
        lua_pushcfunction(L, global.function);
        // Pops the function pushed above, so each round leaves the stack as it found it and the
        // table can grow without needing more stack space.
        lua_setglobal(L, global.name);
    }
}

}  // namespace hall_bind

namespace {

// A fresh script state gets the hall's widget bindings and API globals.
struct script_hooks_installer {
    // Runs while installed_script_hooks below is constructed, during static initialization. That
    // object is not read in this code; constructing it is its whole use, and without it these
    // hooks would not be installed. Only function addresses are stored here, so the constructor
    // itself does not read the table. set_script_engine_hooks must be usable this early, before
    // other globals are sure to be constructed.
    script_hooks_installer() {
        script_engine_hooks hooks;
        // The lambda looks global_bind_assistant up when a reset happens, not when the hook is
        // installed. The assistant therefore need not exist while this constructor runs, but it
        // must by the time of a reset.
        hooks.engine_reset = [] { global_bind_assistant->on_engine_reset(); };
        hooks.open_widgets = hall_bind::open_widget_bindings;
        // Stored as a function and not called here: the state to fill is known only when the
        // engine passes it in.
        hooks.register_api = hall_bind::register_api_globals;
        // All three members are set before this call, since it hands over the whole set at once.
        // The local ends with the constructor, so its contents are moved out.
        set_script_engine_hooks(std::move(hooks));
    }
} const installed_script_hooks;

}  // namespace
