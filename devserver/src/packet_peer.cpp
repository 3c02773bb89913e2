/*
 * Runs a TCP packet server on loopback with one thread that polls the listener, a wake-up pipe and
 * the connections. Callers on other threads seal and queue output under the mutex, then wake that
 * thread, which does the socket reads and writes. Each turn it accepts, reads and deciphers
 * packets into a batch, applies the time-outs, writes what is due, and only then hands the batch
 * to the packet handler with the mutex released. Handlers can therefore call back into the server.
 * Set the handlers before start(), since they are stored and read without the lock.
 */
#include "packet_peer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "net/packet_cipher.h"
#include "net/packet_format.h"
#include "net/packet_receiver.h"

namespace devserver {

namespace {

using steady = std::chrono::steady_clock;

// Delayed output and a resting listener shorten the poll, but idle time-outs and keep-alives do
// not, so this cap bounds how late an otherwise quiet server notices them.
constexpr int kMaxPollMillis = 20;
constexpr size_t kReadChunk = 8192;
// How long the listener rests after accept failed for lack of descriptors
// or memory: the pending connection keeps the listener readable, so trying
// again at once would spin.
constexpr int kAcceptBackoffMillis = 100;
// Queued items one write gathers at most (well under IOV_MAX).
constexpr size_t kMaxGather = 64;

// Drops the oldest entries of a log once it holds twice its limit, so that
// trimming costs little per entry.
template <typename Log>
void trim_log(Log& log, size_t limit) {
    // With a limit of 100, 200 entries stay untouched and the 201st makes it erase the oldest 101,
    // leaving 100. A limit of 0 keeps everything.
    if (limit > 0 && log.size() > 2 * limit) log.erase(log.begin(), log.begin() + (log.size() - limit));
}

bool set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

// One piece of queued output. The delay and split settings are copied in when it is queued, so a
// later change of options affects only what is queued afterwards. An item with close_after carries
// no bytes: it is a marker that ends the connection once it reaches the front.
struct OutItem {
    std::vector<uint8_t> bytes;
    size_t offset = 0;
    steady::time_point not_before;
    size_t split_bytes = 0;
    int split_gap_ms = 0;
    bool close_after = false;
};

// State of one open connection, used under mu. The cipher must stay declared before the receiver,
// which is constructed from it.
struct Conn {
    ConnId id = 0;
    int fd = -1;
    net::packet_cipher cipher{net::cipher_role::server};
    net::packet_receiver receiver{cipher};
    std::deque<OutItem> out;
    ConnOptions options;
    bool closing = false;  // a close is queued; nothing more may be queued
    bool overflowed = false;  // its output passed the bound: to be dropped
    size_t queued = 0;  // unwritten bytes of out
    // Meaningful only after the first packet has arrived; read_conn sets it then.
    steady::time_point next_keepalive;
    steady::time_point last_packet;  // when accepted, then of each complete packet
    // The packet rate: packets it may still send now, refilled since then.
    double tokens = 0;
    steady::time_point refilled;
};

// State shared by the public methods and the server thread. mu guards the connections, settings,
// counters and logs. It is not recursive, so it must not be held while a handler runs, because
// handlers may call methods that lock it. The descriptors are set before the thread starts and
// closed after it is joined.
struct PacketServer::Impl {
    PacketServer* owner = nullptr;
    mutable std::mutex mu;
    mutable std::condition_variable changed;
    std::map<ConnId, std::unique_ptr<Conn>> conns;
    PacketHandler on_packet;
    ConnHandler on_accept;
    ConnHandler on_close;
    int keepalive_ms = 0;
    ConnOptions defaults;
    int idle_timeout_ms = 0;
    size_t max_connections = 0;
    // Negative turns eviction off; 0 lets even a connection that was active a moment ago make
    // room.
    int evict_idle_after_ms = -1;
    size_t log_limit = 0;
    size_t max_queued = 0;
    int rate_per_second = 0;
    int rate_burst = 0;
    steady::time_point accept_resume;  // the listener rests until then

    int listen_fd = -1;
    int wake_read = -1;
    int wake_write = -1;
    uint16_t port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    bool running = false;

    ConnId next_id = 1;
    size_t accepted = 0;
    size_t received = 0;
    size_t writes = 0;
    std::vector<ReceivedPacket> log;
    std::vector<ConnClosed> closed_log;

