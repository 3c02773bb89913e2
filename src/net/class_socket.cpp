#include "net/class_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include "engine/clock.h"

std::atomic<int32_t> class_socket::counter_{0};

namespace {

bool set_blocking(int fd, bool blocking) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

// Copies at most size - 1 bytes and terminates.
void copy_field(char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
}

// Main thread only, like socket_update().
class_socket::event_observer g_event_observer = nullptr;

}  // namespace

class_socket::class_socket() : update_buffer_(kReceiveChunk) {}

class_socket::~class_socket() {
    number_.store(++counter_, std::memory_order_release);
    reclaim_thread();
    std::lock_guard<std::mutex> guard(lock_);
    events_.clear();
}

void class_socket::set_socket_callback(class_socket_callback* callback) { callback_ = callback; }

bool class_socket::socket_active() { return active_; }

bool class_socket::socket_connect(std::string host, int port) {
    if (port == 0 || host.empty() || host.size() > static_cast<size_t>(kMaxHostLength) ||
        connecting_ || active_) {
        return false;
    }
    // A thread that ended by itself after its last event is reclaimed here at
    // the latest.
    reclaim_thread();
    {
        std::lock_guard<std::mutex> guard(lock_);
        events_.clear();
        loss_queued_ = false;
    }
    number_.store(++counter_, std::memory_order_release);
    connecting_ = true;
    active_ = false;
    socket_ = 0;

    auto* start = new start_record;
    start->number = number_.load(std::memory_order_relaxed);
    copy_field(start->host, sizeof start->host, host.c_str());
    std::snprintf(start->port, sizeof start->port, "%d", port);
    start->owner = this;
    try {
        thread_ = std::thread(&class_socket::socket_receive_thread, start);
    } catch (...) {
        delete start;
        connecting_ = false;
        return false;
    }
    return true;
}

bool class_socket::insert_message(int number, int kind, unsigned char* data, int size) {
    std::lock_guard<std::mutex> guard(lock_);
    if (stale(number)) return false;
    event e;
    e.kind = kind;
    e.size = size;
    if (kind == kEventData && data != nullptr && size > 0) e.bytes.assign(data, data + size);
    if (kind == kEventDescriptor) handed_fd_ = size;
    if (kind >= 2000) loss_queued_ = true;
    events_.push_back(std::move(e));
    return true;
}

int class_socket::select_message(int& kind, unsigned char* out, int capacity) {
    std::lock_guard<std::mutex> guard(lock_);
    kind = kEventNone;
    if (events_.empty()) return 0;
    event e = std::move(events_.front());
    events_.pop_front();
    kind = e.kind;
    if (kind >= 2000) loss_queued_ = false;
    if (kind == kEventData) {
        int n = e.size < capacity ? e.size : capacity;
        if (n > 0 && out != nullptr) std::memcpy(out, e.bytes.data(), static_cast<size_t>(n));
        return n;
    }
    return e.size;
}

void class_socket::set_event_observer(event_observer observer) { g_event_observer = observer; }

void class_socket::socket_update() {
    int kind = kEventNone;
    int size = select_message(kind, update_buffer_.data(), kReceiveChunk);
    if (kind == kEventNone) return;
    if (g_event_observer != nullptr) g_event_observer(kind);
    if (kind == kEventDescriptor) {
        socket_ = size;
        return;
    }
    if (kind == kEventData) {
        if (callback_ != nullptr) callback_->on_socket_receive(this, update_buffer_.data(), size);
        return;
    }
    if (kind >= 2000) {
        connecting_ = false;
        active_ = false;
        socket_ = 0;
        // The receive thread has posted its last event (or is stale after a
        // failed send and ends within one poll): wait for it, then close.
        reclaim_thread();
        if (callback_ != nullptr) callback_->on_socket_close(kind - 2000, this);
        return;
    }
    if (kind >= 1000) {
        connecting_ = false;
        if (kind == kEventConnected) {
            active_ = true;
        } else {
            reclaim_thread();
        }
        if (callback_ != nullptr) callback_->on_socket_connect(kind - 1000, this);
    }
}

