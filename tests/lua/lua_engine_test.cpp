// The Lua engine: scripts found through the search paths, globals called by
// name with pushed arguments, failures that leave the stack as it was, fresh
// states after a reset, function references and the generated value-type
// bindings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/lua_engine.h"
#include "engine/main_queue.h"
#include "engine/script_engine.h"
#include "kit/log_capture.h"

namespace {

using engine::LuaEngine;
using engine::LuaStack;
using engine::ScriptEngineManager;

using LogCapture = testkit::log_capture;

// engine_, stack_ and L_ always describe one and the same engine. They are borrowed pointers that
// the fixture never deletes, and they have to be replaced together, because a state taken from one
// engine says nothing about another.
class LuaEngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // The engine goes first, then the script folder if a test made one. Taking the folder off the
    // search paths keeps a later test from finding this test's main.lua.
    void TearDown() override {
        ScriptEngineManager::getInstance()->removeScriptEngine();
        if (!scriptDir_.empty()) {
            engine::FileUtils::getInstance()->removeSearchPath(scriptDir_);
            engine::FileUtils::getInstance()->removeDirectory(scriptDir_);
        }
    }

    // Replaces the current engine by a fresh default Lua engine.
    void reset() {
        // The old engine has to be removed before getInstance() is called, so that the instance it
        // returns is a new one with an empty state.
        auto* manager = ScriptEngineManager::getInstance();
        manager->removeScriptEngine();
        engine_ = LuaEngine::getInstance();
        // A fatal assertion leaves only this helper. A test that calls reset() itself would go on
        // with the pointers it had before.
        ASSERT_NE(engine_, nullptr);
        manager->setScriptEngine(engine_);
        stack_ = engine_->getLuaStack();
        L_ = stack_->getLuaState();
    }

    // A folder of scripts added to the file search paths.
    void writeScript(const std::string& name, const std::string& code) {
        // The folder is made by the first call and shared by the later ones, so a test can write
        // several scripts that see each other. mkdtemp writes the final name into its argument,
        // which is why the pattern is a local array and not a string literal.
        if (scriptDir_.empty()) {
            char pattern[] = "/tmp/lua_engine_test_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            // The slash is part of the stored path, because file names are appended to it directly
            // below.
            scriptDir_ = std::string(pattern) + "/";
            engine::FileUtils::getInstance()->addSearchPath(scriptDir_);
        }
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before the test runs it.
        std::ofstream(scriptDir_ + name) << code;
    }

    // Reads a global as text and leaves the stack as it found it. Numbers are converted, so 42
    // reads as "42", while nil, booleans and tables have no text form and read as "<nil>". A
    // boolean therefore has to be read with lua_toboolean instead.
    std::string globalString(const char* name) {
        lua_getglobal(L_, name);
        const char* s = lua_tostring(L_, -1);
        // The text is copied before the pop, since Lua may collect the string once it is off the
        // stack.
        std::string value = s ? s : "<nil>";
        lua_pop(L_, 1);
        return value;
    }

    LuaEngine* engine_ = nullptr;
    LuaStack* stack_ = nullptr;
    lua_State* L_ = nullptr;
    // Empty until writeScript() makes the folder, and TearDown relies on that to know whether
    // there is anything to remove.
    std::string scriptDir_;
};

TEST_F(LuaEngineTest, ScriptFoundThroughSearchPathsRunsAndRequiresModules) {
    writeScript("helper.lua", "local M = {} function M.twice(x) return 2 * x end return M\n");
    writeScript("main.lua",
                "greeting = '你好, 世界'\n"
                "function add(a, b) return a + b end\n");
    // A state made after the folder became a search path finds modules there.
    reset();

    EXPECT_EQ(engine_->executeScriptFile("main.lua"), 0);
    EXPECT_EQ(globalString("greeting"), "你好, 世界");
    // The module returns 2 * 21, so the answer is 42 only if require found helper.lua in the
    // script folder.
    EXPECT_EQ(engine_->executeString("local h = require 'helper' answer = h.twice(21)"), 0);
    EXPECT_EQ(globalString("answer"), "42");
    EXPECT_EQ(lua_gettop(L_), 0);

    // The capture starts just before the missing script is asked for. The failure must return -1
    // and also name the file in the log.
    LogCapture log;
    EXPECT_EQ(engine_->executeScriptFile("no_such_script.lua"), -1);
    EXPECT_TRUE(log.contains("no_such_script.lua"));
}

