// class_tools::reset_script_engine: a fresh default Lua engine with the
// hall's widget bindings and its script API registered in its state, and the
// state narrowed to what downloaded scripts may use (tools_script_state.h).
//
// Order in every fresh state: the engine's own binding openers (run by the
// engine when it makes the state), the widget openers, the function
// reference helpers, then the API globals in their fixed order
// (game/global_bind_registry.cpp).
#include "core/class_tools.h"

#include "core/tools_script_state.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"
#include "game/bind_to_functions.h"
#include "game/class_bind_assistant.h"
#include "game/widget_bindings.h"

void class_tools::reset_script_engine() {
    // The handlers waiting for answers belong to the state that goes now.
    global_bind_assistant->on_engine_reset();
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    // Take over a default engine made outside the manager (if any), so that
    // removing it really ends its state and the next one is new.
    manager->setScriptEngine(engine::LuaEngine::getInstance());
    manager->removeScriptEngine();
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    if (lua == nullptr) return;
    manager->setScriptEngine(lua);
    lua_State* L = lua->getLuaStack()->getLuaState();
    hall_bind::open_widget_bindings(L);
    engine::lua::openFunctionRefs(L);
    hall_bind::register_api_globals(L);
    // Game packages and rule scripts come from the network: the state gives
    // them no files, processes, native code or bytecode.
    hall_script::narrow_state(L);
    // Its file functions reach nothing until a start gives the state its
    // package's scope.
    lua->getLuaStack()->confineFiles(engine::ScriptFileScope());
}
