// What a fresh script state takes from the floors above the core: the game
// floor fills these hooks when the library loads (app_root/AppDelegate.cpp),
// and class_tools::reset_script_engine runs them in their fixed places. A hook
// left empty does nothing.
//
// Thread safety: main thread only.
#pragma once

#include <functional>

struct lua_State;

struct script_engine_hooks {
    // The state that goes now: whatever waits for its answers is dropped.
    std::function<void()> engine_reset;
    // The hall's widget bindings, before the engine's function references.
    std::function<void(lua_State*)> open_widgets;
    // The script API globals, after the function references.
    std::function<void(lua_State*)> register_api;
};

// Replaces the hooks.
void set_script_engine_hooks(script_engine_hooks hooks);
const script_engine_hooks& get_script_engine_hooks();