TEST_F(LuaEngineTest, AddedSearchPathGoesFirstInPackagePath) {
    // The folder need not exist, since only the text of package.path is examined.
    stack_->addSearchPath("/opt/game/7001");
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "path");
    // The path is copied into a std::string before both the path and the package table are popped.
    std::string path = lua_tostring(L_, -1);
    lua_pop(L_, 2);
    // rfind with position 0 can match only at the very start, so this is a prefix test: the added
    // folder must come before the default entries.
    EXPECT_EQ(path.rfind("/opt/game/7001/?.lua;", 0), 0u) << path;
}

TEST_F(LuaEngineTest, GlobalCalledWithPushedArgumentsGivesItsResults) {
    // The four results have different types, so that one call shows how a number, a text, a
    // boolean and a type name come back.
    ASSERT_EQ(engine_->executeString("function describe(n, text, flag)\n"
                                     "  return n * 2, text .. '!', not flag, type(n)\n"
                                     "end"),
              0);
    stack_->pushInt(21);
    stack_->pushString("牌局");
    stack_->pushBoolean(false);
    std::vector<std::string> results;
    // LUA_MULTRET keeps however many results the function returns, and the callback learns their
    // number through count. It reads them while they are still on the stack.
    bool called = stack_->executeGlobalFunction("describe", 3, LUA_MULTRET, [&](lua_State* L, int count) {
        // Results are addressed from the top, so with count 4 the indices -4 to -1 give them in
        // the order they were returned. lua_tostring gives null for a boolean, which is recorded
        // as "bool".
        for (int i = -count; i < 0; ++i) results.push_back(lua_tostring(L, i) ? lua_tostring(L, i) : "bool");
        // Index -2 is the third of the four results, `not flag`, which is true because false was
        // pushed.
        EXPECT_TRUE(lua_toboolean(L, -2));
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(results, (std::vector<std::string>{"42", "牌局!", "bool", "number"}));
    // The callback pops nothing, so the empty stack shows that executeGlobalFunction removes the
    // results itself.
    EXPECT_EQ(lua_gettop(L_), 0);

    // A text ends at its first NUL byte unless its length is given.
    ASSERT_EQ(engine_->executeString("function len(s) return #s end"), 0);
    // The literal holds five bytes before its terminator. Without a length the text is cut to "ab"
    // and Lua counts 2; with the length 5 the NUL byte is passed on like any other.
    stack_->pushString("ab\0cd");
    EXPECT_EQ(stack_->executeGlobalFunction("len", 1), 2);
    stack_->pushString("ab\0cd", 5);
    EXPECT_EQ(stack_->executeGlobalFunction("len", 1), 5);
}

TEST_F(LuaEngineTest, IntegerAnswerOfACall) {
    // The integer answer truncates toward zero, so 7.9 gives 7 and -3.5 gives -3. Booleans become
    // 1 or 0, and a value out of range such as 1e300 stops at the largest int. Everything else is
    // 0, including the text '12', although Lua itself could convert it to a number.
    struct Case {
        const char* body;
        int expected;
    } cases[] = {
        {"return 7", 7},        {"return 7.9", 7},          {"return -3.5", -3},
        {"return true", 1},     {"return false", 0},        {"return '12'", 0},
        {"return nil", 0},      {"", 0},                    {"return 1e300", 2147483647},
    };
    for (const Case& c : cases) {
        // Each round defines `answer` anew in the same state, so a value left on the stack by one
        // case would show up in the gettop check.
        std::string code = std::string("function answer() ") + c.body + " end";
        ASSERT_EQ(engine_->executeString(code.c_str()), 0);
        EXPECT_EQ(engine_->executeGlobalFunction("answer"), c.expected) << c.body;
        EXPECT_EQ(lua_gettop(L_), 0) << c.body;
    }
}

TEST_F(LuaEngineTest, FailingCallsAreLoggedAndLeaveTheStackBalanced) {
    ASSERT_EQ(engine_->executeString("calls = 0\n"
                                     "function explode(a, b) calls = calls + 1 error('boom ' .. a) end\n"
                                     "function fine(a) return a + 1 end"),
              0);
    LogCapture log;
    lua_pushstring(L_, "caller's own value");  // stays below everything
    // The caller's value makes this 1 and not 0, so the checks below also notice a failing call
    // that removes too much.
    const int top = lua_gettop(L_);
    // Each failing call pushes two arguments, so even one slot left behind would pile up over the
    // loop. The assertion inside it stops at the first call that leaks.
    for (int i = 0; i < 1000; ++i) {
        stack_->pushInt(i);
        stack_->pushString("x");
        EXPECT_EQ(engine_->executeGlobalFunction("explode", 2), 0);
        ASSERT_EQ(lua_gettop(L_), top) << "after failing call " << i;
    }
    // A global the script does not define: skipped, its arguments dropped.
    stack_->pushInt(1);
    stack_->pushInt(2);
    // A missing global gives 0, just like a failing function or one that returns 0. The return
    // value alone can't tell these apart; the log or lastError() can. A chunk run by executeString
    // reports failure as -1 instead.
    EXPECT_EQ(engine_->executeGlobalFunction("not_defined_anywhere", 2), 0);
    EXPECT_EQ(lua_gettop(L_), top);
    // Code that does not compile, and code that raises.
    EXPECT_EQ(engine_->executeString("this is not lua"), -1);
    EXPECT_EQ(engine_->executeString("error('at load time')"), -1);
    EXPECT_EQ(lua_gettop(L_), top);

    // explode counts before it raises, so 1000 shows that every call reached the function body and
    // that none was cut off after earlier errors.
    EXPECT_EQ(globalString("calls"), "1000");
    stack_->pushInt(41);
    EXPECT_EQ(engine_->executeGlobalFunction("fine", 1), 42);
    EXPECT_EQ(lua_gettop(L_), top);
    EXPECT_STREQ(lua_tostring(L_, -1), "caller's own value");

    EXPECT_TRUE(log.contains("boom 999"));
    EXPECT_TRUE(log.contains("stack traceback"));
    EXPECT_TRUE(log.contains("not_defined_anywhere"));
    // The successful call of `fine` came after this error, so the message is still found only
    // because a success leaves the last error in place.
    EXPECT_NE(stack_->lastError().find("at load time"), std::string::npos);
}

TEST_F(LuaEngineTest, FreshEngineAfterResetHoldsNoOldGlobalsOrHandlers) {
    ASSERT_EQ(engine_->executeString("leftover = 1 function init() return 5 end"), 0);
    ASSERT_EQ(engine_->executeString("probe = function() return 77 end"), 0);
    lua_getglobal(L_, "probe");
    // refFunction reads the function at the given index and leaves it on the stack, so the caller
    // pops it. The handle is a plain number and outlives the state it came from.
    int oldHandler = stack_->refFunction(-1);
    lua_pop(L_, 1);
    ASSERT_NE(oldHandler, 0);

    reset();
    EXPECT_EQ(engine_, ScriptEngineManager::getInstance()->getScriptEngine());
    EXPECT_EQ(globalString("leftover"), "<nil>");
    EXPECT_EQ(engine_->executeGlobalFunction("init"), 0);

    // The new state's own references never take an old handle's number, so
    // the old handle calls nothing here.
    ASSERT_EQ(engine_->executeString("other = function() return 99 end"), 0);
    // The handle above was the first one this test took from the old state, so numbering that
    // started over with each state would be likely to repeat it within the first few references.
    for (int i = 0; i < 3; ++i) {
        lua_getglobal(L_, "other");
        EXPECT_NE(stack_->refFunction(-1), oldHandler);
        lua_pop(L_, 1);
    }
    // The argument is pushed for a call that can't happen. The empty stack afterwards shows that
    // it is dropped along with the unknown handle.
    stack_->pushInt(1);
    EXPECT_EQ(stack_->executeFunctionByHandler(oldHandler, 1), 0);
    EXPECT_EQ(lua_gettop(L_), 0);
}

TEST_F(LuaEngineTest, FunctionReferenceIsCalledWithArgumentsAndRemoved) {
    ASSERT_EQ(engine_->executeString("got = ''\n"
                                     "handler = function(code, text) got = got .. code .. ':' .. text .. ';' return code end"),
              0);
    lua_getglobal(L_, "handler");
    int handler = stack_->refFunction(-1);
    lua_pop(L_, 1);
    ASSERT_NE(handler, 0);
    // With the global cleared and a full collection run, the reference is all that keeps the
    // function alive. The calls below would fail if it did not.
    ASSERT_EQ(engine_->executeString("handler = nil collectgarbage()"), 0);

    stack_->pushInt(3);
    stack_->pushString("ok");
    // The function returns its code, so the 3 comes from the first pushed argument and confirms
    // the argument order together with the text "3:ok;".
    EXPECT_EQ(stack_->executeFunctionByHandler(handler, 2), 3);
    stack_->pushInt(4);
    stack_->pushString("again");
    EXPECT_EQ(stack_->executeFunctionByHandler(handler, 2), 4);
    EXPECT_EQ(globalString("got"), "3:ok;4:again;");

    // After the removal the handle calls nothing: the result is 0, `got` stays as it was and both
    // pushed arguments are dropped.
    engine_->removeScriptHandler(handler);
    stack_->pushInt(5);
    stack_->pushString("gone");
    EXPECT_EQ(stack_->executeFunctionByHandler(handler, 2), 0);
    EXPECT_EQ(globalString("got"), "3:ok;4:again;");
    EXPECT_EQ(lua_gettop(L_), 0);

    // Only functions are kept.
    lua_pushinteger(L_, 12);
    // 0 means that no reference was made. pushFunctionByHandler refuses that same number and
    // pushes nothing, as the empty stack at the end shows.
    EXPECT_EQ(stack_->refFunction(-1), 0);
    lua_pop(L_, 1);
    EXPECT_FALSE(stack_->pushFunctionByHandler(0));
    EXPECT_EQ(lua_gettop(L_), 0);
}

TEST_F(LuaEngineTest, GeneratedValueTypeBindingsWorkFromLua) {
    // Size(...) makes a value that Lua collects, while Size:new(...) makes one that the script
    // deletes itself. The delete has to follow the comparison that still reads `owned`.
    ASSERT_EQ(engine_->executeString(R"lua(
        local s = Size(10, 20)
        s.width = s.width + 5
        size_text = s.width .. 'x' .. s.height
        local owned = Size:new(1, 2)
        size_equal = Size(1, 2):equals(owned) and Size(1, 2) == Size(1, 2)
        owned:delete()
        local v = Vec2(3, 4)
        local w = v + Point(1, 1)
        vec_text = v:length() .. ',' .. w.x .. ',' .. w.y .. ',' .. (v * 2).y
        local c = Color3B(255, 128, 7)
        color_text = c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. Color3B.WHITE.g
        local r = Rect(0, 0, 10, 10)
        rect_text = tostring(r:containsPoint(Vec2(10, 10))) .. ',' .. r:getMidX() .. ',' .. r.size.height
    )lua"),
              0)
        << stack_->lastError();
    EXPECT_EQ(globalString("size_text"), "15x20");
    // Vec2(3, 4) has length 5, adding Point(1, 1) gives 4 and 5, and doubling it gives a y of 8.
    // Point and Vec2 values mix freely in the sum.
    EXPECT_EQ(globalString("vec_text"), "5,4,5,8");
    EXPECT_EQ(globalString("color_text"), "255,128,7,255");
    // The rectangle spans 0 to 10 on both axes, and containsPoint counts its far corner (10, 10)
    // as inside. The middle is 5 and the height 10.
    EXPECT_EQ(globalString("rect_text"), "true,5,10");
    // A boolean reads as "<nil>" through globalString, so this one is fetched by hand.
    lua_getglobal(L_, "size_equal");
    EXPECT_TRUE(lua_toboolean(L_, -1));
    lua_pop(L_, 1);

    // Wrong arguments raise the binding's error in the script.
    EXPECT_EQ(engine_->executeString("Vec2(1, 2):distance('far')"), -1);
    EXPECT_NE(stack_->lastError().find("distance"), std::string::npos) << stack_->lastError();
}

TEST_F(LuaEngineTest, PushedObjectTurnsNullWhenDestroyed) {
    ASSERT_EQ(engine_->executeString("function keep(o) kept = o return o.width end\n"
                                     "function read_kept() return kept.width end"),
              0);
    // The test owns this object and deletes it below; pushing it hands Lua a reference and not the
    // ownership. `keep` stores the value in a global so that it outlives the call.
    auto* size = new engine::Size(64, 32);
    stack_->pushObject(size, "Size");
    EXPECT_EQ(engine_->executeGlobalFunction("keep", 1), 64);
    EXPECT_EQ(engine_->executeGlobalFunction("read_kept"), 64);

    // The owner destroys it and says so; the script's value no longer reaches it.
    ScriptEngineManager::onObjectDestroyed(size);
    delete size;
    LogCapture log;
    EXPECT_EQ(engine_->executeGlobalFunction("read_kept"), 0);
    EXPECT_NE(stack_->lastError().find("invalid 'self'"), std::string::npos) << stack_->lastError();

    // Null objects and types no binding registered arrive as nil.
    ASSERT_EQ(engine_->executeString("function is_nil(o) return o == nil end"), 0);
    // Any address will do here, because the type name is what decides: no binding is registered
    // under it, so the script sees nil.
    int unknown = 0;
    stack_->pushObject(&unknown, "NoSuchType");
    EXPECT_EQ(engine_->executeGlobalFunction("is_nil", 1), 1);
    stack_->pushObject(nullptr, "Size");
    EXPECT_EQ(engine_->executeGlobalFunction("is_nil", 1), 1);
    EXPECT_EQ(lua_gettop(L_), 0);
}

// What a scene change started from a script does: the script engine is
// replaced while the script that asked for it is still running.
int resetEngineFromScript(lua_State*) {
    auto* manager = ScriptEngineManager::getInstance();
    manager->removeScriptEngine();
    manager->setScriptEngine(LuaEngine::getInstance());
    return 0;
}

TEST_F(LuaEngineTest, EngineResetDuringItsOwnCallIsDestroyedAfterTheCall) {
    // Anything left in the queue would be counted below, where exactly one pending entry is
    // expected: the destruction of the old engine.
    engine::MainQueue::instance().clear();
    lua_register(L_, "reset_engine", resetEngineFromScript);
    // The loop runs after the engine was replaced and allocates as the table grows, so it needs
    // the old state to be fully alive until the function returns.
    ASSERT_EQ(engine_->executeString("function leave(n)\n"
                                     "  reset_engine()\n"
                                     "  local t = {} for i = 1, n do t[i] = i end\n"
                                     "  after_reset = #t\n"
                                     "  return #t\n"
                                     "end"),
              0);
    LuaEngine* old = engine_;
    stack_->pushInt(500);
    // The old state finishes the call and gives its result.
    EXPECT_EQ(engine_->executeGlobalFunction("leave", 1), 500);
    // L_ is still the old state here. It may be read until the queue is drained, and not after.
    EXPECT_EQ(lua_gettop(L_), 0);
    EXPECT_EQ(globalString("after_reset"), "500");

    // The manager already holds a fresh engine; the old one goes at the drain.
    auto* current = static_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, old);
    EXPECT_EQ(LuaEngine::getInstance(), current);
    // The removal only queued the destruction, since the old engine was in the middle of a call.
    // drain() returns the number of entries it ran.
    EXPECT_EQ(engine::MainQueue::instance().pending(), 1u);
    EXPECT_EQ(engine::MainQueue::instance().drain(), 1u);

    // The fixture's pointers refer to the engine that was just destroyed, so they are moved to the
    // current one before anything reads a global again.
    engine_ = current;
    stack_ = current->getLuaStack();
    L_ = stack_->getLuaState();
    EXPECT_EQ(globalString("after_reset"), "<nil>");
}

}  // namespace

