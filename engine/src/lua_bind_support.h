// Internal header of the engine: the support layer of the Lua bindings of
// the engine's classes (the generated tolua++ binding "engine" and the
// hand-written glue for Lua function handlers next to it).
//
// - Which LuaStack owns a Lua state (attachStack/detachStack/stackOf), so
//   that glue called from Lua can make function references through it and a
//   handler can tell whether the state it was made in still exists.
// - pushRef: how every engine object (every Ref) reaches Lua. It goes
//   through LuaStack::pushObject under the most specific bound script type
//   of the object, so that the stack knows it and turns it into a null
//   object when the object is destroyed (Ref::s_onDestroy).
// - LuaHandler: a Lua function kept for C++ callbacks (touch listeners,
//   call actions, schedules) by its registry reference; the reference is
//   released when the last copy of the callback goes away.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <typeinfo>

extern "C" {
#include <lua.h>
}

// Opener of the generated binding of the engine's classes (lua_engine.pkg).
int tolua_engine_open(lua_State* L);

namespace engine {

class LuaStack;
class Ref;

namespace lua {

// LuaStack calls these for every state it opens and closes.
void attachStack(lua_State* L, LuaStack* stack);
void detachStack(LuaStack* stack);
// The stack owning `L` (any thread of its state), or null.
LuaStack* stackOf(lua_State* L);
// True while `stack` is an open stack (not destroyed since it attached).
bool isLiveStack(const LuaStack* stack);

// Opens the engine's class bindings and their hand-written functions into a
// fresh state (after the geometry binding), and installs the hook that
// makes destroyed engine objects null in every open state.
void openEngineBindings(lua_State* L);
// The hand-written functions and constants (lua_bind_handlers.cpp); run by
// openEngineBindings after the generated opener.
void openHandlerFunctions(lua_State* L);
// The widgets' listeners, data sources, delegates and constants
// (lua_bind_widgets.cpp).
void openWidgetFunctions(lua_State* L);
// The picture nodes' handlers and lists and the boxed GLubyte
// (lua_bind_nodes.cpp).
void openNodeFunctions(lua_State* L);
// The services' lists, byte strings and HTTP reply handlers
// (lua_bind_services.cpp).
void openServiceFunctions(lua_State* L);
// Replaces the Lua-facing file functions of FileUtils by ones held to the
// state's ScriptFileScope (lua_bind_files.cpp); LuaStack::confineFiles runs
// it once per state.
void confineFileFunctions(lua_State* L);

// Pushes an engine object onto `L`: nil for null, otherwise as a user type
// of its most specific bound script type that derives from `typeName` (or
// typeName itself). The generated binding uses it for every Ref it returns.
// `object` points at an object whose Ref base lies at its start (all bound
// engine classes derive from Ref by single inheritance).
void pushRef(lua_State* L, void* object, const char* typeName);

// Records the script type name of a bound C++ class (the generated
// binding's type list calls it while opening).
void registerTypeName(const std::type_info& type, const char* name);

// Keeps `attachment` for as long as `owner` lives: it is released when the
// owner is destroyed, or when another attachment takes the same `slot` of
// that owner (null just releases). For the Lua helpers an engine object
// holds without owning them (a table view's Lua data source, an edit box's
// Lua delegate). Returns the attachment now in the slot.
std::shared_ptr<void> attachToOwner(Ref* owner, const char* slot, std::shared_ptr<void> attachment);
// The attachment in that slot, or null.
std::shared_ptr<void> attachmentOf(Ref* owner, const char* slot);

// A Lua function held for a C++ callback.
class LuaHandler {
public:
    // Keeps the function at `index` of `L`; null when that is not a function
    // or `L` belongs to no LuaStack.
    static std::shared_ptr<LuaHandler> fromStack(lua_State* L, int index);
    ~LuaHandler();
    LuaHandler(const LuaHandler&) = delete;
    LuaHandler& operator=(const LuaHandler&) = delete;

    // The stack the function lives in, or null when that state is gone.
    LuaStack* stack() const;
    int handle() const { return handle_; }
    // Calls the function with the `numArgs` values on top of the stack
    // (consumed). A failing call is logged by the stack and dropped.
    void call(int numArgs) const;
    // The same with `numResults` results handed to `reader` (as
    // LuaStack::executeFunction does); false when nothing was called or the
    // call failed.
    bool call(int numArgs, int numResults, const std::function<void(lua_State*, int)>& reader) const;

private:
    LuaHandler(LuaStack* stack, int handle) : stack_(stack), handle_(handle) {}
    LuaStack* stack_;
    int handle_;
};

}  // namespace lua
}  // namespace engine
