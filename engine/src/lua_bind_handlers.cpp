// Hand-written Lua bindings that tolua++ cannot express: functions that take
// a Lua function as a handler, and action lists of any length.
//
//   widget:addTouchEventListener(function(sender, eventType) ... end)
//       eventType is one of Widget.TouchEventType.BEGAN/MOVED/ENDED/CANCELED;
//       nil removes the listener.
//   CallFunc:create(function() ... end)
//   CallFuncN:create(function(node) ... end)        node: the action's target
//   Sequence:create(a, b, ...) or Sequence:create({a, b, ...}); Spawn alike
//   id = node:schedule(function(dt) ... end, interval [, repeat, delay])
//   id = node:scheduleOnce(function(dt) ... end, delay)
//   node:unschedule(id)
//   id = scheduler:scheduleScriptFunc(function(dt) ... end, interval, paused)
//   scheduler:unscheduleScriptEntry(id)
//
// Each handler is kept as a function reference of the state's LuaStack
// (LuaHandler) inside the C++ callback; the reference is released when the
// callback goes: the widget or action dies, the listener is replaced, the
// schedule ends or is removed.
//
// Every function here checks all its arguments first (a failed check raises
// a Lua error while no C++ object with a destructor is alive), then does its
// C++ work inside a guard that turns a C++ exception into a message, and
// raises or returns only after that work is over.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <tolua++.h>

#include "engine/actions.h"
#include "engine/lua_stack.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"
#include "lua_bind_listener.h"
#include "lua_bind_support.h"
#include "lua_glue.h"

namespace engine {
namespace lua {

namespace {

using glue::checkClassTable;
using glue::checkFunction;
using glue::checkObject;
using glue::Constant;
using glue::number;
using glue::runOrRaise;
using glue::setConstants;

// Calls a schedule's handler with dt.
SchedulerFunc scheduleCallback(std::shared_ptr<LuaHandler> handler) {
    return [handler](float dt) {
        LuaStack* stack = handler->stack();
        if (stack == nullptr) return;
        stack->pushFloat(dt);
        handler->call(1);
    };
}

// Ids of script schedules, one counter for the process so that an id is
// never given twice.
int g_nextScheduleId = 1;

std::string scheduleKey(int id) { return "lua.schedule." + std::to_string(id); }

// The target under which the scheduler keeps the entries of
// scheduleScriptFunc (they belong to no node).
const char g_scriptScheduleTarget = 0;

// --- Widget --------------------------------------------------------------------

int widgetAddTouchEventListener(lua_State* L) {
    return setEventListener<ui::Widget, ui::Widget::TouchEventType>(
        L, "Widget", "addTouchEventListener",
        [](ui::Widget* widget, auto callback) { widget->addTouchEventListener(std::move(callback)); });
}

// --- Actions ---------------------------------------------------------------------

int callFuncCreate(lua_State* L) {
    checkClassTable(L, "CallFunc", "create");
    checkFunction(L, 2, "create");
    CallFunc* action = nullptr;
    runOrRaise(L, "create", [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        if (handler == nullptr) return;
        action = CallFunc::create([handler] { handler->call(0); });
    });
    pushRef(L, action, "CallFunc");
    return 1;
}

int callFuncNCreate(lua_State* L) {
    checkClassTable(L, "CallFuncN", "create");
    checkFunction(L, 2, "create");
    CallFuncN* action = nullptr;
    runOrRaise(L, "create", [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        if (handler == nullptr) return;
        action = CallFuncN::create([handler](Node* target) {
            LuaStack* stack = handler->stack();
            if (stack == nullptr) return;
            pushRef(stack->getLuaState(), target, "Node");
            handler->call(1);
        });
    });
    pushRef(L, action, "CallFuncN");
    return 1;
}

// The actions are given as arguments 2.. or as one table (argument 2).
bool actionsInTable(lua_State* L) { return lua_gettop(L) == 2 && lua_istable(L, 2); }

// Pushes action #i (from 1) of the list.
void pushAction(lua_State* L, bool asTable, int i) {
    if (asTable) {
        lua_rawgeti(L, 2, i);
    } else {
        lua_pushvalue(L, i + 1);
    }
}

// Checks every action of the list and returns how many there are; the list
// itself is read by readActions.
int checkActionList(lua_State* L, const char* type) {
    checkClassTable(L, type, "create");
    bool asTable = actionsInTable(L);
    int count = asTable ? static_cast<int>(lua_objlen(L, 2)) : lua_gettop(L) - 1;
    for (int i = 1; i <= count; ++i) {
        pushAction(L, asTable, i);
        // tolua++ wants absolute indexes.
        if (!glue::isLiveObject(L, lua_gettop(L), "FiniteTimeAction")) {
            luaL_error(L, "action #%d of %s:create is not a live finite-time action", i, type);
        }
        lua_pop(L, 1);
    }
    return count;
}

void readActions(lua_State* L, int count, std::vector<FiniteTimeAction*>& actions) {
    bool asTable = actionsInTable(L);
    actions.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        pushAction(L, asTable, i);
        actions.push_back(static_cast<FiniteTimeAction*>(tolua_tousertype(L, lua_gettop(L), nullptr)));
        lua_pop(L, 1);
    }
}

template <typename Combination>
int createCombination(lua_State* L, const char* type) {
    int count = checkActionList(L, type);
    Combination* action = nullptr;
    runOrRaise(L, "create", [&] {
        std::vector<FiniteTimeAction*> actions;
        readActions(L, count, actions);
        action = Combination::create(actions);
    });
    pushRef(L, action, type);
    return 1;
}

int sequenceCreate(lua_State* L) { return createCombination<Sequence>(L, "Sequence"); }
int spawnCreate(lua_State* L) { return createCombination<Spawn>(L, "Spawn"); }

// --- Schedules ---------------------------------------------------------------------

// node:schedule(f, interval [, repeat, delay]) and node:scheduleOnce(f, delay).
int scheduleOnNode(lua_State* L, bool once) {
    const char* name = once ? "scheduleOnce" : "schedule";
    auto* node = static_cast<Node*>(checkObject(L, 1, "Node", name));
    checkFunction(L, 2, name);
    float interval = 0.0f;
    unsigned int repeat = kRepeatForever;
    float delay = 0.0f;
    if (once) {
        delay = static_cast<float>(luaL_optnumber(L, 3, 0.0));
        repeat = 0;
    } else {
        interval = static_cast<float>(luaL_optnumber(L, 3, 0.0));
        if (!lua_isnoneornil(L, 4)) repeat = static_cast<unsigned int>(luaL_checkinteger(L, 4));
        delay = static_cast<float>(luaL_optnumber(L, 5, 0.0));
    }
    int id = 0;
    runOrRaise(L, name, [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        if (handler == nullptr) return;
        id = g_nextScheduleId++;
        node->schedule(scheduleCallback(handler), interval, repeat, delay, scheduleKey(id));
    });
    lua_pushinteger(L, id);
    return 1;
}

int nodeSchedule(lua_State* L) { return scheduleOnNode(L, false); }
int nodeScheduleOnce(lua_State* L) { return scheduleOnNode(L, true); }

int nodeUnschedule(lua_State* L) {
    auto* node = static_cast<Node*>(checkObject(L, 1, "Node", "unschedule"));
    int id = static_cast<int>(luaL_checkinteger(L, 2));
    runOrRaise(L, "unschedule", [&] { node->unschedule(scheduleKey(id)); });
    return 0;
}

int schedulerScheduleScriptFunc(lua_State* L) {
    constexpr const char* kName = "scheduleScriptFunc";
    auto* scheduler = static_cast<Scheduler*>(checkObject(L, 1, "Scheduler", kName));
    checkFunction(L, 2, kName);
    float interval = static_cast<float>(luaL_checknumber(L, 3));
    bool paused = lua_toboolean(L, 4) != 0;
    int id = 0;
    runOrRaise(L, kName, [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        if (handler == nullptr) return;
        id = g_nextScheduleId++;
        scheduler->schedule(scheduleCallback(handler), &g_scriptScheduleTarget, interval, paused,
                            scheduleKey(id));
    });
    lua_pushinteger(L, id);
    return 1;
}

int schedulerUnscheduleScriptEntry(lua_State* L) {
    constexpr const char* kName = "unscheduleScriptEntry";
    auto* scheduler = static_cast<Scheduler*>(checkObject(L, 1, "Scheduler", kName));
    int id = static_cast<int>(luaL_checkinteger(L, 2));
    runOrRaise(L, kName, [&] { scheduler->unschedule(scheduleKey(id), &g_scriptScheduleTarget); });
    return 0;
}

// --- Constants ---------------------------------------------------------------------

}  // namespace

void openHandlerFunctions(lua_State* L) {
    using TouchEventType = ui::Widget::TouchEventType;
    using ColorType = ui::Layout::BackGroundColorType;
    static const Constant kTouchEventTypes[] = {
        {"BEGAN", number(TouchEventType::BEGAN)},
        {"MOVED", number(TouchEventType::MOVED)},
        {"ENDED", number(TouchEventType::ENDED)},
        {"CANCELED", number(TouchEventType::CANCELED)},
    };
    using Direction = ui::ScrollView::Direction;
    static const Constant kDirections[] = {
        {"NONE", number(Direction::NONE)},
        {"VERTICAL", number(Direction::VERTICAL)},
        {"HORIZONTAL", number(Direction::HORIZONTAL)},
        {"BOTH", number(Direction::BOTH)},
    };
    static const Constant kColorTypes[] = {
        {"NONE", number(ColorType::NONE)},
        {"SOLID", number(ColorType::SOLID)},
        {"GRADIENT", number(ColorType::GRADIENT)},
    };

    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);