    void wake() {
        if (wake_write >= 0) {
            char c = 1;
            // The pipe does not block. If it is full the write fails, which does no harm, because
            // a full pipe already makes poll return.
            ssize_t r = ::write(wake_write, &c, 1);
            (void)r;
        }
    }

    // Under mu. Enciphers with the connection's state; empty when refused.
    std::vector<uint8_t> seal_locked(Conn& c, int main, int sub, const void* body, size_t len) {
        if (len > static_cast<size_t>(net::kPacketMaxBody) || (len > 0 && body == nullptr)) return {};
        // The buffer has the maximum packet size because enciphering may lengthen the packet. The
        // cipher returns the final length and the buffer is cut to it; a length of 0 leaves it
        // empty, which send() takes as a refusal.
        std::vector<uint8_t> packet(net::kPacketMaxSize, 0);
        net::write_commands(packet.data(), main, sub);
        if (len > 0) std::memcpy(packet.data() + net::kPacketHeaderSize, body, len);
        unsigned int n = c.cipher.encrypt(packet.data(), static_cast<unsigned int>(len + net::kPacketHeaderSize),
                                          static_cast<unsigned int>(packet.size()));
        packet.resize(n);
        return packet;
    }

    // Under mu. False when the bytes would take the connection's output over
    // the bound: the connection is then marked to be dropped as a slow
    // reader and its output let go at once.
    bool queue_locked(Conn& c, std::vector<uint8_t> bytes, bool close_after) {
        if (c.overflowed) return false;
        // With a bound of 1000 and 900 bytes queued, 100 more still fit, while 101 overflow. The
        // connection is only marked here; the server thread closes it on its next turn as a slow
        // reader, so callers may go on using the reference they hold. A bound of 0 means no limit.
        if (max_queued > 0 && c.queued + bytes.size() > max_queued) {
            c.overflowed = true;
            c.closing = true;
            c.out.clear();
            c.queued = 0;
            return false;
        }
        c.queued += bytes.size();
        OutItem item;
        item.bytes = std::move(bytes);
        item.not_before = steady::now() + std::chrono::milliseconds(c.options.delay_ms);
        item.split_bytes = c.options.split_bytes;
        item.split_gap_ms = c.options.split_gap_ms;
        item.close_after = close_after;
        c.out.push_back(std::move(item));
        return true;
    }

    // The pointer is good only while mu stays held, since a drop destroys the connection.
    Conn* find_locked(ConnId id) {
        auto it = conns.find(id);
        return it == conns.end() ? nullptr : it->second.get();
    }

    // Under mu: ends a connection and logs it.
    void drop_locked(ConnId id, CloseReason reason) {
        // An id that is already gone is ignored, so a connection is never logged twice. The close
        // handler is not called from here, because mu is held; run() calls it later for the ids it
        // has collected.
        auto it = conns.find(id);
        if (it == conns.end()) return;
        ::close(it->second->fd);
        conns.erase(it);
        closed_log.push_back(ConnClosed{id, reason});
        trim_log(closed_log, log_limit);
        changed.notify_all();
    }

    void run();
    // Accepts what waits on the listener; connections closed to make room
    // go to evicted_now.
    void accept_all(std::vector<ConnId>& accepted_now, std::vector<ConnId>& evicted_now);
    // Under mu: the connection that may make room for a new one, else null.
    Conn* evictable_locked(steady::time_point now);
    // Reads what is there, at most kMaxReadPerTurn bytes; deciphered
    // packets go to deliver. False when the connection ended.
    bool read_conn(Conn& c, std::vector<ReceivedPacket>& deliver, CloseReason& reason);
    // Writes what is due. False when the connection ended.
    bool write_conn(Conn& c, steady::time_point now, CloseReason& reason);
};

PacketServer::PacketServer() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

// Joins the thread before impl_ goes, since the thread works on it through a reference.
PacketServer::~PacketServer() { stop(); }

void PacketServer::set_packet_handler(PacketHandler handler) { impl_->on_packet = std::move(handler); }
void PacketServer::set_accept_handler(ConnHandler handler) { impl_->on_accept = std::move(handler); }
void PacketServer::set_close_handler(ConnHandler handler) { impl_->on_close = std::move(handler); }

void PacketServer::set_keepalive_interval_ms(int interval_ms) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->keepalive_ms = std::max(0, interval_ms);
}

void PacketServer::set_default_options(const ConnOptions& options) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    // Copied into each connection as it is accepted; those already open keep the options they
    // have.
    impl_->defaults = options;
}

