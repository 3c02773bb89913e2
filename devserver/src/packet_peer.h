// PacketServer: the server side of the hall's TCP packet protocol.
//
// Listens on 127.0.0.1 (an ephemeral port unless one is given), accepts many
// connections and runs them all on one thread of its own. Each connection has
// its own cipher state in the server role: incoming packets are deciphered in
// order (the client's first packet brings the key) and outgoing ones
// enciphered in the order they are queued; what is queued by the time the
// server thread writes goes out in one write (the packets a handler sends in
// answer to one request reach the client as one chunk). The bundled servers and the tests
// build on it: a packet handler answers, and per-connection options delay,
// split or garble what is written. Every packet received is also kept in a
// log that tests can wait on.
//
// Bounds (each off by default, for tests; the bundled servers switch them
// on, see bundled_packet_server.h): an idle time-out, a connection cap at
// which an idle connection may make room for a new one, a bound
// on each connection's unwritten output (a reader too slow for it is
// closed), a packet rate per connection (a flooding client is closed) and a
// bound on the packet and close logs. Whatever the options, one connection
// is read at most kMaxReadPerTurn bytes per turn of the server thread, so
// that a fast sender neither starves the others nor piles up packets
// waiting for the handler.
//
// Send nothing on a connection before the client's first packet has arrived
// (the keep-alives wait for it): the client switches both of its keys to the
// initial key when it sends that packet, so a packet the server enciphered
// before it saw the switch cannot be read.
//
// Thread safety: every public operation may be called from any thread,
// including from inside a handler. Handlers run on the server thread, never
// under the server's lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

using ConnId = uint32_t;

// One packet as the server received it, deciphered.
struct ReceivedPacket {
    ConnId conn = 0;
    int main = 0;
    int sub = 0;
    std::vector<uint8_t> body;
    int wire_size = 0;         // bytes on the wire, a first packet's key included
    bool carried_key = false;  // the client's first packet on the connection
};

// How a connection's output is written. Applies to everything queued after
// the options are set.
struct ConnOptions {
    int delay_ms = 0;          // wait before writing each queued item
    size_t split_bytes = 0;    // 0: write each item whole; else in pieces of at most this size
    int split_gap_ms = 0;      // pause between the pieces of one item
    bool garble_last_byte = false;  // flip the last byte of each enciphered packet
};

class PacketServer {
public:
    using PacketHandler = std::function<void(PacketServer&, ConnId, int main, int sub, const std::vector<uint8_t>& body)>;
    using ConnHandler = std::function<void(PacketServer&, ConnId)>;

    // Codes of ConnClosed::reason.
    // slow_reader: its unwritten output passed the bound; flooded: it sent
    // packets faster than the rate allows; evicted: it was the
    // idle one that made room for a new one at the cap.
    enum class CloseReason {
        peer_closed,
        server_closed,
        protocol_error,
        io_error,
        handler_error,
        stopped,
        slow_reader,
        flooded,
        evicted
    };
    struct ConnClosed {
        ConnId conn = 0;
        CloseReason reason = CloseReason::peer_closed;
    };

    PacketServer();
    ~PacketServer();
    PacketServer(const PacketServer&) = delete;
    PacketServer& operator=(const PacketServer&) = delete;

