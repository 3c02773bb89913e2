// Deadlines for the requests of the web server's connections: a client
// must send a request's whole header (and a body the library reads, that
// of a web API request) within a time after its connection was taken up or
// its previous answer was sent, however slowly it trickles bytes; one that
// does not is cut off (its socket is shut down, so that the worker reading
// it goes on to the next connection).
//
// The watch finds each connection the listener accepts (the one socket on
// the listener's port it does not know yet), keeps a duplicate of its
// descriptor while the connection is served, and shuts that down when the
// deadline passes. The worker marks, through the calls below, when a
// request's handler starts (no deadline while it answers) and when its
// answer has gone out (the next request's deadline starts).
//
// Thread safety: every member may be called from any thread.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace devserver {

class WebConnectionWatch {
public:
    // Shortest and longest pause of the watching thread between checks.
    static constexpr int kMinCheckMs = 10;
    static constexpr int kMaxCheckMs = 1000;

    explicit WebConnectionWatch(int header_timeout_ms);
    ~WebConnectionWatch();
    WebConnectionWatch(const WebConnectionWatch&) = delete;
    WebConnectionWatch& operator=(const WebConnectionWatch&) = delete;

    // A task queue of threads workers for a listener on port whose tasks
    // are the connections it accepts.
    httplib::TaskQueue* make_queue(size_t threads, int port);

    // On the worker serving a connection: its request's handler starts, its
    // answer has been sent.
    static void handling();
    static void answered();

    // Connections cut off so far.
    size_t cut_off() const;

    struct Connection {
        int fd = -1;  // our duplicate; -1 when the socket was not found or not copied
        uint64_t inode = 0;  // of the socket; 0 when it was not found
        std::chrono::steady_clock::time_point deadline;
        bool waiting = false;  // for a request's header or body
    };

private:
    class Queue;

    uint64_t accepted(int port);
    void begin(uint64_t id);
    void end(uint64_t id);
    void set_waiting(uint64_t id, bool waiting);
    void run();

    const std::chrono::milliseconds timeout_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    uint64_t next_id_ = 1;
    int last_found_ = 0;  // descriptor number of the last connection found
    size_t cut_off_ = 0;
    std::map<uint64_t, Connection> connections_;
    std::thread thread_;
};

}  // namespace devserver