void PacketServer::set_idle_timeout_ms(int timeout_ms) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->idle_timeout_ms = std::max(0, timeout_ms);
}

void PacketServer::set_max_connections(size_t count) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->max_connections = count;
}

void PacketServer::set_evict_idle_after_ms(int quiet_ms) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->evict_idle_after_ms = quiet_ms;
}

void PacketServer::set_max_queued_bytes(size_t bytes) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->max_queued = bytes;
}

void PacketServer::set_packet_rate(int per_second, int burst) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->rate_per_second = std::max(0, per_second);
    // A bucket that holds less than one token could never let a packet through, so the burst is at
    // least 1.
    impl_->rate_burst = std::max(1, burst);
}

void PacketServer::set_log_limit(size_t entries) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    impl_->log_limit = entries;
    trim_log(impl_->log, entries);
    trim_log(impl_->closed_log, entries);
}

bool PacketServer::start(uint16_t port) {
    Impl& m = *impl_;
    if (m.running) return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    // Lets a restarted server bind the same port while old connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
        !set_nonblocking(fd) || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return false;
    }
    int pipe_fds[2];
    // Both ends must be non-blocking: wake() must not stall a sender, and the loop that drains the
    // pipe ends only when a read finds it empty.
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    // All of this must be set before the thread is created, as run() reads the descriptors without
    // the lock.
    m.listen_fd = fd;
    m.wake_read = pipe_fds[0];
    m.wake_write = pipe_fds[1];
    m.port = ntohs(addr.sin_port);
    m.stopping = false;
    m.running = true;
    m.thread = std::thread([&m] { m.run(); });
    return true;
}

// The flag is set before the wake-up, so that the woken thread sees it. The thread is joined
// before the descriptors it polls are closed. Must not be called from a handler, which would make
// the thread join itself. Connections still open are logged as stopped, and output still queued is
// discarded.
void PacketServer::stop() {
    Impl& m = *impl_;
    if (!m.running) return;
    m.stopping = true;
    m.wake();
    if (m.thread.joinable()) m.thread.join();
    std::lock_guard<std::mutex> guard(m.mu);
    std::vector<ConnId> ids;
    for (auto& entry : m.conns) ids.push_back(entry.first);
    for (ConnId id : ids) m.drop_locked(id, CloseReason::stopped);
    ::close(m.listen_fd);
    ::close(m.wake_read);
    ::close(m.wake_write);
    m.listen_fd = m.wake_read = m.wake_write = -1;
    m.running = false;
}

bool PacketServer::running() const { return impl_->running; }
uint16_t PacketServer::port() const { return impl_->port; }

// True means queued, not delivered. False when the connection is unknown or closing, the body is
// refused, or the output bound is passed.
bool PacketServer::send(ConnId conn, int main, int sub, const void* body, size_t len) {
    Impl& m = *impl_;
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m.mu);
        Conn* c = m.find_locked(conn);
        if (c == nullptr || c->closing) return false;
        // Sealing and queueing share one hold of the lock, so packets from several threads enter
        // the queue in the order in which the cipher sealed them.
        std::vector<uint8_t> bytes = m.seal_locked(*c, main, sub, body, len);
        if (bytes.empty()) return false;
        // Applied after enciphering, so the client receives a damaged packet. XOR with a nonzero
        // value always changes the byte.
        if (c->options.garble_last_byte) bytes.back() ^= 0x5A;
        queued = m.queue_locked(*c, std::move(bytes), false);
    }
    m.wake();
    return queued;
}

// Returns the enciphered packet without queueing it, and the connection's cipher has then already
// processed it. The caller can alter or cut up the bytes before passing them to send_raw().
std::vector<uint8_t> PacketServer::seal(ConnId conn, int main, int sub, const void* body, size_t len) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> guard(m.mu);
    Conn* c = m.find_locked(conn);
    if (c == nullptr) return {};
    return m.seal_locked(*c, main, sub, body, len);
}

