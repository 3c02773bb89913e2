// The user-action client against the bundled action server on loopback:
// records as the server decodes them, the queue's bounds, the beta build,
// the JSON text of the event maps, the order of queued records, a refused
// send, and the reconnect rhythm.
#include <gtest/gtest.h>

#include <memory>

#include "action_server.h"
#include "connections_test_support.h"
#include "core/class_tools.h"
#include "engine/log.h"
#include "loopback_ports.h"
#include "net/class_game_action.h"
#include "net/reconnect_backoff.h"

namespace {

using conntest::le32;

class UserAction : public conntest::ConnectionTest {
protected:
    // The client comes from get_share_game_action(), so records or a sender hook left by an
    // earlier test would still be there. An empty hook gives sending back to the client itself.
    void SetUp() override {
        ConnectionTest::SetUp();
        action()->stop_server();
        action()->clear_queue();
        action()->set_sender({});
    }
    // The client is stopped before the server it talks to. beta_version must go back to 0, because
    // a later test that expects records to wait would otherwise find an empty queue.
    void TearDown() override {
        action()->stop_server();
        action()->clear_queue();
        action()->set_sender({});
        g()->beta_version = 0;
        if (server_) server_->stop();
        ConnectionTest::TearDown();
    }
    static class_game_action* action() { return get_share_game_action(); }

    devserver::ActionServer& start_server() {
        devserver::ActionServerOptions options;
        options.keepalive_interval_ms = 0;
        server_ = std::make_unique<devserver::ActionServer>(options);
        EXPECT_TRUE(server_->start()) << server_->error();
        g()->set_action_address("127.0.0.1", server_->port());
        return *server_;
    }
    bool wait_events(size_t n) {
        return testkit::queued_ticks_until([&] { return server_->events().size() >= n; });
    }