    tolua_beginmodule(L, "Node");
    tolua_function(L, "schedule", nodeSchedule);
    tolua_function(L, "scheduleOnce", nodeScheduleOnce);
    tolua_function(L, "unschedule", nodeUnschedule);
    tolua_endmodule(L);

    tolua_beginmodule(L, "Scheduler");
    tolua_function(L, "scheduleScriptFunc", schedulerScheduleScriptFunc);
    tolua_function(L, "unscheduleScriptEntry", schedulerUnscheduleScriptEntry);
    tolua_endmodule(L);

    tolua_beginmodule(L, "Widget");
    tolua_function(L, "addTouchEventListener", widgetAddTouchEventListener);
    setConstants(L, "TouchEventType", kTouchEventTypes);
    tolua_endmodule(L);

    tolua_beginmodule(L, "Layout");
    setConstants(L, "BackGroundColorType", kColorTypes);
    tolua_endmodule(L);

    tolua_beginmodule(L, "ScrollView");
    setConstants(L, "Direction", kDirections);
    tolua_endmodule(L);

    tolua_beginmodule(L, "CallFunc");
    tolua_function(L, "create", callFuncCreate);
    tolua_endmodule(L);
    tolua_beginmodule(L, "CallFuncN");
    tolua_function(L, "create", callFuncNCreate);
    tolua_endmodule(L);
    tolua_beginmodule(L, "Sequence");
    tolua_function(L, "create", sequenceCreate);
    tolua_endmodule(L);
    tolua_beginmodule(L, "Spawn");
    tolua_function(L, "create", spawnCreate);
    tolua_endmodule(L);

    tolua_endmodule(L);
}

}  // namespace lua
}  // namespace engine