// Queues the bytes exactly as given, neither enciphered nor garbled, though the connection's delay
// and split options still apply.
bool PacketServer::send_raw(ConnId conn, std::vector<uint8_t> bytes) {
    Impl& m = *impl_;
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m.mu);
        Conn* c = m.find_locked(conn);
        if (c == nullptr || c->closing || bytes.empty()) return false;
        queued = m.queue_locked(*c, std::move(bytes), false);
    }
    m.wake();
    return queued;
}

void PacketServer::close(ConnId conn) {
    Impl& m = *impl_;
    {
        std::lock_guard<std::mutex> guard(m.mu);
        Conn* c = m.find_locked(conn);
        if (c == nullptr || c->closing) return;
        // From here on send() and send_raw() refuse, while queue_locked() does not look at this
        // flag and still takes the marker. Output queued earlier is written first, and the
        // connection's delay applies to the close as well.
        c->closing = true;
        m.queue_locked(*c, {}, true);
    }
    m.wake();
}

void PacketServer::set_options(ConnId conn, const ConnOptions& options) {
    std::lock_guard<std::mutex> guard(impl_->mu);
    Conn* c = impl_->find_locked(conn);
    if (c != nullptr) c->options = options;
}

std::vector<ConnId> PacketServer::connections() const {
    std::lock_guard<std::mutex> guard(impl_->mu);
    std::vector<ConnId> ids;
    for (const auto& entry : impl_->conns) ids.push_back(entry.first);
    return ids;
}

PacketServer::Stats PacketServer::stats() const {
    std::lock_guard<std::mutex> guard(impl_->mu);
    Stats s;
    s.connections = impl_->conns.size();
    s.received = impl_->received;
    s.writes = impl_->writes;
    s.kept_packets = impl_->log.size();
    s.kept_closes = impl_->closed_log.size();
    for (const auto& entry : impl_->conns) s.queued_bytes += entry.second->queued;
    return s;
}

size_t PacketServer::queued_bytes(ConnId conn) const {
    std::lock_guard<std::mutex> guard(impl_->mu);
    Conn* c = impl_->find_locked(conn);
    return c == nullptr ? 0 : c->queued;
}

size_t PacketServer::accepted_count() const {
    std::lock_guard<std::mutex> guard(impl_->mu);
    return impl_->accepted;
}

std::vector<ReceivedPacket> PacketServer::packets() const {
    std::lock_guard<std::mutex> guard(impl_->mu);
    return impl_->log;
}

std::vector<PacketServer::ConnClosed> PacketServer::closed() const {
    std::lock_guard<std::mutex> guard(impl_->mu);
    return impl_->closed_log;
}

// The predicate runs without mu, because the accessors it calls lock it themselves. A notification
// may thus fall between the check and the wait, so each wait lasts 10 ms at most before checking
// again. The predicate is tested at least once, even with a time-out of 0.
bool PacketServer::wait_until(const std::function<bool()>& pred, int timeout_ms) const {
    const auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        if (pred()) return true;
        if (steady::now() >= deadline) return false;
        std::unique_lock<std::mutex> lock(impl_->mu);
        impl_->changed.wait_for(lock, std::chrono::milliseconds(10));
    }
}

bool PacketServer::wait_accepted(size_t count, int timeout_ms) const {
    return wait_until([&] { return accepted_count() >= count; }, timeout_ms);
}

bool PacketServer::wait_packets(size_t count, int timeout_ms) const {
    return wait_until([&] { return packets().size() >= count; }, timeout_ms);
}

bool PacketServer::wait_closed(size_t count, int timeout_ms) const {
    return wait_until([&] { return closed().size() >= count; }, timeout_ms);
}

Conn* PacketServer::Impl::evictable_locked(steady::time_point now) {
    if (evict_idle_after_ms < 0) return nullptr;
    // Among those quiet long enough: one that never sent a packet before one
    // that did, then the one quiet longest.
    auto rank = [](const Conn& c) { return std::make_pair(c.cipher.packets_received() > 0, c.last_packet); };
    const auto quiet_enough = std::chrono::milliseconds(evict_idle_after_ms);
    Conn* chosen = nullptr;
    for (auto& entry : conns) {
        Conn& c = *entry.second;
        if (now - c.last_packet < quiet_enough) continue;
        if (chosen == nullptr || rank(c) < rank(*chosen)) chosen = &c;
    }
    return chosen;
}

