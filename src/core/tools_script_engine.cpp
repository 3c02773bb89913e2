// class_tools::reset_script_engine: a fresh default Lua engine with the
// hall's widget bindings and its script API registered in its state, and the
// state narrowed to what downloaded scripts may use (hall_script.h).
//
// Order in every fresh state: the engine's own binding openers (run by the
// engine when it makes the state), the widget openers, the function
// reference helpers, then the API globals in their fixed order
// (game/global_bind_registry.cpp; the game floor's hooks,
// core/script_engine_hooks.h, are filled from app_root/AppDelegate.cpp).
#include "core/class_tools.h"

#include "core/hall_script.h"
#include "core/script_engine_hooks.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"

namespace {

script_engine_hooks& hooks() {
    static script_engine_hooks* h = new script_engine_hooks;  // lives until the process ends
    return *h;
}

}  // namespace

void set_script_engine_hooks(script_engine_hooks h) { hooks() = std::move(h); }

const script_engine_hooks& get_script_engine_hooks() { return hooks(); }

void class_tools::reset_script_engine() {
    // The handlers waiting for answers belong to the state that goes now.
    if (hooks().engine_reset) hooks().engine_reset();
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    // Take over a default engine made outside the manager (if any), so that
    // removing it really ends its state and the next one is new.
    manager->setScriptEngine(engine::LuaEngine::getInstance());
    manager->removeScriptEngine();
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    if (lua == nullptr) return;
    manager->setScriptEngine(lua);
    lua_State* L = lua->getLuaStack()->getLuaState();
    if (hooks().open_widgets) hooks().open_widgets(L);
    engine::lua::openFunctionRefs(L);
    if (hooks().register_api) hooks().register_api(L);
    // Game packages and rule scripts come from the network: the state gives
    // them no files, processes, native code or bytecode.
    hall_script::narrow_state(L);
    // Its file functions reach nothing until a start gives the state its
    // package's scope.
    lua->getLuaStack()->confineFiles(engine::ScriptFileScope());
}
