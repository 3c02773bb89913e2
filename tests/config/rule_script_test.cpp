// Rule scripts: the five evaluation forms, the key that keeps its value
// between evaluations, the balanced Lua stack after failures, the one Lua
// state that rules and scripts share, the narrowed state that keeps
// downloaded code away from files, processes, native code and bytecode,
// and the instruction budget that stops a rule that runs away.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "config_test_support.h"
#include "engine/lua_engine.h"
#include "engine/main_queue.h"
#include "engine/script_engine.h"

using config_test::config_fixture;

namespace {

lua_State* state() { return engine::LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

class rule_fixture : public config_fixture {
protected:
    void SetUp() override {
        config_fixture::SetUp();
        class_tools::reset_script_engine();
    }
    void TearDown() override {
        engine::ScriptEngineManager::getInstance()->removeScriptEngine();
        engine::MainQueue::instance().drain();
        config_fixture::TearDown();
    }
    // Runs Lua outside any rule, as a game script would.
    static void script(const std::string& code) { ASSERT_EQ(engine::LuaEngine::getInstance()->executeString(code.c_str()), 0); }
    static std::string script_global(const char* name) {
        lua_State* L = state();
        lua_getglobal(L, name);
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        std::string out = s != nullptr ? std::string(s, n) : "<none>";
        lua_pop(L, 1);
        return out;
    }
    static int global_type(const char* name) {
        lua_State* L = state();
        lua_getglobal(L, name);
        const int type = lua_type(L, -1);
        lua_pop(L, 1);
        return type;
    }
};

}  // namespace

TEST_F(rule_fixture, FallbackFormsGiveTheKeyOrTheFallback) {
    struct text_case {
        const char* rule;
        const char* key;
        const char* fallback;
        const char* result;
    };
    const text_case texts[] = {
        {"topup=50", "topup", "30", "50"},
        {"", "topup", "30", "30"},
        {"", "topup", "nil", "nil"},  // a nil fallback leaves no value: the fallback text itself
        {"topup = topup * 2", "topup", "30", "60"},
        {"topup = 'x' .. topup", "topup", "\"a\"", "xa"},
        {"topup = {}", "topup", "30", "30"},
        {"topup = 1.5", "topup", "30", "1.5"},
    };
    for (const text_case& c : texts) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(class_tools::get_rule_value(c.rule, c.key, std::string(c.fallback)), c.result);
    }

    struct int_case {
        const char* rule;
        int fallback;
        int result;
    };
    const int_case ints[] = {
        {"min_grade=3", 0, 3},
        {"min_grade=\"abc\"", 0, 0},  // no leading digits
        {"min_grade={}", 5, 5},
        {"min_grade=\"  -12abc\"", 5, -12},
        {"min_grade=\"\"", 5, 5},
        {"min_grade=\"99999999999\"", 0, 2147483647},
        {"", 7, 7},
        {"min_grade = min_grade + 1", 7, 8},
    };
    for (const int_case& c : ints) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(class_tools::get_rule_value(c.rule, "min_grade", c.fallback), c.result);
    }
}

TEST_F(rule_fixture, ValueFormsSetTheInputsAndReadTheKey) {
    EXPECT_TRUE(class_tools::get_rule_value_bool("result = gold > 100000 and channel == \"x\"", "result",
                                                 "{\"gold\":120000,\"channel\":\"x\"}"));
    EXPECT_FALSE(class_tools::get_rule_value_bool("result = gold > 100000", "result", "{\"gold\":99}"));
    // 0 and "" are true in Lua.
    EXPECT_TRUE(class_tools::get_rule_value_bool("result = 0", "result", ""));
    EXPECT_TRUE(class_tools::get_rule_value_bool("result = ''", "result", ""));
    // Reals are truncated, booleans and nulls not set.
    EXPECT_EQ(class_tools::get_rule_value_int("v = r", "v", "{\"r\": -2.7}"), -2);
    EXPECT_EQ(class_tools::get_rule_value_string("v = tostring(flag)", "v", "{\"flag\": true}"), "nil");
    EXPECT_EQ(class_tools::get_rule_value_string("v = a .. b", "v", "{\"a\": \"x\", \"b\": 5, \"\": 1}"), "x5");

    EXPECT_EQ(class_tools::get_rule_value_int("v = 2.9", "v", ""), 2);
    EXPECT_EQ(class_tools::get_rule_value_int("v = true", "v", ""), -1);
    EXPECT_EQ(class_tools::get_rule_value_int("v = ''", "v", ""), -1);
    EXPECT_EQ(class_tools::get_rule_value_string("v = {}", "v", ""), "");
    EXPECT_EQ(class_tools::get_rule_value_string("v = 'caption'", "v", ""), "caption");

    // Values that are not JSON: the rule still runs, with no inputs.
    EXPECT_EQ(class_tools::get_rule_value_string("v = 'ran' .. tostring(gold2)", "v", "{not json"), "rannil");
}

