// What the bundled servers on the packet protocol share: starting a
// listener, the hook through which tests see every request first, and (for
// the servers with one listener) the members that hold them.
//
//   PacketServerLimits   the bounds of a server meant to be left running:
//                        on by default, tests may switch them off
//   listen_on            the bounds, the keep-alive interval, then the port;
//                        the reason when the port cannot be bound
//   keep_newest          appends to a record list the server keeps for its
//                        users, holding only the newest entries
//   refusal_body         a code and a GBK text, as the servers refuse requests
//   ServerHook<Fn>       the hook: set from any thread, run on the server's
//                        thread without any lock held
//   BundledPacketServer  one listener, its start error and its hook, with
//                        the accessors each server gives its users
//
// Thread safety: as each server says; the hook may be set from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "packet_peer.h"

namespace devserver {

// The bounds of a bundled server (PacketServer's options of the same names).
// The defaults hold any number of clients of the hall answering the
// keep-alives (one packet every 10 s), while idle connections, floods and
// readers that never read cost a bounded amount of memory.
struct PacketServerLimits {
    static constexpr int kDefaultIdleTimeoutMs = 30000;
    static constexpr size_t kDefaultMaxConnections = 1024;
    static constexpr int kDefaultEvictIdleAfterMs = 2000;
    static constexpr size_t kDefaultLogLimit = 1024;
    static constexpr size_t kDefaultMaxQueuedBytes = 1024 * 1024;
    static constexpr int kDefaultPacketsPerSecond = 500;
    static constexpr int kDefaultPacketBurst = 1000;

    // A connection that sends no complete packet (keep-alive answers
    // included) for this long is closed; 0: never.
    int idle_timeout_ms = kDefaultIdleTimeoutMs;
    // Open connections at most; 0: no cap.
    size_t max_connections = kDefaultMaxConnections;
    // At the cap, a connection quiet this long gives way to a new one (one
    // that never sent a packet first, else the one quiet longest); below 0:
    // the new one is refused.
    int evict_idle_after_ms = kDefaultEvictIdleAfterMs;
    // Entries of the packet and close logs kept (the newest), and of each
    // record list a server keeps for its users; 0 keeps all.
    size_t log_limit = kDefaultLogLimit;
    // Unwritten output of one connection at most; 0: no bound.
    size_t max_queued_bytes = kDefaultMaxQueuedBytes;
    // Packets one connection may send per second and at once; 0: no limit.
    int packets_per_second = kDefaultPacketsPerSecond;
    int packet_burst = kDefaultPacketBurst;

    // No bound at all, for tests that hold connections or logs for long.
    static PacketServerLimits none();
};

// Applies the limits and the keep-alive interval and listens on
// 127.0.0.1:port (0: an ephemeral port). False with "port <n> cannot be
// bound" in error.
bool listen_on(PacketServer& peer, uint16_t port, int keepalive_interval_ms, const PacketServerLimits& limits,
               std::string& error);

// Appends entry to list and, with a limit, drops the oldest entries once the
// list holds twice that many (so that trimming costs little per entry).
template <class T>
void keep_newest(std::vector<T>& list, T entry, size_t limit) {
    list.push_back(std::move(entry));
    if (limit > 0 && list.size() > 2 * limit) list.erase(list.begin(), list.begin() + (list.size() - limit));
}

// The body of a refusal: the int32 code (little-endian), then the text in
// GBK (converted from UTF-8) with its terminating zero.
std::vector<uint8_t> refusal_body(int32_t code, const std::string& utf8);

// A hook that sees packets before the server does. Fn is its signature,
// returning true when it dealt with the packet.
template <class Fn>
class ServerHook {
public:
    using Hook = std::function<Fn>;

    void set(Hook hook) {
        std::lock_guard<std::mutex> lock(mu_);
        hook_ = std::move(hook);
    }

    // Runs the hook (a copy, so that it may replace itself) outside the
    // lock; false when none is set or it left the packet to the server.
    template <class... Args>
    bool take(Args&&... args) const {
        Hook hook;
        {
            std::lock_guard<std::mutex> lock(mu_);
            hook = hook_;
        }
        return hook && hook(std::forward<Args>(args)...);
    }

private:
    mutable std::mutex mu_;
    Hook hook_;
};

// The base of a bundled server on one listener. Server is the server class
// itself (its hook gets it, to call the server's own answer()); HookFn is
// the hook's signature.
template <class Server, class HookFn = bool(Server&, ConnId, int sub, const std::vector<uint8_t>& body)>
class BundledPacketServer {
public:
    using Hook = std::function<HookFn>;

    BundledPacketServer(const BundledPacketServer&) = delete;
    BundledPacketServer& operator=(const BundledPacketServer&) = delete;

    void stop() { peer_.stop(); }
    uint16_t port() const { return peer_.port(); }
    const std::string& error() const { return error_; }
    PacketServer& peer() { return peer_; }
    void set_hook(Hook hook) { hook_.set(std::move(hook)); }

protected:
    BundledPacketServer() = default;
    ~BundledPacketServer() = default;

    bool listen(uint16_t port, int keepalive_interval_ms, const PacketServerLimits& limits) {
        return listen_on(peer_, port, keepalive_interval_ms, limits, error_);
    }
    // Gives a packet to the hook first; true when the hook dealt with it.
    template <class... Args>
    bool hooked(Args&&... args) {
        return hook_.take(static_cast<Server&>(*this), std::forward<Args>(args)...);
    }

    PacketServer peer_;
    std::string error_;

private:
    ServerHook<HookFn> hook_;
};

}  // namespace devserver
