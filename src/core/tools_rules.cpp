// Rule scripts of class_tools: short Lua texts of the downloaded
// configuration that set one global, the key, which the hall reads back.
//
// Rules run in the Lua state of the current script engine, so they can call
// the script API and read what the hall's scripts left in the globals. They
// come from the network, though, so each runs with a sandbox table as its
// environment rather than the globals table itself:
//   - the rule's global writes land in the sandbox's store, which lives as
//     long as the Lua state, so a key set by one evaluation is still there
//     for the next (and a key a rule does not assign reads what it held
//     before);
//   - a name the rules set to nil reads nil from then on, as a global set to
//     nil would, instead of showing the state's global of the same name
//     ("key=nil" before an empty rule gives the fallback, not what a game
//     script left in that global);
//   - reads that the store cannot answer go to the state's globals, except
//     for the names in kHiddenGlobals; "os" reads a table with only time,
//     date and clock, and "_G" reads the sandbox;
//   - only Lua text compiles: a precompiled chunk (it starts with "\27") is
//     refused, so a rule cannot hand the VM crafted bytecode.
// Every entry into Lua is a protected call, and the stack is restored to its
// height at entry whatever happens.
#include "core/class_tools.h"
#include "core/tools_json.h"

#include <json/value.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>

#include "engine/lua_engine.h"
#include "engine/script_engine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Its address is the registry key of the sandbox table of a state.
char g_sandbox_registry_key = 0;

// Globals a rule cannot read: files, modules, code loading, the debug and
// JIT libraries, environment swapping and the database.
const char* const kHiddenGlobals[] = {
    "io",       "package",  "require", "module",  "load",    "loadstring", "dofile",
    "loadfile", "debug",    "jit",     "setfenv", "getfenv", "execute_sql", "ffi",
};
// The part of "os" a rule may use.
const char* const kSafeOsFunctions[] = {"time", "date", "clock"};

// Lua stack slots a rule evaluation needs for itself.
constexpr int kStackSlots = 16;

bool is_hidden(const char* name) {
    for (const char* hidden : kHiddenGlobals) {
        if (std::strcmp(name, hidden) == 0) return true;
    }
    return false;
}

// The sandbox itself stays empty, so that every global write of a rule
// reaches sandbox_newindex, also one that sets a name to nil.
// Upvalues of both: 1 the store of the rules' globals, 2 the names the rules
// set to nil, 3 (__index only) the reduced os table.
constexpr int kStoreUpvalue = 1;
constexpr int kClearedUpvalue = 2;
constexpr int kOsUpvalue = 3;

// __newindex of the sandbox: writes into the store and remembers nil writes.
int sandbox_newindex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, lua_upvalueindex(kStoreUpvalue));
    lua_pushvalue(L, 2);
    if (lua_isnil(L, 3)) {
        lua_pushboolean(L, 1);
    } else {
        lua_pushnil(L);
    }
    lua_rawset(L, lua_upvalueindex(kClearedUpvalue));
    return 0;
}

// __index of the sandbox: the store, then nil for names set to nil, then
// the state's globals that a rule may see.
int sandbox_index(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(kStoreUpvalue));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(kClearedUpvalue));
    const bool cleared = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (cleared) {
        lua_pushnil(L);
        return 1;
    }
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* name = lua_tostring(L, 2);
        if (is_hidden(name)) {
            lua_pushnil(L);
            return 1;
        }
        if (std::strcmp(name, "os") == 0) {
            lua_pushvalue(L, lua_upvalueindex(kOsUpvalue));
            return 1;
        }
        if (std::strcmp(name, "_G") == 0) {
            lua_pushvalue(L, 1);
            return 1;
        }
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, LUA_GLOBALSINDEX);
    return 1;
}

// Pushes the sandbox of the state, making it at first use.
void push_sandbox(lua_State* L) {
    lua_pushlightuserdata(L, &g_sandbox_registry_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);

    lua_newtable(L);  // sandbox
    lua_newtable(L);  // its metatable
    const int metatable = lua_gettop(L);
    lua_newtable(L);  // store
    lua_newtable(L);  // names set to nil
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, sandbox_newindex, 2);
    lua_setfield(L, metatable, "__newindex");
    lua_newtable(L);  // reduced os
    lua_getfield(L, LUA_GLOBALSINDEX, "os");
    if (lua_istable(L, -1)) {
        for (const char* name : kSafeOsFunctions) {
            lua_getfield(L, -1, name);
            lua_setfield(L, -3, name);
        }
    }
    lua_pop(L, 1);
    lua_pushcclosure(L, sandbox_index, 3);
    lua_setfield(L, metatable, "__index");
    // getmetatable gives false and setmetatable refuses: a rule cannot
    // reach or replace the __index function.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);

    lua_pushlightuserdata(L, &g_sandbox_registry_key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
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

// Compiles text as Lua text and runs it with the sandbox at stack index
// sandbox as its environment. Compile and run-time errors are dropped.
void run_in_sandbox(lua_State* L, int sandbox, const std::string& text, const char* name) {
    if (luaL_loadbufferx(L, text.data(), text.size(), name, "t") != 0) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, sandbox);
    lua_setfenv(L, -2);
    if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
}

// Pushes the value the key reads in the sandbox (its own, else the globals').
void push_key(lua_State* L, int sandbox, const std::string& key) {
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, sandbox);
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

// The leading decimal integer of a text as the C library's ascii-to-integer
// reads it (blanks skipped, optional sign, digits up to the first other
// character, 0 without digits), clamped to the int range instead of
// overflowing.
int leading_int(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Runs "key=fallback" and then the rule; the key's text, when it has one.
bool evaluate_with_fallback(const std::string& rule, const std::string& key, const std::string& fallback,
                            std::string& out) {
    lua_State* L = rule_state();
    if (L == nullptr || !lua_checkstack(L, kStackSlots)) return false;
    stack_guard guard(L);
    push_sandbox(L);
    const int sandbox = lua_gettop(L);
    const std::string chunk = class_tools::string_replace_key(
        class_tools::string_replace_key("{KEY}={VALUE}", "{KEY}", key), "{VALUE}", fallback);
    run_in_sandbox(L, sandbox, chunk, "=rule_default");
    run_in_sandbox(L, sandbox, rule, "=rule");
    push_key(L, sandbox, key);
    return key_text(L, out);
}

// Sets the string and number members of the JSON object values in the
// sandbox: texts first, then numbers, each in byte order of the names.
void set_inputs(lua_State* L, int sandbox, const std::string& values) {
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
    // Through the sandbox's __newindex, as the rule's own writes go.
    for (const auto& entry : texts) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        lua_pushlstring(L, entry.second.data(), entry.second.size());
        lua_settable(L, sandbox);
    }
    for (const auto& entry : numbers) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        lua_pushnumber(L, entry.second);
        lua_settable(L, sandbox);
    }
}

enum class read_as { truth, text };

// Sets the inputs, runs the rule and reads the key. For truth, out is "1"
// when the key holds a true value; for text, the key's text.
bool evaluate_with_values(const std::string& rule, const std::string& key, const std::string& values, read_as mode,
                          std::string& out) {
    lua_State* L = rule_state();
    if (L == nullptr || !lua_checkstack(L, kStackSlots)) return false;
    stack_guard guard(L);
    push_sandbox(L);
    const int sandbox = lua_gettop(L);
    set_inputs(L, sandbox, values);
    run_in_sandbox(L, sandbox, rule, "=rule");
    push_key(L, sandbox, key);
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
