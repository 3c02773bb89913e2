// bus_listening: the message-bus registrations of one object, removed when
// the object goes.
//
// A popup holds one as a member made with itself, and registers its
// listeners through it; the member's destructor removes every registration
// it made, so no registration outlives its target and none is removed by
// hand:
//
//     bus_listening listening_{this};
//     ...
//     listening_.listen(kPaySuccess, &UIMoneyBoxNew::on_update_pay_success);
//
// Thread safety: main thread only, like the bus.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/class_game_observer.h"

class bus_listening {
public:
    template <typename T>
    explicit bus_listening(T* target) : target_(static_cast<engine::Ref*>(target)) {}
    ~bus_listening() { stop_all(); }
    bus_listening(const bus_listening&) = delete;
    bus_listening& operator=(const bus_listening&) = delete;

    // Registers target->function for name (a second registration of a name
    // is ignored, as the bus ignores it).
    template <typename T>
    void listen(const char* name, void (T::*function)(engine::Ref*)) {
        if (name == nullptr || listens(name)) return;
        get_share_game_observer()->insert_listener(target_, game_message_selector(function), name);
        names_.emplace_back(name);
    }
    // Removes the registration for name.
    void stop(const char* name) {
        auto it = std::find(names_.begin(), names_.end(), name);
        if (it == names_.end()) return;
        get_share_game_observer()->delete_listener(target_, name);
        names_.erase(it);
    }
    // Removes every registration made through this object.
    void stop_all() {
        for (const std::string& name : names_) get_share_game_observer()->delete_listener(target_, name.c_str());
        names_.clear();
    }
    bool listens(const char* name) const { return std::find(names_.begin(), names_.end(), name) != names_.end(); }

private:
    engine::Ref* target_;
    std::vector<std::string> names_;
};
