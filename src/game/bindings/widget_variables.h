// Glue of the widget bindings' variables (see widget_variables.lua): how a
// colour and a list of labels cross between Lua and the widgets. Included
// only by the generated bindings.
#pragma once

#include <deque>
#include <exception>
#include <new>

#include <tolua++.h>

#include "engine/geometry.h"
#include "lua_bind_support.h"
#include "ui/kit/UILabelEx.h"

// A rich text's pool of text labels.
using UILabelExList = std::deque<UILabelEx*>;

namespace hall_bind {

// Pushes a copy of the engine::Color3B at `colour`, collected by Lua.
inline void push_colour_copy(lua_State* L, void* colour, const char* type) {
    void* copy = new (std::nothrow) engine::Color3B(*static_cast<const engine::Color3B*>(colour));
    if (copy == nullptr) {
        luaL_error(L, "not enough memory");
        return;
    }
    tolua_pushusertype(L, copy, type);
    tolua_register_gc(L, lua_gettop(L));
}

// Pushes the UILabelExList at `list` as a Lua array of UILabelEx objects.
inline void push_label_list(lua_State* L, void* list, const char*) {
    const auto& labels = *static_cast<const UILabelExList*>(list);
    lua_createtable(L, static_cast<int>(labels.size()), 0);
    int index = 1;
    for (UILabelEx* label : labels) {
        engine::lua::pushRef(L, static_cast<engine::Ref*>(label), "UILabelEx");
        lua_rawseti(L, -2, index++);
    }
}

// True when the value at `lo` is a Lua array of UILabelEx objects.
inline int is_label_list(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (def != 0 && lua_gettop(L) < (lo < 0 ? -lo : lo)) return 1;
    bool ok = lua_istable(L, lo);
    const int count = ok ? static_cast<int>(lua_objlen(L, lo)) : 0;
    for (int i = 1; ok && i <= count; ++i) {
        lua_rawgeti(L, lo, i);
        // tolua++ takes absolute stack indexes only.
        const int at = lua_gettop(L);
        ok = !lua_isnil(L, at) && tolua_isusertype(L, at, "UILabelEx", 0, err) != 0;
        lua_pop(L, 1);
    }
    if (!ok) {
        err->index = lo;
        err->array = 0;
        err->type = type;
        return 0;
    }
    return 1;
}

// The array at `lo` as a UILabelExList; the list lives until the next call
// (main thread only). Raises a Lua error when it cannot be built.
inline void* to_label_list(lua_State* L, int lo, int) {
    static UILabelExList list;
    list.clear();
    bool built = true;
    try {
        const int count = static_cast<int>(lua_objlen(L, lo));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, lo, i);
            if (auto* label = static_cast<UILabelEx*>(tolua_tousertype(L, lua_gettop(L), nullptr))) {
                list.push_back(label);
            }
            lua_pop(L, 1);
        }
    } catch (const std::exception&) {
        built = false;
    }
    if (!built) {
        list.clear();
        luaL_error(L, "not enough memory");
    }
    return &list;
}

}  // namespace hall_bind