// Runs on the server thread and takes connections until accept4 fails, normally because none is
// waiting; the listener must be non-blocking for that. Ids are collected for run(), which calls
// the handlers once mu is free.
void PacketServer::Impl::accept_all(std::vector<ConnId>& accepted_now, std::vector<ConnId>& evicted_now) {
    while (true) {
        int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                accept_resume = steady::now() + std::chrono::milliseconds(kAcceptBackoffMillis);
            }
            return;
        }
        int one = 1;
        // Sends small packets at once instead of holding them back to merge with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> guard(mu);
        const auto now = steady::now();
        if (max_connections > 0 && conns.size() >= max_connections) {
            if (Conn* quiet = evictable_locked(now)) {
                evicted_now.push_back(quiet->id);
                drop_locked(quiet->id, CloseReason::evicted);
            }
        }
        // Checked again because the eviction may have found nobody. With a cap of 2 and two
        // connections that are both too recently active, the third is refused here. It uses up an
        // id and appears in the closed log, but no handler hears of it.
        if (max_connections > 0 && conns.size() >= max_connections) {
            // Refused: closed at once, counted and logged like any other.
            ::close(fd);
            const ConnId refused = next_id++;
            ++accepted;
            closed_log.push_back(ConnClosed{refused, CloseReason::server_closed});
            trim_log(closed_log, log_limit);
            changed.notify_all();
            continue;
        }
        auto c = std::make_unique<Conn>();
        c->id = next_id++;
        c->fd = fd;
        c->options = defaults;
        c->last_packet = now;
        // A new connection starts with a full bucket, so it may send a whole burst at once.
        c->tokens = rate_burst;
        c->refilled = now;
        accepted_now.push_back(c->id);
        conns.emplace(c->id, std::move(c));
        ++accepted;
        changed.notify_all();
    }
}

// Called by run() under mu. Packets completed before an error or the peer's close stay in deliver
// and still reach the handler.
bool PacketServer::Impl::read_conn(Conn& c, std::vector<ReceivedPacket>& deliver, CloseReason& reason) {
    uint8_t chunk[kReadChunk];
    const auto now = steady::now();
    if (rate_per_second > 0) {
        const double seconds = std::chrono::duration<double>(now - c.refilled).count();
        // Refilled once per read turn from the elapsed time. At 10 per second with a burst of 20,
        // a bucket holding 3 has 8 after half a second; after two seconds it would have 23 and is
        // cut to 20.
        c.tokens = std::min<double>(rate_burst, c.tokens + seconds * rate_per_second);
        c.refilled = now;
    }
    bool flooded = false;
    // What is left waits in the socket for the next turn.
    for (size_t taken = 0; taken < kMaxReadPerTurn;) {
        ssize_t n = ::recv(c.fd, chunk, std::min(sizeof chunk, kMaxReadPerTurn - taken), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n == 0 ? CloseReason::peer_closed : CloseReason::io_error;
            return false;
        }
        taken += static_cast<size_t>(n);
        auto on_packet = [&](int main_cmd, int sub_cmd, uint8_t* body, int body_size) {
            if (rate_per_second > 0) {
                // The packet that finds no token is not delivered. The flag lets the code after
                // feed() tell this stop from a malformed packet.
                if (c.tokens < 1) {
                    flooded = true;
                    return false;
                }
                c.tokens -= 1;
            }
            // The cipher has already counted this packet.
            const bool first = c.cipher.packets_received() == 1;
            ReceivedPacket packet;
            packet.conn = c.id;
            packet.main = main_cmd;
            packet.sub = sub_cmd;
            packet.body.assign(body, body + body_size);
            // Size on the wire: the body and header, plus the key that only a connection's first
            // packet carries.
            packet.wire_size = body_size + net::kPacketHeaderSize + (first ? net::kPacketKeySize : 0);
            packet.carried_key = first;
            // Only a complete packet counts as activity, so a client that trickles in parts of one
            // still runs into the idle time-out.
            c.last_packet = now;
            if (first && keepalive_ms > 0) c.next_keepalive = now + std::chrono::milliseconds(keepalive_ms);
            deliver.push_back(std::move(packet));
            return true;
        };
        if (c.receiver.feed(chunk, static_cast<int>(n), on_packet) != net::packet_receiver::result::ok) {
            reason = flooded ? CloseReason::flooded : CloseReason::protocol_error;
            return false;
        }
    }
    return true;
}

