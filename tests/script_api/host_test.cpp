// The script host: handles, start and stop, search paths, the host layout,
// the registry of globals in every fresh engine, handlers, and the starts
// and stops that a running script asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "game/bind_to_functions.h"
#include "script_api_test_support.h"

namespace scripttest {
namespace {

// The API's names in their registration order.
const std::vector<std::string> kNames = {
    "qnversion", "send_data", "send_ready_data", "send_user_chat", "send_user_report", "stand_up", "sit_down",
    "re_sit_down", "re_enter_game", "leave_game", "close_game", "is_look_mode", "is_allow_look",
    "switch_to_chair_id", "switch_to_view_id", "pause_message", "restore_message", "get_self_chair_id",
    "get_self_table_id", "get_self_user_data", "get_user_data", "get_user_data_by_user_id", "get_game_data",
    "get_room_data", "get_game_status", "set_game_status", "show_hinting", "show_loading", "show_change_phone",
    "show_message_box", "show_setting", "show_shop", "show_simple_shop", "show_simple_shop_with_alias",
    "show_bugle_send", "show_gold_rain", "show_game_chat", "init_game_chat", "init_game_chat_style",
    "show_game_report", "show_game_user_info", "init_chat_play", "play_user_chat", "set_chat_play_zorder",
    "set_bugle_custom", "get_pay_callback_type", "get_string_count", "string_md5", "file_md5", "gbk_to_utf8",
    "utf8_to_gbk", "get_current_time", "get_udid", "get_mac", "get_cache_path", "get_document_path",
    "string_replace_key", "string_replace_key_with_integer", "get_device_name", "get_phone_number",
    "get_wifi_status", "get_curr_battery", "get_install_status", "open_url", "run_url", "share_wechat",
    "share_wechat_image", "share_wechat_program", "launch_wechat_program", "share_private_wechat",
    "show_sysmessage_box", "get_identifier", "get_starts_count", "get_kind_id", "get_area_id", "get_channel_id",
    "get_package_id", "get_version", "is_full_version", "is_checking_version", "is_newest_version",
    "is_visitor_account", "get_keyword", "get_update_address", "get_assess_address", "get_share_address",
    "get_webpay_address", "get_manualpay_address", "get_feedback_address", "get_level_data", "get_music_volume",
    "set_music_volume", "get_self_global_user_data", "get_effects_volume", "set_effects_volume",
    "get_config_value", "set_config_value", "set_self_gold", "get_self_gold", "set_self_ingot",
    "get_self_ingot", "set_self_charm", "get_self_charm", "get_prop_data_by_id", "get_prop_count_by_id",
    "set_prop_count_by_id", "get_status_data_by_id", "get_status_time_by_id", "set_status_time_by_id",
    "get_prop_status", "make_url", "execute_sql", "G_update_user_data", "G_request_user_data",
    "http_request_get", "http_request_post_repair", "get_global_zorder", "open_uipay", "get_module_mask",
    "get_pay_mask", "set_activity_btn_show", "show_vip", "get_bool_shake", "get_bool_hide_talk",
    "get_bool_down_head", "show_game_grade", "copy_to_pasteboard", "read_from_pasteboard",
    "set_game_redpacket_info", "on_do_task", "write_online_logs", "show_friend_system", "show_award",
    "show_real_name", "get_url_data", "get_module_mask2", "get_game_list", "get_game_list_data",
    "is_test_logon", "send_redpacket_request", "send_game_event", "get_products", "get_user_prop_data",
    "get_user_prop_data_by_id", "set_user_prop_data", "get_sys_prop_data", "call_back_server_back",
    "screenshot_for_share", "show_ads_kit", "rule_award", "qn_lua_tast",
};

using HostTest = ScriptTest;

// The order of the registry is checked as well as its content, and then the functions are looked
// up in two different engines: the one a start makes and the one left after a stop.
TEST_F(HostTest, TheRegistryHoldsTheNamesInOrderAndEveryFreshEngineHasThem) {
    // Both sizes are asserted, not just expected, because the loops below index both tables up to
    // 151.
    ASSERT_EQ(hall_bind::kApiGlobalCount, 151);
    ASSERT_EQ(kNames.size(), 151u);
    for (int i = 0; i < 151; ++i) EXPECT_EQ(hall_bind::kApiGlobals[i].name, kNames[i]) << "position " << i + 1;

    // L() is asked for again at each use, since a start or stop can replace the Lua state and a
    // pointer kept from before would be stale.
    const auto check_engine = [&](const char* when) {
        for (int i = 0; i < 151; ++i) {
            lua_getglobal(L(), kNames[i].c_str());
            // lua_tocfunction gives null for anything but a C function, so a missing global and
            // one overwritten by Lua code both fail here.
            EXPECT_EQ(lua_tocfunction(L(), -1), hall_bind::kApiGlobals[i].function) << when << ": " << kNames[i];
            // Without the pop, 151 values would pile up on the Lua stack in each pass.
            lua_pop(L(), 1);
        }
        lua_getglobal(L(), "get_mac");
        lua_getglobal(L(), "get_udid");
        // get_mac was pushed first and lies at -2, get_udid at -1; both names must lead to the
        // same C function.
        EXPECT_EQ(lua_tocfunction(L(), -2), lua_tocfunction(L(), -1)) << when << ": get_mac is get_udid";
        lua_pop(L(), 2);
        // Only http_request_post_repair is registered, so the shorter name must stay undefined.
        EXPECT_EQ(eval("http_request_post"), "nil") << when;
        for (const char* cls :
             {"UIEditBox", "UILabelEx", "UIButtonExSmall", "UIRichText", "UICustomImage", "UIClippingNode"}) {
            EXPECT_EQ(eval(std::string("type(") + cls + ")"), "table") << when << ": " << cls;
        }
    };
    g()->start_script_engine(kRecorder, layout_, "a");
    check_engine("after a start");
    g()->stop_script_engine(0);
    check_engine("after a stop");
}

// A handle identifies one start, not one game: the recorder gets a new number when it is started
// again. The trace shows the order around a replacement, with the old script's destroy before the
// new script's main chunk.
TEST_F(HostTest, HandlesCountFrom1001AndTheOldScriptIsDestroyedBeforeTheNewOneLoads) {
    // A fresh process counts from 1001; this suite's first start is the
    // first of its process only when run alone, so the test checks steps.
    const int first = g()->start_script_engine(kRecorder, layout_, "one");
    EXPECT_GE(first, 1001);
    EXPECT_EQ(hall_script_host::running_handle(), first);
    EXPECT_EQ(hall_script_host::running_game_id(), kRecorder);
    g()->stop_script_engine(first);
    // Zero means that nothing is running, so it can never be a valid handle.
    EXPECT_EQ(hall_script_host::running_handle(), 0);
    const int second = g()->start_script_engine(kRecorder, layout_, "two");
    EXPECT_EQ(second, first + 1) << "a handle is never reused, also after a stop";
    // Started while the second script still runs, so the host itself has to stop that one first.
    const int third = g()->start_script_engine(kSecond, layout_, "three");
    EXPECT_EQ(third, second + 1);
    // Two destroys are recorded for two different causes, the explicit stop and the replacement.
    // The record is kept in a config value, so it survives the engines that wrote it.
    EXPECT_EQ(trace(),
              "main:recorder;init:one;destroy:recorder;main:recorder;init:two;destroy:recorder;main:second;init:three;");
    // A holder of an old handle must not be able to end a game that was started later.
    g()->stop_script_engine(second);  // no longer the running one
    EXPECT_EQ(hall_script_host::running_handle(), third);
    EXPECT_EQ(eval("type(init)"), "function") << "a foreign handle stops nothing";
}

// The first stop brings the host to idle whatever came before. The second must then keep the same
// stack object, because an idle stop has no reason to rebuild the engine.
TEST_F(HostTest, StopWithZeroWhenIdleDoesNothing) {
    g()->stop_script_engine(0);
    engine::LuaStack* before = stack();
    g()->stop_script_engine(0);
    EXPECT_EQ(stack(), before) << "no reset";
    EXPECT_EQ(trace(), "");
}

// Follows one start and stop through what the host hands over and what it takes back: the layout's
// children, its reference to the layout, the script's globals and the search paths.
TEST_F(HostTest, InitGetsTheLayoutAndTextAndTheStopEmptiesTheLayoutAndTheGlobals) {
    g()->start_script_engine(kRecorder, layout_, "hello");
    EXPECT_EQ(eval("init_layout_type"), "Layout");
    EXPECT_EQ(eval("init_text"), "hello");
    // The child was added by the script's init, which gives the stop something to remove.
    EXPECT_EQ(layout_->getChildrenCount(), 1u);
    EXPECT_EQ(hall_script_host::host_layout(), layout_);
    g()->stop_script_engine(0);
    EXPECT_EQ(layout_->getChildrenCount(), 0u);
    EXPECT_EQ(hall_script_host::host_layout(), nullptr);
    // The script's functions vanish with its engine, while the API is registered again in the
    // engine that follows.
    EXPECT_EQ(eval("init"), "nil");
    EXPECT_EQ(eval("type(get_self_gold)"), "function") << "the empty engine keeps the API";
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), g()->get_saved_search_paths());
}

