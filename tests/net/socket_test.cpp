// The raw TCP client and its receive thread, against loopback peers made here.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "engine/clock.h"
#include "loopback_ports.h"
#include "net_test_support.h"

using testkit::step_for;
using testkit::step_until;
using nettest::SocketEvent;
using nettest::SocketRecorder;

namespace {

// A plain listener on 127.0.0.1; the test accepts and talks itself.
class RawListener {
public:
    RawListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
            port_ = ntohs(addr.sin_port);
        }
    }
    ~RawListener() {
        for (int fd : accepted_) ::close(fd);
        ::close(fd_);
    }
    int port() const { return port_; }
    // The next connection, or -1 after timeout_ms.
    int accept_one(int timeout_ms = 2000) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) != 1) return -1;
        int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) accepted_.push_back(fd);
        return fd;
    }
    // Closes a connection with a reset instead of an orderly close.
    void reset(int fd) {
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        close(fd);
    }
    void close(int fd) {
        for (auto it = accepted_.begin(); it != accepted_.end(); ++it) {
            if (*it == fd) {
                accepted_.erase(it);
                break;
            }
        }
        ::close(fd);
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

// The engine's virtual clock for the length of a test.
struct VirtualClock {
    VirtualClock() { engine::Clock::instance().setVirtual(); }
    ~VirtualClock() { engine::Clock::instance().setReal(); }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;
};

bool write_all(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string read_some(int fd, size_t want, int timeout_ms = 2000) {
    std::string got;
    char buffer[4096];
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) != 1) break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

struct Client {
    Client() { socket.set_socket_callback(&recorder); }
    void tick() { socket.socket_update(); }
    bool step_until(const std::function<bool()>& done, int timeout_ms = 3000) {
        return testkit::step_until([this] { tick(); }, done, timeout_ms);
    }
    void step_for(int millis) { testkit::step_for([this] { tick(); }, millis); }
    bool connect_to(RawListener& listener) {
        const int before = recorder.count(SocketEvent::connect);
        return socket.socket_connect("127.0.0.1", listener.port()) &&
               step_until([this, before] { return recorder.count(SocketEvent::connect) > before; });
    }
    // Connects and accepts the connection: the listener's side, or -1.
    int connect_peer(RawListener& listener) { return connect_to(listener) ? listener.accept_one() : -1; }
    bool step_until_closed() {
        return step_until([this] { return recorder.count(SocketEvent::close) > 0; });
    }

    class_socket socket;
    SocketRecorder recorder;
};

}  // namespace

TEST(ClassSocket, RefusesBadArgumentsAndBusyObjects) {
    RawListener listener;
    struct Case {
        std::string host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1", 0},
        {"", listener.port()},
        {std::string(64, 'a'), listener.port()},
    };
    Client client;
    for (const Case& c : cases) {
        EXPECT_FALSE(client.socket.socket_connect(c.host, c.port)) << c.host << ":" << c.port;
    }
    client.step_for(30);
    EXPECT_TRUE(client.recorder.events.empty());
    EXPECT_FALSE(client.socket.socket_close());  // idle

    // Busy while connecting and while active.
    ASSERT_TRUE(client.socket.socket_connect("127.0.0.1", listener.port()));
    EXPECT_FALSE(client.socket.socket_connect("127.0.0.1", listener.port()));
    ASSERT_TRUE(client.step_until([&] { return client.socket.socket_active(); }));
    EXPECT_FALSE(client.socket.socket_connect("127.0.0.1", listener.port()));
    ASSERT_EQ(client.recorder.events.size(), 1u);
    EXPECT_EQ(client.recorder.events[0].code, 0);
}

// The descriptor event and the connected event take one update each, and
// nothing can be sent before the connected event is delivered.
TEST(ClassSocket, ConnectsInTwoUpdatesAndSendsOnlyWhenActive) {
    RawListener listener;
    Client client;
    unsigned char hello[] = {'h', 'i'};
    ASSERT_TRUE(client.socket.socket_connect("127.0.0.1", listener.port()));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    // Give the thread time to queue both events.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.tick();
    EXPECT_TRUE(client.recorder.events.empty());
    EXPECT_EQ(client.socket.socket_send(hello, 2), -1);
    client.tick();
    ASSERT_EQ(client.recorder.events.size(), 1u);
    EXPECT_EQ(client.recorder.events[0].kind, SocketEvent::connect);
    EXPECT_EQ(client.recorder.events[0].code, 0);
    EXPECT_EQ(client.socket.socket_send(hello, 0), 0);
    EXPECT_EQ(client.socket.socket_send(nullptr, 2), 0);
    EXPECT_EQ(client.socket.socket_send(hello, 2), 2);
    EXPECT_EQ(read_some(peer, 2), "hi");
}

