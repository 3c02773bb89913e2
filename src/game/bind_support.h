// Shared helpers of the script API functions (bind_to_*.cpp).
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace hall_bind {

// A record in the JSON library's indented, multi-line form.
inline std::string styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, value) + "\n";
}

// styled() for a record whose texts go out byte for byte: GBK texts are no
// UTF-8, and the default writer would turn their bytes into wrong escapes.
inline std::string raw_styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

// styled() and raw_styled() with the members of every object in the given
// order (a record's members as the script API lists them; an array's
// records share the order). Members not named follow in the library's own
// order. The JSON library itself would sort them by name.
std::string styled(const Json::Value& value, const std::vector<const char*>& order);
std::string raw_styled(const Json::Value& value, const std::vector<const char*>& order);

// A text with its length (zero bytes included).
inline int push_text(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A required text argument with its length.
inline std::string check_text(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return std::string(text, length);
}

// A required text up to its first zero byte.
inline std::string check_c_text(lua_State* L, int index) { return std::string(luaL_checkstring(L, index)); }

// Optional arguments: read only when of the expected type.
inline long long opt_integer(lua_State* L, int index, long long fallback) {
    return lua_type(L, index) == LUA_TNUMBER ? static_cast<long long>(lua_tonumber(L, index)) : fallback;
}
inline std::string opt_text(lua_State* L, int index, const std::string& fallback) {
    if (lua_type(L, index) != LUA_TSTRING) return fallback;
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

// 64-bit integers as Lua numbers.
inline void push_long(lua_State* L, long long value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
inline long long check_long(lua_State* L, int index) { return static_cast<long long>(luaL_checknumber(L, index)); }

}  // namespace hall_bind
