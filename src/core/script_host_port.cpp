#include "core/script_host_port.h"

#include "core/class_global_data.h"

namespace script_host_port {
namespace {

host& the_host() {
    static host h;
    return h;
}

}  // namespace

void install(host installed) { the_host() = std::move(installed); }

bool installed() {
    const host& h = the_host();
    return h.start && h.stop && h.call_function && h.call_numbers;
}

int start(int game_id, engine::ui::Layout* layout, std::string text) {
    const host& h = the_host();
    return h.start ? h.start(game_id, layout, std::move(text)) : 0;
}

void stop(int handle) {
    const host& h = the_host();
    if (h.stop) h.stop(handle);
}

bool call_function(int handle, const std::string& name, const std::string* text) {
    const host& h = the_host();
    return h.call_function ? h.call_function(handle, name, text) : false;
}

bool call_numbers(int handle, const std::string& name, const std::vector<int>& numbers) {
    const host& h = the_host();
    return h.call_numbers ? h.call_numbers(handle, name, numbers) : false;
}

}  // namespace script_host_port

int class_global_data::start_script_engine(int game_id, engine::ui::Layout* host, std::string text) {
    return script_host_port::start(game_id, host, std::move(text));
}

void class_global_data::stop_script_engine(int handle) { script_host_port::stop(handle); }
