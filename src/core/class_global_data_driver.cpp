// class_global_data: the periodic driver, scene bookkeeping and the lobby's
// operation stack.
//
// Nothing in the hall owns a loop: the top layer of every scene schedules a
// 0.02 s tick that calls update(dt), and each tick serves every service in one
// fixed order. Services that live in later floors of the system (popups,
// server clients, downloads, web data) plug into their step with
// set_driver_hook, or into their ticker (core/periodic_driver.h); a step or a
// ticker without a service does nothing.
#include <json/json.h>

#include <array>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/hall_json.h"
#include "core/periodic_driver.h"
#include "engine/director.h"

namespace {

using hooks_t = std::array<class_global_data::driver_hook, static_cast<size_t>(class_global_data::driver_step::count)>;

hooks_t& hooks() {
    static hooks_t table;
    return table;
}

void run(class_global_data::driver_step step, float dt) {
    // A copy, so that a service may replace its own hook while it runs.
    class_global_data::driver_hook hook = hooks()[static_cast<size_t>(step)];
    if (hook) {
        hook(dt);
    }
}

std::string operation_text(int local, int param1, int param2) {
    Json::Value o(Json::objectValue);
    o["local"] = local;
    o["param1"] = param1;
    o["param2"] = param2;
    return hall_json::write_compact(o);
}

bool parse_operation(const std::string& text, int& local, int& param1, int& param2) {
    Json::Value o;
    try {
        if (!parse_json_text(text, o) || !o.isObject()) {
            return false;
        }
        const Json::Value& a = o["local"];
        const Json::Value& b = o["param1"];
        const Json::Value& c = o["param2"];
        if (!a.isInt() || !b.isInt() || !c.isInt()) {
            return false;
        }
        local = a.asInt();
        param1 = b.asInt();
        param2 = c.asInt();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void class_global_data::set_driver_hook(driver_step step, driver_hook hook) {
    if (step == driver_step::count) {
        return;
    }
    hooks()[static_cast<size_t>(step)] = std::move(hook);
}

void class_global_data::update(float dt) {
    using periodic_driver::tick;
    using periodic_driver::ticker;
    tick(ticker::payment, dt);
    tick(ticker::host, dt);
    tick(ticker::views, dt);
    run(driver_step::push, dt);
    run(driver_step::room, dt);
    run(driver_step::lobby, dt);
    run(driver_step::auxi, dt);
    tick(ticker::downloads, dt);
    get_share_game_observer()->update();
    run(driver_step::web_data, dt);
    run(driver_step::action, dt);
    apply_beta_marker();
}

bool class_global_data::any_beta_override() const {
    return !beta_address.empty() || beta_port != 0 || beta_version != 0 || !beta_account.empty() ||
           !beta_password.empty();
}

void class_global_data::apply_beta_marker() {
    // While the marker is on the user-action client reports nothing.
    engine::Director::getInstance()->setBetaVersion(any_beta_override());
}

void class_global_data::set_curr_scene(int id) {
    last_scene_ = curr_scene_;
    curr_scene_ = id;
}

void class_global_data::set_curr_scene_param(int first, int second) {
    scene_param1_ = first;
    scene_param2_ = second;
}

void class_global_data::get_curr_scene_param(int& first, int& second) const {
    first = scene_param1_;
    second = scene_param2_;
}

void class_global_data::push_operation(int local, int param1, int param2) {
    int a = 0, b = 0, c = 0;
    if (!operations_.empty() && parse_operation(operations_.back(), a, b, c) && a == local && b == param1 &&
        c == param2) {
        return;  // the same view is never stacked twice in a row
    }
    operations_.push_back(operation_text(local, param1, param2));
}

bool class_global_data::pop_operation(int& local, int& param1, int& param2) {
    if (operations_.empty()) {
        return false;
    }
    int a = 0, b = 0, c = 0;
    if (!parse_operation(operations_.back(), a, b, c)) {
        return false;  // the entry stays on top
    }
    operations_.pop_back();
    local = a;
    param1 = b;
    param2 = c;
    return true;
}

bool class_global_data::pop_operation() {
    if (operations_.empty()) {
        return false;
    }
    operations_.pop_back();
    return true;
}

bool class_global_data::select_operation(int& local, int& param1, int& param2) const {
    if (operations_.empty()) {
        return false;
    }
    int a = 0, b = 0, c = 0;
    if (!parse_operation(operations_.back(), a, b, c)) {
        return false;
    }
    local = a;
    param1 = b;
    param2 = c;
    return true;
}