// The caller may give up the layout while the script runs, so the host has to hold a reference of
// its own.
TEST_F(HostTest, TheHostLayoutIsKeptAliveWhileRecorded) {
    engine::ui::Layout* own = engine::ui::Layout::create();
    // The test takes a reference here and gives it up after the start; from then on the reads of
    // own depend on the host's reference.
    own->retain();
    g()->start_script_engine(kRecorder, own, "");
    own->release();  // the host's reference keeps it
    EXPECT_EQ(hall_script_host::host_layout(), own);
    EXPECT_EQ(own->getChildrenCount(), 1u);
    // own must not be used after this line, since nothing here holds the layout any longer.
    g()->stop_script_engine(0);  // releases it
}

// The two search orders are opposite: a game's folder comes first in package.path, so that require
// finds its modules first, but last in the file search paths, behind the hall's saved ones.
TEST_F(HostTest, GamePathsAreCleanedAndComeAfterTheSavedPaths) {
    // Backslashes become slashes and a closing separator is dropped; a path already in that form
    // comes back unchanged.
    EXPECT_EQ(hall_script_host::clean_game_path("C:\\docs\\games\\7\\"), "C:/docs/games/7");
    EXPECT_EQ(hall_script_host::clean_game_path("/data/games/7/"), "/data/games/7");
    EXPECT_EQ(hall_script_host::clean_game_path("/data/games/7"), "/data/games/7");
    g()->start_script_engine(kRecorder, layout_, "");
    const std::string game_path = hall_script_host::clean_game_path(g()->get_game_install_path(kRecorder));
    const std::string path = eval("package.path");
    // rfind with position 0 gives 0 only when the text starts with the pattern.
    EXPECT_EQ(path.rfind(game_path + "/?.lua;", 0), 0u) << path;
    // The 7 is the length of "/?.lua;". What follows must equal the saved path exactly, so entries
    // of earlier games do not pile up from start to start.
    EXPECT_EQ(path.substr(game_path.size() + 7), hall_script_host::saved_package_path());
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_NE(paths.back().find(game_path), std::string::npos);
}

