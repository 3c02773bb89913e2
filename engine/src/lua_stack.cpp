#include "engine/lua_stack.h"

#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <tolua++.h>

extern "C" {
#include <luajit.h>
}

#include "engine/file_utils.h"
#include "engine/log.h"
#include "lua_bind_support.h"
#include "lua_bindings.h"

namespace engine {

namespace {

// Registry key of the table that holds the referenced functions.
constexpr const char* kFunctionRefsKey = "engine.function_refs";
// tolua++ keeps the Lua value of each pushed pointer in a "tolua_ubox" table
// (in the class family's metatable, or in the registry).
constexpr const char* kToluaUbox = "tolua_ubox";

// Handles of referenced functions: one counter for the process, so a handle
// is never given twice, not even by two different states.
int g_nextFunctionRef = 1;

// Error handler of every protected call: the message with a traceback.
int traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (message == nullptr) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}

// Reads a global by name inside a protected call, so a metatable on the
// globals table that raises an error cannot escape.
int getGlobalProtected(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    return 1;
}

int atPanic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    log("[LUA PANIC] %s", message != nullptr ? message : "(no message)");
    std::abort();
}

struct OpenArgs {
    const std::string* modulePath;  // prepended to package.path
};

// Everything that sets a new state up, run through lua_cpcall so that a
// failure while opening is an error code, not an unprotected Lua error.
int openState(lua_State* L) {
    auto* args = static_cast<OpenArgs*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    tolua_open(L);
    lua::openFunctionRefs(L);
    tolua_engine_geometry_open(L);
    lua::openEngineBindings(L);

    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "path");
        const char* old = lua_tostring(L, -1);
        lua_pushfstring(L, "%s%s", args->modulePath->c_str(), old != nullptr ? old : "");
        lua_setfield(L, -3, "path");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 0;
}

