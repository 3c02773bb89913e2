// class_socket: the raw TCP client beneath every server connection.
//
// One object serves one connection at a time. Name resolution, connecting and
// receiving run on a receive thread started afresh for every connection
// attempt; sending runs on the main thread, blocking, directly on the socket.
// What the receive thread learns reaches the main thread as events in a
// locked list, and socket_update delivers at most one event per call.
//
// Every attempt gets its own connection number from a process-wide counter.
// A receive thread whose number is no longer the object's current one is stale:
// it posts nothing more and ends at its next 10 ms poll.
//
// Descriptor ownership: the receive thread owns the socket only until it hands
// it over with the connected event; from then on the main thread closes it,
// and only after the receive thread has ended, so no send and no receive can
// ever reach a descriptor number that was closed and reused.
//
// Connecting waits up to 10 s (1000 polls of 10 ms, also measured on the
// engine's clock, so that a test on the virtual clock steps over it).
//
// Thread safety: every public operation belongs to the main thread, except
// insert_message, which is the receive thread's side.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/class_socket_callback.h"

class class_socket {
public:
    // Event kinds of the list. The codes reaching the owner are the kind less
    // 1000 (connect results) or 2000 (losses).
    enum event_kind : int {
        kEventNone = 0,
        kEventDescriptor = 1,  // size carries the connected descriptor
        kEventData = 2,        // 1..8192 received bytes
        kEventConnected = 1000,
        kEventNoAddress = 1010,
        kEventNoSocket = 1020,
        kEventNoNonBlocking = 1030,
        kEventConnectTimeout = 1051,
        kEventConnectPollFailed = 1052,
        kEventConnectFailed = 1053,
        kEventReceivePollFailed = 2010,
        kEventReceiveException = 2020,
        kEventPeerClosed = 2030,
        kEventSendFailed = 2040,
    };

    static constexpr int kMaxHostLength = 63;
    static constexpr int kReceiveChunk = 8192;
    static constexpr int kPollMillis = 10;
    static constexpr int kConnectPolls = 1000;
    static constexpr double kConnectTimeoutSeconds = kConnectPolls * kPollMillis / 1000.0;  // 10 s

    class_socket();
    ~class_socket();
    class_socket(const class_socket&) = delete;
    class_socket& operator=(const class_socket&) = delete;

    // Starts a connection attempt. False, starting nothing, when the port is
    // 0, the host is empty or longer than 63 bytes, or the object is
    // connecting or active.
    bool socket_connect(std::string host, int port);
    // Sends all len bytes: len; 0 when len < 1 or data is null; -1 when not
    // active or without a socket; the failed call's negative result when
    // sending failed (the owner then hears on_socket_close(40) once).
    int socket_send(unsigned char* data, int len);
    // Ends the connection without a callback; false when neither connecting
    // nor active.
    bool socket_close();
    bool socket_active();
    // Delivers at most one event.
    void socket_update();
    // Called with the kind of each event a socket_update() of any object
    // takes from its list, before it is delivered (null: nobody watches).
    // For tools that count the road's one-event-per-tick waits (the
    // runner's --paced-events); main thread only.
    using event_observer = void (*)(int kind);
    static void set_event_observer(event_observer observer);
    void set_socket_callback(class_socket_callback* callback);

    // Receive-thread side: appends a copy; false when number is no longer the
    // object's connection number (nothing is appended and the thread must end).
    bool insert_message(int number, int kind, unsigned char* data, int size);
    // Main side: removes the oldest event, copies its bytes to out (at most
    // capacity), sets kind (0 when the list is empty) and returns its size.
    int select_message(int& kind, unsigned char* out, int capacity);

private:
    struct event {
        int kind = 0;
        std::vector<unsigned char> bytes;
        int size = 0;
    };
    struct start_record {
        int number = 0;
        char host[64] = {};
        char port[32] = {};
        class_socket* owner = nullptr;
    };

    static void socket_receive_thread(start_record* start);
    void receive_loop(int number, int fd);
    bool stale(int number) const { return number_.load(std::memory_order_acquire) != number; }
    // Waits for the receive thread and closes the descriptor it handed over.
    void reclaim_thread();

    static std::atomic<int32_t> counter_;

    std::atomic<int32_t> number_{0};
    class_socket_callback* callback_ = nullptr;
    std::thread thread_;
    std::mutex lock_;
    int socket_ = 0;
    bool connecting_ = false;
    bool active_ = false;
    std::deque<event> events_;        // guarded by lock_
    int handed_fd_ = -1;              // guarded by lock_: closed by the main thread after the join
    bool loss_queued_ = false;        // guarded by lock_: a loss event waits in the list
    std::vector<unsigned char> update_buffer_;
};