int class_socket::socket_send(unsigned char* data, int len) {
    if (!active_ || socket_ == 0) return -1;
    if (len < 1 || data == nullptr) return 0;
    int sent = 0;
    ssize_t r = 0;
    while (sent < len) {
        r = ::send(socket_, data + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        sent += static_cast<int>(r);
    }
    if (sent == len) return len;
    {
        // Retire the receive thread and queue the loss in one locked step, so
        // no event of this connection can follow it. When the thread already
        // queued a loss of its own, that one is the report.
        std::lock_guard<std::mutex> guard(lock_);
        if (!loss_queued_) {
            event e;
            e.kind = kEventSendFailed;
            events_.push_back(std::move(e));
            loss_queued_ = true;
        }
        number_.store(++counter_, std::memory_order_release);
    }
    // The descriptor stays open until the thread has ended; nothing is sent
    // on it any more.
    socket_ = 0;
    return r < 0 ? static_cast<int>(r) : -1;
}

bool class_socket::socket_close() {
    if (!connecting_ && !active_) return false;
    number_.store(++counter_, std::memory_order_release);
    reclaim_thread();
    connecting_ = false;
    active_ = false;
    socket_ = 0;
    std::lock_guard<std::mutex> guard(lock_);
    events_.clear();
    loss_queued_ = false;
    return true;
}

void class_socket::reclaim_thread() {
    if (thread_.joinable()) thread_.join();
    int fd = -1;
    {
        std::lock_guard<std::mutex> guard(lock_);
        fd = handed_fd_;
        handed_fd_ = -1;
    }
    if (fd >= 0) ::close(fd);
}

void class_socket::socket_receive_thread(start_record* start) {
    const start_record record = *start;
    delete start;
    class_socket* self = record.owner;
    const int number = record.number;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(record.host, record.port, &hints, &found) != 0 || found == nullptr) {
        if (found != nullptr) freeaddrinfo(found);
        self->insert_message(number, kEventNoAddress, nullptr, 0);
        return;
    }

    // Only the first address is tried.
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 1) {
        if (fd == 0) ::close(fd);
        freeaddrinfo(found);
        self->insert_message(number, kEventNoSocket, nullptr, 0);
        return;
    }
    if (!set_blocking(fd, false)) {
        ::close(fd);
        freeaddrinfo(found);
        self->insert_message(number, kEventNoNonBlocking, nullptr, 0);
        return;
    }
    // Every packet goes out when it is sent. With Nagle's algorithm, a tick
    // that sends two packets held the second until the server acknowledged
    // the first, and a server delays that acknowledgement by up to 40 ms:
    // a login's answers and a room's requests waited two ticks for it.
    // Where the option is refused, the socket works as before.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int started = ::connect(fd, found->ai_addr, found->ai_addrlen);
    int start_error = started == 0 ? 0 : errno;
    set_blocking(fd, true);
    freeaddrinfo(found);
    // A connect that failed at once (not merely in progress) has failed: its
    // error is already consumed, so the socket would later look writable with
    // no pending error.
    if (start_error != 0 && start_error != EINPROGRESS && start_error != EINTR) {
        ::close(fd);
        self->insert_message(number, kEventConnectFailed, nullptr, 0);
        return;
    }

    // The wait lasts 1000 polls of 10 ms, that is 10 s. The same 10 s are
    // also measured on the engine's clock, which in real time agrees with the
    // count; under a test's virtual clock the limit passes when the test moves
    // time on. When the clock is switched between real and virtual time (or
    // the virtual clock restarts), its measure starts afresh and the count
    // still bounds the wait.
    const engine::Clock& clock = engine::Clock::instance();
    bool virtual_time = clock.isVirtual();
    double waiting_since = clock.now();
    auto connect_timed_out = [&](int polls) {
        if (polls >= kConnectPolls) return true;
        const bool now_virtual = clock.isVirtual();
        const double now = clock.now();
        if (now_virtual != virtual_time || now < waiting_since) {
            virtual_time = now_virtual;
            waiting_since = now;
            return false;
        }
        return now - waiting_since >= kConnectTimeoutSeconds;
    };

    int polls = 0;
    while (true) {
        if (connect_timed_out(polls)) {
            ::close(fd);
            self->insert_message(number, kEventConnectTimeout, nullptr, 0);
            return;
        }
        pollfd p{fd, POLLOUT | POLLPRI, 0};
        int r = ::poll(&p, 1, kPollMillis);
        if (r == 0) {
            if (self->stale(number)) {
                ::close(fd);
                return;
            }
            ++polls;
            continue;
        }
        if (r < 0) {
            if (errno == EINTR) {
                ++polls;
                continue;
            }
            ::close(fd);
            self->insert_message(number, kEventConnectPollFailed, nullptr, 0);
            return;
        }
        if (p.revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL | POLLPRI)) {
            // Writable alone is not success: a refused or unreachable connect
            // also wakes the poll. It succeeded only with no pending error.
            int error = 0;
            socklen_t length = sizeof error;
            bool ok = (p.revents & POLLOUT) && !(p.revents & (POLLHUP | POLLNVAL | POLLPRI)) &&
                      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            if (!ok) {
                ::close(fd);
                self->insert_message(number, kEventConnectFailed, nullptr, 0);
                return;
            }
            break;
        }
        ++polls;
    }

    // Hand the descriptor over; from here on the main thread closes it.
    if (!self->insert_message(number, kEventDescriptor, nullptr, fd)) {
        ::close(fd);
        return;
    }
    if (!self->insert_message(number, kEventConnected, nullptr, 0)) return;
    self->receive_loop(number, fd);
}

void class_socket::receive_loop(int number, int fd) {
    unsigned char buffer[kReceiveChunk];
    while (true) {
        pollfd p{fd, POLLIN | POLLPRI, 0};
        int r = ::poll(&p, 1, kPollMillis);
        if (r == 0) {
            if (stale(number)) return;
            continue;
        }
        // The conditions are those of select: an invalid descriptor fails the
        // poll; urgent data is the exception condition and is checked before
        // readability; a hang-up or a pending error makes the socket readable,
        // and the receive then reports it.
        if (r < 0 || (p.revents & POLLNVAL)) {
            if (r < 0 && errno == EINTR) continue;
            insert_message(number, kEventReceivePollFailed, nullptr, 0);
            return;
        }
        if (p.revents & POLLPRI) {
            insert_message(number, kEventReceiveException, nullptr, 0);
            return;
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                if (!insert_message(number, kEventData, buffer, static_cast<int>(n))) return;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            insert_message(number, kEventPeerClosed, nullptr, 0);
            return;
        }
    }
}
