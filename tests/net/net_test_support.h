// Helpers of the network tests: recording callbacks and the tick of a packet
// layer (the bounded waits are testkit::step_until and step_for).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/polling.h"
#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"
#include "net/class_socket.h"
#include "net/class_socket_callback.h"

namespace nettest {

// Two recorders turn callbacks into event lists that a test reads after driving a connection: one
// for the raw byte stream, one for packets with main and sub numbers. Events are appended in call
// order, so a test can check sequence as well as content. The packet recorder also stamps each
// event with a tick count, which the function at the end raises just before every update.
struct SocketEvent {
    enum Kind { connect, receive, close } kind;
    int code = 0;
    std::string bytes;
};

class SocketRecorder : public class_socket_callback {
public:
    void on_socket_connect(int code, class_socket*) override { events.push_back({SocketEvent::connect, code, {}}); }
    void on_socket_receive(class_socket*, unsigned char* data, int size) override {
        // Copies by explicit size, so zero bytes inside the data survive and the event stays valid
        // after the callback returns.
        events.push_back({SocketEvent::receive, 0, std::string(reinterpret_cast<char*>(data), size)});
    }
    void on_socket_close(int code, class_socket*) override { events.push_back({SocketEvent::close, code, {}}); }

    int count(SocketEvent::Kind kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    // Joins the chunks in arrival order, so a test need not know how the stream was split: "ab"
    // then "c" gives "abc".
    std::string received() const {
        std::string all;
        for (const auto& e : events) {
            if (e.kind == SocketEvent::receive) all += e.bytes;
        }
        return all;
    }

    std::vector<SocketEvent> events;
};

struct PacketEvent {
    enum Kind { connect, packet, close } kind;
    int code = 0;
    int main = 0;
    int sub = 0;
    std::string body;
    int update = 0;  // number of the socket_update call that delivered it
};

class PacketRecorder : public class_game_socket_callback {
public:
    void on_socket_connect(int code) override { events.push_back({PacketEvent::connect, code, 0, 0, {}, updates}); }
    void on_socket_receive(int main, int sub, unsigned char* data, int size) override {
        events.push_back({PacketEvent::packet, 0, main, sub, std::string(reinterpret_cast<char*>(data), size), updates});
    }
    void on_socket_close(int code) override { events.push_back({PacketEvent::close, code, 0, 0, {}, updates}); }

    int count(PacketEvent::Kind kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    std::vector<PacketEvent> of(PacketEvent::Kind kind) const {
        std::vector<PacketEvent> out;
        for (const auto& e : events) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }

    std::vector<PacketEvent> events;
    // Stays 0 until the first tick; events recorded before then carry 0.
    int updates = 0;
};

// One tick of a packet layer, counted by its recorder.
inline std::function<void()> ticker(class_game_socket& socket, PacketRecorder& recorder) {
    // Captures by reference: socket and recorder must outlive the returned function. Registering
    // the recorder as the socket's callback is left to the caller.
    return [&socket, &recorder] {
        // Counted before the update, so events delivered during the first tick carry 1, not 0.
        ++recorder.updates;
        socket.socket_update();
    };
}

}  // namespace nettest
