// Loopback ports that fail in known ways, for connection tests.
//
// RefusingPort: a bound port that is not listening; every connect to it is
// refused at once. BlackHolePort: a listener that never accepts, with a
// backlog of 0 that is already full, so the kernel drops further SYNs and a
// connect to it neither succeeds nor fails until the client gives up. Both
// stay on the loopback network 127.0.0.0/8 (127.0.0.1 unless another loopback
// address is given, so that several hosts can share one port number) and hold
// their port until destroyed.
//
// Thread safety: construct, read and destroy on one thread.
#pragma once

#include <cstdint>

namespace devserver {

class RefusingPort {
public:
    explicit RefusingPort(const char* address = "127.0.0.1", uint16_t port = 0);
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    // 0 when the port could not be bound (or the address is not a loopback one).
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

class BlackHolePort {
public:
    explicit BlackHolePort(const char* address = "127.0.0.1", uint16_t port = 0);
    ~BlackHolePort();
    BlackHolePort(const BlackHolePort&) = delete;
    BlackHolePort& operator=(const BlackHolePort&) = delete;
    // 0 when the listener could not be set up or its backlog not filled
    // within a second.
    uint16_t port() const { return port_; }

private:
    int listen_fd_ = -1;
    int filler_fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace devserver
