// The script host as the floors below the game reach it: the game floor
// fills the port when the library loads (app_root/AppDelegate.cpp) with the
// host of game/script_host.h, and class_global_data::start_script_engine /
// stop_script_engine, the activity popups and the test-server console call
// through it. While nothing is installed a start gives no handle (0), a stop
// does nothing and a call calls nothing.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace ui {
class Layout;
}
}  // namespace engine

namespace script_host_port {

struct host {
    std::function<int(int game_id, engine::ui::Layout* layout, std::string text)> start;
    std::function<void(int handle)> stop;
    std::function<bool(int handle, const std::string& name, const std::string* text)> call_function;
    std::function<bool(int handle, const std::string& name, const std::vector<int>& numbers)> call_numbers;
};

// Replaces the host.
void install(host installed);
bool installed();

// Starts the script of an installed package on a host layout; its handle,
// 0 when no host is installed.
int start(int game_id, engine::ui::Layout* layout, std::string text);
void stop(int handle);
// Calls a global function of the running script with one text argument
// (none when text is null) when `handle` names the running script and the
// script defines the function; false when nothing was called.
bool call_function(int handle, const std::string& name, const std::string* text);
// The same with integer arguments, pushed in order.
bool call_numbers(int handle, const std::string& name, const std::vector<int>& numbers);

}  // namespace script_host_port
