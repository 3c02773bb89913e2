// The script host: its start, stop and calls (installed behind
// core/script_host_port.h) and its state.
#include "game/script_host.h"

#include <deque>
#include <functional>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "engine/lua_engine.h"
#include "engine/main_queue.h"
#include "engine/script_engine.h"
#include "engine/ui/layout.h"

namespace {

// Folder of the scripts' own files, below the writable folder.
constexpr const char kScriptFilesFolder[] = "script_files/";

// Keeps one Lua script running at a time and puts off starts and stops that would replace its Lua
// state under a running call. start() and stop() either do the work at once through do_start() and
// do_stop() or append it to a queue in the shared state. When the last call_guard goes,
// schedule_flush() works through the queue in request order, or posts a retry to the main queue if
// the engine is still executing. Handles tell scripts apart, so a call or stop with an outdated
// handle has no effect.
struct host_state {
    int game_id = 0;
    int handle = 0;
    engine::ui::Layout* layout = nullptr;  // retained while recorded
    std::string package_path;              // saved once per process
    // Counts up from 1001, which leaves 0 free to mean no script, or whichever script runs when
    // passed to stop().
    int next_handle = 1001;
    int guard_depth = 0;
    // While above 0, schedule_flush() returns at once, so a guard that ends inside do_start() or
    // do_stop() cannot begin the next queued work halfway through.
    int op_depth = 0;  // a start or stop is being carried out
    bool flush_posted = false;
    std::deque<std::function<void()>> deferred;
};

host_state& state() {
    static host_state* s = new host_state;
    return *s;
}

engine::LuaStack* current_stack() {
    auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    return lua != nullptr ? lua->getLuaStack() : nullptr;
}

bool lua_call_running() {
    if (state().guard_depth > 0) return true;
    engine::LuaStack* stack = current_stack();
    return stack != nullptr && stack->isExecuting();
}

void flush_deferred();

// Runs the waiting starts and stops once no Lua call runs; when the engine
// itself still runs one (a call not made through a guard), the main queue's
// next drain tries again.
void schedule_flush() {
    host_state& s = state();
    if (s.deferred.empty() || s.op_depth > 0) return;
    if (!lua_call_running()) {
        flush_deferred();
        return;
    }
    if (s.guard_depth > 0 || s.flush_posted) return;  // the outermost guard flushes
    s.flush_posted = true;
    engine::MainQueue::instance().post([] {
        // Cleared first, so that the retry can post another one if the engine is still executing.
        state().flush_posted = false;
        schedule_flush();
    });
}

void flush_deferred() {
    host_state& s = state();
    while (!s.deferred.empty() && !lua_call_running()) {
        // Taken off the queue before it runs, since the work may append further entries; the loop
        // condition is checked again before the next one.
        std::function<void()> work = std::move(s.deferred.front());
        s.deferred.pop_front();
        ++s.op_depth;
        work();
        --s.op_depth;
    }
    if (!s.deferred.empty()) schedule_flush();
}

void restore_paths() {
    get_share_global_data()->restore_search_path();
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void do_stop(int handle) {
    host_state& s = state();
    // With 1002 running, 0 and 1002 act and 1001 does nothing; with no script running, 0 does
    // nothing either.
    const bool act = (handle == 0 && s.handle != 0) || (handle != 0 && handle == s.handle);
    if (!act) return;
    if (engine::LuaStack* stack = current_stack()) {
        // destroy must run in the old Lua state, so it comes before the reset below. The guard
        // ends with this block, and what destroy asked for stays queued.
        hall_script_host::call_guard guard;
        stack->executeGlobalFunction("destroy", 0);
        stack->clean();
    }
    class_tools::reset_script_engine();
    restore_paths();
    s.game_id = 0;
    s.handle = 0;
    if (s.layout != nullptr) {
        engine::ui::Layout* layout = s.layout;
        // The record is cleared before the children go, so host_layout() no longer gives out a
        // layout that is being emptied; the release comes last because it may free the layout.
        s.layout = nullptr;
        layout->removeAllChildren();
        layout->release();
    }
}

void do_start(int handle, int game_id, engine::ui::Layout* host, const std::string& text) {
    host_state& s = state();
    if (s.handle != 0) do_stop(s.handle);
    s.handle = handle;
    s.game_id = game_id;
    // Retained before the old one is released, so a layout passed in again cannot be freed in
    // between.
    if (host != nullptr) host->retain();
    if (s.layout != nullptr) s.layout->release();
    s.layout = host;

    class_tools::reset_script_engine();

    class_global_data* g = get_share_global_data();
    const std::string game_path = hall_script_host::clean_game_path(g->get_game_install_path(game_id));
    restore_paths();
    engine::FileUtils::getInstance()->addSearchPath(game_path);

    engine::LuaStack* stack = current_stack();
    if (stack == nullptr) return;
    // The package's scripts read their package and read and write their
    // own folder; nothing else of the writable folder (the key, the
    // database, the logs, other packages) and no search path change.
    engine::ScriptFileScope scope;
    scope.readFolders.push_back(game_path);
    scope.ownFolder = hall_script_host::script_files_path(game_id);
    stack->confineFiles(std::move(scope));
    lua_State* L = stack->getLuaState();
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        // The path is saved at the first start and reused, so the folders of earlier packages do
        // not pile up. With the saved path "./?.lua" and the game path "games/12" the result is
        // "games/12/?.lua;./?.lua".
        if (s.package_path.empty()) {
            lua_getfield(L, -1, "path");
            const char* path = lua_tostring(L, -1);
            s.package_path = path != nullptr ? path : "";
            lua_pop(L, 1);
        }
        lua_pushfstring(L, "%s/?.lua;%s", game_path.c_str(), s.package_path.c_str());
        lua_setfield(L, -2, "path");
    }
    lua_pop(L, 1);
    lua_checkstack(L, 1024);

    // One guard spans main.lua and init, so a stop requested by main.lua takes effect after init
    // has returned.
    hall_script_host::call_guard guard;
    stack->executeScriptFile("main.lua");
    if (s.handle != handle) return;
    stack->pushObject(host, "Layout");
    stack->pushString(text.data(), text.size());
    stack->executeGlobalFunction("init", 2);
}

}  // namespace

