// One Lua state (LuaJIT) with the tolua++ runtime and the engine's bindings,
// and the protected ways into it.
//
// Every call into Lua made through this class is a protected call with an
// error handler that appends a traceback. A failing call is logged (one line
// through engine::log, also kept as lastError()) and dropped: its function,
// arguments and error message are removed, so the stack is back where it was
// before the arguments were pushed.
//
// Calling convention for globals and handlers: push the arguments in order
// (pushInt, pushBoolean, pushString, pushObject, ...), then name the global
// (executeGlobalFunction) or the handler reference (executeFunctionByHandler)
// together with the argument count. A global the script does not define is
// skipped with its arguments dropped.
//
// Function references: a Lua function kept for a later call is stored in a
// registry table under an integer handle (refFunction). Handles come from one
// process-wide counter that starts at 1 and never repeats, so a handle made
// in an older Lua state never names a function of a newer one; 0 means "no
// function". A handle is only meaningful in the state that made it.
//
// Engine objects are pushed as tolua++ user types under their script type
// name ("Layout", "ImageView", ...). The object is not retained; when it is
// destroyed the owner calls removeObject() so that Lua values still holding
// it turn into null objects (their methods then raise "invalid 'self'")
// instead of pointing at freed memory.
//
// Bounds. Each call into Lua from outside (a chunk, a global, a handler; a
// call nested in it shares its bound) runs on an instruction budget
// (kInstructionBudget, counted by a count hook every kHookInterval
// instructions, with the JIT compiler off for the whole state, since
// compiled code would not count). A __gc finalizer runs with hooks off,
// which is why the hall's narrowed state has no newproxy. The state's
// memory has a ceiling (kMemoryCeiling): its allocator (lua_newstate)
// refuses what would pass it while a call runs, and allows kHostHeadroom
// more between calls, for the arguments the host pushes. A call over
// either fails as a call with a run-time error does, with one log line that
// gives the reason; once the budget is used up every further instruction of
// the call raises again, so a script that catches the error cannot go on.
// Where the Lua build gives no custom allocator (LuaJIT without 64-bit GC
// references), the count hook checks the collector's count against the
// ceiling instead.
//
// Files: confineFiles() switches the state's Lua-facing file functions over
// to a ScriptFileScope (engine/lua_file_scope.h); a state never confined has
// the whole of FileUtils.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/lua_file_scope.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace engine {

class LuaStack {
public:
    // Virtual-machine instructions one call may run: measured at about half
    // a second of `while true do end` in the interpreter with the hook on.
    static constexpr int64_t kInstructionBudget = 200000000;
    static constexpr int kHookInterval = 10000;
    // Bytes the state may hold while a call runs, and the extra allowed
    // between calls.
    static constexpr size_t kMemoryCeiling = size_t{256} << 20;
    static constexpr size_t kHostHeadroom = size_t{64} << 20;
    // Refusals of file access logged per state (the rest are only refused).
    static constexpr int kLoggedFileRefusals = 32;

    static constexpr const char* kBudgetMessage = "script stopped: instruction budget used up";
    static constexpr const char* kMemoryMessage = "script stopped: memory ceiling reached";

    // A new state with the standard libraries, tolua++, the function
    // reference table and the engine's bindings opened; package.path is
    // extended by the file search paths. Null if the state cannot be made.
    static LuaStack* create();
    ~LuaStack();

    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* getLuaState() const { return state_; }

    // Puts "<path>/?.lua;" in front of package.path.
    void addSearchPath(const char* path);

    // --- running code -----------------------------------------------------
    // Both return 0 on success and -1 when the code does not compile or
    // raises an error (logged). executeScriptFile finds the file through the
    // engine's file search paths; its chunk is named after the full path.
    int executeString(const char* codes);
    int executeScriptFile(const char* filename);

    // Calls the global `functionName` with the `numArgs` values on top of the
    // stack as its arguments. The result is the function's first return
    // value as an integer (a number truncated, a boolean as 1 or 0), 0
    // otherwise and on any failure. The arguments are always consumed.
    int executeGlobalFunction(const char* functionName, int numArgs = 0);
    // The same with `numResults` results (LUA_MULTRET for all) handed to
    // `reader` while they are on the stack: reader(L, count) finds them at
    // -count .. -1. They are removed afterwards. False when the call did not
    // happen or failed.
    bool executeGlobalFunction(const char* functionName, int numArgs, int numResults,
                               const std::function<void(lua_State*, int)>& reader);