    // Handlers must be set before start().
    void set_packet_handler(PacketHandler handler);
    void set_accept_handler(ConnHandler handler);
    void set_close_handler(ConnHandler handler);
    // Keep-alive (main 0 sub 1, empty body) to every connection whose first
    // packet has arrived, every interval; 0 sends none (the default).
    void set_keepalive_interval_ms(int interval_ms);
    // Options of connections accepted from now on.
    void set_default_options(const ConnOptions& options);
    // A connection that has sent no complete packet for this long (since it
    // was accepted or since its last packet, keep-alive answers included)
    // is dropped at once, whatever it still has queued; 0: never (the
    // default). Ends as protocol_error.
    void set_idle_timeout_ms(int timeout_ms);
    // Connections beyond this many open ones are closed as soon as they are
    // accepted (ending as server_closed); 0: no limit (the default).
    void set_max_connections(size_t count);
    // At the connection cap, an open connection that has been quiet (no
    // complete packet since it was accepted or since its last one) at least
    // this long is closed to make room for the new one (ending as evicted):
    // one that never sent a packet first, else the one quiet longest. Below
    // 0: never, the new one is refused (the default).
    void set_evict_idle_after_ms(int quiet_ms);
    // Keeps only the newest entries of packets() and closed(), at most about
    // this many of each; 0: everything (the default, for tests).
    void set_log_limit(size_t entries);
    // A connection whose unwritten output would pass this many bytes is
    // closed at once, its output dropped (ending as slow_reader; the send
    // that passed it returns false); 0: no bound (the default).
    void set_max_queued_bytes(size_t bytes);
    // Complete packets a connection may send: burst at once, refilled at
    // per_second; the packet beyond closes it (ending as flooded, the
    // packets before it still handled). 0: no limit (the default).
    void set_packet_rate(int per_second, int burst);

    // Bytes one connection is read per turn of the server thread.
    static constexpr size_t kMaxReadPerTurn = 64 * 1024;

    // The server's own bookkeeping, for tests and logs.
    struct Stats {
        size_t connections = 0;    // open now
        size_t received = 0;       // complete packets received since start
        size_t writes = 0;         // writes that sent bytes since start (several packets each, when queued together)
        size_t kept_packets = 0;   // entries of packets()
        size_t kept_closes = 0;    // entries of closed()
        size_t queued_bytes = 0;   // unwritten output over all connections
    };
    Stats stats() const;
    // Unwritten output of one connection; 0 for an unknown one.
    size_t queued_bytes(ConnId conn) const;

    // Listens on 127.0.0.1:port (0 = ephemeral) and starts the thread. False
    // when already running or the port cannot be bound.
    bool start(uint16_t port = 0);
    // Closes every connection and the listener and joins the thread; returns
    // within a few tens of milliseconds. Safe to call twice.
    void stop();
    bool running() const;
    uint16_t port() const;

    // Enciphers a packet with the connection's state and queues it. False
    // for an unknown or closing connection or a body over 2040 bytes.
    bool send(ConnId conn, int main, int sub, const void* body = nullptr, size_t len = 0);
    bool send(ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        return send(conn, main, sub, body.data(), body.size());
    }
    // Enciphers a packet with the connection's state, advancing it, and
    // returns the wire bytes without queueing them (to coalesce packets into
    // one write with send_raw). Empty for an unknown connection or a body
    // over 2040 bytes.
    std::vector<uint8_t> seal(ConnId conn, int main, int sub, const void* body = nullptr, size_t len = 0);
    // Queues bytes as they are (handmade headers, coalesced packets).
    bool send_raw(ConnId conn, std::vector<uint8_t> bytes);
    // Closes after everything queued so far is written.
    void close(ConnId conn);
    void set_options(ConnId conn, const ConnOptions& options);

    // Observation, for tests and logs.
    std::vector<ConnId> connections() const;   // open connections, oldest first
    size_t accepted_count() const;
    std::vector<ReceivedPacket> packets() const;        // every packet received, in order
    std::vector<ConnClosed> closed() const;            // every connection that ended, in order
    // Waits (bounded) until pred holds; pred runs on the calling thread, not
    // under the server's lock (it may use the accessors above), and is checked
    // again after each change of state and at least every 10 ms. True when it
    // held in time.
    bool wait_until(const std::function<bool()>& pred, int timeout_ms) const;
    bool wait_accepted(size_t count, int timeout_ms) const;
    bool wait_packets(size_t count, int timeout_ms) const;
    bool wait_closed(size_t count, int timeout_ms) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