// Sends the queue strictly in order: a front item that is not due yet holds back everything behind
// it. Returns true when the rest has to wait for a later turn.
bool PacketServer::Impl::write_conn(Conn& c, steady::time_point now, CloseReason& reason) {
    while (!c.out.empty()) {
        OutItem& item = c.out.front();
        if (item.not_before > now) return true;
        if (item.close_after) {
            reason = CloseReason::server_closed;
            return false;
        }
        if (item.split_bytes == 0) {
            // Everything due now that is written whole goes out in one
            // write: the packets a handler sends in answer to one request
            // reach the client as one chunk, not one chunk per packet.
            iovec parts[kMaxGather];
            size_t count = 0;
            size_t total = 0;
            for (auto it = c.out.begin(); it != c.out.end() && count < kMaxGather; ++it) {
                // Stops at the first item that must be handled on its own, which keeps the order.
                // The front item has already passed these tests, so there is at least one part.
                if (it->not_before > now || it->close_after || it->split_bytes > 0) break;
                parts[count].iov_base = it->bytes.data() + it->offset;
                parts[count].iov_len = it->bytes.size() - it->offset;
                total += parts[count].iov_len;
                ++count;
            }
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = count;
            ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
                reason = CloseReason::io_error;
                return false;
            }
            if (n > 0) ++writes;
            size_t written = static_cast<size_t>(n);
            c.queued -= written;
            // Takes the written bytes off the front items. With items of 100, 50 and 30 bytes and
            // 120 written, the first is removed, the second gets offset 20 and the third stays
            // whole. An item written exactly to its end is removed too.
            for (size_t k = 0; k < count; ++k) {
                OutItem& front = c.out.front();
                const size_t rest = front.bytes.size() - front.offset;
                if (written < rest) {
                    front.offset += written;
                    break;
                }
                written -= rest;
                c.out.pop_front();
            }
            if (static_cast<size_t>(n) < total) return true;  // the socket is full: the rest waits for it
            continue;
        }
        size_t left = item.bytes.size() - item.offset;
        // An item of 10 bytes with a split of 4 goes out as 4, 4 and 2.
        size_t piece = std::min(left, item.split_bytes);
        ssize_t n = ::send(c.fd, item.bytes.data() + item.offset, piece, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
            reason = CloseReason::io_error;
            return false;
        }
        if (n > 0) ++writes;
        item.offset += static_cast<size_t>(n);
        c.queued -= static_cast<size_t>(n);
        if (item.offset >= item.bytes.size()) {
            c.out.pop_front();
            continue;
        }
        if (static_cast<size_t>(n) == piece) {
            // The gap is set only after a full piece. Until it is over the item is not due, so
            // nothing behind it is sent either. With a gap of 0 the loop sends the next piece at
            // once.
            item.not_before = now + std::chrono::milliseconds(item.split_gap_ms);
            if (item.split_gap_ms > 0) return true;
        }
    }
    return true;
}

