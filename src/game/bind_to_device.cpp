// Script API: device, platform, build values and sharing.
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tester_build.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"
#include "game/class_bind_assistant.h"
#include "features/social/UIScreenshot.h"

using namespace hall_bind;

namespace {

class_global_data* g() { return get_share_global_data(); }

// The returned 1 is the number of Lua results, so a binding can end by returning this helper's
// value.
int push_bool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int push_int(lua_State* L, long long value) {
    // Lua's usual number type is a double, so an integer beyond 2^53 may lose its last digits.
    lua_pushnumber(L, static_cast<lua_Number>(value));
    return 1;
}

// The callback that every WeChat call below passes along, so all their results arrive at one
// member of the assistant.
SEL_JavaResult share_member() { return java_result_selector(&class_bind_assistant::on_btn_share_wechat); }

// The common package of this app: the resource package id plus the app id.
int common_package() { return g()->get_resource_id() + g()->get_app_id(); }
std::string share_icon() { return g()->get_common_file(common_package(), "icon.png"); }
std::string share_picture() { return g()->get_common_file(common_package(), "share.png"); }

// Every occurrence of key in text replaced by value.
std::string replace_all(std::string text, const std::string& key, const std::string& value) {
    // An empty key matches at every position, so the loop below would never end.
    if (key.empty()) return text;
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

}  // namespace

int bind_to_version(lua_State* L) { return push_int(L, class_tools::get_platform_version() < 1011 ? 116 : 118); }
int bind_to_get_udid(lua_State* L) { return push_text(L, class_tools::get_guid()); }
int bind_to_get_identifier(lua_State* L) { return push_text(L, class_tools::get_identifier()); }
int bind_to_get_cache_path(lua_State* L) { return push_text(L, class_tools::get_cache_path()); }
int bind_to_get_document_path(lua_State* L) { return push_text(L, class_tools::get_document_path()); }
int bind_to_get_device_name(lua_State* L) { return push_text(L, class_tools::get_device_name()); }
int bind_to_get_phone_number(lua_State* L) { return push_text(L, class_tools::get_phone_number()); }
// Returned as the number 1 or 0, not as a boolean. Lua treats 0 as true, so a script has to
// compare the result with 1; the same holds for the other bindings that push 1 or 0.
int bind_to_get_wifi_status(lua_State* L) { return push_int(L, class_tools::get_wifi_status() ? 1 : 0); }
int bind_to_get_curr_battery(lua_State* L) { return push_int(L, class_tools::get_curr_battery()); }

int bind_to_get_install_status(lua_State* L) {
    // A missing argument raises a Lua error inside check_text, so nothing after it runs.
    const std::string name = check_text(L, 1);
    return push_int(L, class_tools::get_install_status(name) ? 1 : 0);
}

int bind_to_get_starts_count(lua_State* L) { return push_int(L, class_tools::get_starts_count()); }
int bind_to_get_kind_id(lua_State* L) { return push_int(L, g()->get_app_id()); }
int bind_to_get_area_id(lua_State* L) { return push_int(L, g()->get_area_id()); }
int bind_to_get_channel_id(lua_State* L) { return push_int(L, g()->get_channel_id()); }
int bind_to_get_package_id(lua_State* L) { return push_int(L, g()->get_package_id()); }
int bind_to_get_version(lua_State* L) { return push_int(L, g()->get_version()); }
int bind_to_is_checking_version(lua_State* L) { return push_bool(L, g()->is_checking_version()); }
int bind_to_is_full_version(lua_State* L) { return push_bool(L, g()->select_user_right(0x20000)); }
int bind_to_is_newest_version(lua_State* L) { return push_bool(L, g()->is_newest_version()); }
// Negated: the account counts as a visitor when the right bit is absent.
int bind_to_is_visitor_account(lua_State* L) { return push_bool(L, !g()->select_user_right(0x10000000)); }
int bind_to_get_keyword(lua_State* L) { return push_text(L, g()->get_keyword()); }
// The tester's login-server override is the test server's when one is set.
int bind_to_is_test_logon(lua_State* L) { return push_bool(L, g()->beta_address == tester_build::test_server_host()); }

int bind_to_open_url(lua_State* L) {
    const std::string url = check_text(L, 1);
    return push_int(L, class_tools::open_url(url) ? 1 : 0);
}

int bind_to_run_url(lua_State* L) {
    const std::string url = check_text(L, 1);
    class_bind_assistant* a = global_bind_assistant;
    // The handler is stored before the launch, so a result that arrives during the call already
    // finds it.
    a->set_handler(a->run_url_handler, L, 2);
    const bool ok =
        class_tools::run_url(url, a, java_result_selector(&class_bind_assistant::on_run_url_callback));
    // This is run_url's immediate result; the later one goes through on_run_url_callback.
    return push_int(L, ok ? 1 : 0);
}

int bind_to_copy_to_pasteboard(lua_State* L) {
    const std::string text = check_text(L, 1);
    class_tools::copy_to_pasteboard(text);
    return 0;
}

int bind_to_read_from_pasteboard(lua_State* L) { return push_text(L, class_tools::read_from_pasteboard()); }

int bind_to_share_wechat(lua_State* L) {
    class_bind_assistant* a = global_bind_assistant;
    // The type is tested exactly, so a numeric string such as "5" is taken as the title of the
    // long form and not as a scene.
    if (lua_type(L, 1) == LUA_TNUMBER) {
        // The scene form shares the app's share record; the share handler
        // stays as it is.
        const int scene = static_cast<int>(lua_tonumber(L, 1));
        struct_share_data record;
        // Without a share record for this app the script gets 0 and no share is started.
        if (!g()->get_share_data(g()->get_app_id(), record)) return push_int(L, 0);
        const std::string link = g()->make_url(g()->get_share_address());
        bool ok = false;
        // Kind 2 shares only the picture, kind 1 a link with title and icon, and every other value
        // falls through to the mini program form.
        if (record.kind == 2) {
            ok = class_tools::share_wechat_image(share_picture(), scene, a, share_member());
        } else if (record.kind == 1) {
            ok = class_tools::share_wechat(record.title, record.message, share_icon(), link, scene, a, share_member());
        } else {
            ok = class_tools::share_wechat_program(record.title, record.message, share_icon(), link, share_picture(),
                                                   record.username, g()->make_url(record.path), scene, a,
                                                   share_member());
        }
        return push_int(L, ok ? 1 : 0);
    }
    const std::string title = check_text(L, 1);
    const std::string message = check_text(L, 2);
    // Still checked, so the later arguments keep their positions and a call without this one fails
    // with a Lua error.
    check_text(L, 3);  // not used
    const std::string link = check_text(L, 4);
    const int scene = static_cast<int>(luaL_checkinteger(L, 5));
    // Set only after all other arguments have passed their checks, so a malformed call leaves the
    // earlier handler in place. The share bindings use this one slot, so a newer share replaces
    // the handler of one still waiting.
    a->set_handler(a->share_handler, L, 6);
    return push_int(L, class_tools::share_wechat(title, message, share_icon(), link, scene, a, share_member()) ? 1 : 0);
}

int bind_to_share_wechat_image(lua_State* L) {
    const std::string path = check_text(L, 1);
    const int scene = static_cast<int>(luaL_checkinteger(L, 2));
    class_bind_assistant* a = global_bind_assistant;
    a->set_handler(a->share_handler, L, 3);
    return push_int(L, class_tools::share_wechat_image(path, scene, a, share_member()) ? 1 : 0);
}

int bind_to_share_wechat_program(lua_State* L) {
    struct_share_data record;
    // Checked before the arguments are read: without a record even a malformed call returns 0
    // instead of raising an error. The record is needed later for its username.
    if (!g()->get_share_data(g()->get_app_id(), record)) return push_int(L, 0);
    const std::string title = check_text(L, 1);
    const std::string message = check_text(L, 2);
    std::string link = check_text(L, 3);
    std::string card = check_text(L, 4);
    const std::string page = check_text(L, 5);
    const int scene = static_cast<int>(luaL_checkinteger(L, 6));
    // An empty link is the configured share address as it stands, its
    // placeholders unfilled: the page it names fills them for whoever opens
    // it, and the own user's values do not go out with the share.
    if (link.empty()) link = g()->get_share_address();
    // An empty card picture falls back to the app's own share.png.
    if (card.empty()) card = share_picture();
    class_bind_assistant* a = global_bind_assistant;
    a->set_handler(a->share_handler, L, 7);
    // The page goes out exactly as the script gave it, whereas the scene form of
    // bind_to_share_wechat runs the record's path through make_url first.
    const bool ok = class_tools::share_wechat_program(title, message, share_icon(), link, card, record.username, page,
                                                      scene, a, share_member());
    return push_int(L, ok ? 1 : 0);
}

int bind_to_launch_wechat_program(lua_State* L) {
    const std::string first = check_text(L, 1);
    const std::string second = check_text(L, 2);
    class_bind_assistant* a = global_bind_assistant;
    // Launching a mini program uses the share handler's slot and the share callback, so it also
    // displaces the handler of an earlier share.
    a->set_handler(a->share_handler, L, 3);
    return push_int(L, class_tools::launch_wechat_program(first, second, a, share_member()) ? 1 : 0);
}

int bind_to_share_private_wechat(lua_State* L) {
    const std::string message = check_text(L, 1);
    const std::string code = check_text(L, 2);
    class_bind_assistant* a = global_bind_assistant;
    // The callback is optional here: without a function as third argument the handler stored by an
    // earlier share stays and may receive this result.
    if (lua_type(L, 3) == LUA_TFUNCTION) a->set_handler(a->share_handler, L, 3);
    const std::string title = g()->get_local_message(1);
    // The code is inserted after make_url has run, so its text is not processed as part of the
    // address template. With code "A1", every {CODE} left in the address becomes A1.
    const std::string link = replace_all(g()->make_url(g()->get_share_private_address()), "{CODE}", code);
    return push_int(L, class_tools::share_wechat(title, message, share_icon(), link, 0, a, share_member()) ? 1 : 0);
}

int bind_to_screenshot_for_share(lua_State* L) {
    // All three arguments are checked first, so a wrong call raises an error even where no
    // screenshot widget exists.
    const int prop_id = static_cast<int>(luaL_checkinteger(L, 1));
    const int share_type = static_cast<int>(luaL_checkinteger(L, 2));
    const std::string text = check_text(L, 3);
    // Only the game scene has a screenshot widget; elsewhere nothing happens.
    if (UIScreenshot* shot = UIScreenshot::Instance()) shot->on_screenshot_share(prop_id, share_type, text);
    return 0;
}

int bind_to_show_ads_kit(lua_State* L) {
    // Both arguments are required, though neither is used.
    luaL_checkinteger(L, 1);
    check_text(L, 2);
    class_bind_assistant* a = global_bind_assistant;
    // Ads have a slot of their own, so this leaves a waiting share handler alone. Without a
    // function the previous ads handler stays.
    if (lua_type(L, 3) == LUA_TFUNCTION) a->set_handler(a->ads_handler, L, 3);
    class_tools::start_ads_kit(a, java_result_selector(&class_bind_assistant::on_show_ads_kit));
    // The script gets no value back; the outcome is reported through on_show_ads_kit.
    return 0;
}