namespace hall_script_host {

int running_game_id() { return state().game_id; }
int running_handle() { return state().handle; }
engine::ui::Layout* host_layout() { return state().layout; }
const std::string& saved_package_path() { return state().package_path; }
size_t deferred_count() { return state().deferred.size(); }

call_guard::call_guard() { ++state().guard_depth; }

call_guard::~call_guard() {
    // Nested guards count down: going from 2 to 1 does nothing, from 1 to 0 releases the waiting
    // work.
    if (--state().guard_depth == 0) schedule_flush();
}

std::string script_files_path(int game_id) {
    return class_tools::get_document_path() + kScriptFilesFolder + std::to_string(game_id);
}

std::string clean_game_path(const std::string& install_path) {
    std::string path = class_tools::string_replace_key(install_path, "\\", "/");
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace hall_script_host

// The returned handle does not prove that the script still runs: a stop requested by main.lua or
// init may have been carried out before this returns.
int hall_script_host::start(int game_id, engine::ui::Layout* host, std::string text) {
    host_state& s = state();
    const int handle = s.next_handle++;
    if (lua_call_running()) {
        // Carried out once the running call returns; the layout is kept
        // until then.
        if (host != nullptr) host->retain();
        s.deferred.push_back([handle, game_id, host, text] {
            do_start(handle, game_id, host, text);
            // Balances the retain above; do_start() has taken its own by then.
            if (host != nullptr) host->release();
        });
        schedule_flush();
        return handle;
    }
    ++s.op_depth;
    do_start(handle, game_id, host, text);
    --s.op_depth;
    schedule_flush();
    return handle;
}

void hall_script_host::stop(int handle) {
    if (lua_call_running()) {
        // The handle is compared when the queued stop runs, so a queued stop(0) ends whichever
        // script is running at that point.
        state().deferred.push_back([handle] { do_stop(handle); });
        schedule_flush();
        return;
    }
    ++state().op_depth;
    do_stop(handle);
    --state().op_depth;
    schedule_flush();
}

namespace {

// The stack of the running script `handle` when it defines the global
// function `name`; null otherwise.
engine::LuaStack* stack_with_function(int handle, const std::string& name) {
    host_state& s = state();
    if (handle == 0 || s.handle != handle) return nullptr;
    engine::LuaStack* stack = current_stack();
    if (stack == nullptr) return nullptr;
    lua_State* L = stack->getLuaState();
    lua_getglobal(L, name.c_str());
    const bool defined = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return defined ? stack : nullptr;
}

}  // namespace

// True says that the function was called, not that it ran without an error.
bool hall_script_host::call_numbers(int handle, const std::string& name, const std::vector<int>& numbers) {
    engine::LuaStack* stack = stack_with_function(handle, name);
    if (stack == nullptr) return false;
    hall_script_host::call_guard guard;
    for (int number : numbers) stack->pushInt(number);
    stack->executeGlobalFunction(name.c_str(), static_cast<int>(numbers.size()));
    return true;
}

bool hall_script_host::call_function(int handle, const std::string& name, const std::string* text) {
    engine::LuaStack* stack = stack_with_function(handle, name);
    if (stack == nullptr) return false;
    hall_script_host::call_guard guard;
    int count = 0;
    if (text != nullptr) {
        stack->pushString(text->data(), text->size());
        count = 1;
    }
    stack->executeGlobalFunction(name.c_str(), count);
    return true;
}
