// The packet layer against the devserver packet peer on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/clock.h"
#include "loopback_ports.h"
#include "kit/log_capture.h"
#include "net_test_support.h"
#include "packet_peer.h"

using devserver::ConnId;
using devserver::PacketServer;
using nettest::PacketEvent;
using nettest::PacketRecorder;

namespace {

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class GameSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::instance().setVirtual();
        get_share_global_data()->set_config_value("ip", "");
        ASSERT_TRUE(peer.start());
        socket.set_socket_callback(&recorder);
    }
    void TearDown() override {
        socket.socket_close();
        peer.stop();
        engine::Clock::instance().setReal();
    }

    void tick() { nettest::ticker(socket, recorder)(); }
    bool step_until(const std::function<bool()>& done, int timeout_ms = 3000) {
        return testkit::step_until([this] { tick(); }, done, timeout_ms);
    }
    void step_for(int millis) { testkit::step_for([this] { tick(); }, millis); }

    // Connects to the peer and returns the peer's side of the connection.
    // Connects and returns the peer's id of this connection: the newest one,
    // once the peer has accepted it (earlier cases' connections may still
    // be open on the peer's side).
    ConnId connect(const std::string& hosts = "127.0.0.1") {
        const size_t accepted = peer.accepted_count();
        EXPECT_TRUE(socket.socket_connect(hosts, peer.port()));
        EXPECT_TRUE(step_until([&] { return recorder.count(PacketEvent::connect) > 0; }));
        EXPECT_TRUE(socket.socket_active());
        EXPECT_TRUE(peer.wait_accepted(accepted + 1, 2000));
        auto ids = peer.connections();
        return ids.empty() ? 0 : ids.back();
    }
    bool wait_packets(int count) {
        return step_until([&] { return recorder.count(PacketEvent::packet) >= count; });
    }
    bool wait_close() {
        return step_until([&] { return recorder.count(PacketEvent::close) > 0; });
    }
    static void advance(double seconds) { engine::Clock::instance().advance(seconds); }

    PacketServer peer;
    class_game_socket socket;
    PacketRecorder recorder;
};

}  // namespace

// a|b|c with one refusing, one black-holed and one live host on one port:
// the live one wins in every order, the others end without a word.
TEST_F(GameSocketTest, ParallelConnectKeepsTheLiveHost) {
    devserver::RefusingPort refusing("127.0.0.2", peer.port());
    devserver::BlackHolePort hole("127.0.0.3", peer.port());
    ASSERT_EQ(refusing.port(), peer.port());
    ASSERT_EQ(hole.port(), peer.port());
    const char* orders[] = {"127.0.0.2|127.0.0.3|127.0.0.1", "127.0.0.1|127.0.0.3|127.0.0.2",
                            "127.0.0.3|127.0.0.1|127.0.0.2"};
    size_t accepted = 0;
    for (const char* hosts : orders) {
        SCOPED_TRACE(hosts);
        recorder.events.clear();
        ASSERT_TRUE(socket.socket_connect(hosts, peer.port()));
        ASSERT_TRUE(step_until([&] { return !recorder.events.empty(); }));
        step_for(60);
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0].kind, PacketEvent::connect);
        EXPECT_EQ(recorder.events[0].code, 0);
        ASSERT_TRUE(peer.wait_accepted(++accepted, 2000));

        unsigned char body[] = {1, 2, 3};
        const size_t seen = peer.packets().size();
        EXPECT_EQ(socket.send_data(200, 7, body, 3), 15);  // first packet: key included
        ASSERT_TRUE(peer.wait_packets(seen + 1, 2000));
        EXPECT_EQ(peer.packets().back().main, 200);
        EXPECT_EQ(peer.packets().back().body, std::vector<uint8_t>({1, 2, 3}));
        EXPECT_TRUE(socket.socket_close());
        step_for(20);
        EXPECT_EQ(recorder.events.size(), 1u);
    }
}

