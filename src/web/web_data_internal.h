// Internal to the web-data service: the helpers its area files
// (class_global_web_data_<area>.cpp) share: the hub, the bus posts and the
// reading of item lists.
//
// Thread safety: main thread only, as the service itself.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/value.h"
#include "web/struct_item_count.h"
#include "web/webjson.h"

namespace web_data_internal {

inline void post(const char* name) { get_share_game_observer()->post(name, nullptr); }

inline void post(const char* name, const std::string& text) {
    get_share_game_observer()->post(name, engine::String::create(text));
}

inline class_global_data* g() { return get_share_global_data(); }

inline void read_items(const Json::Value& array, std::vector<struct_item_count>& out) {
    if (!array.isArray()) return;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& e = array[i];
        if (!e.isObject()) continue;
        out.push_back({webjson::get_int(e, "id"), webjson::get_int(e, "cnt")});
    }
}

}  // namespace web_data_internal
