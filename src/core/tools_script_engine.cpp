// class_tools::reset_script_engine: a fresh default Lua engine with the
// script API's utility globals (text, encoding, digests, time, identity and
// the database statement) registered in its state, and the state narrowed
// to what downloaded scripts may use (tools_script_state.h).
//
// The globals take their arguments with the Lua checking functions (a
// missing or wrong argument raises the usual Lua argument error in the
// calling script) before any C++ object is built, and no C++ exception
// leaves them: a failure inside gives the script nil.
#include "core/class_tools.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/class_global_data.h"
#include "core/tools_script_state.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Pushes a C++ string result, or nil when making it failed.
template <typename Make>
int push_text_result(lua_State* L, Make make) {
    try {
        const std::string text = make();
        lua_pushlstring(L, text.data(), text.size());
    } catch (const std::exception&) {
        lua_pushnil(L);
    }
    return 1;
}

int bind_to_string_md5(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    return push_text_result(L, [&] { return class_tools::md5(text); });
}

int bind_to_file_md5(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    return push_text_result(L, [&] { return class_tools::file_md5(path); });
}

int bind_to_get_string_count(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    int count = 0;
    try {
        count = class_tools::get_string_count(text);
    } catch (const std::exception&) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, count);
    return 1;
}

int bind_to_gbk_to_utf8(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    return push_text_result(L, [&] { return class_tools::gbk2utf(std::string(text, length), true); });
}

int bind_to_utf8_to_gbk(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    return push_text_result(L, [&] { return class_tools::utf2gbk(std::string(text, length)); });
}

// The time record as JSON text in the JSON library's indented form, members
// in the order year, month, day, week, hour, minute, second, millisecond.
int bind_to_get_current_time(lua_State* L) {
    return push_text_result(L, [] {
        int year = 0, month = 0, day = 0, week = 0, hour = 0, minute = 0, second = 0;
        class_tools::get_current_time(year, month, day, week, hour, minute, second);
        const long long millisecond = class_tools::get_current_time();
        char text[256];
        std::snprintf(text, sizeof text,
                      "{\n   \"year\" : %d,\n   \"month\" : %d,\n   \"day\" : %d,\n   \"week\" : %d,\n"
                      "   \"hour\" : %d,\n   \"minute\" : %d,\n   \"second\" : %d,\n   \"millisecond\" : %lld\n}\n",
                      year, month, day, week, hour, minute, second, millisecond);
        return std::string(text);
    });
}

int bind_to_get_identifier(lua_State* L) {
    return push_text_result(L, [] { return class_tools::get_identifier(); });
}

int bind_to_get_starts_count(lua_State* L) {
    unsigned int count = 0;
    try {
        count = class_tools::get_starts_count();
    } catch (const std::exception&) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushnumber(L, static_cast<lua_Number>(count));
    return 1;
}

int bind_to_string_replace_key(lua_State* L) {
    size_t text_length = 0, key_length = 0, value_length = 0;
    const char* text = luaL_checklstring(L, 1, &text_length);
    const char* key = luaL_checklstring(L, 2, &key_length);
    const char* value = luaL_checklstring(L, 3, &value_length);
    return push_text_result(L, [&] {
        return class_tools::string_replace_key(std::string(text, text_length), std::string(key, key_length),
                                               std::string(value, value_length));
    });
}

int bind_to_string_replace_key_with_integer(lua_State* L) {
    size_t text_length = 0, key_length = 0;
    const char* text = luaL_checklstring(L, 1, &text_length);
    const char* key = luaL_checklstring(L, 2, &key_length);
    const int value = static_cast<int>(luaL_checkinteger(L, 3));
    return push_text_result(L, [&] {
        return class_tools::string_replace_key_with_integer(std::string(text, text_length),
                                                            std::string(key, key_length), value);
    });
}

int bind_to_execute_sql(lua_State* L) {
    const char* statement = luaL_checkstring(L, 1);
    try {
        get_share_global_data()->execute_sql(statement);
    } catch (const std::exception&) {
        // A statement that cannot run gives the script no sign.
    }
    return 0;
}

struct api_function {
    const char* name;
    lua_CFunction function;
};

const api_function kApiFunctions[] = {
    {"get_string_count", bind_to_get_string_count},
    {"string_md5", bind_to_string_md5},
    {"file_md5", bind_to_file_md5},
    {"gbk_to_utf8", bind_to_gbk_to_utf8},
    {"utf8_to_gbk", bind_to_utf8_to_gbk},
    {"get_current_time", bind_to_get_current_time},
    {"string_replace_key", bind_to_string_replace_key},
    {"string_replace_key_with_integer", bind_to_string_replace_key_with_integer},
    {"get_identifier", bind_to_get_identifier},
    {"get_starts_count", bind_to_get_starts_count},
    {"execute_sql", bind_to_execute_sql},
};

}  // namespace

void class_tools::reset_script_engine() {
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    // Take over a default engine made outside the manager (if any), so that
    // removing it really ends its state and the next one is new.
    manager->setScriptEngine(engine::LuaEngine::getInstance());
    manager->removeScriptEngine();
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    if (lua == nullptr) return;
    manager->setScriptEngine(lua);
    lua_State* L = lua->getLuaStack()->getLuaState();
    for (const api_function& f : kApiFunctions) {
        lua_pushcfunction(L, f.function);
        lua_setglobal(L, f.name);
    }
    // Game packages and rule scripts come from the network: the state gives
    // them no files, processes, native code or bytecode.
    hall_script::narrow_state(L);
}