// When every host fails, the owner hears once, with the last code.
TEST_F(GameSocketTest, AllHostsFailingGiveOneConnectResult) {
    devserver::RefusingPort a("127.0.0.2", peer.port());
    devserver::RefusingPort b("127.0.0.4", peer.port());
    devserver::RefusingPort c("127.0.0.5", peer.port());
    struct Case {
        const char* hosts;
        int code;
    };
    const Case cases[] = {{"127.0.0.2|127.0.0.4|127.0.0.5", 53}, {"a..b|a..b", 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hosts);
        recorder.events.clear();
        ASSERT_TRUE(socket.socket_connect(k.hosts, peer.port()));
        ASSERT_TRUE(step_until([&] { return !recorder.events.empty(); }));
        step_for(60);
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0].kind, PacketEvent::connect);
        EXPECT_EQ(recorder.events[0].code, k.code);
        EXPECT_FALSE(socket.socket_active());
    }
    EXPECT_EQ(peer.accepted_count(), 0u);
}

// A connect while the packet layer is still connecting is refused and
// leaves the attempt alone: it goes on to its own result, the time-out.
TEST_F(GameSocketTest, ConnectWhileConnectingIsRefused) {
    devserver::BlackHolePort hole("127.0.0.3");
    ASSERT_NE(hole.port(), 0);
    ASSERT_TRUE(socket.socket_connect("127.0.0.3", hole.port()));
    EXPECT_FALSE(socket.socket_connect("127.0.0.1", peer.port()));
    step_for(50);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(peer.accepted_count(), 0u);
    ASSERT_TRUE(testkit::step_until(
        [&] {
            advance(0.1);
            tick();
        },
        [&] { return !recorder.events.empty(); }, 5000));
    step_for(30);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, PacketEvent::connect);
    EXPECT_EQ(recorder.events[0].code, 51);
    EXPECT_EQ(peer.accepted_count(), 0u);
}

// Empty entries are skipped, an all-digit entry is a packed address, and a
// busy packet layer refuses a second connect without harm.
TEST_F(GameSocketTest, HostListEntries) {
    EXPECT_FALSE(socket.socket_connect("", peer.port()));
    EXPECT_FALSE(socket.socket_connect("||", peer.port()));
    EXPECT_FALSE(socket.socket_connect("127.0.0.1", 0));
    EXPECT_FALSE(socket.socket_connect(std::string(64, 'h'), peer.port()));

    const std::string packed = std::to_string(class_tools::ip2int("127.0.0.1"));
    ASSERT_NE(packed, "127.0.0.1");
    ConnId conn = connect("|" + packed + "||");
    ASSERT_NE(conn, 0u);
    EXPECT_FALSE(socket.socket_connect("127.0.0.1", peer.port()));
    step_for(30);
    EXPECT_EQ(peer.accepted_count(), 1u);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_GT(socket.send_data(1, 2), 0);
    ASSERT_TRUE(peer.wait_packets(1, 2000));
}

