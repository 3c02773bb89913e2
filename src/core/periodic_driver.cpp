#include "core/periodic_driver.h"

#include <array>

namespace periodic_driver {
namespace {

using table_t = std::array<service, static_cast<size_t>(ticker::count)>;

table_t& table() {
    static table_t services;
    return services;
}

}  // namespace

void set_ticker(ticker at, service serve) {
    if (at == ticker::count) return;
    table()[static_cast<size_t>(at)] = std::move(serve);
}

bool has_ticker(ticker at) {
    return at != ticker::count && static_cast<bool>(table()[static_cast<size_t>(at)]);
}

void tick(ticker at, float dt) {
    if (at == ticker::count) return;
    const service& serve = table()[static_cast<size_t>(at)];
    if (serve) serve(dt);
}

}  // namespace periodic_driver
