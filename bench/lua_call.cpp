// The cost of calling a bound engine function from Lua: a loop of
// node:setPosition(x, y) and node:getPositionX() through the generated
// binding (argument checks, overload choice, exception guard), next to the
// same loop through bare lua_CFunctions registered the same way on the Node
// class that do the work without any check: the natural limit of a Lua to
// C++ call. Goal: the bound calls within 2x of the bare ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <tolua++.h>

#include "engine/lua_engine.h"
#include "engine/node.h"
#include "engine/testing.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCallsPerLoop = 1000;

int bareSetPosition(lua_State* L) {
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    node->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

int bareGetPositionX(lua_State* L) {
    auto* node = static_cast<engine::Node*>(tolua_tousertype(L, 1, nullptr));
    lua_pushnumber(L, node->getPositionX());
    return 1;
}

// One Lua state with a node in the global `node`, the bare functions on
// the Node class and the two loops compiled once.
struct LuaBench {
    LuaBench() {
        engine::testing::reset();
        node = engine::Node::create();
        node->retain();
        stack = engine::LuaEngine::getInstance()->getLuaStack();
        L = stack->getLuaState();
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_beginmodule(L, "Node");
        tolua_function(L, "bareSetPosition", bareSetPosition);
        tolua_function(L, "bareGetPositionX", bareGetPositionX);
        tolua_endmodule(L);
        tolua_endmodule(L);
        stack->pushObject(node, "Node");
        lua_setglobal(L, "node");
        std::string n = std::to_string(kCallsPerLoop);
        stack->executeString(("function bound_loop() local s = 0 for i = 1, " + n +
                              " do node:setPosition(i, 2) s = s + node:getPositionX() end return s end "
                              "function bare_loop() local s = 0 for i = 1, " + n +
                              " do node:bareSetPosition(i, 2) s = s + node:bareGetPositionX() end return s end")
                                 .c_str());
    }
    ~LuaBench() { node->release(); }

    // Runs a loop; false when it did not run or gave the wrong sum.
    bool run(const char* loop) {
        lua_getglobal(L, loop);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            lua_pop(L, 1);
            return false;
        }
        double sum = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return sum == kCallsPerLoop * (kCallsPerLoop + 1) / 2.0;
    }

    engine::Node* node;
    engine::LuaStack* stack;
    lua_State* L;
};

LuaBench& luaBench() {
    static LuaBench* bench = new LuaBench();
    return *bench;
}

void loop(benchmark::State& state, const char* name) {
    LuaBench& bench = luaBench();
    for (auto _ : state) {
        if (!bench.run(name)) {
            state.SkipWithError("the Lua loop failed");
            break;
        }
    }
    // Two calls per round.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCallsPerLoop * 2);
}

void BM_BoundSetGetPosition(benchmark::State& state) { loop(state, "bound_loop"); }
void BM_BareLuaCFunction(benchmark::State& state) { loop(state, "bare_loop"); }

BENCHMARK(BM_BoundSetGetPosition);
BENCHMARK(BM_BareLuaCFunction);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("BM_BoundSetGetPosition", "BM_BareLuaCFunction");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
