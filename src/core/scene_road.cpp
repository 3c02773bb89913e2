/*
 * Keeps one maker per stop in a table indexed by the enum value. The table is built on first use,
 * so makers can be installed while other static objects are still being initialised.
 */
#include "core/scene_road.h"

#include <array>
#include <cstddef>
#include <utility>

namespace scene_road {

namespace {

using makers_t = std::array<scene_maker, static_cast<size_t>(stop::count)>;

makers_t& makers() {
    static makers_t* table = new makers_t;  // lives until the process ends
    return *table;
}

}  // namespace

void set_scene_maker(stop at, scene_maker maker) {
    // count is the table's size, not a stop; indexing with it would go past the end.
    if (at == stop::count) return;
    makers()[static_cast<size_t>(at)] = std::move(maker);
}

engine::Scene* make_scene(stop at) {
    if (at == stop::count) return nullptr;
    const scene_maker& maker = makers()[static_cast<size_t>(at)];
    return maker ? maker() : nullptr;
}

}  // namespace scene_road