// Each packet leaves when it is sent: the connection does not hold a small
// send back until the server has acknowledged the one before (a server
// delays that by up to 40 ms). The client's descriptor is found among the
// process's own as the socket whose peer is the listener.
TEST(ClassSocket, SendsWithoutWaitingForThePeersAcknowledgement) {
    RawListener listener;
    Client client;
    const int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    int found = -1;
    for (int fd = 0; fd < 1024 && found < 0; ++fd) {
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        if (fd != peer && ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0 &&
            addr.sin_family == AF_INET && ntohs(addr.sin_port) == listener.port()) {
            found = fd;
        }
    }
    ASSERT_GE(found, 0) << "no socket of this process is connected to the listener";
    int nodelay = 0;
    socklen_t size = sizeof nodelay;
    ASSERT_EQ(::getsockopt(found, IPPROTO_TCP, TCP_NODELAY, &nodelay, &size), 0);
    EXPECT_NE(nodelay, 0);
}

// A watcher set on the class hears the kind of every event an update takes,
// one an update, before the owner hears of it; set back to null, it hears
// nothing more.
std::vector<int> g_watched;

TEST(ClassSocket, AWatcherHearsEachEventAnUpdateTakes) {
    RawListener listener;
    Client client;
    g_watched.clear();
    class_socket::set_event_observer([](int kind) { g_watched.push_back(kind); });
    const int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(g_watched, (std::vector<int>{class_socket::kEventDescriptor, class_socket::kEventConnected}));
    ASSERT_TRUE(write_all(peer, "abc"));
    ASSERT_TRUE(client.step_until([] { return g_watched.size() == 3; }));
    EXPECT_EQ(g_watched.back(), class_socket::kEventData);
    class_socket::set_event_observer(nullptr);
    ASSERT_TRUE(write_all(peer, "def"));
    ASSERT_TRUE(client.step_until([&] { return client.recorder.count(SocketEvent::receive) == 2; }));
    EXPECT_EQ(g_watched.size(), 3u);
}

// Data events keep their order and the peer's close comes after all of them.
TEST(ClassSocket, DeliversDataThenThePeersClose) {
    RawListener listener;
    Client client;
    int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    std::string sent;
    for (int i = 0; i < 20; ++i) {
        std::string chunk = "chunk" + std::to_string(i) + std::string(static_cast<size_t>(i * 300), 'x');
        ASSERT_TRUE(write_all(peer, chunk));
        sent += chunk;
    }
    listener.close(peer);
    ASSERT_TRUE(client.step_until_closed());
    client.step_for(30);
    EXPECT_EQ(client.recorder.received(), sent);
    EXPECT_EQ(client.recorder.count(SocketEvent::close), 1);
    EXPECT_EQ(client.recorder.events.back().kind, SocketEvent::close);
    EXPECT_EQ(client.recorder.events.back().code, 30);
    EXPECT_FALSE(client.socket.socket_active());
    // The object connects again.
    ASSERT_TRUE(client.connect_to(listener));
    EXPECT_EQ(client.recorder.events.back().code, 0);
}

