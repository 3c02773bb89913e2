// Rule scripts of class_tools: short Lua texts of the downloaded
// configuration that set one global, the key, which the hall reads back.
//
// Rules run in the one Lua state of the current script engine, in its
// globals: a rule can call every function of the script API, reads what the
// hall's scripts left there, and every global it sets stays for later rules
// and scripts. What downloaded code may reach is settled by the state itself
// (hall_script.h). On top of that:
//   - only Lua text compiles: a precompiled chunk (it starts with "\27") is
//     refused, so a rule cannot hand the VM crafted bytecode;
//   - one evaluation of a rule runs on an instruction budget (a count hook,
//     with the JIT off for the rule's code, since compiled traces do not
//     count): a rule that runs away is stopped and fails like a rule with a
//     run-time error.
// Every entry into Lua is a protected call, and the stack is restored to its
// height at entry whatever happens.
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/hall_number.h"

#include <json/value.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>

#include "engine/log.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
}

namespace {

// Lua stack slots a rule evaluation needs for itself.
constexpr int kStackSlots = 16;

// Virtual-machine instructions one rule may run (a few tens of
// milliseconds in the interpreter; real rules need a few hundred).
constexpr int kRuleInstructionBudget = 20000000;
constexpr const char kBudgetMessage[] = "rule stopped: instruction budget used up";

void budget_hook(lua_State* L, lua_Debug*) {
    luaL_error(L, kBudgetMessage);
}

// Installs the budget hook for one evaluation and puts back the hook that
// was there before (a debugger's, say) when it ends.
class budget_guard {
public:
    explicit budget_guard(lua_State* L)
        : L_(L), hook_(lua_gethook(L)), mask_(lua_gethookmask(L)), count_(lua_gethookcount(L)) {
        lua_sethook(L_, budget_hook, LUA_MASKCOUNT, kRuleInstructionBudget);
    }
    ~budget_guard() { lua_sethook(L_, hook_, mask_, count_); }
    budget_guard(const budget_guard&) = delete;
    budget_guard& operator=(const budget_guard&) = delete;

private:
    lua_State* L_;
    lua_Hook hook_;
    int mask_;
    int count_;
};

// Reads (one argument: the name) or writes (two: name, value) a global
// inside a protected call, so a metatable that a script put on the globals
// cannot raise an error outside one.
int read_global(lua_State* L) {
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

int write_global(lua_State* L) {
    lua_settable(L, LUA_GLOBALSINDEX);
    return 0;
}

// Restores the stack height of the evaluation on every way out.
class stack_guard {
public:
    explicit stack_guard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~stack_guard() { lua_settop(L_, top_); }
    stack_guard(const stack_guard&) = delete;
    stack_guard& operator=(const stack_guard&) = delete;

private:
    lua_State* L_;
    int top_;
};

// The state rules run in: the current script engine's, set up when there is
// none yet.
lua_State* rule_state() {
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    auto* lua = dynamic_cast<engine::LuaEngine*>(manager->getScriptEngine());
    if (lua == nullptr) {
        class_tools::reset_script_engine();
        lua = dynamic_cast<engine::LuaEngine*>(manager->getScriptEngine());
    }
    if (lua == nullptr || lua->getLuaStack() == nullptr) return nullptr;
    return lua->getLuaStack()->getLuaState();
}

// Compiles text as Lua text and runs it in the globals on the instruction
// budget. Compile and run-time errors are dropped (a stopped rule is logged);
// false after one.
bool run_rule_text(lua_State* L, const std::string& text, const char* name) {
    if (luaL_loadbufferx(L, text.data(), text.size(), name, "t") != 0) {
        lua_pop(L, 1);
        return false;
    }
    // The interpreter counts instructions; compiled traces would not.
    luaJIT_setmode(L, -1, LUAJIT_MODE_ALLFUNC | LUAJIT_MODE_OFF);
    int status = 0;
    {
        budget_guard budget(L);
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        if (message != nullptr && std::strstr(message, kBudgetMessage) != nullptr) {
            engine::logWithPrefix("%s", kBudgetMessage);
        }
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Pushes the value of the global key (nil when reading it failed).
void push_key(lua_State* L, const std::string& key) {
    lua_pushcfunction(L, read_global);
    lua_pushlstring(L, key.data(), key.size());
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Sets the global name to the value on top of the stack (which it pops).
void set_global(lua_State* L, const std::string& name) {
    lua_pushcfunction(L, write_global);
    lua_insert(L, -2);
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
}

// Lua's text conversion of the value on top: strings as they are, numbers in
// Lua's number format; false for every other type.
bool key_text(lua_State* L, std::string& out) {
    const int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (text == nullptr) return false;
    out.assign(text, length);
    return true;
}

int leading_int(const std::string& text) { return hall_number::leading_int32(text); }

// Runs "key=fallback" and then the rule; the key's text, when it has one.
bool evaluate_with_fallback(const std::string& rule, const std::string& key, const std::string& fallback,
                            std::string& out) {
    lua_State* L = rule_state();
    if (L == nullptr || !lua_checkstack(L, kStackSlots)) return false;
    stack_guard guard(L);
    const std::string chunk = class_tools::string_replace_key(
        class_tools::string_replace_key("{KEY}={VALUE}", "{KEY}", key), "{VALUE}", fallback);
    run_rule_text(L, chunk, "=rule_default");
    run_rule_text(L, rule, "=rule");
    push_key(L, key);
    return key_text(L, out);
}

// Sets the string and number members of the JSON object values as globals:
// texts first, then numbers, each in byte order of the names.
void set_inputs(lua_State* L, const std::string& values) {
    if (values.empty()) return;
    Json::Value root;
    if (!parse_json_text(values, root) || !root.isObject()) return;
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string name = it.name();
        if (name.empty()) continue;
        const Json::Value& v = *it;
        if (v.isString()) {
            texts[name] = v.asString();
        } else if (v.isInt64()) {
            numbers[name] = static_cast<double>(v.asInt64());
        } else if (v.isUInt64()) {
            numbers[name] = static_cast<double>(v.asUInt64());
        } else if (v.isDouble()) {
            numbers[name] = std::trunc(v.asDouble());
        }
    }
    for (const auto& entry : texts) {
        lua_pushlstring(L, entry.second.data(), entry.second.size());
        set_global(L, entry.first);
    }
    for (const auto& entry : numbers) {
        lua_pushnumber(L, entry.second);
        set_global(L, entry.first);
    }
}

enum class read_as { truth, text };

// Clears the key, sets the inputs, runs the rule and reads the key. For truth, out is "1"
// when the key holds a true value; for text, the key's text.
bool evaluate_with_values(const std::string& rule, const std::string& key, const std::string& values, read_as mode,
                          std::string& out) {
    lua_State* L = rule_state();
    if (L == nullptr || !lua_checkstack(L, kStackSlots)) return false;
    stack_guard guard(L);
    // The key is cleared first: a rule that does not compile, raises before
    // it sets the key or never sets it gives no answer, rather than one an
    // earlier rule or script left in the shared globals.
    lua_pushnil(L);
    set_global(L, key);
    set_inputs(L, values);
    run_rule_text(L, rule, "=rule");
    push_key(L, key);
    if (mode == read_as::truth) return lua_toboolean(L, -1) != 0;
    return key_text(L, out);
}

}  // namespace

std::string class_tools::get_rule_value(std::string rule, std::string key, std::string fallback) {
    try {
        std::string out;
        if (evaluate_with_fallback(rule, key, fallback, out)) return out;
    } catch (const std::exception&) {
    }
    return fallback;
}

int class_tools::get_rule_value(std::string rule, std::string key, int fallback) {
    try {
        std::string out;
        if (evaluate_with_fallback(rule, key, std::to_string(fallback), out) && !out.empty()) return leading_int(out);
    } catch (const std::exception&) {
    }
    return fallback;
}

bool class_tools::get_rule_value_bool(std::string rule, std::string key, std::string values) {
    try {
        std::string unused;
        return evaluate_with_values(rule, key, values, read_as::truth, unused);
    } catch (const std::exception&) {
        return false;
    }
}

bool class_tools::get_rule_condition(std::string rule, std::string values) {
    static const std::string kKey = "result";
    try {
        lua_State* L = rule_state();
        if (L == nullptr || !lua_checkstack(L, kStackSlots)) return false;
        stack_guard guard(L);
        lua_pushnil(L);
        set_global(L, kKey);
        set_inputs(L, values);
        if (!run_rule_text(L, rule, "=rule")) return false;
        push_key(L, kKey);
        return lua_toboolean(L, -1) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string class_tools::get_rule_value_string(std::string rule, std::string key, std::string values) {
    try {
        std::string out;
        if (evaluate_with_values(rule, key, values, read_as::text, out)) return out;
    } catch (const std::exception&) {
    }
    return std::string();
}

int class_tools::get_rule_value_int(std::string rule, std::string key, std::string values) {
    try {
        std::string out;
        if (evaluate_with_values(rule, key, values, read_as::text, out) && !out.empty()) return leading_int(out);
    } catch (const std::exception&) {
    }
    return -1;
}
