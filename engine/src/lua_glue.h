// Internal header of the engine: helpers shared by the hand-written Lua glue
// files (lua_bind_*.cpp) of the engine's bindings.
//
// Every glue function checks all its arguments first (a failed check raises
// a Lua error while no C++ object with a destructor is alive), then does its
// C++ work inside guarded(), which turns a C++ exception into a message, and
// raises or returns only after that work is over.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <utility>

#include <tolua++.h>

#include "engine/geometry.h"

namespace engine {
namespace lua {
namespace glue {

constexpr size_t kMessageSize = 256;
using Message = char[kMessageSize];

// Runs `work`; false (with the exception's text in `message`) when it threw.
template <typename Work>
bool guarded(Work&& work, Message& message) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        std::snprintf(message, kMessageSize, "%s", e.what());
    } catch (...) {
        std::snprintf(message, kMessageSize, "unknown C++ exception");
    }
    return false;
}

// Runs `work` as guarded() does; when it threw, raises the Lua error
// "function: what" once the work is over.
template <typename Work>
void runOrRaise(lua_State* L, const char* function, Work&& work) {
    Message message;
    if (!guarded(std::forward<Work>(work), message)) luaL_error(L, "%s: %s", function, message);
}

// The object at `index` as a `type` (checked), or a Lua error naming
// `function`: the generator's "#ferror in function" for a wrong type,
// "invalid 'self'" for a destroyed self.
inline void* checkObject(lua_State* L, int index, const char* type, const char* function) {
    tolua_Error error;
    if (!tolua_isusertype(L, index, type, 0, &error)) {
        char text[kMessageSize];
        std::snprintf(text, sizeof text, "#ferror in function '%s'.", function);
        tolua_error(L, text, &error);
    }
    void* object = tolua_tousertype(L, index, nullptr);
    if (object == nullptr) {
        if (index == 1) {
            luaL_error(L, "invalid 'self' in function '%s'", function);
        } else {
            luaL_error(L, "invalid '%s' (a destroyed object) in function '%s'", type, function);
        }
    }
    return object;
}

// True when the value at the absolute index `index` is a `type` that is not
// a destroyed object.
inline bool isLiveObject(lua_State* L, int index, const char* type) {
    tolua_Error error;
    return tolua_isusertype(L, index, type, 0, &error) && tolua_tousertype(L, index, nullptr) != nullptr;
}

// The same for an argument that may be nil (null).
inline void* optObject(lua_State* L, int index, const char* type, const char* function) {
    if (lua_isnoneornil(L, index)) return nullptr;
    return checkObject(L, index, type, function);
}

inline void checkClassTable(lua_State* L, const char* type, const char* function) {
    tolua_Error error;
    if (!tolua_isusertable(L, 1, type, 0, &error)) {
        luaL_error(L, "'%s' must be called as %s:%s(...)", function, type, function);
    }
}

inline void checkFunction(lua_State* L, int index, const char* function) {
    if (!lua_isfunction(L, index)) {
        luaL_error(L, "argument #%d of '%s' must be a function", index - 1, function);
    }
}

// A Size argument (a Size value; checked).
inline Size checkSize(lua_State* L, int index, const char* function) {
    return *static_cast<Size*>(checkObject(L, index, "Size", function));
}

struct Constant {
    const char* name;
    int value;
};

// Sets module[tableName] = { name = value, ... } on the module on top.
template <size_t N>
void setConstants(lua_State* L, const char* tableName, const Constant (&constants)[N]) {
    lua_pushstring(L, tableName);
    lua_createtable(L, 0, static_cast<int>(N));
    for (const Constant& constant : constants) {
        lua_pushstring(L, constant.name);
        lua_pushinteger(L, constant.value);
        lua_rawset(L, -3);
    }
    lua_rawset(L, -3);
}

// Sets module[name] = value for each constant, on the module on top.
template <size_t N>
void setFields(lua_State* L, const Constant (&constants)[N]) {
    for (const Constant& constant : constants) {
        lua_pushstring(L, constant.name);
        lua_pushinteger(L, constant.value);
        lua_rawset(L, -3);
    }
}

template <typename E>
constexpr int number(E value) {
    return static_cast<int>(value);
}

}  // namespace glue
}  // namespace lua
}  // namespace engine
