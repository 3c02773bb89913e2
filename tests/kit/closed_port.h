// A loopback port that a test holds closed for as long as the object lives:
// bound but not listening, so that every connect to it is refused at once and
// no other program can listen there meanwhile. Addresses that the hall would
// otherwise take from its built-in defaults (the init host, the action
// server: the fixed ports of the bundled servers, which a runner may have
// open) point here in tests that do not run a server for them.
#pragma once

#include <cstdint>
#include <string>

#include "loopback_ports.h"
#include "web/layer_update.h"

namespace testkit {

class closed_port {
public:
    closed_port() = default;
    closed_port(const closed_port&) = delete;
    closed_port& operator=(const closed_port&) = delete;
    uint16_t port() const { return port_.port(); }
    // "127.0.0.1:<port>".
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }

private:
    devserver::RefusingPort port_;
};

// A port held closed for the whole test program, for records that need an
// address where nothing listens (a room whose entry starts and fails).
inline int held_closed_port() {
    static const closed_port held;
    return held.port();
}

// A launch scene made while this lives asks the closed port for its init
// reply; the built-in init host is back when it goes.
class closed_init_host {
public:
    closed_init_host() { layer_update::set_init_host(closed_.host()); }
    ~closed_init_host() { layer_update::set_init_host(""); }
    closed_init_host(const closed_init_host&) = delete;
    closed_init_host& operator=(const closed_init_host&) = delete;
    std::string host() const { return closed_.host(); }

private:
    closed_port closed_;
};

}  // namespace testkit
