/*
 * Runs several connection attempts side by side, keeps the first that succeeds and turns its byte
 * stream into packets for the owner. An object moves from the pending list to the active slot or
 * straight to the spare list, and ends in the spare list when its connection does. Received bytes
 * pass through the receiver to a lambda that handles packet-layer commands itself and passes the
 * others to the owner. Callbacks may re-enter this code, so state is settled before the owner is
 * called, and a session number tells a running receive loop that its connection is gone.
 */
#include "net/class_game_socket.h"

#include "engine/log.h"

#include <cstdlib>
#include <cstring>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/clock.h"

namespace {

// Outgoing packets are built in a buffer of the largest packet plus room for
// the first packet's key.
constexpr int kSendBufferSize = net::kPacketMaxSize + net::kPacketKeySize;

int64_t device_clock() { return engine::Clock::instance().epochSeconds(); }

bool all_digits(const std::string& text) {
    if (text.empty()) return false;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// The setting "ip": the client's IPv4 address as decimal text, empty when the
// address is not known.
std::string address_setting() { return get_share_global_data()->get_config_value("ip", ""); }

}  // namespace

class_game_socket::class_game_socket() = default;

class_game_socket::~class_game_socket() {
    // Every connection object is closed before it is freed; class_socket's
    // destructor waits for its receive thread.
    socket_close();
    // After socket_close the active slot and the pending list are empty, so this frees the
    // remaining objects.
    spare_.clear();
}

void class_game_socket::set_socket_callback(class_game_socket_callback* callback) { callback_ = callback; }

bool class_game_socket::socket_active() { return active_ != nullptr && active_->socket_active(); }

bool class_game_socket::is_pending(class_socket* socket) const {
    for (const auto& p : pending_) {
        if (p.get() == socket) return true;
    }
    return false;
}

// Only the ownership moves, so raw pointers to the object stay valid; that matters because the
// caller may be inside a callback from this very object. The erase invalidates the iterator, hence
// the immediate return.
void class_game_socket::retire_pending(class_socket* socket) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->get() == socket) {
            spare_.push_back(std::move(*it));
            pending_.erase(it);
            return;
        }
    }
}

void class_game_socket::retire_active() {
    if (active_ != nullptr) spare_.push_back(std::move(active_));
}

bool class_game_socket::socket_connect(std::string hosts, int port) {
    // An active object blocks a new attempt even if it is no longer connected; it must first be
    // retired by a close.
    if (port == 0 || hosts.empty() || active_ != nullptr || !pending_.empty()) return false;

    ++session_;
    keepalive_time_ = 0;
    receiver_.reset();
    cipher_.reset();

    std::vector<std::string> parts;
    class_tools::get_space_values(hosts, parts, "|");
    bool started = false;
    for (std::string entry : parts) {
        if (entry.empty()) continue;
        // Values beyond 32 bits wrap: 4294967297 is converted as 1.
        if (all_digits(entry)) {
            // A packed IPv4 address; its low 32 bits are the address.
            unsigned long long value = std::strtoull(entry.c_str(), nullptr, 10);
            entry = class_tools::int2ip(static_cast<unsigned int>(value));
        }
        if (entry.size() > static_cast<size_t>(class_socket::kMaxHostLength)) continue;

        std::unique_ptr<class_socket> socket;
        if (!spare_.empty()) {
            socket = std::move(spare_.back());
            spare_.pop_back();
        } else {
            socket = std::make_unique<class_socket>();
        }
        socket->set_socket_callback(this);
        class_socket* raw = socket.get();
        // Listed before the connect starts, because on_socket_connect and on_socket_close ignore
        // an object that is neither pending nor active.
        pending_.push_back(std::move(socket));
        if (raw->socket_connect(entry, port)) {
            started = true;
        } else {
            // A host that fails to start causes no callback here; if none starts, the owner learns
            // it from the false result alone.
            retire_pending(raw);
        }
    }
    return started;
}

bool class_game_socket::socket_close() {
    ++session_;
    for (auto& p : pending_) {
        p->socket_close();
        spare_.push_back(std::move(p));
    }
    pending_.clear();
    if (active_ != nullptr) {
        active_->socket_close();
        retire_active();
    }
    keepalive_time_ = 0;
    receiver_.clear();
    return true;
}

void class_game_socket::socket_update() {
    // The comparison is strict: a gap of 30 seconds passes, 31 closes. A keepalive_time_ of 0, as
    // send_data sets for an oversized body, makes the gap the whole epoch time and so forces the
    // close.
    if (socket_active() && device_clock() - keepalive_time_ > kKeepAliveSeconds) {
        socket_close();
        keepalive_time_ = 0;
        if (callback_ != nullptr) callback_->on_socket_close(kCloseKeepAlive);
        return;
    }
    if (active_ != nullptr) active_->socket_update();

    // Works on raw pointers because a successful connect empties pending_ during the loop, which
    // would invalidate its iterators.
    std::vector<class_socket*> pending;
    pending.reserve(pending_.size());
    for (const auto& p : pending_) pending.push_back(p.get());
    for (class_socket* p : pending) {
        // A callback may have moved it meanwhile; only connections still
        // pending are pumped.
        if (is_pending(p)) p->socket_update();
    }
}