// An error in init does not undo the start. The script keeps its handle, its init leaves no
// record, and the later stop still calls destroy.
TEST_F(HostTest, AFailingInitLeavesTheScriptRunning) {
    const int handle = g()->start_script_engine(kMisbehaving, layout_, "");
    EXPECT_EQ(hall_script_host::running_handle(), handle);
    g()->stop_script_engine(handle);
    EXPECT_EQ(trace(), "main:misbehaving;destroy:misbehaving;");
}

// Lets a script ask for its own stop. The state cannot be closed at that moment, because the call
// is still running on it.
int stop_running_script(lua_State*) {
    get_share_global_data()->stop_script_engine(0);
    return 0;
}

// A stop asked for from Lua is put off, and who carries it out depends on how Lua was entered: the
// host after its own handler call, or the main queue for other calls.
TEST_F(HostTest, AStopAskedForInsideALuaCallWaitsUntilTheCallReturns) {
    g()->start_script_engine(kMisbehaving, layout_, "");
    // The function is registered in this one state, so it has to be registered again after the
    // next start.
    lua_register(L(), "stop_running_script", stop_running_script);
    // From a handler called by the host.
    ASSERT_TRUE(run("box_that_stops()"));
    global_bind_assistant->on_btn_messagebox_ok(0, nullptr);
    // handler-end before destroy shows that the handler ran to its end; both are recorded before
    // the button call returns, without draining the queue.
    EXPECT_EQ(trace(), "main:misbehaving;handler-end;destroy:misbehaving;");
    EXPECT_EQ(hall_script_host::running_handle(), 0);

    // From a global the engine runs: carried out by the main queue.
    g()->set_config_value("script_trace", "");
    g()->start_script_engine(kMisbehaving, layout_, "");
    lua_register(L(), "stop_running_script", stop_running_script);
    ASSERT_TRUE(run("stop_self()"));
    // The script went on past its stop request and destroy has not run yet, so the handle checked
    // next is still set.
    EXPECT_EQ(trace(), "main:misbehaving;after-stop;");
    EXPECT_NE(hall_script_host::running_handle(), 0);
    engine::MainQueue::instance().drain();
    EXPECT_EQ(trace(), "main:misbehaving;after-stop;destroy:misbehaving;");
    EXPECT_EQ(hall_script_host::running_handle(), 0);
    // Nothing may stay queued, or a later drain could stop a script started in the meantime.
    EXPECT_EQ(hall_script_host::deferred_count(), 0u);
}