    std::unique_ptr<devserver::ActionServer> server_;
};

TEST_F(UserAction, RecordInTheLobbyCarriesIdentityUserStateAndSceneAtTheirOffsets) {
    start_server();
    g()->self_user_data.user_id = 40001;
    g()->self_user_data.user_right = 0x11;
    g()->self_user_data.master_right = 0x20;
    // The value needs more than 32 bits on purpose, so that both halves of the 64-bit gold field
    // are tested below.
    g()->prop_map[1] = {1, 123456789012LL, 0, 0};  // gold
    g()->prop_map[8] = {8, 77, 0, 0};              // bank gold
    g()->prop_map[2] = {2, 15, 0, 0};              // ingots
    g()->prop_map[3] = {3, 9, 0, 0};               // charm
    g()->prop_map[11] = {11, 4, 0, 0};
    g()->prop_map[13] = {13, 600, 0, 0};
    // The four words differ from one another, so a mix-up of the module fields would show. The
    // checks below compare with the getters, not with these literals.
    g()->set_server_words(0xFF, 0xF0F0, 0x0F, 0x3);
    // Scene 4 is what lets the user fields through; the next test uses scene 2 and finds them
    // zero.
    g()->set_curr_scene(4);
    g()->set_curr_scene_param(107, 10701);
    ASSERT_TRUE(action()->send_event("evt", "txt", "[1]"));
    action()->start_server();
    ASSERT_TRUE(wait_events(1));

    const devserver::ActionEvent e = server_->events()[0];
    EXPECT_EQ(e.name, "evt");
    EXPECT_EQ(e.text, "txt");
    EXPECT_EQ(e.guid.size(), 32u);
    EXPECT_EQ(e.json, "[1]");
    // Known answers at the record's offsets, read from the raw bytes.
    const std::vector<uint8_t>& r = e.record;
    EXPECT_EQ(le32(r, 99), 40001);
    EXPECT_EQ(le32(r, 103), 2);
    EXPECT_EQ(le32(r, 107), g()->get_area_id());
    EXPECT_EQ(le32(r, 111), 3);    // channel of the build parameters
    EXPECT_EQ(le32(r, 115), 107);  // app id
    EXPECT_EQ(le32(r, 119), 120);  // version
    EXPECT_EQ(le32(r, 123), static_cast<int32_t>(engine::Director::getInstance()->getOpenGLView()->getFrameSize().width));
    // 123456789012 is 28 * 2^32 + 3197704724. The low half goes first and reads as -1097262572
    // when taken as signed, hence the cast; the high half at 168 is 28.
    EXPECT_EQ(le32(r, 164), static_cast<int32_t>(123456789012LL & 0xFFFFFFFF));
    EXPECT_EQ(le32(r, 168), static_cast<int32_t>(123456789012LL >> 32));
    EXPECT_EQ(le32(r, 172), 77);
    EXPECT_EQ(le32(r, 180), 15);
    EXPECT_EQ(le32(r, 184), 9);
    EXPECT_EQ(le32(r, 188), 4);
    EXPECT_EQ(le32(r, 192), 600);
    EXPECT_EQ(le32(r, 200), 0x11);
    EXPECT_EQ(le32(r, 204), 0x20);
    EXPECT_EQ(static_cast<uint32_t>(le32(r, 208)), g()->get_module());
    EXPECT_EQ(static_cast<uint32_t>(le32(r, 212)), g()->get_module2());
    EXPECT_EQ(static_cast<uint32_t>(le32(r, 216)), g()->get_module_auth());
    EXPECT_EQ(static_cast<uint32_t>(le32(r, 220)), g()->get_module_payment());
    EXPECT_EQ(le32(r, 224), 4);
    EXPECT_EQ(le32(r, 228), 107);
    EXPECT_EQ(le32(r, 232), 10701);
    // Covers the 33 bytes from 131 to 163, directly before the gold field at 164.
    for (size_t i = 131; i < 164; ++i) EXPECT_EQ(r[i], 0) << "reserved byte " << i;
    // The JSON text starts at 236 and "[1]" takes three bytes, so its terminator is at 239.
    EXPECT_EQ(r[236 + 3], 0);  // the JSON text's terminating zero
    EXPECT_EQ(server_->refused(), 0u);
    // The fixture's own TearDown does not touch prop_map, so the test empties what it filled.
    g()->prop_map.clear();
}

TEST_F(UserAction, UserFieldsStayZeroOutsideLobbyAndGame) {
    start_server();
    g()->self_user_data.user_id = 40001;
    g()->prop_map[1] = {1, 500, 0, 0};
    // The id and the gold above are set to non-zero values, so the zeros expected below come from
    // the scene and not from missing data. The scene and its two parameters are still sent.
    g()->set_curr_scene(2);
    g()->set_curr_scene_param(5, 6);
    ASSERT_TRUE(action()->send_event("login", "", ""));
    action()->start_server();
    ASSERT_TRUE(wait_events(1));
    const devserver::ActionEvent e = server_->events()[0];
    EXPECT_EQ(e.user_id, 0);
    EXPECT_EQ(e.gold, 0);
    EXPECT_EQ(e.user_right, 0u);
    EXPECT_EQ(e.module, 0u);
    EXPECT_EQ(e.scene, 2);
    EXPECT_EQ(e.scene_param1, 5);
    EXPECT_EQ(e.scene_param2, 6);
    EXPECT_EQ(e.client_kind, 2);
    g()->prop_map.clear();
}

TEST_F(UserAction, AtMost101RecordsWaitAndEachCallResetsTheSilentDownloadTimer) {
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the previous sink has to be back before lines goes
    // out of scope. No connection is started here, which keeps the queue from draining while it is
    // counted.
    engine::LogSink previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(action()->send_event("e", std::to_string(i), ""));
    g()->silence_download_time = 42.0f;
    EXPECT_TRUE(action()->send_event("e", "100", ""));  // 100 waiting: still queued
    EXPECT_EQ(g()->silence_download_time, 0.0f);
    EXPECT_EQ(action()->waiting(), 101u);
    g()->silence_download_time = 42.0f;
    // The bound looks at the count before adding: with 100 waiting one more goes in, with 101 the
    // call is refused. The refused call still resets the timer.
    EXPECT_FALSE(action()->send_event("e", "101", ""));  // 101 waiting: refused
    EXPECT_EQ(g()->silence_download_time, 0.0f);
    EXPECT_EQ(action()->waiting(), 101u);
    engine::setLogSink(previous);
    // 100 calls in the loop, one accepted and one refused make 102 lines, so the refused call logs
    // as well.
    EXPECT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines.back(), "quzlog>>有动作行为，闲时下载重置时间");
}

TEST_F(UserAction, ABetaBuildQueuesNothingButAnswersTrue) {
    g()->beta_version = 1;
    tick();  // the driver raises the engine's beta marker
    ASSERT_TRUE(engine::Director::getInstance()->isBetaVersion());
    // The caller gets true although nothing is queued, so the return value does not prove that a
    // record is waiting.
    EXPECT_TRUE(action()->send_event("e", "", ""));
    EXPECT_TRUE(action()->send_button_event("b"));
    EXPECT_EQ(action()->waiting(), 0u);
}