// The key of the value forms is cleared before each rule: a rule that does
// not compile, raises before it sets the key or never sets it gives no
// answer, whatever an earlier rule or script left under that name.
TEST_F(rule_fixture, TheKeyIsClearedBeforeEachEvaluation) {
    struct row {
        const char* rule;
        bool result;
    };
    const row rows[] = {
        {"local unrelated = 1", false},
        {"result = = true", false},
        {"error('stop'); result = true", false},
        {"result = true; error('stop')", true},  // what was assigned before the error stays
        {"", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.rule);
        ASSERT_TRUE(class_tools::get_rule_value_bool("result = true", "result", ""));
        EXPECT_EQ(class_tools::get_rule_value_bool(r.rule, "result", "{\"gold\": 1}"), r.result);
        EXPECT_EQ(class_tools::get_rule_value_string("result = 'left'", "result", ""), "left");
        EXPECT_EQ(class_tools::get_rule_value_string(r.rule, "result", ""), "");
        ASSERT_EQ(class_tools::get_rule_value_int("result = 4", "result", ""), 4);
        EXPECT_EQ(class_tools::get_rule_value_int(r.rule, "result", ""), -1);
    }
    EXPECT_FALSE(class_tools::get_rule_value_bool("", "never_set", ""));

    // Globals the hall's scripts left in the state are readable; a rule's
    // own globals shadow them.
    script("hall_flag = 41");
    EXPECT_EQ(class_tools::get_rule_value_int("v = hall_flag + 1", "v", ""), 42);
    EXPECT_EQ(class_tools::get_rule_value_int("", "hall_flag", ""), -1) << "the key is cleared";

    // A fresh engine starts without the rule's globals.
    class_tools::reset_script_engine();
    EXPECT_FALSE(class_tools::get_rule_value_bool("", "guide_ok", ""));
}

TEST_F(rule_fixture, RulesAndScriptsShareTheGlobals) {
    // A rule's global is read by a later rule and by a script.
    EXPECT_EQ(class_tools::get_rule_value_int("shared_level = 7", "shared_level", ""), 7);
    EXPECT_EQ(class_tools::get_rule_value_int("v = shared_level * 2", "v", ""), 14);
    EXPECT_EQ(script_global("shared_level"), "7");
    script("from_rule = shared_level + 1");
    EXPECT_EQ(script_global("from_rule"), "8");

    // A script's global is read by a rule, and a rule that sets it changes
    // it for the script too.
    script("topup = 99; caption = 'game'");
    EXPECT_EQ(class_tools::get_rule_value("", "topup", std::string("nil")), "nil") << "the chunk key=fallback runs";
    EXPECT_EQ(script_global("topup"), "<none>");
    EXPECT_EQ(class_tools::get_rule_value_string("v = caption .. '!'", "v", ""), "game!");
    EXPECT_EQ(class_tools::get_rule_value("topup = nil", "topup", std::string("30")), "30");
    EXPECT_EQ(class_tools::get_rule_value_string("caption = nil", "caption", ""), "");
    EXPECT_EQ(script_global("caption"), "<none>");

    // Inputs of the value forms are globals as well.
    EXPECT_TRUE(class_tools::get_rule_value_bool("ok = gold > 10", "ok", "{\"gold\": 20}"));
    EXPECT_EQ(script_global("gold"), "20");
}

