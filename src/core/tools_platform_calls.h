// What the platform bridge's calls from the core were, until the host
// application answers them: each call is recorded here, and the device id
// the bridge gives is the one set here (empty: the host has none). The
// bridge's own implementation records its calls the same way, so the core's
// side of the exchange can be checked on a machine without the host.
#pragma once

#include <string>

namespace hall_platform {

struct bridge_calls {
    int get_mac_calls = 0;
    std::string device_id;  // what get_mac answers
    int send_calls = 0;
    std::string last_kind;
    std::string last_data;
};

// The process's record (main thread only).
bridge_calls& calls();

}  // namespace hall_platform