namespace {

// Precompiled chunks are refused from files and strings alike; the state
// keeps working afterwards.
TEST_F(LuaEngineTest, BytecodeChunksAreRefused) {
    // luaL_loadstring compiles the chunk without running it, so `marker` is still unset and can
    // show later whether the bytecode ran.
    ASSERT_EQ(luaL_loadstring(L_, "marker = 'ran'"), 0);
    std::string bytecode;
    // lua_dump may hand over the chunk in several pieces, so each is appended. Returning 0 tells
    // it to go on.
    lua_dump(L_, [](lua_State*, const void* p, size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
        return 0;
    }, &bytecode);
    lua_pop(L_, 1);
    ASSERT_FALSE(bytecode.empty());
    // The string is written with its full length, NUL bytes included, so the file holds the
    // complete chunk.
    writeScript("compiled.lua", bytecode);

    LogCapture log;
    EXPECT_EQ(engine_->executeScriptFile("compiled.lua"), -1);
    // Passed as a C string, the chunk ends at its first NUL byte, but it still begins with the
    // bytecode signature.
    EXPECT_EQ(engine_->executeString(bytecode.c_str()), -1);
    EXPECT_EQ(globalString("marker"), "<nil>");
    EXPECT_EQ(lua_gettop(L_), 0);
    EXPECT_EQ(engine_->executeString("marker = 'text'"), 0);
    EXPECT_EQ(globalString("marker"), "text");
}

// The stack whose C function `call_spin` calls back into Lua.
LuaStack* g_callbackStack = nullptr;

// A C function gets only the lua_State, so the stack to call back through comes from a global. The
// result of the inner call is ignored here, which leaves it to the engine to stop the outer script
// as well.
int callSpin(lua_State*) {
    g_callbackStack->executeGlobalFunction("spin", 0);
    return 0;
}

TEST_F(LuaEngineTest, EveryWayIntoLuaRunsOnTheBudgetAndTheMemoryCeiling) {
    // Set for this test only and cleared at the end, so that call_spin never reaches a stack from
    // another test.
    g_callbackStack = stack_;
    lua_register(L_, "call_spin", callSpin);
    ASSERT_EQ(engine_->executeString("function spin() while true do end end\n"
                                     "function outer() call_spin() after_inner = true end"),
              0);
    // `enter` makes the call and checks its result, and `reason` is the message that must then
    // appear in the log exactly once.
    struct Case {
        const char* name;
        std::function<void()> enter;
        const char* reason;
    };
    const Case cases[] = {
        {"a chunk", [&] { EXPECT_EQ(engine_->executeString("while true do end"), -1); }, LuaStack::kBudgetMessage},
        {"a global", [&] { EXPECT_EQ(engine_->executeGlobalFunction("spin", 0), 0); }, LuaStack::kBudgetMessage},
        {"the globals' __index",
         [&] {
             // Looking up a missing global runs this __index, so the endless loop starts before
             // any function is called. The metatable has to be removed again, or a later read of a
             // missing global such as after_inner would spin too.
             ASSERT_EQ(engine_->executeString("setmetatable(_G, {__index = function() while true do end end})"), 0);
             EXPECT_EQ(engine_->executeGlobalFunction("not_there", 0), 0);
             ASSERT_EQ(engine_->executeString("setmetatable(_G, nil)"), 0);
         },
         LuaStack::kBudgetMessage},
        {"a coroutine that catches the stop",
         [&] {
             // pcall catches the stop and the loop calls spin again, so a stop raised just once
             // would be swallowed. It has to keep coming back until the whole chunk ends with -1.
             EXPECT_EQ(engine_->executeString("coroutine.wrap(function() while true do pcall(spin) end end)()"), -1);
         },
         LuaStack::kBudgetMessage},
        {"a call nested in a call (one budget, one line)",
         [&] {
             // The inner call runs out of budget and the outer one must end with it: after_inner
             // stays unset, and the log holds one line and not one per level.
             EXPECT_EQ(engine_->executeGlobalFunction("outer", 0), 0);
             EXPECT_EQ(globalString("after_inner"), "<nil>");
         },
         LuaStack::kBudgetMessage},
        {"one huge string", [&] { EXPECT_EQ(engine_->executeString("huge = string.rep('x', 2 ^ 30)"), -1); },
         LuaStack::kMemoryMessage},
        {"a growing table",
         [&] {
             // Lua keeps a single copy of equal strings, so the index is appended to make each one
             // distinct. Without it the table would hold many references to one 64 KiB string and
             // grow far more slowly.
             EXPECT_EQ(engine_->executeString("local t = {} for i = 1, 1e9 do t[i] = string.rep('y', 65536) .. i end"),
                       -1);
         },
         LuaStack::kMemoryMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture per case starts the count at zero, so messages from earlier cases don't add
        // up.
        LogCapture log;
        c.enter();
        EXPECT_EQ(log.count(c.reason), 1) << log.joined();
        EXPECT_LE(stack_->memoryInUse(), LuaStack::kMemoryCeiling);
        // The next call has a budget of its own, and the host still pushes.
        lua_gc(L_, LUA_GCCOLLECT, 0);
        stack_->pushString(std::string(1 << 20, 'z').c_str());
        lua_pop(L_, 1);
        EXPECT_EQ(engine_->executeString("ok_after = 1"), 0);
        EXPECT_EQ(lua_gettop(L_), 0);
    }
    g_callbackStack = nullptr;
}

}  // namespace
