// The services of higher floors that every tick of the periodic driver
// (class_global_data::update) serves whether or not anyone used them yet, each
// in its fixed place: the payment verdicts, the host bridge's answers and the
// view base's waiting views before the driver's steps, the download service
// right after the auxiliary client's step. The floor that holds a service installs its
// ticker when the library loads (app_root/AppDelegate.cpp); a ticker without a
// service does nothing.
//
// Thread safety: main thread only.
#pragma once

#include <functional>

namespace periodic_driver {

enum class ticker {
    payment,    // one payment verdict to its receiver
    host,       // the host bridge's answers to their targets
    views,      // the view base: show the next waiting view
    downloads,  // download service (gets dt)
    count
};

using service = std::function<void(float dt)>;

// Installs (or, with an empty function, removes) the service of a ticker.
void set_ticker(ticker at, service serve);
bool has_ticker(ticker at);
// Serves the ticker's service once, if there is one.
void tick(ticker at, float dt);

}  // namespace periodic_driver