TEST_F(UserAction, EventMapsBecomeCompactJsonThatKeepsBlanks) {
    start_server();
    struct row {
        std::map<std::string, std::string> texts;
        std::map<std::string, int> ints;
        std::string json;
    };
    // Empty maps give an empty text, not "[]". Otherwise the texts come first and the numbers
    // after them, each group in the key order of std::map, which is why "b" and "a" come out as a,
    // b. Numbers stay unquoted, and the blank inside "a b" survives though none are put between
    // tokens.
    const row rows[] = {
        {{}, {}, ""},
        {{{"qnfs_button_name", "a b"}}, {}, "[{\"k\":\"qnfs_button_name\",\"v\":\"a b\"}]"},
        {{{"b", "2"}, {"a", "1"}}, {{"n", -7}}, "[{\"k\":\"a\",\"v\":\"1\"},{\"k\":\"b\",\"v\":\"2\"},{\"k\":\"n\",\"v\":-7}]"},
    };
    for (const row& r : rows) {
        struct_event e;
        e.name = "ev";
        e.string_map = r.texts;
        e.int_map = r.ints;
        ASSERT_TRUE(action()->send_event(e));
    }
    ASSERT_TRUE(action()->send_button_event("two words"));
    action()->start_server();
    // Three rows and one button event make four records; the index checks below rely on them
    // arriving in the order they were queued.
    ASSERT_TRUE(wait_events(4));
    const auto events = server_->events();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(events[i].json, rows[i].json) << i;
    EXPECT_EQ(events[3].name, "QNLobbyButton");
    EXPECT_EQ(events[3].text.size(), 32u);
    EXPECT_EQ(events[3].json, "[{\"k\":\"qnfs_button_name\",\"v\":\"two words\"}]");
}

TEST_F(UserAction, AJsonTextOf1024BytesOrMoreDropsTheEvent) {
    // [{"k":"x","v":"..."}] is 18 bytes around the value.
    struct_event e;
    e.name = "big";
    // 1023 - 18 gives a value of 1005 characters, the longest that is accepted here; one more
    // makes 1024 bytes and the event is refused.
    e.string_map["x"] = std::string(1023 - 18, 'a');
    EXPECT_TRUE(action()->send_event(e));  // 1023 bytes
    e.string_map["x"] = std::string(1024 - 18, 'a');
    EXPECT_FALSE(action()->send_event(e));  // 1024 bytes
    EXPECT_EQ(action()->waiting(), 1u);
}

TEST_F(UserAction, RecordsQueuedBeforeTheFirstConnectGoOutInOrder) {
    start_server();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(action()->send_event("e" + std::to_string(i), "", ""));
    // A tick without a started connection must neither send nor discard the records.
    tick();
    EXPECT_EQ(action()->waiting(), 5u);  // not connected yet
    action()->start_server();
    ASSERT_TRUE(wait_events(5));
    const auto events = server_->events();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(events[i].name, "e" + std::to_string(i));
    EXPECT_EQ(action()->waiting(), 0u);
    EXPECT_EQ(server_->refused(), 0u);
}

TEST_F(UserAction, ARefusedSendKeepsTheRecordInFrontForTheNextTick) {
    start_server();
    action()->start_server();
    ASSERT_TRUE(testkit::queued_ticks_until([] { return action()->is_connected(); }));
    int refusals = 1;
    std::vector<int> sizes;
    action()->set_sender([&](int, int, unsigned char*, int size) {
        sizes.push_back(size);
        return refusals-- > 0 ? -1 : size;
    });
    ASSERT_TRUE(action()->send_event("first", "", ""));
    ASSERT_TRUE(action()->send_event("second", "", ""));
    tick();
    EXPECT_EQ(action()->waiting(), 2u);  // refused: both wait, nothing behind it was tried
    EXPECT_EQ(sizes.size(), 1u);
    action()->set_sender({});
    ASSERT_TRUE(wait_events(2));
    EXPECT_EQ(server_->events()[0].name, "first");
    EXPECT_EQ(server_->events()[1].name, "second");
}

