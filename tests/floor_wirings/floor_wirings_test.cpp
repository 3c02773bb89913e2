// The composition root's list of the ports through which a lower floor
// reaches a higher one: ordered by the floor that fills each, and every port
// filled once the library has loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app_root/AppDelegate.h"
#include "core/periodic_driver.h"
#include "core/script_engine_hooks.h"
#include "core/script_host_port.h"
#include "features/user/user_account_popups.h"

namespace {

// The link floors of src/, lowest first.
const std::vector<std::string> kFloors = {"core", "platform", "net", "ui", "web",
                                          "features", "scenes", "game", "app_root"};

TEST(FloorWirings, LowestFillingFloorFirstAndEachPortOnce) {
    const std::vector<floor_wiring>& wirings = AppDelegate::floor_wirings();
    ASSERT_FALSE(wirings.empty());
    size_t previous = 0;
    std::set<std::string> ports;
    for (const floor_wiring& wiring : wirings) {
        SCOPED_TRACE(wiring.port);
        const auto at = std::find(kFloors.begin(), kFloors.end(), wiring.floor);
        ASSERT_NE(at, kFloors.end()) << "no such floor: " << wiring.floor;
        const size_t floor = static_cast<size_t>(std::distance(kFloors.begin(), at));
        // The core fills nothing: it is the floor every port lives on.
        EXPECT_GT(floor, 0u);
        EXPECT_GE(floor, previous);
        previous = floor;
        EXPECT_TRUE(ports.insert(wiring.port).second) << "listed twice";
        EXPECT_NE(wiring.install, nullptr);
    }
}

TEST(FloorWirings, PortsAreFilledOnceTheLibraryLoaded) {
    using periodic_driver::ticker;
    struct port_case {
        const char* port;
        std::function<bool()> filled;
    };
    const port_case cases[] = {
        {"driver ticker: payment", [] { return periodic_driver::has_ticker(ticker::payment); }},
        {"driver ticker: host bridge", [] { return periodic_driver::has_ticker(ticker::host); }},
        {"driver ticker: views", [] { return periodic_driver::has_ticker(ticker::views); }},
        {"driver ticker: downloads", [] { return periodic_driver::has_ticker(ticker::downloads); }},
        {"script host", [] { return script_host_port::installed(); }},
        {"script engine hooks",
         [] {
             const script_engine_hooks& hooks = get_script_engine_hooks();
             return hooks.engine_reset && hooks.open_widgets && hooks.register_api;
         }},
        {"account popups",
         [] {
             const user_account_popups::openers& o = user_account_popups::get();
             return o.show_real_name && o.fill_real_name && o.change_password && o.bind_phone && o.change_phone;
         }},
    };
    for (const port_case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_TRUE(c.filled());
    }
}

}  // namespace
