// Script API: HTTP requests with a reply handler, the local database, the
// online log, analytics events, the red-packet request, the test-server
// console's answer and the text utilities.
#include <cstdio>
#include <cstring>
#include <exception>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/lua_file_scope.h"
#include "engine/lua_stack.h"
#include "features/tester/UIServer.h"
#include "game/bind_support.h"
#include "game/bind_to_functions.h"
#include "game/class_bind_assistant.h"
#include "game/script_host.h"
#include "net/class_game_action.h"
#include "net/class_game_push.h"

using namespace hall_bind;

int bind_to_http_request_get(lua_State* L) {
    const std::string tag = check_text(L, 1);
    const std::string url = check_c_text(L, 2);
    global_bind_assistant->send_http(L, tag, url, 3, nullptr, 0, false);
    return 0;
}

int bind_to_http_request_post(lua_State* L) {
    const std::string tag = check_text(L, 1);
    const std::string url = check_c_text(L, 2);
    // The body goes up to its first zero byte, with no content type.
    const char* body = luaL_checkstring(L, 3);
    global_bind_assistant->send_http(L, tag, url, 4, body, std::strlen(body), true);
    return 0;
}

namespace {

// Registry key under which a script engine keeps its number as a user of
// the scripts' database.
constexpr const char kSqlEngineKey[] = "hall.script_sql_engine";

// The number of the calling script engine, given on its first statement
// (a fresh engine has none, even where its state reuses an old address).
long long sql_engine_number(lua_State* L) {
    static long long next = 0;
    lua_getfield(L, LUA_REGISTRYINDEX, kSqlEngineKey);
    long long number = lua_isnumber(L, -1) ? static_cast<long long>(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    if (number == 0) {
        number = ++next;
        lua_pushnumber(L, static_cast<lua_Number>(number));
        lua_setfield(L, LUA_REGISTRYINDEX, kSqlEngineKey);
    }
    return number;
}

}  // namespace

int bind_to_execute_sql(lua_State* L) {
    const std::string statement = check_c_text(L, 1);
    get_share_global_data()->execute_script_sql(statement, sql_engine_number(L));
    return 0;
}

int bind_to_write_online_logs(lua_State* L) {
    const std::string message = check_text(L, 1);
    if (get_share_global_data()->get_game_frame() == nullptr) return 0;  // only in a game
    class_tools::write_online_logs(hall_script_host::running_game_id() + 10000, message);
    return 0;
}

int bind_to_send_game_event(lua_State* L) {
    const std::string name = check_text(L, 1);
    std::string data = opt_text(L, 2, std::string());
    if (data.size() > 1023) return 0;
    if (!data.empty()) {
        // Through the JSON module: a text nested too deeply is refused here
        // instead of throwing out of the script call.
        Json::Value parsed;
        if (!hall_json::parse(data, parsed) || !parsed.isArray()) return 0;
        for (const Json::Value& element : parsed) {
            if (!element.isObject() || !element.isMember("k") || !element.isMember("v")) return 0;
        }
    }
    std::string compact;
    compact.reserve(data.size());
    for (char c : data) {
        if (c != ' ' && c != '\n' && c != '\t') compact.push_back(c);
    }
    if (class_game_action* action = get_share_game_action()) action->send_event(name, class_tools::get_guid(), compact);
    return 0;
}

int bind_to_send_redpacket_request(lua_State* L) {
    const int a = static_cast<int>(luaL_checkinteger(L, 1));
    const int b = static_cast<int>(luaL_checkinteger(L, 2));
    const int c = static_cast<int>(luaL_checkinteger(L, 3));
    if (class_game_push* push = get_share_game_push()) push->send_redpacket_request(a, b, c);
    return 0;
}

int bind_to_call_back_server_back(lua_State* L) {
    const int code = static_cast<int>(luaL_checkinteger(L, 1));
    const std::string text = check_text(L, 2);
    // Only a console a tester started takes answers; none is made here.
    if (UIServer* console = UIServer::Running()) console->call_back(code, text);
    return 0;
}

int bind_to_qn_lua_test(lua_State* L) {
    (void)opt_integer(L, 1, 0);
    return 0;
}

int bind_to_get_string_count(lua_State* L) {
    const std::string text = check_text(L, 1);
    lua_pushinteger(L, class_tools::get_string_count(text));
    return 1;
}

int bind_to_string_md5(lua_State* L) { return push_text(L, class_tools::md5(check_text(L, 1))); }

int bind_to_file_md5(lua_State* L) {
    const std::string name = check_c_text(L, 1);
    // A confined script learns the digest only of a file it may read; any
    // other name reads as a file that cannot be opened.
    const engine::LuaStack* stack = engine::LuaStack::fromState(L);
    const engine::ScriptFileScope* scope = stack != nullptr ? stack->fileScope() : nullptr;
    if (scope == nullptr) return push_text(L, class_tools::file_md5(name));
    const engine::ScriptPath path = engine::resolveScriptPath(*scope, name, engine::ScriptFileAccess::Read);
    if (path.status != engine::ScriptPathStatus::Allowed) return push_text(L, "null");
    return push_text(L, class_tools::file_md5(path.path));
}

int bind_to_gbk_to_utf8(lua_State* L) { return push_text(L, class_tools::gbk2utf(check_text(L, 1), true)); }

int bind_to_utf8_to_gbk(lua_State* L) { return push_text(L, class_tools::utf2gbk(check_text(L, 1))); }

int bind_to_get_current_time(lua_State* L) {
    int year = 0, month = 0, day = 0, week = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, week, hour, minute, second);
    Json::Value record(Json::objectValue);
    record["year"] = year;
    record["month"] = month;
    record["day"] = day;
    record["week"] = week;
    record["hour"] = hour;
    record["minute"] = minute;
    record["second"] = second;
    record["millisecond"] = Json::Int64(class_tools::get_current_time());
    return push_text(L, styled(record, {"year", "month", "day", "week", "hour", "minute", "second", "millisecond"}));
}

int bind_to_string_replace_key(lua_State* L) {
    const std::string text = check_text(L, 1);
    const std::string key = check_text(L, 2);
    const std::string value = check_text(L, 3);
    return push_text(L, class_tools::string_replace_key(text, key, value));
}

int bind_to_string_replace_key_with_integer(lua_State* L) {
    const std::string text = check_text(L, 1);
    const std::string key = check_text(L, 2);
    const int value = static_cast<int>(luaL_checkinteger(L, 3));
    return push_text(L, class_tools::string_replace_key_with_integer(text, key, value));
}
