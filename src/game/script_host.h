// The script host: the one running script of the hall (a game, an activity,
// the luck wheel or the test-server console), started from its installed
// package on a host layout and stopped again with the handle its start gave.
// The floors below reach start, stop and the calls through
// core/script_host_port.h (class_global_data::start_script_engine /
// stop_script_engine); this header also gives the host's state to the API
// functions and the guard that keeps a Lua state from being replaced under a
// running call.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
namespace ui {
class Layout;
}
}  // namespace engine

namespace hall_script_host {

// Starts the script of an installed package on a host layout and returns its
// handle (1001, 1002, ...); the stop acts for the running handle, or for any
// script with 0. Asked for while a Lua call runs, either is carried out once
// the outermost call has returned (the start's handle is given at once).
int start(int game_id, engine::ui::Layout* host, std::string text);
void stop(int handle);
// Calls a global function of the running script with one text argument
// (none when text is null) when `handle` names the running script and the
// script defines the function; false when nothing was called.
bool call_function(int handle, const std::string& name, const std::string* text);
// The same with integer arguments, pushed in order.
bool call_numbers(int handle, const std::string& name, const std::vector<int>& numbers);

// Game (package) id and handle of the running script; 0 when none.
int running_game_id();
int running_handle();
// The layout the running script was started on (retained); null when none.
engine::ui::Layout* host_layout();
// The package path of the first fresh engine of the process ("" before the
// first start).
const std::string& saved_package_path();

// Held around every call from the host into Lua (init, destroy, handlers,
// message globals). A start or stop asked for while a guard is held, or
// while the Lua engine runs a call of its own, waits until the outermost
// call has returned and is then carried out in the order asked.
class call_guard {
public:
    call_guard();
    ~call_guard();
    call_guard(const call_guard&) = delete;
    call_guard& operator=(const call_guard&) = delete;
};

// Starts or stops that were put off and are still waiting.
size_t deferred_count();

// The folder of a package's scripts' own files in the writable folder
// ("script_files/<id>", no trailing "/"): the one place its scripts write.
std::string script_files_path(int game_id);

// The game path of an install folder: back-slashes turned into "/", one
// trailing "/" dropped.
std::string clean_game_path(const std::string& install_path);

}  // namespace hall_script_host