// The server thread's loop. Descriptor order matters: fds[0] is the listener, fds[1] the pipe, and
// fds[i + 2] belongs to ids[i].
void PacketServer::Impl::run() {
    std::vector<pollfd> fds;
    std::vector<ConnId> ids;
    while (!stopping.load()) {
        const auto now = steady::now();
        int timeout = kMaxPollMillis;
        fds.clear();
        ids.clear();
        // A resting listener is not polled for new connections.
        const bool listener_rests = now < accept_resume;
        // A resting listener keeps its slot with no events requested, so the positions of the
        // other descriptors do not shift.
        fds.push_back(pollfd{listen_fd, static_cast<short>(listener_rests ? 0 : POLLIN), 0});
        if (listener_rests) {
            // The cast drops fractions, so 3.7 ms becomes 3; adding 1 keeps poll from returning
            // just before the time and spinning.
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(accept_resume - now).count() + 1;
            timeout = std::min<int>(timeout, static_cast<int>(rest));
        }
        fds.push_back(pollfd{wake_read, POLLIN, 0});
        {
            std::lock_guard<std::mutex> guard(mu);
            for (auto& entry : conns) {
                Conn& c = *entry.second;
                short events = POLLIN;
                if (!c.out.empty()) {
                    // Write readiness is asked for only when the front item is due. An idle socket
                    // is nearly always writable, so asking earlier would make poll return at once,
                    // over and over.
                    if (c.out.front().not_before <= now) {
                        events |= POLLOUT;
                    } else {
                        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        c.out.front().not_before - now).count() + 1;
                        timeout = std::min<int>(timeout, static_cast<int>(wait));
                    }
                }
                fds.push_back(pollfd{c.fd, events, 0});
                ids.push_back(c.id);
            }
        }
        // Polls without holding mu, so that other threads can queue output meanwhile.
        int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_read, drain, sizeof drain) > 0) {
            }
        }
        std::vector<ConnId> accepted_now;
        std::vector<ConnId> evicted_now;
        if (fds[0].revents & POLLIN) accept_all(accepted_now, evicted_now);
        // Evictions are reported before the new connections, so a handler can let go of the old
        // one's state first.
        for (ConnId id : evicted_now) {
            if (!on_close) break;
            try {
                on_close(*owner, id);
            } catch (...) {
            }
        }
        for (ConnId id : accepted_now) {
            if (!on_accept) break;
            try {
                on_accept(*owner, id);
            } catch (...) {
                std::lock_guard<std::mutex> guard(mu);
                drop_locked(id, CloseReason::handler_error);
            }
        }

        std::vector<ReceivedPacket> deliver;
        std::vector<ConnId> ended;
        {
            std::lock_guard<std::mutex> guard(mu);
            const auto t = steady::now();
            for (size_t i = 0; i < ids.size(); ++i) {
                Conn* c = find_locked(ids[i]);
                // An id polled this turn may be gone by now, evicted or dropped after its accept
                // handler threw. Connections accepted this turn are not in ids and get their first
                // read on the next one.
                if (c == nullptr) continue;
                CloseReason reason = CloseReason::peer_closed;
                bool alive = true;
                if (c->overflowed) {
                    alive = false;
                    reason = CloseReason::slow_reader;
                }
                // Hang-ups and errors go through the read as well, because recv then returns the
                // remaining data, the end or the error.
                if (alive && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) {
                    size_t before = deliver.size();
                    alive = read_conn(*c, deliver, reason);
                    for (size_t k = before; k < deliver.size(); ++k) log.push_back(deliver[k]);
                    received += deliver.size() - before;
                    trim_log(log, log_limit);
                    if (deliver.size() > before) changed.notify_all();
                }
                // A packet read just above may carry a time later than t; the difference is then
                // negative and no time-out follows.
                if (alive && idle_timeout_ms > 0 && t - c->last_packet >= std::chrono::milliseconds(idle_timeout_ms)) {
                    alive = false;
                    reason = CloseReason::protocol_error;
                }
                // Starts only once the client has sent a packet. The next one is counted from t,
                // so a late turn does not cause several in a row.
                if (alive && keepalive_ms > 0 && c->cipher.packets_received() > 0 && !c->closing &&
                    t >= c->next_keepalive) {
                    queue_locked(*c, seal_locked(*c, net::kMainPacketLayer, net::kSubKeepAlive, nullptr, 0), false);
                    c->next_keepalive = t + std::chrono::milliseconds(keepalive_ms);
                }
                // Tried whatever poll reported: the socket does not block, so if it is full the
                // output simply waits for a later turn.
                if (alive) alive = write_conn(*c, t, reason);
                if (!alive) {
                    drop_locked(c->id, reason);
                    // Takes the id from ids, since c was destroyed by the drop.
                    ended.push_back(ids[i]);
                }
            }
            if (keepalive_ms > 0) timeout = std::min(timeout, keepalive_ms);
        }
        // A handler that throws loses its connection; nothing leaves the
        // server thread.
        for (const ReceivedPacket& p : deliver) {
            if (!on_packet) break;
            try {
                on_packet(*owner, p.conn, p.main, p.sub, p.body);
            } catch (...) {
                std::lock_guard<std::mutex> guard(mu);
                drop_locked(p.conn, CloseReason::handler_error);
            }
        }
        // Comes after the packets, so a handler sees a connection's last packets before it hears
        // of the close.
        for (ConnId id : ended) {
            if (!on_close) break;
            try {
                on_close(*owner, id);
            } catch (...) {
            }
        }
    }
}

}  // namespace devserver
