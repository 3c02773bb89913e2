// The login client's actions: one at a time, the hosts it connects to, and
// how an action ends without the server's help.
#include "loopback_ports.h"
#include "login_test_support.h"

using logintest::LoginTest;
using logintest::Recorder;

TEST_F(LoginTest, SecondCallerIsToldBusyAndTheFirstGoesOn) {
    devserver::LoginServer& server = start_server({});
    Recorder first, second;
    lobby()->action(101, "", "", "", &first);
    lobby()->action(102, "a", "b", "", &second);
    ASSERT_EQ(second.results.size(), 1u);
    EXPECT_EQ(second.results[0].kind, 102);
    EXPECT_EQ(second.results[0].code, 10);
    EXPECT_EQ(second.results[0].text, "服务器繁忙，请稍后再试。");
    EXPECT_TRUE(second.progress.empty());
    ASSERT_TRUE(wait_result(first));
    EXPECT_EQ(first.results[0].kind, 101);
    EXPECT_EQ(first.results[0].code, 0);
    EXPECT_EQ(server.peer().accepted_count(), 1u);
}

TEST_F(LoginTest, UnknownKindConnectsAndEndsWithCode10) {
    devserver::LoginServer& server = start_server({});
    Recorder r;
    lobby()->action(107, "", "", "", &r);
    ASSERT_TRUE(wait_result(r));
    EXPECT_EQ(r.results[0].kind, 107);
    EXPECT_EQ(r.results[0].code, 10);
    EXPECT_EQ(r.results[0].text, "未知的行为");
    EXPECT_EQ(server.peer().accepted_count(), 1u);
}

// Connect failures: every host refused, or an address list with no usable
// entry, which must not leave the action waiting.
TEST_F(LoginTest, ConnectFailuresEndWithCode101) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    struct Case {
        std::string hosts;
        int port;
        const char* text;
    };
    const Case cases[] = {
        {"127.0.0.1", refusing.port(), "连接登录服务器失败，请稍后再试(53)"},
        {"|||", refusing.port(), "连接登录服务器失败，请稍后再试(10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hosts);
        class_game_lobby::set_login_hosts(c.hosts, c.port);
        Recorder r;
        lobby()->action(102, "a", "b", "", &r);
        ASSERT_TRUE(wait_result(r));
        testkit::ticks_for(30);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].code, 101);
        EXPECT_EQ(r.results[0].text, c.text);
        EXPECT_EQ(lobby()->get_kind(), 0);
    }
}

// A stored login-server address wins over the built-in hosts; without one
// (or with port 0) the built-in list is used. The tester's address and port
// each replace the stored one.
TEST_F(LoginTest, StoredAddressWinsOverTheBuiltInHosts) {
    devserver::LoginServer& stored = start_server({});
    devserver::LoginServer builtin{devserver::LoginServerOptions{}};
    ASSERT_TRUE(builtin.start());
    class_game_lobby::set_login_hosts("127.0.0.1", builtin.port());
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);

    struct Case {
        const char* host;
        int port;
        const char* tester_host;
        int tester_port;
        devserver::LoginServer* expected;
    };
    const Case cases[] = {
        {"127.0.0.1", stored.port(), "", 0, &stored},
        {"127.0.0.1", 0, "", 0, &builtin},
        {"", 1234, "", 0, &builtin},
        {"127.0.0.1", refusing.port(), "", stored.port(), &stored},
        {"127.0.0.99", stored.port(), "127.0.0.1", 0, &stored},
        {"", 0, "127.0.0.1", stored.port(), &stored},
        {"", 0, "", stored.port(), &builtin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port) + " tester " + c.tester_host + ":" +
                     std::to_string(c.tester_port));
        g()->set_lobby_address(c.host, c.port);
        g()->beta_address = c.tester_host;
        g()->beta_port = c.tester_port;
        const size_t before = c.expected->peer().accepted_count();
        Recorder r;
        lobby()->action(101, "", "", "", &r);
        ASSERT_TRUE(wait_result(r));
        EXPECT_EQ(r.results[0].code, 0);
        EXPECT_EQ(c.expected->peer().accepted_count(), before + 1);
    }
    g()->beta_address.clear();
    g()->beta_port = 0;
    builtin.stop();
}

// stop() ends an action silently; the next action runs normally.
TEST_F(LoginTest, StopDropsTheActionWithoutAResult) {
    devserver::LoginServer& server = start_server({});
    server.set_hook([](devserver::LoginServer&, devserver::ConnId, int sub, const std::vector<uint8_t>&) {
        return sub == 9001;  // the fetch waits for ever
    });
    Recorder r;
    lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(testkit::ticks_until([&] { return !server.peer().packets().empty(); }));
    lobby()->stop();
    testkit::ticks_for(60);
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(lobby()->get_kind(), 0);

    server.set_hook(nullptr);
    Recorder next;
    lobby()->action(101, "", "", "", &next);
    ASSERT_TRUE(wait_result(next));
    EXPECT_EQ(next.results[0].code, 0);
    EXPECT_TRUE(r.results.empty());
}

// Without keep-alives for more than 30 s of the device clock the connection
// is closed and the action ends with code 102 and the close code 90.
TEST_F(LoginTest, SilentServerEndsWithTheKeepAliveCode) {
    devserver::LoginServer& server = start_server({});
    server.set_hook([](devserver::LoginServer&, devserver::ConnId, int, const std::vector<uint8_t>&) { return true; });
    Recorder r;
    lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(testkit::ticks_until([&] { return !server.peer().packets().empty(); }));
    engine::Clock::instance().advance(31);
    ASSERT_TRUE(wait_result(r));
    EXPECT_EQ(r.results[0].code, 102);
    EXPECT_EQ(r.results[0].text, "与登陆服务器断开，请检查网络是否正常(90)");
}

// The built-in hosts are connected to at once: a host that never answers,
// listed first, does not hold up the live one behind it.
TEST_F(LoginTest, BuiltInHostsAreConnectedToAtOnce) {
    devserver::LoginServer& server = start_server({});
    devserver::BlackHolePort hole("127.0.0.3", server.port());
    ASSERT_EQ(hole.port(), server.port());
    class_game_lobby::set_login_hosts("127.0.0.3|127.0.0.1", server.port());
    Recorder r;
    lobby()->action(101, "", "", "", &r);
    ASSERT_TRUE(testkit::ticks_until([&] { return !r.results.empty(); }, 3000));
    EXPECT_EQ(r.results[0].code, 0);
    EXPECT_EQ(server.peer().accepted_count(), 1u);
}
