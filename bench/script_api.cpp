// Cost of a cheap script API global called from Lua in a loop, against a
// bare C function registered the same way and against the direct C++ call.
#include <benchmark/benchmark.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Must equal the loop limit written in the Lua strings below, because the item counts are computed
// from it and not from the script.
constexpr int kCallsPerRun = 1000;

// Returns the number of results pushed. It does almost nothing else, so its loop shows the cost of
// crossing from Lua to C.
int bare_function(lua_State* L) {
    lua_pushnumber(L, 1);
    return 1;
}

// The function is registered after the reset, on the state the engine holds from then on.
lua_State* fresh_state() {
    class_tools::reset_script_engine();
    auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    lua_State* L = lua->getLuaStack()->getLuaState();
    lua_register(L, "bare_function", bare_function);
    return L;
}

// Compiles the chunk once, before timing, so the iterations measure execution alone.
void run_loop(benchmark::State& state, const char* code) {
    lua_State* L = fresh_state();
    if (luaL_loadstring(L, code) != 0) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    // luaL_ref pops the chunk and keeps it under an integer key. lua_pcall consumes the function
    // it runs, so each iteration pushes it again from there.
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
    }
    // Ten iterations count as 10,000 items, so the reported rate is per call.
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BM_LuaGetSelfGold(benchmark::State& state) {
    run_loop(state, "for i = 1, 1000 do get_self_gold() end");
}
void BM_LuaBareFunction(benchmark::State& state) {
    run_loop(state, "for i = 1, 1000 do bare_function() end");
}
void BM_LuaStringMd5(benchmark::State& state) {
    run_loop(state, "for i = 1, 1000 do string_md5('hello') end");
}
void BM_DirectGetSelfGold(benchmark::State& state) {
    class_global_data* g = get_share_global_data();
    for (auto _ : state) {
        // Repeats the call as often as the Lua loop does, so both report comparable rates.
        for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(g->get_self_gold());
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
void BM_DirectStringMd5(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(class_tools::md5("hello"));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

}  // namespace

BENCHMARK(BM_LuaGetSelfGold);
BENCHMARK(BM_LuaBareFunction);
BENCHMARK(BM_DirectGetSelfGold);
BENCHMARK(BM_LuaStringMd5);
BENCHMARK(BM_DirectStringMd5);
BENCHMARK_MAIN();