int clampToInt(lua_Number n) {
    if (std::isnan(n)) return 0;
    if (n >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
    if (n <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
    return static_cast<int>(n);
}

// The first result as the integer answer of a call.
int firstResultAsInt(lua_State* L, int count) {
    if (count < 1) return 0;
    int index = -count;
    if (lua_type(L, index) == LUA_TNUMBER) return clampToInt(lua_tonumber(L, index));
    if (lua_isboolean(L, index)) return lua_toboolean(L, index) ? 1 : 0;
    return 0;
}

// Sets the stack back to `top` when it goes out of scope, whatever happens in
// between (a reader that throws included).
class StackRestore {
public:
    StackRestore(lua_State* L, int top) : L_(L), top_(top) {}
    ~StackRestore() { lua_settop(L_, top_); }
    StackRestore(const StackRestore&) = delete;
    StackRestore& operator=(const StackRestore&) = delete;

private:
    lua_State* L_;
    int top_;
};

}  // namespace

// --- function references ------------------------------------------------------

namespace lua {

void openFunctionRefs(lua_State* L) {
    lua_pushstring(L, kFunctionRefsKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

namespace {
// Pushes the reference table; false (nothing pushed) when it is missing.
bool pushRefTable(lua_State* L) {
    lua_pushstring(L, kFunctionRefsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}
}  // namespace

int refFunction(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return 0;
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    if (!pushRefTable(L)) {
        openFunctionRefs(L);
        if (!pushRefTable(L)) return 0;
    }
    int ref = g_nextFunctionRef++;
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, ref);
    lua_pop(L, 1);
    return ref;
}

bool pushFunctionByRef(lua_State* L, int ref) {
    if (ref == 0 || !pushRefTable(L)) return false;
    lua_rawgeti(L, -1, ref);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    lua_remove(L, -2);
    return true;
}

void removeFunctionRef(lua_State* L, int ref) {
    if (ref == 0 || !pushRefTable(L)) return;
    lua_pushnil(L);
    lua_rawseti(L, -2, ref);
    lua_pop(L, 1);
}

}  // namespace lua

// --- the state ----------------------------------------------------------------

LuaStack* LuaStack::create() {
    auto* stack = new LuaStack();
    if (!stack->init()) {
        delete stack;
        return nullptr;
    }
    return stack;
}

LuaStack::~LuaStack() {
    lua::detachStack(this);
    if (state_ != nullptr) lua_close(state_);
}

// --- bounds -------------------------------------------------------------------

void* LuaStack::allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* account = static_cast<MemoryAccount*>(ud);
    const size_t old = ptr != nullptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        account->used -= old;
        return nullptr;
    }
    if (nsize > old) {
        const size_t limit = account->inCall ? kMemoryCeiling : kMemoryCeiling + kHostHeadroom;
        const size_t growth = nsize - old;
        if (account->used > limit || growth > limit - account->used) {
            account->refused = true;
            return nullptr;
        }
    }
    void* block = std::realloc(ptr, nsize);
    if (block == nullptr) return nullptr;
    account->used = account->used - old + nsize;
    return block;
}

void LuaStack::countHook(lua_State* L, lua_Debug*) {
    LuaStack* stack = lua::stackOf(L);
    if (stack != nullptr) stack->onCount(L);
}

void LuaStack::onCount(lua_State* L) {
    if (stopReason_ == nullptr) {
        instructionsLeft_ -= kHookInterval;
        if (instructionsLeft_ > 0) {
            if (ownAllocator_) return;
            // No allocator of ours: the collector's count stands in for it.
            const size_t used = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024;
            if (used <= kMemoryCeiling) return;
            stopReason_ = kMemoryMessage;
        } else {
            stopReason_ = kBudgetMessage;
        }
        // From now on every instruction of this call raises, so that a
        // script that catches the error cannot run on.
        lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, "%s", stopReason_);
}

LuaStack::CallScope::CallScope(LuaStack* stack) : stack_(stack) {
    if (stack_->callDepth_++ > 0) return;
    stack_->instructionsLeft_ = kInstructionBudget;
    stack_->stopReason_ = nullptr;
    stack_->stopLogged_ = false;
    stack_->memory_.inCall = true;
    stack_->memory_.refused = false;
    lua_sethook(stack_->state_, countHook, LUA_MASKCOUNT, kHookInterval);
}

LuaStack::CallScope::~CallScope() {
    if (--stack_->callDepth_ > 0) return;
    lua_sethook(stack_->state_, nullptr, 0, 0);
    stack_->memory_.inCall = false;
}

// --- files --------------------------------------------------------------------

void LuaStack::confineFiles(ScriptFileScope scope) {
    if (!scope.ownFolder.empty()) FileUtils::getInstance()->createDirectory(scope.ownFolder);
    fileScope_ = std::move(scope);
    if (!filesConfined_) {
        filesConfined_ = true;
        lua::confineFileFunctions(state_);
    }
}

void LuaStack::reportFileRefusal(const char* function, const std::string& name, const std::string& reason) {
    if (fileRefusals_ >= kLoggedFileRefusals) return;
    ++fileRefusals_;
    log("[LUA ERROR] %s('%s') refused: %s", function, name.c_str(), reason.c_str());
}

// --- the state ----------------------------------------------------------------

bool LuaStack::init() {
    state_ = lua_newstate(allocate, &memory_);
    ownAllocator_ = state_ != nullptr;
    if (state_ == nullptr) state_ = luaL_newstate();
    if (state_ == nullptr) {
        log("[LUA ERROR] cannot create a Lua state");
        return false;
    }
    lua_atpanic(state_, atPanic);
    lua::attachStack(state_, this);

    // Modules are looked for in every file search path, in their order.
    std::string modulePath;
    for (const std::string& path : FileUtils::getInstance()->getSearchPaths()) {
        modulePath += path;
        if (!path.empty() && path.back() != '/') modulePath += '/';
        modulePath += "?.lua;";
    }
    OpenArgs args{&modulePath};
    if (lua_cpcall(state_, openState, &args) != 0) {
        reportError("opening the Lua state");
        return false;
    }
    // The interpreter counts instructions for the budget; compiled traces
    // would not. (Opening the jit library switches the compiler on, so this
    // comes after it.)
    luaJIT_setmode(state_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_settop(state_, 0);
    return true;
}

void LuaStack::addSearchPath(const char* path) {
    if (path == nullptr) return;
    std::string entry = path;
    if (!entry.empty() && entry.back() != '/') entry += '/';
    entry += "?.lua;";
    int top = lua_gettop(state_);
    lua_getglobal(state_, "package");
    if (lua_istable(state_, -1)) {
        lua_getfield(state_, -1, "path");
        const char* old = lua_tostring(state_, -1);
        entry += old != nullptr ? old : "";
        lua_pop(state_, 1);
        lua_pushlstring(state_, entry.data(), entry.size());
        lua_setfield(state_, -2, "path");
    }
    lua_settop(state_, top);
}

void LuaStack::reportError(const char* what, int status) {
    const char* message = lua_tostring(state_, -1);
    lastError_ = message != nullptr ? message : "(error object is not a string)";
    // `status` is the result of a call (0 for a chunk that did not load).
    if (status != 0 && stopReason_ == nullptr && status == LUA_ERRMEM && memory_.refused) {
        stopReason_ = kMemoryMessage;
    }
    if (status != 0 && stopReason_ != nullptr) {
        // A stopped call fails at every level it went through; one line
        // says why.
        if (stopLogged_) return;
        stopLogged_ = true;
        if (lastError_.find(stopReason_) == std::string::npos) lastError_ = std::string(stopReason_) + ": " + lastError_;
    }
    log("[LUA ERROR] %s: %s", what, lastError_.c_str());
}

// The function lies beneath its `numArgs` arguments. On success the results
// replace function and arguments; on failure the error is reported and
// function, arguments and message are gone.
bool LuaStack::callProtected(int numArgs, int numResults, const char* what) {
    int functionIndex = lua_gettop(state_) - numArgs;
    lua_pushcfunction(state_, traceback);
    lua_insert(state_, functionIndex);  // the handler goes beneath the function
    int rc = 0;
    {
        CallScope scope(this);
        rc = lua_pcall(state_, numArgs, numResults, functionIndex);
    }
    if (rc != 0) {
        reportError(what, rc);
        lua_settop(state_, functionIndex - 1);
        return false;
    }
    lua_remove(state_, functionIndex);
    return true;
}

int LuaStack::executeString(const char* codes) {
    if (codes == nullptr) return -1;
    int top = lua_gettop(state_);
    // Text chunks only: precompiled bytecode is not verified by the VM and
    // could step outside what the state allows.
    if (luaL_loadbufferx(state_, codes, std::strlen(codes), codes, "t") != 0) {
        reportError("loading a string");
        lua_settop(state_, top);
        return -1;
    }
    bool ok = callProtected(0, 0, "running a string");
    lua_settop(state_, top);
    return ok ? 0 : -1;
}

int LuaStack::executeScriptFile(const char* filename) {
    if (filename == nullptr) return -1;
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(filename);
    std::vector<uint8_t> code;
    if (fullPath.empty() || !files->readData(fullPath, code)) {
        lastError_ = std::string("cannot open ") + filename;
        log("[LUA ERROR] %s", lastError_.c_str());
        return -1;
    }
    int top = lua_gettop(state_);
    std::string chunkName = "@" + fullPath;
    if (luaL_loadbufferx(state_, reinterpret_cast<const char*>(code.data()), code.size(), chunkName.c_str(), "t") !=
        0) {
        reportError("loading a script file");
        lua_settop(state_, top);
        return -1;
    }
    bool ok = callProtected(0, 0, fullPath.c_str());
    lua_settop(state_, top);
    return ok ? 0 : -1;
}

bool LuaStack::executeGlobalFunction(const char* functionName, int numArgs, int numResults,
                                     const std::function<void(lua_State*, int)>& reader) {
    int base = lua_gettop(state_) - numArgs;
    if (functionName == nullptr || base < 0) {
        lua_settop(state_, base < 0 ? 0 : base);
        return false;
    }
    lua_pushcfunction(state_, getGlobalProtected);
    lua_pushstring(state_, functionName);
    int rc = 0;
    {
        CallScope scope(this);
        rc = lua_pcall(state_, 1, 1, 0);
    }
    if (rc != 0) {
        reportError(functionName, rc);
        lua_settop(state_, base);
        return false;
    }
    if (!lua_isfunction(state_, -1)) {
        log("[LUA ERROR] global function '%s' is not defined", functionName);
        lua_settop(state_, base);
        return false;
    }
    lua_insert(state_, base + 1);
    return executeFunction(numArgs, numResults, reader);
}

int LuaStack::executeGlobalFunction(const char* functionName, int numArgs) {
    int result = 0;
    executeGlobalFunction(functionName, numArgs, 1,
                          [&result](lua_State* L, int count) { result = firstResultAsInt(L, count); });
    return result;
}

bool LuaStack::executeFunction(int numArgs, int numResults, const std::function<void(lua_State*, int)>& reader) {
    int base = lua_gettop(state_) - numArgs - 1;
    if (base < 0) {
        lua_settop(state_, 0);
        return false;
    }
    if (!lua_isfunction(state_, base + 1)) {
        log("[LUA ERROR] value to call is a %s, not a function", luaL_typename(state_, base + 1));
        lua_settop(state_, base);
        return false;
    }
    if (!callProtected(numArgs, numResults, "calling a function")) return false;
    StackRestore restore(state_, base);
    if (reader) reader(state_, lua_gettop(state_) - base);
    return true;
}

int LuaStack::executeFunction(int numArgs) {
    int result = 0;
    executeFunction(numArgs, 1, [&result](lua_State* L, int count) { result = firstResultAsInt(L, count); });
    return result;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs) {
    if (!pushFunctionByHandler(handler)) {
        lua_pop(state_, numArgs);
        return 0;
    }
    lua_insert(state_, -(numArgs + 1));
    return executeFunction(numArgs);
}

int LuaStack::refFunction(int index) { return lua::refFunction(state_, index); }

bool LuaStack::pushFunctionByHandler(int handler) { return lua::pushFunctionByRef(state_, handler); }

void LuaStack::removeScriptHandler(int handler) { lua::removeFunctionRef(state_, handler); }

// --- values -------------------------------------------------------------------

void LuaStack::pushInt(int value) { lua_pushinteger(state_, value); }
void LuaStack::pushLong(long long value) { lua_pushnumber(state_, static_cast<lua_Number>(value)); }
void LuaStack::pushFloat(float value) { lua_pushnumber(state_, value); }
void LuaStack::pushNumber(double value) { lua_pushnumber(state_, value); }
void LuaStack::pushBoolean(bool value) { lua_pushboolean(state_, value ? 1 : 0); }
void LuaStack::pushNil() { lua_pushnil(state_); }

void LuaStack::pushString(const char* value) {
    if (value == nullptr) {
        lua_pushnil(state_);
    } else {
        lua_pushstring(state_, value);
    }
}

void LuaStack::pushString(const char* value, size_t length) {
    if (value == nullptr) {
        lua_pushnil(state_);
    } else {
        lua_pushlstring(state_, value, length);
    }
}

void LuaStack::pushObject(void* object, const char* typeName) {
    if (object == nullptr || typeName == nullptr) {
        lua_pushnil(state_);
        return;
    }
    // tolua++ reads the type's metatable without checking it: a type that no
    // binding registered would crash it, so it becomes nil here.
    luaL_getmetatable(state_, typeName);
    bool registered = lua_istable(state_, -1);
    lua_pop(state_, 1);
    if (!registered) {
        log("[LUA ERROR] cannot push an object of unknown script type '%s'", typeName);
        lua_pushnil(state_);
        return;
    }
    tolua_pushusertype(state_, object, typeName);
    pushedObjects_[object].insert(typeName);
}

void LuaStack::removeObject(void* object) {
    auto found = pushedObjects_.find(object);
    if (found == pushedObjects_.end()) return;
    int top = lua_gettop(state_);
    for (const std::string& typeName : found->second) {
        luaL_getmetatable(state_, typeName.c_str());
        if (!lua_istable(state_, -1)) {
            lua_settop(state_, top);
            continue;
        }
        lua_pushstring(state_, kToluaUbox);
        lua_rawget(state_, -2);
        if (!lua_istable(state_, -1)) {
            lua_pop(state_, 1);
            lua_pushstring(state_, kToluaUbox);
            lua_rawget(state_, LUA_REGISTRYINDEX);
        }
        if (lua_istable(state_, -1)) {
            lua_pushlightuserdata(state_, object);
            lua_rawget(state_, -2);
            if (lua_isuserdata(state_, -1)) {
                // The Lua value stays, but no longer points at the object.
                *static_cast<void**>(lua_touserdata(state_, -1)) = nullptr;
            }
            lua_pop(state_, 1);
            lua_pushlightuserdata(state_, object);
            lua_pushnil(state_);
            lua_rawset(state_, -3);
        }
        lua_settop(state_, top);
    }
    pushedObjects_.erase(found);
}

void LuaStack::clean() { lua_settop(state_, 0); }

LuaStack* LuaStack::fromState(lua_State* L) { return L != nullptr ? lua::stackOf(L) : nullptr; }

}  // namespace engine
