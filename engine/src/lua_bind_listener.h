// Internal header of the engine: the one piece of glue behind every binding
// function that sets a C++ callback from a Lua function (or clears it with
// nil): every `widget:addXxxListener(function(sender, eventType) ... end)`
// (lua_bind_handlers.cpp, lua_bind_widgets.cpp), the armature animation's
// event functions (lua_bind_nodes.cpp) and the HTTP request's reply handler
// (lua_bind_services.cpp).
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/lua_stack.h"
#include "lua_bind_support.h"
#include "lua_glue.h"

namespace engine {
namespace lua {

// The binding function `name` of type T (script type `type`) that sets one
// C++ callback of T from a Lua function: takes self and a function, or nil
// to clear the callback. `set(object, callback)` stores a Callback (an
// empty one for nil); `wrap(handler)` makes the Callback that calls the
// held Lua function, which is released with the callback.
template <typename T, typename Callback, typename Set, typename Wrap>
int setScriptCallback(lua_State* L, const char* type, const char* name, Set set, Wrap wrap) {
    auto* object = static_cast<T*>(glue::checkObject(L, 1, type, name));
    if (!lua_isnil(L, 2)) glue::checkFunction(L, 2, name);
    glue::runOrRaise(L, name, [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        set(object, handler == nullptr ? Callback() : Callback(wrap(std::move(handler))));
    });
    return 0;
}

// The binding function `name` of widget type W (script type `type`): takes
// self and a function, or nil to remove the listener, and hands `add` a
// callback void(Ref* sender, Event) that calls the function with the sender
// (as a `type`) and the event as a number.
template <typename W, typename Event, typename Add>
int setEventListener(lua_State* L, const char* type, const char* name, Add add) {
    using Callback = std::function<void(Ref*, Event)>;
    return setScriptCallback<W, Callback>(L, type, name, add, [type](std::shared_ptr<LuaHandler> handler) {
        return [handler, type](Ref* sender, Event event) {
            LuaStack* stack = handler->stack();
            if (stack == nullptr) return;
            pushRef(stack->getLuaState(), sender, type);
            stack->pushInt(glue::number(event));
            handler->call(2);
        };
    });
}

}  // namespace lua
}  // namespace engine