void class_game_socket::on_socket_connect(int code, class_socket* socket) {
    if (active_ != nullptr || !is_pending(socket)) return;
    // A failure stays silent while other hosts are still trying: if three hosts fail with 10, 20
    // and then 30, the owner gets one call with 30.
    if (code != 0) {
        retire_pending(socket);
        if (pending_.empty() && callback_ != nullptr) callback_->on_socket_connect(code);
        return;
    }
    // The winner: every other attempt is closed silently.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->get() == socket) {
            active_ = std::move(*it);
        } else {
            (*it)->socket_close();
            spare_.push_back(std::move(*it));
        }
        it = pending_.erase(it);
    }
    // The time-out counts from here until the first keep-alive arrives. The address report goes
    // out before the owner is told, so it precedes whatever the owner sends from its callback.
    keepalive_time_ = device_clock();
    send_address_report();
    if (callback_ != nullptr) callback_->on_socket_connect(0);
}

void class_game_socket::send_address_report() {
    // The cast keeps the bit pattern, so "4294967295" is sent as -1.
    const std::string text = address_setting();
    if (text.empty()) return;
    // Address report, main 0 sub 2, body:
    //   offset size field
    //   0      4    int32: the setting's decimal text read as a 64-bit integer, low 32 bits
    const int32_t address = static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
    unsigned char body[4];
    net::wire_writer out(body, sizeof body);
    out.i32(address);
    send_data(net::kMainPacketLayer, net::kSubAddressReport, body, sizeof body);
}

void class_game_socket::on_socket_close(int code, class_socket* socket) {
    if (active_ != nullptr && socket == active_.get()) {
        // Retired before the callback, so that the owner can call socket_connect from inside it.
        retire_active();
        if (callback_ != nullptr) callback_->on_socket_close(code);
        return;
    }
    if (is_pending(socket)) {
        retire_pending(socket);
        if (pending_.empty() && callback_ != nullptr) callback_->on_socket_close(code);
    }
}

void class_game_socket::protocol_error() {
    socket_close();
    if (callback_ != nullptr) callback_->on_socket_close(kCloseProtocolError);
}

void class_game_socket::on_socket_receive(class_socket* socket, unsigned char* data, int size) {
    if (active_ == nullptr || socket != active_.get() || data == nullptr || size <= 0) return;
    // Captured by value for comparison after each packet; socket_close and an accepted
    // socket_connect both change session_.
    const uint32_t session = session_;
    auto on_packet = [this, session](int main_cmd, int sub_cmd, unsigned char* body, int body_size) {
        if (main_cmd != net::kMainPacketLayer) {
            if (callback_ != nullptr) callback_->on_socket_receive(main_cmd, sub_cmd, body, body_size);
        } else if (sub_cmd == net::kSubKeepAlive) {
            send_data(net::kMainPacketLayer, net::kSubKeepAlive, body, body_size);
            keepalive_time_ = device_clock();
        }
        // The owner's callback may have closed or restarted the connection,
        // which emptied the buffer: stop at once.
        return session_ == session;
    };
    if (receiver_.feed(data, size, on_packet) == net::packet_receiver::result::protocol_error) {
        // Logged first, since protocol_error clears the receiver through socket_close.
        engine::logWithPrefix("packet layer closes the connection: %s", receiver_.error());
        protocol_error();
    }
}

int class_game_socket::send_data(int main, int sub) { return send_data(main, sub, nullptr, 0); }

int class_game_socket::send_data(int main, int sub, unsigned char* data, int len) {
    if (!socket_active()) return -1;
    // The first packet also carries the cipher's 4-byte key, so its body limit is 2036 bytes
    // instead of 2040.
    const int limit = cipher_.packets_sent() == 0 ? net::kPacketMaxFirstBody : net::kPacketMaxBody;
    if (len > limit) {
        // The next socket_update ends the connection with code 90.
        keepalive_time_ = 0;
        return -1;
    }
    // A negative length sends no body; a body without bytes is refused.
    if (len < 0) len = 0;
    if (len > 0 && data == nullptr) return -1;
    unsigned char packet[kSendBufferSize] = {};
    net::write_commands(packet, main, sub);
    if (len > 0) std::memcpy(packet + net::kPacketHeaderSize, data, static_cast<size_t>(len));
    // Enciphers in place and returns the length to transmit; 0 counts as failure and nothing is
    // sent.
    const unsigned int wire = encrypt(packet, static_cast<unsigned int>(len + net::kPacketHeaderSize), sizeof packet);
    if (wire == 0) return -1;
    return active_->socket_send(packet, static_cast<int>(wire));
}

unsigned int class_game_socket::encrypt(unsigned char* packet, unsigned int len, unsigned int capacity) {
    return cipher_.encrypt(packet, len, capacity);
}

int class_game_socket::decrypt(unsigned char* packet, int len) { return cipher_.decrypt(packet, len); }