// After socket_close nothing of the old connection arrives, not even bytes
// the thread had already queued.
TEST(ClassSocket, CloseSilencesTheOldConnection) {
    RawListener listener;
    Client client;
    int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(write_all(peer, "queued before the close"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t before = client.recorder.events.size();
    EXPECT_TRUE(client.socket.socket_close());
    listener.close(peer);
    client.step_for(50);
    EXPECT_EQ(client.recorder.events.size(), before);
    EXPECT_FALSE(client.socket.socket_close());
}

// Connect failures are reported once with their code; a refused connect is a
// failure even though the socket becomes writable.
TEST(ClassSocket, ReportsConnectFailuresOnce) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    struct Case {
        const char* host;
        int port;
        int code;
    };
    // "a..b" is not a valid name: the resolver refuses it without asking a
    // name server, so the test stays off the network.
    const Case cases[] = {
        {"127.0.0.1", refusing.port(), 53},
        {"a..b", 80, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        Client client;
        ASSERT_TRUE(client.socket.socket_connect(c.host, c.port));
        ASSERT_TRUE(client.step_until([&] { return !client.recorder.events.empty(); }));
        client.step_for(30);
        ASSERT_EQ(client.recorder.events.size(), 1u);
        EXPECT_EQ(client.recorder.events[0].kind, SocketEvent::connect);
        EXPECT_EQ(client.recorder.events[0].code, c.code);
        EXPECT_FALSE(client.socket.socket_active());
    }
}

// A host that takes the SYN but never completes the handshake: 51 after the
// 10 s connect limit, and not before it. The limit is measured on the
// engine's clock, so the virtual clock steps over it without a real wait.
TEST(ClassSocket, TimesOutAgainstABlackHole) {
    devserver::BlackHolePort hole;
    ASSERT_NE(hole.port(), 0);
    VirtualClock clock;
    Client client;
    ASSERT_TRUE(client.socket.socket_connect("127.0.0.1", hole.port()));
    client.step_for(50);  // the thread is waiting for the handshake by now
    double advanced = 9.5;
    engine::Clock::instance().advance(advanced);
    client.step_for(50);
    EXPECT_TRUE(client.recorder.events.empty());
    ASSERT_TRUE(testkit::step_until(
        [&] {
            engine::Clock::instance().advance(0.05);
            advanced += 0.05;
            client.tick();
        },
        [&] { return !client.recorder.events.empty(); }, 5000));
    EXPECT_GE(advanced, 10.0);
    client.step_for(30);
    ASSERT_EQ(client.recorder.events.size(), 1u);
    EXPECT_EQ(client.recorder.events[0].kind, SocketEvent::connect);
    EXPECT_EQ(client.recorder.events[0].code, 51);
    EXPECT_FALSE(client.socket.socket_active());
}

// Urgent data is the exception condition: it ends the connection with 20,
// and it is checked before readability, so the ordinary bytes that came in
// the same segment are not delivered.
TEST(ClassSocket, UrgentDataClosesWith20) {
    RawListener listener;
    Client client;
    int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    // One segment: "abc" and the urgent byte "x".
    ASSERT_EQ(::send(peer, "abcx", 4, MSG_OOB | MSG_NOSIGNAL), 4);
    ASSERT_TRUE(client.step_until_closed());
    client.step_for(30);
    ASSERT_EQ(client.recorder.events.size(), 2u);
    EXPECT_EQ(client.recorder.events[1].kind, SocketEvent::close);
    EXPECT_EQ(client.recorder.events[1].code, 20);
    EXPECT_EQ(client.recorder.received(), "");
    EXPECT_FALSE(client.socket.socket_active());
}

// A peer that resets the connection while the client sends: exactly one loss
// (40 when the send noticed first, 30 when the receive thread did), sends
// after it return -1, and the object connects again.
TEST(ClassSocket, ReportsOneLossWhenSendingFails) {
    RawListener listener;
    Client client;
    int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    listener.reset(peer);
    std::vector<unsigned char> data(4096, 7);
    int result = 0;
    for (int i = 0; i < 200 && result >= 0; ++i) {
        result = client.socket.socket_send(data.data(), static_cast<int>(data.size()));
        if (result >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_LT(result, 0);
    EXPECT_EQ(client.socket.socket_send(data.data(), 10), -1);
    ASSERT_TRUE(client.step_until_closed());
    client.step_for(50);
    EXPECT_EQ(client.recorder.count(SocketEvent::close), 1);
    int code = client.recorder.events.back().code;
    EXPECT_TRUE(code == 40 || code == 30) << code;
    ASSERT_TRUE(client.connect_to(listener));
    EXPECT_EQ(client.recorder.events.back().kind, SocketEvent::connect);
    EXPECT_EQ(client.recorder.events.back().code, 0);
}

// A send that fails while the peer is still there (the client's own side is
// shut for writing): the receive thread sees nothing, so the one loss
// reported is exactly 40, from the failed send.
TEST(ClassSocket, FailedSendAloneClosesWith40) {
    RawListener listener;
    Client client;
    int peer = client.connect_peer(listener);
    ASSERT_GE(peer, 0);
    // The client's descriptor: the socket of this process whose local port is
    // the peer's remote port.
    sockaddr_in remote{};
    socklen_t length = sizeof remote;
    ASSERT_EQ(::getpeername(peer, reinterpret_cast<sockaddr*>(&remote), &length), 0);
    int client_fd = -1;
    for (int fd = 3; fd < 1024 && client_fd < 0; ++fd) {
        sockaddr_in local{};
        socklen_t n = sizeof local;
        if (fd != peer && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) == 0 &&
            local.sin_family == AF_INET && local.sin_port == remote.sin_port) {
            client_fd = fd;
        }
    }
    ASSERT_GE(client_fd, 0);
    ASSERT_EQ(::shutdown(client_fd, SHUT_WR), 0);
    unsigned char data[16] = {1};
    EXPECT_LT(client.socket.socket_send(data, sizeof data), 0);
    EXPECT_EQ(client.socket.socket_send(data, sizeof data), -1) << "no socket after the failure";
    ASSERT_TRUE(client.step_until_closed());
    client.step_for(100);
    ASSERT_EQ(client.recorder.count(SocketEvent::close), 1);
    EXPECT_EQ(client.recorder.events.back().code, 40);
    listener.close(peer);  // lets the stale receive thread end
}

// Two objects have their own connection numbers: closing one leaves the
// other's events alone.
TEST(ClassSocket, ObjectsAreIndependent) {
    RawListener listener;
    Client a;
    Client b;
    ASSERT_TRUE(a.connect_to(listener));
    int peer_a = listener.accept_one();
    ASSERT_TRUE(b.connect_to(listener));
    int peer_b = listener.accept_one();
    ASSERT_GE(peer_a, 0);
    ASSERT_GE(peer_b, 0);
    ASSERT_TRUE(write_all(peer_a, "to a"));
    ASSERT_TRUE(write_all(peer_b, "to b"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(a.socket.socket_close());
    ASSERT_TRUE(b.step_until([&] { return b.recorder.received() == "to b"; }));
    a.step_for(20);
    EXPECT_EQ(a.recorder.received(), "");
}
