/*
 * Gives connection tests loopback sockets whose connects fail in a chosen way. One helper checks
 * the address and binds, and both classes keep the descriptor until their destructors run. Their
 * public port becomes nonzero only after the whole setup has succeeded.
 */
#include "loopback_ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

namespace {

// Binds a TCP socket to address:port (port 0: ephemeral) on the loopback
// network; -1 on failure. port receives the bound port.
int bind_loopback(const char* address, uint16_t& port, sockaddr_in& addr) {
    addr = sockaddr_in{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (address == nullptr || ::inet_pton(AF_INET, address, &addr.sin_addr) != 1 ||
        (ntohl(addr.sin_addr.s_addr) >> 24) != 127) {
        return -1;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

RefusingPort::RefusingPort(const char* address, uint16_t port) {
    sockaddr_in addr{};
    fd_ = bind_loopback(address, port, addr);
    if (fd_ >= 0) port_ = port;
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

BlackHolePort::BlackHolePort(const char* address, uint16_t port) {
    sockaddr_in addr{};
    listen_fd_ = bind_loopback(address, port, addr);
    // After an early return port_ stays 0, and the destructor closes whatever was opened.
    if (listen_fd_ < 0 || ::listen(listen_fd_, 0) != 0) return;
    // One completed connection fills an accept queue of backlog 0; the
    // kernel then drops every further SYN.
    filler_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (filler_fd_ < 0) return;
    ::connect(filler_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    pollfd p{filler_fd_, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // The connect does not block, so its outcome comes later: POLLOUT says it has finished,
    // SO_ERROR whether it succeeded.
    if (::poll(&p, 1, 1000) == 1 && ::getsockopt(filler_fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
        error == 0) {
        port_ = port;
    }
}

BlackHolePort::~BlackHolePort() {
    if (filler_fd_ >= 0) ::close(filler_fd_);
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

}  // namespace devserver