// With "ip" set the address report is the first packet on the wire (16
// bytes, key included) and the owner's first packet carries no key; without
// it the owner's first packet carries the key.
TEST_F(GameSocketTest, AddressReportLeadsWhenTheSettingIsSet) {
    struct Case {
        const char* ip;
        bool report;
        int32_t value;
    };
    const Case cases[] = {
        {"", false, 0},
        {"16777343", true, 16777343},
        {"3232235777", true, static_cast<int32_t>(3232235777LL & 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        get_share_global_data()->set_config_value("ip", c.ip);
        recorder.events.clear();
        const size_t seen = peer.packets().size();
        const size_t accepted = peer.accepted_count();
        ASSERT_TRUE(socket.socket_connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(step_until([&] { return recorder.count(PacketEvent::connect) > 0; }));
        ASSERT_TRUE(peer.wait_accepted(accepted + 1, 2000));
        unsigned char body[] = {9, 8, 7, 6, 5};
        ASSERT_GT(socket.send_data(300, 1, body, 5), 0);
        const size_t expect = seen + (c.report ? 2 : 1);
        ASSERT_TRUE(peer.wait_packets(expect, 2000));
        auto packets = peer.packets();
        ASSERT_EQ(packets.size(), expect);
        if (c.report) {
            const auto& report = packets[seen];
            EXPECT_EQ(report.main, 0);
            EXPECT_EQ(report.sub, 2);
            EXPECT_EQ(report.wire_size, 16);
            EXPECT_TRUE(report.carried_key);
            int32_t value = 0;
            ASSERT_EQ(report.body.size(), 4u);
            net::wire_reader in(report.body.data(), report.body.size());
            ASSERT_TRUE(in.i32(value));
            EXPECT_EQ(value, c.value);
        }
        const auto& own = packets.back();
        EXPECT_EQ(own.main, 300);
        EXPECT_EQ(own.carried_key, !c.report);
        EXPECT_EQ(own.wire_size, 8 + 5 + (c.report ? 0 : 4));
        socket.socket_close();
    }
}

// Two packets in one chunk arrive in the same update, in order; a packet cut
// into one-byte pieces arrives once, whole, and the stream stays in step.
TEST_F(GameSocketTest, CutsPacketsOutOfAnyChunking) {
    ConnId conn = connect();
    std::vector<uint8_t> both = peer.seal(conn, 10, 1, "first", 5);
    std::vector<uint8_t> second = peer.seal(conn, 10, 2, "second", 6);
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(peer.send_raw(conn, both));
    ASSERT_TRUE(wait_packets(2));
    auto got = recorder.of(PacketEvent::packet);
    EXPECT_EQ(got[0].body, "first");
    EXPECT_EQ(got[1].body, "second");
    EXPECT_EQ(got[0].sub, 1);
    EXPECT_EQ(got[1].sub, 2);
    EXPECT_EQ(got[0].update, got[1].update);

    devserver::ConnOptions pieces;
    pieces.split_bytes = 1;
    pieces.split_gap_ms = 1;
    peer.set_options(conn, pieces);
    std::string long_body(300, 'z');
    long_body[0] = 'a';
    long_body[299] = 'q';
    const int start = recorder.updates;
    ASSERT_TRUE(peer.send(conn, 11, 3, long_body.data(), long_body.size()));
    ASSERT_TRUE(wait_packets(3));
    EXPECT_EQ(recorder.of(PacketEvent::packet)[2].body, long_body);
    EXPECT_GT(recorder.of(PacketEvent::packet)[2].update - start, 10);  // it came in many chunks

    peer.set_options(conn, devserver::ConnOptions{});
    ASSERT_TRUE(peer.send(conn, 11, 4, "after", 5));
    ASSERT_TRUE(wait_packets(4));
    EXPECT_EQ(recorder.of(PacketEvent::packet)[3].body, "after");
    EXPECT_EQ(recorder.count(PacketEvent::close), 0);
}

// A bad header or a damaged packet closes with 80; what came before it in
// the same chunk is still delivered, nothing after it.
TEST_F(GameSocketTest, ProtocolErrorsCloseWith80) {
    struct Case {
        const char* name;
        uint16_t size;
        uint8_t kind;
        bool garble;
    };
    const Case cases[] = {
        {"size 7", 7, 'D', false},
        {"size 2049", 2049, 'D', false},
        {"kind E", 20, 'E', false},
        {"last byte changed", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        ConnId conn = connect();
        std::vector<uint8_t> chunk = peer.seal(conn, 10, 1, "ok", 2);
        if (c.garble) {
            std::vector<uint8_t> damaged = peer.seal(conn, 10, 2, "damaged", 7);
            ASSERT_FALSE(damaged.empty());
            damaged.back() ^= 0x01;
            chunk.insert(chunk.end(), damaged.begin(), damaged.end());
        } else {
            const uint8_t header[] = {static_cast<uint8_t>(c.size), static_cast<uint8_t>(c.size >> 8), 0, c.kind,
                                      1, 0, 1, 0, 0, 0, 0, 0};
            chunk.insert(chunk.end(), header, header + sizeof header);
        }
        std::vector<uint8_t> later = peer.seal(conn, 10, 3, "later", 5);
        chunk.insert(chunk.end(), later.begin(), later.end());
        testkit::log_capture log;
        ASSERT_TRUE(peer.send_raw(conn, chunk));
        ASSERT_TRUE(wait_close());
        step_for(20);
        ASSERT_EQ(recorder.of(PacketEvent::close).size(), 1u);
        EXPECT_EQ(recorder.of(PacketEvent::close)[0].code, 80);
        // One log line says why.
        EXPECT_TRUE(log.contains(c.garble ? "fails its check byte" : "bad packet header")) << log.joined();
        auto got = recorder.of(PacketEvent::packet);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].body, "ok");
        EXPECT_FALSE(socket.socket_active());
        // The peer sees the client go.
        EXPECT_TRUE(peer.wait_until([&] { return peer.connections().empty(); }, 2000));
    }

    // The peer's own garbling option damages every packet it sends.
    recorder.events.clear();
    ConnId conn = connect();
    devserver::ConnOptions garble;
    garble.garble_last_byte = true;
    peer.set_options(conn, garble);
    ASSERT_TRUE(peer.send(conn, 10, 1, "x", 1));
    ASSERT_TRUE(wait_close());
    EXPECT_EQ(recorder.of(PacketEvent::close)[0].code, 80);
    EXPECT_EQ(recorder.count(PacketEvent::packet), 0);
}

// Body limits: 2036 bytes in the first packet, 2040 after it; one more is
// refused, and the connection then ends with 90 at the next update.
TEST_F(GameSocketTest, BodyLimits) {
    enum Outcome { sent, refused_closes, refused_stays };
    struct Case {
        bool first;
        int len;
        Outcome outcome;
        bool no_bytes = false;  // a null body pointer
    };
    const Case cases[] = {
        {true, 2036, sent},           {true, 2037, refused_closes},         {false, 2040, sent},
        {false, 2041, refused_closes}, {false, 4096, refused_closes, true}, {false, 5, refused_stays, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.len) + (c.first ? " first" : "") + (c.no_bytes ? " null" : ""));
        recorder.events.clear();
        const size_t accepted = peer.accepted_count();
        ASSERT_TRUE(socket.socket_connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(step_until([&] { return recorder.count(PacketEvent::connect) > 0; }));
        ASSERT_TRUE(peer.wait_accepted(accepted + 1, 2000));
        size_t seen = peer.packets().size();
        if (!c.first) {
            ASSERT_GT(socket.send_data(1, 1), 0);
            ++seen;
        }
        std::vector<unsigned char> body(static_cast<size_t>(c.len), 0x5C);
        int result = socket.send_data(2, 2, c.no_bytes ? nullptr : body.data(), c.len);
        if (c.outcome == sent) {
            EXPECT_EQ(result, 2048);
            ASSERT_TRUE(peer.wait_packets(seen + 1, 2000));
            EXPECT_EQ(peer.packets().back().wire_size, 2048);
            EXPECT_EQ(peer.packets().back().body.size(), static_cast<size_t>(c.len));
            tick();
            EXPECT_TRUE(socket.socket_active());
        } else if (c.outcome == refused_stays) {
            EXPECT_EQ(result, -1);
            tick();
            EXPECT_EQ(recorder.count(PacketEvent::close), 0);
            EXPECT_TRUE(socket.socket_active());
        } else {
            EXPECT_EQ(result, -1);
            tick();
            ASSERT_EQ(recorder.of(PacketEvent::close).size(), 1u);
            EXPECT_EQ(recorder.of(PacketEvent::close)[0].code, 90);
            EXPECT_FALSE(socket.socket_active());
        }
        socket.socket_close();
    }
    EXPECT_EQ(socket.send_data(1, 1), -1);  // not connected
}

// Keep-alives are echoed with their body and refresh the 30 s rule; owner
// packets do not; main 0 with another sub is dropped silently.
TEST_F(GameSocketTest, KeepAliveEchoAndTimeout) {
    ConnId conn = connect();
    // The client speaks first: its first packet brings the key that both
    // directions use from then on.
    ASSERT_GT(socket.send_data(1, 1), 0);
    ASSERT_TRUE(peer.wait_packets(1, 2000));
    advance(30);
    tick();
    EXPECT_TRUE(socket.socket_active());

    ASSERT_TRUE(peer.send(conn, 0, 1, "beat", 4));
    ASSERT_TRUE(peer.send(conn, 0, 3, "ignored", 7));
    ASSERT_TRUE(step_until([&] { return peer.packets().size() >= 2; }));
    auto echo = peer.packets()[1];
    EXPECT_EQ(echo.main, 0);
    EXPECT_EQ(echo.sub, 1);
    EXPECT_EQ(text_of(echo.body), "beat");

    advance(30);  // 30 s after the keep-alive
    ASSERT_TRUE(peer.send(conn, 20, 1, "data", 4));
    ASSERT_TRUE(wait_packets(1));
    tick();
    EXPECT_TRUE(socket.socket_active());
    advance(1);
    tick();
    ASSERT_EQ(recorder.of(PacketEvent::close).size(), 1u);
    EXPECT_EQ(recorder.of(PacketEvent::close)[0].code, 90);
    EXPECT_EQ(recorder.count(PacketEvent::packet), 1);  // keep-alives never reach the owner
    EXPECT_FALSE(socket.socket_active());
    EXPECT_EQ(peer.packets().size(), 2u);
}

// A close by the server reaches the owner as code 30.
TEST_F(GameSocketTest, ServerCloseIsPassedOn) {
    ConnId conn = connect();
    ASSERT_TRUE(peer.send(conn, 30, 1, "bye", 3));
    peer.close(conn);
    ASSERT_TRUE(wait_close());
    EXPECT_EQ(recorder.of(PacketEvent::packet).size(), 1u);
    EXPECT_EQ(recorder.of(PacketEvent::close)[0].code, 30);
    EXPECT_EQ(socket.send_data(1, 1), -1);
}

// A server that speaks first, before the client's first packet: both ends
// are still on the default key, so the client reads it; its own first packet
// then switches both ends to the initial key and the talk goes on.
TEST_F(GameSocketTest, PeerThatSpeaksFirstIsReadOnTheDefaultKey) {
    ConnId conn = connect();
    ASSERT_TRUE(peer.send(conn, 40, 2, "hello", 5));
    ASSERT_TRUE(wait_packets(1));
    auto packets = recorder.of(PacketEvent::packet);
    EXPECT_EQ(packets[0].main, 40);
    EXPECT_EQ(packets[0].sub, 2);
    EXPECT_EQ(packets[0].body, "hello");

    unsigned char body[] = {'u', 'p'};
    ASSERT_GT(socket.send_data(41, 3, body, 2), 0);
    ASSERT_TRUE(peer.wait_packets(1, 2000));
    const auto received = peer.packets();
    EXPECT_TRUE(received[0].carried_key);
    EXPECT_EQ(received[0].main, 41);
    EXPECT_EQ(text_of(received[0].body), "up");
    ASSERT_TRUE(peer.send(conn, 40, 4, "again", 5));
    ASSERT_TRUE(wait_packets(2));
    packets = recorder.of(PacketEvent::packet);
    EXPECT_EQ(packets[1].sub, 4);
    EXPECT_EQ(packets[1].body, "again");
    EXPECT_EQ(recorder.count(PacketEvent::close), 0);
}

// The peer as later servers use it: a handler answers, keep-alives start
// after the client's first packet, and a delay holds an answer back.
TEST(PacketPeer, AnswersFromItsHandlerAndKeepsTheConnectionAlive) {
    engine::Clock::instance().setVirtual();
    get_share_global_data()->set_config_value("ip", "");
    PacketServer server;
    server.set_keepalive_interval_ms(20);
    server.set_packet_handler([](PacketServer& s, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        if (main == 50) s.send(conn, main, sub + 1, body);
    });
    ASSERT_TRUE(server.start());
    class_game_socket socket;
    PacketRecorder recorder;
    socket.set_socket_callback(&recorder);
    auto tick = nettest::ticker(socket, recorder);
    ASSERT_TRUE(socket.socket_connect("127.0.0.1", server.port()));
    ASSERT_TRUE(testkit::step_until(tick, [&] { return socket.socket_active(); }, 3000));
    testkit::step_for(tick, 60);
    EXPECT_TRUE(server.packets().empty());  // no keep-alive before the client spoke

    unsigned char ping[] = {'p', 'i', 'n', 'g'};
    ASSERT_GT(socket.send_data(50, 1, ping, 4), 0);
    ASSERT_TRUE(testkit::step_until(tick, [&] { return recorder.count(PacketEvent::packet) >= 1; }, 3000));
    EXPECT_EQ(recorder.of(PacketEvent::packet)[0].sub, 2);
    EXPECT_EQ(recorder.of(PacketEvent::packet)[0].body, "ping");
    auto echoes = [&] {
        int n = 0;
        for (const auto& p : server.packets()) n += (p.main == 0 && p.sub == 1) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(testkit::step_until(tick, [&] { return echoes() >= 3; }, 3000));

    devserver::ConnOptions slow;
    slow.delay_ms = 150;
    server.set_options(server.connections()[0], slow);
    const auto sent_at = std::chrono::steady_clock::now();
    ASSERT_GT(socket.send_data(50, 5, ping, 4), 0);
    ASSERT_TRUE(testkit::step_until(tick, [&] { return recorder.count(PacketEvent::packet) >= 2; }, 3000));
    EXPECT_GE(std::chrono::steady_clock::now() - sent_at, std::chrono::milliseconds(140));
    EXPECT_EQ(recorder.count(PacketEvent::close), 0);
    socket.socket_close();
    server.stop();
    engine::Clock::instance().setReal();
}

// The packets a handler sends in answer to one request leave in one write
// and reach the client in the same update, in order.
TEST(PacketPeer, AHandlersAnswerLeavesInOneWrite) {
    constexpr int kAnswerPackets = 10;
    engine::Clock::instance().setVirtual();
    get_share_global_data()->set_config_value("ip", "");
    PacketServer server;
    server.set_packet_handler([](PacketServer& s, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        if (main != 50) return;
        for (int i = 0; i < kAnswerPackets; ++i) s.send(conn, main, sub + 1 + i, body);
    });
    ASSERT_TRUE(server.start());
    class_game_socket socket;
    PacketRecorder recorder;
    socket.set_socket_callback(&recorder);
    auto tick = nettest::ticker(socket, recorder);
    ASSERT_TRUE(socket.socket_connect("127.0.0.1", server.port()));
    ASSERT_TRUE(testkit::step_until(tick, [&] { return socket.socket_active(); }, 3000));
    const size_t writes_before = server.stats().writes;

    unsigned char room[] = {'r', 'o', 'o', 'm'};
    ASSERT_GT(socket.send_data(50, 1, room, 4), 0);
    ASSERT_TRUE(testkit::step_until(tick, [&] { return recorder.count(PacketEvent::packet) >= kAnswerPackets; },
                                    3000));
    EXPECT_EQ(server.stats().writes - writes_before, 1u);
    const auto got = recorder.of(PacketEvent::packet);
    ASSERT_EQ(got.size(), static_cast<size_t>(kAnswerPackets));
    for (int i = 0; i < kAnswerPackets; ++i) {
        EXPECT_EQ(got[i].sub, 2 + i);
        EXPECT_EQ(got[i].body, "room");
        EXPECT_EQ(got[i].update, got[0].update);
    }
    socket.socket_close();
    server.stop();
    engine::Clock::instance().setReal();
}
