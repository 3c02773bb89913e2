// Internal header of the script engine set-up: what a Lua state that runs
// downloaded code (game packages and rule scripts alike) may reach.
#pragma once

struct lua_State;

namespace hall_script {

// Narrows the state's standard libraries to base, string, table, math, bit,
// coroutine and an "os" with only time, date and clock. io, debug, ffi,
// newproxy and the jit module go; load, loadstring, loadfile and dofile load Lua text
// only (a precompiled chunk is refused), and the two file loaders read only
// files below the engine's search paths; require finds Lua files on
// package.path only (no C loaders, no package.loadlib), and of those only
// the ones below a search path. Every check follows links: a file whose
// real path leads out of the search paths is not read. Safe to call again.
void narrow_state(lua_State* L);

}  // namespace hall_script