TEST_F(UserAction, AClosedConnectionIsReconnectedAtOnce) {
    devserver::ActionServer& server = start_server();
    action()->start_server();
    ASSERT_TRUE(testkit::queued_ticks_until([] { return action()->is_connected(); }));
    ASSERT_TRUE(server.peer().wait_accepted(1, 2000));
    server.peer().close(server.peer().connections().at(0));
    ASSERT_TRUE(testkit::queued_ticks_until(
        [&] { return server.peer().accepted_count() >= 2 && action()->is_connected(); }));
    ASSERT_TRUE(action()->send_event("after", "", ""));
    ASSERT_TRUE(wait_events(1));
    EXPECT_EQ(server.events()[0].name, "after");
}

TEST_F(UserAction, ARefusingPortIsRetriedAtBackOffIntervals) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    g()->set_action_address("127.0.0.1", refusing.port());
    engine::Clock& clock = engine::Clock::instance();
    action()->start_server();
    // The first failure retries at once; the second schedules 1 s, then 2, 4, ... 30.
    const double expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (double delay : expected) {
        const double start = clock.now();
        ASSERT_TRUE(testkit::queued_ticks_until([] { return action()->next_retry_time() >= 0; })) << delay;
        EXPECT_DOUBLE_EQ(action()->next_retry_time() - start, delay);
        // Ticks before the time start nothing new.
        const double at = action()->next_retry_time();
        for (int i = 0; i < 5; ++i) tick();
        EXPECT_EQ(action()->next_retry_time(), at);
        clock.advance(delay);
        tick();  // the retry goes out; its failure schedules the next one
        EXPECT_LT(action()->next_retry_time(), 0) << "the retry is under way";
    }
}

TEST(ReconnectBackoff, FirstRetryAtOnceThenDoublingToThirtyResetByAConnect) {
    net::reconnect_backoff b;
    // failed() returns true when the caller should retry immediately, and false when it has set a
    // time in retry_at() instead.
    EXPECT_TRUE(b.failed(0));  // at once
    EXPECT_FALSE(b.pending());
    struct step {
        double now, retry_at;
    };
    // The time of each failure is the retry time of the step before. A failure at 15 waits 16 and
    // gives 31; the one at 31 waits 30 instead of 32 and gives 61.
    const step steps[] = {{0, 1}, {1, 3}, {3, 7}, {7, 15}, {15, 31}, {31, 61}, {61, 91}};
    for (const step& s : steps) {
        EXPECT_FALSE(b.failed(s.now));
        EXPECT_TRUE(b.pending());
        EXPECT_EQ(b.retry_at(), s.retry_at);
        // Asking half a second early must not use up the pending retry; asking at the exact time
        // takes it.
        EXPECT_FALSE(b.take_due(s.retry_at - 0.5));
        EXPECT_TRUE(b.take_due(s.retry_at));
        EXPECT_FALSE(b.take_due(s.retry_at));  // taken once
    }
    // After a connect the sequence starts over: one immediate retry, then a delay of 1, so a
    // failure at 100 gives 101.
    b.connected();
    EXPECT_TRUE(b.failed(100));
    EXPECT_FALSE(b.failed(100));
    EXPECT_EQ(b.retry_at(), 101);
    // Drops the retry pending for 101 and also brings back the immediate first retry.
    b.reset();
    EXPECT_FALSE(b.pending());
    EXPECT_TRUE(b.failed(200));
}

}  // namespace

namespace {

// Packed records worked out by hand: 'A', then zero runs 0x00 n.
TEST(ActionServerDecode, AcceptsExactly1260UnpackedBytes) {
    const std::vector<uint8_t> exact = {0x41, 0, 255, 0, 255, 0, 255, 0, 255, 0, 239};  // 1 + 1259
    const std::vector<uint8_t> longer = {0x41, 0, 255, 0, 255, 0, 255, 0, 255, 0, 240};  // 1261
    const std::vector<uint8_t> shorter = {0x41, 0, 10};
    const std::vector<uint8_t> cut = {0x41, 0};  // ends inside a zero run
    devserver::ActionEvent e;
    std::string error;
    ASSERT_TRUE(devserver::ActionServer::decode(exact, e, error)) << error;
    EXPECT_EQ(e.name, "A");
    EXPECT_EQ(e.record.size(), 1260u);
    EXPECT_EQ(e.scene, 0);
    for (const auto* bad : {&longer, &shorter, &cut}) {
        EXPECT_FALSE(devserver::ActionServer::decode(*bad, e, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
