// Internal header of the engine: the one piece of glue behind every
// `widget:addXxxListener(function(sender, eventType) ... end)` of the
// bindings (lua_bind_handlers.cpp, lua_bind_widgets.cpp).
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

// The binding function `name` of widget type W (script type `type`): takes
// self and a function, or nil to remove the listener, and hands `add` a
// callback void(Ref* sender, Event) that calls the function with the sender
// (as a `type`) and the event as a number. The Lua function is held by the
// callback and released with it.
template <typename W, typename Event, typename Add>
int setEventListener(lua_State* L, const char* type, const char* name, Add add) {
    auto* widget = static_cast<W*>(glue::checkObject(L, 1, type, name));
    if (!lua_isnil(L, 2)) glue::checkFunction(L, 2, name);
    glue::runOrRaise(L, name, [&] {
        using Callback = std::function<void(Ref*, Event)>;
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        if (handler == nullptr) {
            add(widget, Callback());
            return;
        }
        add(widget, Callback([handler, type](Ref* sender, Event event) {
            LuaStack* stack = handler->stack();
            if (stack == nullptr) return;
            pushRef(stack->getLuaState(), sender, type);
            stack->pushInt(glue::number(event));
            handler->call(2);
        }));
    });
    return 0;
}

}  // namespace lua
}  // namespace engine
