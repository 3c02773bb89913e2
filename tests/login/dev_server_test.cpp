// The bundled login server as a dev server a team can leave running: the
// sample login award behind the record, connections that go quiet are
// closed, a connection cap refuses more, and a listener out of descriptors
// rests instead of spinning.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

#include "kit/loopback.h"
#include "login_test_support.h"
#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"

using logintest::LoginTest;

namespace {

int raw_connect(uint16_t port) { return testkit::connect_loopback(port); }

// True when the server ended the connection within timeout_ms (a read gives
// the end of the stream or a reset).
bool ended_by_server(int fd, int timeout_ms) {
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) return true;
        if (n < 0) return errno == ECONNRESET;
    }
}

class quiet_socket : public class_game_socket_callback {
public:
    void on_socket_connect(int code) override { connect_code = code; }
    void on_socket_receive(int, int, unsigned char*, int) override {}
    void on_socket_close(int code) override { close_code = code; }
    int connect_code = -1;
    int close_code = -1;
};

class DevServerTest : public LoginTest {};

}  // namespace

TEST_F(DevServerTest, BundledServerSendsTheSampleAwardAndAnEmptyOneOtherwise) {
    devserver::LoginServerOptions defaults;
    EXPECT_EQ(defaults.award_json, "{}");
    EXPECT_EQ(defaults.limits.idle_timeout_ms, 30000);
    EXPECT_EQ(defaults.limits.max_connections, 1024u);

    devserver::LoginServerOptions options;
    std::string error;
    ASSERT_TRUE(devserver::LoginServer::bundled_options(std::string(HALL_SOURCE_DIR) + "/devserver/data", options,
                                                        error))
        << error;
    options.port = 0;
    options.config_folder.clear();
    start_server(options);
    logintest::Recorder r;
    lobby()->action(102, "demo1", "hall-demo-1", "", &r);
    ASSERT_TRUE(wait_result(r));
    ASSERT_EQ(r.results[0].code, 0) << r.results[0].text;
    EXPECT_EQ(g()->logon_award.title, "新手礼包");
    EXPECT_EQ(g()->logon_award.button, "领取");
    EXPECT_EQ(g()->logon_award.hint, "欢迎来到游戏大厅");
    EXPECT_EQ(g()->logon_award.props[1], 2000);

    // An award that cannot ride behind the record is refused at start.
    devserver::LoginServerOptions oversized;
    oversized.award_json = std::string(3000, ' ');
    devserver::LoginServer server(oversized);
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.error().empty());
}

// A connection that sends no packet at all, and one that stops answering
// the keep-alives, are closed after the idle time; one that answers them
// stays.
TEST_F(DevServerTest, QuietConnectionsAreClosed) {
    devserver::LoginServerOptions options;
    options.limits.idle_timeout_ms = 300;
    options.keepalive_interval_ms = 60;
    server_ = std::make_unique<devserver::LoginServer>(options);
    ASSERT_TRUE(server_->start()) << server_->error();
    const uint16_t port = server_->port();

    const int silent = raw_connect(port);
    ASSERT_GE(silent, 0);

    quiet_socket answering_cb, deaf_cb;
    class_game_socket answering, deaf;
    answering.set_socket_callback(&answering_cb);
    deaf.set_socket_callback(&deaf_cb);
    ASSERT_TRUE(answering.socket_connect("127.0.0.1", port));
    ASSERT_TRUE(deaf.socket_connect("127.0.0.1", port));
    ASSERT_TRUE(testkit::ticks_until([&] {
        answering.socket_update();
        deaf.socket_update();
        return answering_cb.connect_code == 0 && deaf_cb.connect_code == 0;
    }));
    answering.send_data(0, 1);
    deaf.send_data(0, 1);
    ASSERT_TRUE(testkit::ticks_until([&] {
        answering.socket_update();
        deaf.socket_update();
        return server_->peer().packets().size() >= 2;
    }));

    // From now on only one of them answers the keep-alives.
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(1200)) {
        answering.socket_update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended_by_server(silent, 2000)) << "a connection that never sends is closed";
    ::close(silent);
    EXPECT_EQ(answering_cb.close_code, -1) << "the answering client is still connected";
    ASSERT_TRUE(testkit::ticks_until([&] {
        deaf.socket_update();
        return deaf_cb.close_code != -1;
    }));
    size_t idle_closes = 0;
    for (const auto& closed : server_->peer().closed()) {
        idle_closes += closed.reason == devserver::PacketServer::CloseReason::protocol_error ? 1 : 0;
    }
    EXPECT_EQ(idle_closes, 2u);
    EXPECT_EQ(server_->peer().connections().size(), 1u);
    answering.socket_close();
    deaf.socket_close();
}

TEST_F(DevServerTest, ConnectionsBeyondTheCapAreRefused) {
    devserver::LoginServerOptions options;
    options.limits.max_connections = 2;
    start_server(options);
    const int first = raw_connect(server_->port());
    const int second = raw_connect(server_->port());
    ASSERT_TRUE(server_->peer().wait_accepted(2, 2000));
    const int third = raw_connect(server_->port());
    ASSERT_GE(third, 0);
    EXPECT_TRUE(ended_by_server(third, 2000));
    EXPECT_EQ(server_->peer().connections().size(), 2u);
    ::close(third);
    // A place that becomes free is taken again.
    ::close(first);
    ASSERT_TRUE(server_->peer().wait_until([&] { return server_->peer().connections().size() == 1; }, 2000));
    const int fourth = raw_connect(server_->port());
    ASSERT_TRUE(server_->peer().wait_until([&] { return server_->peer().connections().size() == 2; }, 2000));
    ::close(second);
    ::close(fourth);
}

// With no descriptor left for accept, the server thread rests between tries
// instead of spinning on the listener, and takes the connection once one is
// free again.
TEST_F(DevServerTest, ListenerOutOfDescriptorsRestsAndRecovers) {
    start_server(devserver::LoginServerOptions());
    const int waiting = raw_connect(server_->port());  // in the backlog until accepted
    ASSERT_GE(waiting, 0);
    ASSERT_TRUE(server_->peer().wait_accepted(1, 2000));
    ::close(waiting);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int pending = raw_connect(server_->port());
    ASSERT_GE(pending, 0);
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    timespec cpu_before{}, cpu_after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_before);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_after);
    setrlimit(RLIMIT_NOFILE, &saved);
    const double cpu_ms = (cpu_after.tv_sec - cpu_before.tv_sec) * 1000.0 +
                          (cpu_after.tv_nsec - cpu_before.tv_nsec) / 1e6;
    EXPECT_LT(cpu_ms, 300.0) << "the server thread spun on the listener";
    EXPECT_TRUE(server_->peer().wait_accepted(2, 3000)) << "the waiting connection is taken afterwards";
    ::close(pending);
}

// The long-running program keeps only its newest log entries.
TEST_F(DevServerTest, LogsAreBoundedWhenALimitIsSet) {
    devserver::LoginServerOptions options;
    options.limits.log_limit = 3;
    start_server(options);
    for (int i = 0; i < 12; ++i) {
        const int fd = raw_connect(server_->port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(server_->peer().wait_accepted(static_cast<size_t>(i + 1), 2000));
        ::close(fd);
        ASSERT_TRUE(server_->peer().wait_until([&] { return server_->peer().connections().empty(); }, 2000));
    }
    EXPECT_LE(server_->peer().closed().size(), 6u);
    EXPECT_GE(server_->peer().closed().size(), 3u);
    EXPECT_EQ(server_->peer().closed().back().conn, 12u) << "the newest entries are the ones kept";
}