// The second box replaces both handlers of the first. A button uses up its own handler when
// pressed but leaves the other one, so ok and cancel are each recorded once, with the values of
// box 8.
TEST_F(HostTest, SystemBoxHandlersAreCalledOnceAndANewerBoxWins) {
    g()->start_script_engine(kRecorder, layout_, "");
    ASSERT_TRUE(run("box(7, 'first')"));
    ASSERT_TRUE(run("box(8, 'second')"));
    global_bind_assistant->on_btn_messagebox_ok(0, nullptr);
    global_bind_assistant->on_btn_messagebox_ok(0, nullptr);
    global_bind_assistant->on_btn_messagebox_cancel(0, nullptr);
    global_bind_assistant->on_btn_messagebox_cancel(0, nullptr);
    EXPECT_EQ(eval("table.concat(calls, '|')"), "ok,8,second|cancel,8,second");
}

TEST_F(HostTest, ALateShareAnswerAfterAResetCallsNothing) {
    g()->start_script_engine(kRecorder, layout_, "");
    ASSERT_TRUE(run("share()"));
    ASSERT_NE(global_bind_assistant->share_handler, 0);
    // The restart happens while the share is still unanswered; the stored handler belongs to the
    // old engine and has no meaning in the new one.
    g()->start_script_engine(kRecorder, layout_, "");
    EXPECT_EQ(global_bind_assistant->share_handler, 0) << "a reset clears the handlers";
    // Starts from an empty list, so the count below covers the late answer alone.
    ASSERT_TRUE(run("calls = {}"));
    global_bind_assistant->on_btn_share_wechat(0, nullptr);
    EXPECT_EQ(eval("#calls"), "0");

    ASSERT_TRUE(run("share()"));
    global_bind_assistant->on_btn_share_wechat(3, nullptr);
    // The answer 3 has used up the handler, so this second answer finds none and adds no line.
    global_bind_assistant->on_btn_share_wechat(4, nullptr);
    EXPECT_EQ(eval("table.concat(calls, '|')"), "share,3,0");
}

}  // namespace
}  // namespace scripttest
