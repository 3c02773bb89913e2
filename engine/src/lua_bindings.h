// Internal header of the engine: openers of the engine's own tolua++
// bindings, generated at build time from the .pkg files next to this file
// (rules in engine/cmake/lua_bindings.cmake). LuaStack runs each of them in
// every new Lua state.
#pragma once

struct lua_State;

// Vec2 (also as Point), Size, Rect and Color3B.
int tolua_engine_geometry_open(lua_State* L);