TEST_F(rule_fixture, ThousandFailingEvaluationsLeaveTheStackAsItWas) {
    lua_State* L = state();
    lua_pushinteger(L, 77);  // something of the caller's on the stack
    const int top = lua_gettop(L);
    for (int i = 0; i < 1000; ++i) {
        class_tools::get_rule_value("x = = 1", "x", std::string("1"));
        class_tools::get_rule_value("error({})", "x", 1);
        class_tools::get_rule_value_bool("return 1, 2, 3", "x", "{\"a\": 1}");
        class_tools::get_rule_value_string("os.execute('true')", "x", "");
        class_tools::get_rule_value_int(std::string("\x1bLJ", 3), "x", "");
    }
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_tointeger(L, -1), 77);
    lua_pop(L, 1);
}

TEST_F(rule_fixture, RulesReachTheScriptApi) {
    EXPECT_EQ(class_tools::get_rule_value_string("v = string_md5('abc')", "v", ""), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(class_tools::get_rule_value_int("v = get_string_count('斗地主12')", "v", ""), 5);
    EXPECT_EQ(class_tools::get_rule_value_string("v = gbk_to_utf8(utf8_to_gbk('金币'))", "v", ""), "金币");
    EXPECT_EQ(class_tools::get_rule_value_string("v = string_replace_key_with_integer('{ID}场', '{ID}', 7)", "v", ""),
              "7场");
    EXPECT_EQ(class_tools::get_rule_value_string("v = file_md5('/no/such/file')", "v", ""), "null");
    EXPECT_EQ(class_tools::get_rule_value_string("v = os.date('%Y', os.time{year=2024, month=6, day=1})", "v", ""),
              "2024");
    EXPECT_TRUE(class_tools::get_rule_value_bool("v = type(os.clock()) == 'number'", "v", ""));
    EXPECT_TRUE(class_tools::get_rule_value_bool("v = get_current_time():find('\"millisecond\"') ~= nil", "v", ""));
    EXPECT_TRUE(class_tools::get_rule_value_bool("v = math.max(1, 2) == 2 and string.len('ab') == 2", "v", ""));
}

// The state itself is narrowed, so rules and the hall's scripts alike are
// refused every way out: each escape below stops the code at that point (the
// value assigned before it is kept) and nothing happens.
TEST_F(rule_fixture, NeitherRulesNorScriptsReachFilesProcessesNativeCodeOrBytecode) {
    const std::string marker = folder() + "reached";
    const std::string quoted_marker = "'" + marker + "'";
    const std::string escapes[] = {
        "os.execute('touch " + marker + "')",
        "io.open(" + quoted_marker + ", 'w'):write('x')",
        "require('io').open(" + quoted_marker + ", 'w')",
        "package.loaded.io.open(" + quoted_marker + ", 'w')",
        "load('os.execute(\"touch " + marker + "\")')()",
        "dofile(" + quoted_marker + ")",
        "assert(loadfile('/etc/hostname'))",
        "_G.io.open(" + quoted_marker + ", 'w')",
        "getfenv(0).io.open(" + quoted_marker + ", 'w')",
        "rawget(_G, 'io').open(" + quoted_marker + ", 'w')",
        "debug.getregistry()",
        "setmetatable(_G, nil); io.open(" + quoted_marker + ", 'w')",
        "os.remove(" + quoted_marker + ")",
        "os.getenv('HOME').x()",
        "jit.off()",
        "require('ffi')",
        "require('jit.util')",
        "package.loadlib('libc.so.6', 'system')()",
        "assert(load(string.dump(function() end)))",
        "assert(loadstring(string.dump(function() end)))",
        "local parts = {string.dump(function() end)}; assert(load(function() return table.remove(parts) end))",
    };
    for (const std::string& code : escapes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(class_tools::get_rule_value_int("escape = 1; " + code + "; escape = 2", "escape", ""), 1);
        script("escape = 0");
        EXPECT_NE(engine::LuaEngine::getInstance()->executeString(("escape = 1; " + code + "; escape = 2").c_str()),
                  0);
        EXPECT_EQ(script_global("escape"), "1");
        EXPECT_FALSE(std::filesystem::exists(marker));
    }

    // A precompiled chunk given as the rule itself is refused before it runs.
    script("dumped = string.dump(function() precompiled = 'ran' end)");
    const std::string bytecode = script_global("dumped");
    ASSERT_EQ(bytecode.substr(0, 1), "\x1b");
    EXPECT_EQ(class_tools::get_rule_value(bytecode, "precompiled", std::string("'refused'")), "refused");
}

// What stays: text chunks load, script files below the search paths run,
// require finds Lua modules on the package path, os keeps time, date and
// clock, and a rule calls every registered function, the database
// statement included.
TEST_F(rule_fixture, TheNarrowedStateKeepsWhatScriptsNeed) {
    g()->open_database(db_path());
    const std::string scripts = folder() + "scripts/";
    std::filesystem::create_directories(scripts + "mods");
    std::ofstream(scripts + "helper.lua") << "helper_ran = (helper_ran or 0) + 1\nreturn 5";
    std::ofstream(scripts + "mods/shape.lua") << "return { side = 4 }";
    std::ofstream(scripts + "dumped.lua") << "\x1bLJ";
    engine::FileUtils::getInstance()->addSearchPath(scripts, true);
    script("package.path = '" + scripts + "?.lua;' .. package.path");

    EXPECT_EQ(class_tools::get_rule_value_int("v = assert(load('return 3'))()", "v", ""), 3);
    EXPECT_EQ(class_tools::get_rule_value_int("v = dofile('helper.lua')", "v", ""), 5);
    EXPECT_EQ(class_tools::get_rule_value_int("v = assert(loadfile('helper.lua'))()", "v", ""), 5);
    EXPECT_EQ(script_global("helper_ran"), "2");
    EXPECT_EQ(class_tools::get_rule_value_int("v = require('mods.shape').side", "v", ""), 4);
    EXPECT_EQ(class_tools::get_rule_value_string("v = tostring(loadfile('dumped.lua'))", "v", ""), "nil");
    EXPECT_EQ(class_tools::get_rule_value_string("v = os.date('%Y', os.time{year=2024, month=6, day=1})", "v", ""),
              "2024");
    EXPECT_EQ(class_tools::get_rule_value_int("v = bit.band(12, 10) + #table.concat({'a','b'})", "v", ""), 10);
    EXPECT_EQ(class_tools::get_rule_value_int("v = coroutine.wrap(function() coroutine.yield(9) end)()", "v", ""), 9);

    class_tools::get_rule_value_int("execute_sql('CREATE TABLE from_rule (a)')", "x", "");
    // The statement runs on the scripts' own database beside the hall's.
    const std::string script_db = db_path().substr(0, db_path().rfind('/') + 1) + "script_data.db";
    const std::vector<std::string> tables =
        services_test::query_column(script_db, "SELECT name FROM sqlite_master WHERE type='table'");
    EXPECT_NE(std::find(tables.begin(), tables.end(), "from_rule"), tables.end());
    engine::FileUtils::getInstance()->removeSearchPath(scripts);
}

// A rule that runs away is stopped on its instruction budget and fails like
// a rule with an error; the next rule runs normally and the budget is gone.
TEST_F(rule_fixture, ARuleThatRunsAwayIsStopped) {
    EXPECT_EQ(class_tools::get_rule_value_int("spin = 1; while true do end", "spin", ""), 1);
    EXPECT_EQ(class_tools::get_rule_value("spin = 2; local i = 0; repeat i = i + 1 until false", "spin",
                                          std::string("0")),
              "2");
    EXPECT_FALSE(class_tools::get_rule_value_bool("local function f() return f() end; done = true; f()", "never", ""));
    EXPECT_EQ(class_tools::get_rule_value_int("local s = 0; for i = 1, 1000 do s = s + i end; spin = s", "spin", ""),
              500500);
    // Scripts outside rules carry no budget.
    script("count = 0; for i = 1, 30000000 do count = count + 1 end");
    EXPECT_EQ(script_global("count"), "30000000");
}