    // Calls the function that lies beneath the `numArgs` arguments on top
    // of the stack; result as for executeGlobalFunction. Function and
    // arguments are consumed.
    int executeFunction(int numArgs);
    bool executeFunction(int numArgs, int numResults, const std::function<void(lua_State*, int)>& reader);

    // Calls the function kept under `handler` with the `numArgs` arguments
    // on top of the stack. A handle that names no function in this state
    // calls nothing and drops the arguments (result 0).
    int executeFunctionByHandler(int handler, int numArgs);

    // --- function references ----------------------------------------------
    // Keeps the function at `index` and returns its handle; 0 (nothing kept)
    // when the value there is not a function.
    int refFunction(int index);
    // Pushes the function of `handler`, or nothing and false when there is
    // none.
    bool pushFunctionByHandler(int handler);
    // Forgets the function of `handler` (a handle naming nothing is ignored).
    void removeScriptHandler(int handler);

    // --- pushing values ----------------------------------------------------
    void pushInt(int value);
    void pushLong(long long value);
    void pushFloat(float value);
    void pushNumber(double value);
    void pushBoolean(bool value);
    // Up to the first NUL byte; null pushes nil.
    void pushString(const char* value);
    // Exactly `length` bytes (NUL bytes included).
    void pushString(const char* value, size_t length);
    void pushNil();
    // An engine object as a user type of script type `typeName`; null
    // pushes nil, and so does a type no binding registered. `object` must
    // point at the class that typeName names (the bindings cast it back to
    // that class), not at a base of it.
    void pushObject(void* object, const char* typeName);

    // --- objects -----------------------------------------------------------
    // Called when a pushed object is destroyed: every Lua value holding it
    // becomes a null object. Objects never pushed are ignored cheaply.
    void removeObject(void* object);

    // Empties the stack.
    void clean();

    // True while a protected call made here is running (nested calls too).
    bool isExecuting() const { return callDepth_ > 0; }

    // The message (with traceback) of the last failed call; "" before any.
    const std::string& lastError() const { return lastError_; }

    // --- bounds ----------------------------------------------------------------
    // Bytes the state holds now (0 where the allocator is not the stack's).
    size_t memoryInUse() const { return memory_.used; }

    // --- files -------------------------------------------------------------------
    // From now on the Lua-facing file functions reach only what `scope`
    // allows (its own folder is created); calling it again replaces the
    // scope.
    void confineFiles(ScriptFileScope scope);
    // The stack that owns a state, or null for a state of no stack.
    static LuaStack* fromState(lua_State* L);
    // The scope, or null when the state is not confined.
    const ScriptFileScope* fileScope() const { return filesConfined_ ? &fileScope_ : nullptr; }
    // Logs a refused file access (the first kLoggedFileRefusals of the state).
    void reportFileRefusal(const char* function, const std::string& name, const std::string& reason);

private:
    // The allocator's account of the state's memory.
    struct MemoryAccount {
        size_t used = 0;
        bool inCall = false;
        bool refused = false;  // an allocation was refused in this call
    };
    // Held around every call from outside; the outermost one sets the
    // budget up and takes it down again.
    class CallScope {
    public:
        explicit CallScope(LuaStack* stack);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        LuaStack* stack_;
    };

    LuaStack() = default;
    bool init();
    bool callProtected(int numArgs, int numResults, const char* what);
    // `status`: the failed call's result; 0 for a chunk that did not load.
    void reportError(const char* what, int status = 0);
    static void* allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    static void countHook(lua_State* L, lua_Debug* ar);
    void onCount(lua_State* L);

    lua_State* state_ = nullptr;
    std::string lastError_;
    int callDepth_ = 0;
    MemoryAccount memory_;
    bool ownAllocator_ = false;
    int64_t instructionsLeft_ = 0;
    const char* stopReason_ = nullptr;  // set once a bound stopped the call
    bool stopLogged_ = false;
    bool filesConfined_ = false;
    ScriptFileScope fileScope_;
    int fileRefusals_ = 0;
    // Objects pushed into this state, with the script types they were
    // pushed under (tolua++ keeps one lookup table per class family).
    std::unordered_map<void*, std::unordered_set<std::string>> pushedObjects_;
};

namespace lua {

// Helpers of the binding layer for function references, usable on any Lua
// state (the handles are those of LuaStack::refFunction).
//
// Creates the reference table of `L`; LuaStack opens it for every state.
void openFunctionRefs(lua_State* L);
int refFunction(lua_State* L, int index);
bool pushFunctionByRef(lua_State* L, int ref);
void removeFunctionRef(lua_State* L, int ref);

}  // namespace lua

}  // namespace engine
