// The push client against the bundled push server on loopback: registration,
// the location and action reports, every push with its gate, the broadcast
// rewriting and history, task notices, reconnecting and the report cap.
#include <gtest/gtest.h>

#include <memory>

#include "config_zips.h"
#include "connections_test_support.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "kit/http_test_server.h"
#include "loopback_ports.h"
#include "net/class_game_push.h"
#include "push_server.h"

namespace {

using conntest::le32;
using conntest::put32;

// One callback as Recorder saw it: slot is the short name Recorder gives the callback, values
// holds its integers in argument order, and text and action its strings. A string the callback
// does not have stays empty.
struct Call {
    std::string slot;
    std::vector<int> values;
    std::string text, action;
};

// Turns callbacks into a list that tests can compare by order and content. The client gets this
// object by address, so a Recorder must be deleted from the listeners before it goes out of scope.
class Recorder : public class_push_callback {
public:
    void on_push_message(std::string text, std::string action) override {
        // The call is stored before the hook runs, so it is already in the list when the hook
        // changes the listeners.
        calls.push_back({"message", {}, text, action});
        if (on_message) on_message();
    }
    void on_push_action(int kind, std::string json) override { calls.push_back({"action", {kind}, json, ""}); }
    void on_push_mail() override { calls.push_back({"mail", {}, "", ""}); }
    void on_push_task(CMD_PUSH_TASK t) override {
        // param1 lands at index 3 of values, which the task table reads back. The masks of a task
        // are not part of this record.
        calls.push_back({"task", {t.taskid, t.gameid, t.location, t.param1, t.param2}, t.message, ""});
    }
    void on_push_noble_enter(int a, int b, int c, int d, std::string text) override {
        calls.push_back({"noble_enter", {a, b, c, d}, text, ""});
    }
    void on_push_noble_level_change(int a, int b, int c) override { calls.push_back({"noble_level", {a, b, c}, "", ""}); }
    void on_push_redpacket_status(int a, int b, int c, int d, std::string text) override {
        calls.push_back({"redpacket_status", {a, b, c, d}, text, ""});
    }
    void on_push_redpacket_result(int a, int b, std::string text) override {
        calls.push_back({"redpacket_result", {a, b}, text, ""});
    }
    void on_push_contest_data(int a, int b, int c, int d, std::string text) override {
        calls.push_back({"contest", {a, b, c, d}, text, ""});
    }
    std::vector<Call> calls;
    // Empty unless a test sets it. It runs inside the delivery of a message, which lets a test
    // alter the listener list while the client is still handing that message out.
    std::function<void()> on_message;
};

// Builds a push body from text, with head holding the fixed integer fields that come before the
// text. With the 16 bytes of four integers as head, the text starts at offset 16.
std::vector<uint8_t> gbk_body(const std::string& utf8, std::vector<uint8_t> head = {}) {
    return devserver::PushServer::text_body(utf8, std::move(head));
}

class Push : public conntest::ConnectionTest {
protected:
    // The push client and the global data are shared by the tests of this process, so the client
    // is stopped and its history emptied before the test sets its own user. The base class goes
    // first because it opens the database and loads the build parameters.
    void SetUp() override {
        ConnectionTest::SetUp();
        push()->stop_server(true);
        push()->message_history.clear();
        g()->set_local_module();
        // Starts with the bits of the four words set, so a gate is closed only where a test clears
        // its bit, and a dropped push can be traced to that one bit.
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        g()->self_user_data = struct_global_user_data();
        g()->self_user_data.user_id = 321;
        g()->self_user_data.user_right = 0x44;
        push()->insert_listener(&recorder_);
    }
    // The listener is removed while recorder_ still exists, then the client stops before its
    // server does. The base class comes last because it returns the clock to real time and deletes
    // the folder.
    void TearDown() override {
        push()->delete_listener(&recorder_);
        push()->stop_server(true);
        push()->message_history.clear();
        g()->push_services.clear();
        g()->game_list.clear();
        g()->game_items.clear();
        g()->room_list.clear();
        g()->url_map.clear();
        g()->set_server_words(0, 0, 0, 0);
        // Null in a test that never starts a server, such as the one with the refusing port.
        if (server_) server_->stop();
        ConnectionTest::TearDown();
    }
    static class_game_push* push() { return get_share_game_push(); }

    devserver::PushServer& start_server(devserver::PushServerOptions options = {}, uint16_t port = 0) {
        options.keepalive_interval_ms = 0;
        options.port = port;
        server_ = std::make_unique<devserver::PushServer>(std::move(options));
        EXPECT_TRUE(server_->start()) << server_->error();
        g()->push_services = {{"127.0.0.1", server_->port()}};
        return *server_;
    }
    // Starts the server and the client and waits for the registration.
    devserver::ConnId connect() {
        if (!server_) start_server();
        push()->start_server();
        EXPECT_TRUE(testkit::queued_ticks_until([] { return push()->is_registered(); }));
        const auto conns = server_->peer().connections();
        return conns.empty() ? 0 : conns.back();
    }
    bool wait_calls(size_t n) {
        return testkit::queued_ticks_until([&] { return recorder_.calls.size() >= n; });
    }
    // Sends pushes and then a mail push as a marker: everything before the
    // marker has been handled once the marker arrives.
    std::vector<Call> deliver(devserver::ConnId conn, const std::vector<std::pair<int, std::vector<uint8_t>>>& pushes) {
        recorder_.calls.clear();
        for (const auto& p : pushes) server_->push(conn, p.first, p.second);
        server_->push(conn, 1003);
        EXPECT_TRUE(testkit::queued_ticks_until(
            [&] { return !recorder_.calls.empty() && recorder_.calls.back().slot == "mail"; }));
        std::vector<Call> out(recorder_.calls.begin(), recorder_.calls.end() - 1);
        return out;
    }

    Recorder recorder_;
    std::unique_ptr<devserver::PushServer> server_;
};

TEST_F(Push, RegistrationIs29BytesAndNothingGoesOutBeforeTheServerAcknowledges) {
    devserver::PushServer& server = start_server();
    std::vector<std::vector<uint8_t>> registrations;
    std::atomic<devserver::ConnId> held{0};
    server.set_hook([&](devserver::PushServer&, devserver::ConnId conn, int sub, const std::vector<uint8_t>& body) {
        if (sub == 1) {
            registrations.push_back(body);
            held = conn;
            return true;  // no 1001 yet
        }
        return false;
    });
    push()->send_action(1, 0, 0, 0, 0);
    push()->start_server();
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return held != 0; }));
    push()->send_action(2, 7, 8, 0, 0);
    push()->send_action(4, 7, 8, 9, 10);
    testkit::queued_ticks_for(100);
    EXPECT_FALSE(push()->is_registered());
    EXPECT_EQ(server.locations().size(), 0u);
    EXPECT_EQ(server.reports().size(), 0u);

    ASSERT_EQ(registrations.size(), 1u);
    const std::vector<uint8_t>& r = registrations[0];
    ASSERT_EQ(r.size(), 29u);
    EXPECT_EQ(le32(r, 0), 321);
    EXPECT_EQ(le32(r, 4), 0x44);
    EXPECT_EQ(le32(r, 8), 2);
    EXPECT_EQ(le32(r, 12), g()->get_area_id());
    EXPECT_EQ(le32(r, 16), 3);
    EXPECT_EQ(le32(r, 20), 107);
    EXPECT_EQ(le32(r, 24), 120);
    EXPECT_EQ(r[28], 0);

    server.push(held, 1001);
    ASSERT_TRUE(testkit::queued_ticks_until([] { return push()->is_registered(); }));
    tick();  // the next tick sends the location and every queued report
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return server.reports().size() >= 3; }));
    const auto reports = server.reports();
    EXPECT_EQ(reports[0].action, 1u);
    EXPECT_EQ(reports[1].action, 2u);
    EXPECT_EQ(reports[2].action, 4u);
    EXPECT_EQ(reports[2].c, 9);
    EXPECT_EQ(reports[2].d, 10);
    EXPECT_EQ(push()->waiting(), 0u);
}

TEST_F(Push, OneLocationReportPerSceneChange) {
    devserver::PushServer& server = start_server();
    connect();
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return server.locations().size() >= 1; }));
    testkit::queued_ticks_for(50);
    EXPECT_EQ(server.locations().size(), 1u);  // staying in the lobby sends no more
    g()->set_curr_scene(4);
    g()->set_curr_scene_param(107, 10701);
    testkit::queued_ticks_for(50);
    g()->set_curr_scene(3);
    g()->set_curr_scene_param(0, 0);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return server.locations().size() >= 3; }));
    testkit::queued_ticks_for(50);
    const auto locations = server.locations();
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[1].user_id, 321);
    EXPECT_EQ(locations[1].param1, 107);
    EXPECT_EQ(locations[1].param2, 10701);
    EXPECT_EQ(locations[2].param1, 0);
}

TEST_F(Push, ActionReportCarriesTheOwnStateAtItsOffsets) {
    g()->prop_map[1] = {1, 5000000000LL, 0, 0};
    g()->prop_map[1007] = {1007, 2, 0, 0};
    g()->prop_map[12] = {12, 66, 0, 0};
    struct_prop_describe held;
    held.id = 1007;
    held.mask = 0x1;
    struct_prop_describe missing;
    missing.id = 1012;
    missing.mask = 0x4;
    g()->prop_describes = {{1007, held}, {1012, missing}};
    g()->self_user_data.master_right = 0x20;
    push()->send_action(64, 107, 10701, 5, 6);
    devserver::PushServer& server = start_server();
    connect();
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return server.reports().size() >= 1; }));
    const std::vector<uint8_t> r = server.reports()[0].bytes;
    ASSERT_EQ(r.size(), 136u);
    EXPECT_EQ(le32(r, 0), 64);
    EXPECT_EQ(le32(r, 4), 321);
    EXPECT_EQ(le32(r, 8), 107);
    EXPECT_EQ(le32(r, 12), 10701);
    EXPECT_EQ(le32(r, 16), static_cast<int32_t>(5000000000LL & 0xFFFFFFFF));
    EXPECT_EQ(le32(r, 20), 1);
    EXPECT_EQ(le32(r, 40), 0);
    EXPECT_EQ(le32(r, 48), 0x44);
    EXPECT_EQ(static_cast<uint32_t>(le32(r, 56)), g()->get_module());
    EXPECT_EQ(le32(r, 64), 2);  // the base information begins with the client kind
    EXPECT_EQ(le32(r, 76), 107);
    EXPECT_EQ(le32(r, 88), 0x20);
    EXPECT_EQ(le32(r, 92), 5);
    EXPECT_EQ(le32(r, 96), 6);
    EXPECT_EQ(le32(r, 100), 0x1);
    EXPECT_EQ(le32(r, 104), 0);
    EXPECT_EQ(le32(r, 108), 66);
    for (size_t i = 112; i < 136; ++i) EXPECT_EQ(r[i], 0);
    g()->prop_map.clear();
    g()->prop_describes.clear();
}

TEST_F(Push, BroadcastExtTagsAsOneTable) {
    const devserver::ConnId conn = connect();
    struct row {
        std::string sent, text, action;
    };
    // A complete tag is replaced by its message, and with several tags the last action wins: the
    // third row keeps both messages, giving A1B2C, but reports showurl. The action open:0 removes
    // the message too, and a tag that is never closed stays in the text unchanged.
    const row rows[] = {
        {"X<ext action=open:7 message=M/>Y", "XMY", "open:7"},
        {"X<ext action=open:0 message=M/>Y", "XY", ""},
        {"A<ext action=open:7 message=1/>B<ext action=showurl:http://x message=2/>C", "A1B2C", "showurl:http://x"},
        {"X<ext action=open:7 message=M", "X<ext action=open:7 message=M", ""},
        {"X<ext action=open:7/>Y", "XY", ""},  // no blank after the action
        {"P<ext action=open:7 nothing/>Q", "PQ", "open:7"},
        {"大厅<ext action=open:7 message=签到/>。", "大厅签到。", "open:7"},
    };
    for (const row& r : rows) {
        const std::vector<Call> calls = deliver(conn, {{102, gbk_body(r.sent)}});
        ASSERT_EQ(calls.size(), 1u) << r.sent;
        EXPECT_EQ(calls[0].text, r.text) << r.sent;
        EXPECT_EQ(calls[0].action, r.action) << r.sent;
    }
}

TEST_F(Push, TheHistoryKeeps21MessagesAndPhoneCreditNeedsItsBit) {
    const devserver::ConnId conn = connect();
    std::vector<std::pair<int, std::vector<uint8_t>>> pushes;
    // One message more than the history holds: m1 is pushed out, leaving m2 to m22, which is 21
    // entries. The listeners still get the full 22.
    for (int i = 1; i <= 22; ++i) pushes.push_back({102, gbk_body("m" + std::to_string(i))});
    ASSERT_EQ(deliver(conn, pushes).size(), 22u);
    ASSERT_EQ(push()->message_history.size(), 21u);
    EXPECT_EQ(push()->message_history.front().text, "m2");
    EXPECT_EQ(push()->message_history.back().text, "m22");
    EXPECT_EQ(push()->message_history.back().kind, 0);

    // Clears one bit of the third word. The phone credit text must then reach neither the
    // listeners nor the history, so m22 stays the newest entry. With the bit set again the same
    // text is delivered.
    g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF & ~0x40000u, 0xFFFFFFFF);
    EXPECT_TRUE(deliver(conn, {{102, gbk_body("送话费啦")}}).empty());
    EXPECT_EQ(push()->message_history.back().text, "m22");
    g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(deliver(conn, {{102, gbk_body("送话费啦")}}).size(), 1u);
}

TEST_F(Push, PushesReachTheirSlotsAndClosedGatesDropThem) {
    const devserver::ConnId conn = connect();
    std::vector<uint8_t> action_body;
    // The integer at offset 0 is not handed to the callback. The kind comes from offset 4, so 5 is
    // expected and 99 must not appear.
    put32(action_body, 0, 99);
    put32(action_body, 4, 5);
    conntest::put_text(action_body, 8, "{\"a\":1}");
    std::vector<uint8_t> noble;
    for (int i = 0; i < 4; ++i) put32(noble, 4 * i, i + 1);
    std::vector<uint8_t> level;
    for (int i = 0; i < 3; ++i) put32(level, 4 * i, 10 + i);
    std::vector<uint8_t> status;
    for (int i = 0; i < 4; ++i) put32(status, 4 * i, 20 + i);
    std::vector<uint8_t> result;
    put32(result, 0, 31);
    put32(result, 4, 2);
    // The field at offset 4 * i holds i + 1, so a delivered number tells where it was read: 6
    // comes from offset 20 and 5 from 16. The 3 and 4 at offsets 8 and 12 are not passed on.
    std::vector<uint8_t> contest;
    for (int i = 0; i < 6; ++i) put32(contest, 4 * i, i + 1);

    // Eight pushes but six calls: 104 and 8 reach no callback, although the gates are open.
    const std::vector<std::pair<int, std::vector<uint8_t>>> all = {
        {1002, action_body},          {1005, gbk_body("贵族", noble)},      {1006, level},
        {1008, gbk_body("红包", status)}, {1009, gbk_body("抢到了", result)}, {1010, gbk_body("比赛", contest)},
        {104, gbk_body("bugle")},     {8, {}}};
    const std::vector<Call> calls = deliver(conn, all);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].slot, "action");
    EXPECT_EQ(calls[0].values, std::vector<int>{5});
    EXPECT_EQ(calls[0].text, "{\"a\":1}");
    EXPECT_EQ(calls[1].slot, "noble_enter");
    EXPECT_EQ(calls[1].values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(calls[1].text, "贵族");
    EXPECT_EQ(calls[2].values, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(calls[3].values, (std::vector<int>{20, 21, 22, 23}));
    EXPECT_EQ(calls[3].text, "红包");
    EXPECT_EQ(calls[4].values, (std::vector<int>{31, 2}));
    EXPECT_EQ(calls[4].text, "抢到了");
    EXPECT_EQ(calls[5].slot, "contest");
    EXPECT_EQ(calls[5].values, (std::vector<int>{1, 2, 6, 5}));  // offsets 0, 4, 20, 16
    EXPECT_EQ(calls[5].text, "比赛");

    // Closed gates: broadcast, action and task by the module word, noble by the second word.
    g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF & ~(0x200000u | 0x8000000u | 0x10000u), 0xFFFFFFFF & ~0x40u,
                          0xFFFFFFFF);
    // The fixed fields of a task take 40 bytes, so this body is long enough and its drop is not
    // due to its length.
    std::vector<uint8_t> task(40, 0);
    EXPECT_TRUE(deliver(conn, {{102, gbk_body("hi")}, {1002, action_body}, {1004, task}, {1005, gbk_body("x", noble)},
                               {1006, level}})
                    .empty());
    // The mail gate closes the marker itself: nothing arrives, not even it.
    g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF & ~0x800u, 0xFFFFFFFF, 0xFFFFFFFF);
    // deliver() cannot be used here since its marker would never arrive. The broadcast is sent
    // after the mail, so finding it as the first call shows that the mail was dropped.
    recorder_.calls.clear();
    server_->push(conn, 1003);
    server_->push(conn, 102, gbk_body("after"));
    ASSERT_TRUE(wait_calls(1));
    EXPECT_EQ(recorder_.calls[0].slot, "message");
}

TEST_F(Push, PushesShorterThanTheirFixedFieldsAreDropped) {
    const devserver::ConnId conn = connect();
    // Each body is one byte short of its fixed fields: two integers need 8 bytes and get 7, six
    // need 24 and get 23. A client that checked only for an empty body would read past the end.
    EXPECT_TRUE(deliver(conn, {{1002, std::vector<uint8_t>(7, 1)},
                               {1004, std::vector<uint8_t>(39, 0)},
                               {1005, std::vector<uint8_t>(15, 1)},
                               {1006, std::vector<uint8_t>(11, 1)},
                               {1008, std::vector<uint8_t>(15, 1)},
                               {1009, std::vector<uint8_t>(7, 1)},
                               {1010, std::vector<uint8_t>(23, 1)}})
                    .empty());
    // Texts end at the body's end even without their zero.
    std::vector<uint8_t> result;
    put32(result, 0, 1);
    put32(result, 4, 0);
    // Without the closing zero the body is exactly 10 bytes, 8 of fields and 2 of text, so the
    // client has to stop at the body's length.
    conntest::put_text(result, 8, "ok", false);
    const auto calls = deliver(conn, {{1009, result}});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "ok");
}

TEST_F(Push, TaskNoticesAsOneTable) {
    const devserver::ConnId conn = connect();
    // Makes 107 an offered game with a room 10701, while 108 stays unknown. The rows about offered
    // games and about the running game depend on this data.
    struct_game_data game;
    game.id = 107;
    g()->game_list = {game};
    g()->game_items = {{1, {107}}};
    struct_room_data room;
    room.roomid = 10701;
    room.gameid = 107;
    g()->room_list = {room};
    // The first word is checked against authmask and the last against paymask, and a mask passes
    // only if its bits are all held. With 0x0F, mask 0x3 passes, while 0x11 fails because 0x11 &
    // 0x0F is 0x01.
    g()->set_server_words(0x0F, 0xFFFFFFFF, 0xFFFFFFFF, 0x0F);
    struct row {
        const char* what;
        int scene;
        int32_t gameid, location, authmask, modulemask1, paymask;
        bool delivered;
    };
    // Location 0 is accepted in the lobby and refused during a game. A location of 107 works the
    // other way round: it needs scene 4 with game 107 running.
    const row rows[] = {
        {"lobby, all masks 0", 3, 0, 0, 0, 0, 0, true},
        {"location 0 during a game", 4, 0, 0, 0, 0, 0, false},
        {"game 100 passes unoffered", 3, 100, 0, 0, 0, 0, true},
        {"an offered game", 3, 107, 0, 0, 0, 0, true},
        {"a game not offered", 3, 108, 0, 0, 0, 0, false},
        {"location of the running game", 4, 0, 107, 0, 0, 0, true},
        {"location of another game", 4, 0, 108, 0, 0, 0, false},
        {"location in the lobby", 3, 0, 107, 0, 0, 0, false},
        {"auth mask held", 3, 0, 0, 0x3, 0, 0, true},
        {"auth mask partly missing", 3, 0, 0, 0x11, 0, 0, false},
        {"module mask", 3, 0, 0, 0, 0x20, 0, true},
        {"pay mask missing", 3, 0, 0, 0, 0, 0x10, false},
    };
    for (const row& r : rows) {
        g()->set_curr_scene(r.scene);
        g()->set_curr_scene_param(r.scene == 4 ? 107 : 0, r.scene == 4 ? 10701 : 0);
        // The fields at offsets 8, 24 and 36 stay 0 in every row. The 55 at offset 32 is param1,
        // and the text begins right after the 40 fixed bytes.
        std::vector<uint8_t> body(40, 0);
        put32(body, 0, 7);
        put32(body, 4, r.gameid);
        put32(body, 12, r.location);
        put32(body, 16, r.authmask);
        put32(body, 20, r.modulemask1);
        put32(body, 28, r.paymask);
        put32(body, 32, 55);
        conntest::put_text(body, 40, "do it");
        const auto calls = deliver(conn, {{1004, body}});
        EXPECT_EQ(calls.size(), r.delivered ? 1u : 0u) << r.what;
        // The size is checked again because a failed EXPECT does not stop the row, and indexing an
        // empty result would be invalid.
        if (r.delivered && calls.size() == 1) {
            EXPECT_EQ(calls[0].values[0], 7) << r.what;
            EXPECT_EQ(calls[0].values[3], 55) << r.what;
            EXPECT_EQ(calls[0].text, "do it") << r.what;
        }
    }
    // A message longer than 1023 bytes is cut to 1023.
    g()->set_curr_scene(3);
    std::vector<uint8_t> body(40, 0);
    conntest::put_text(body, 40, std::string(1500, 'x'));
    const auto calls = deliver(conn, {{1004, body}});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.size(), 1023u);
}

TEST_F(Push, RefreshPushMakesTheWebServerSeeTheRequest) {
    testkit::HttpTestServer http;
    ASSERT_TRUE(http.started());
    http.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})");
    g()->url_map[web_api::kUserProps] = http.url("/props") + "?min={MINID}&max={MAXID}";
    const devserver::ConnId conn = connect();
    server_->push(conn, 1007);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return http.hits("/props") >= 1; }));
    EXPECT_TRUE(testkit::queued_ticks_until(
        [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }));
    EXPECT_EQ(http.requests("/props")[0].query, "min=0&max=1000000");
}

TEST_F(Push, RedPacketRequestIsAnsweredWithAResult) {
    const devserver::ConnId conn = connect();
    (void)conn;
    // No hook is set, so the bundled server answers by itself. The first value, 77, comes back as
    // the first value of the result, followed by 0.
    EXPECT_GT(push()->send_redpacket_request(77, 2, 3), 0);
    ASSERT_TRUE(wait_calls(1));
    EXPECT_EQ(recorder_.calls[0].slot, "redpacket_result");
    EXPECT_EQ(recorder_.calls[0].values, (std::vector<int>{77, 0}));
    EXPECT_EQ(recorder_.calls[0].text, "恭喜您抢到红包");
}

TEST_F(Push, AListenerRemovingAnotherDuringDeliverySkipsIt) {
    const devserver::ConnId conn = connect();
    Recorder second;
    Recorder third;
    // recorder_ was added in SetUp, ahead of the other two, so its hook removes second before
    // second's turn for the same message. third must still get that message and not be skipped by
    // the shortened list.
    recorder_.on_message = [&] { push()->delete_listener(&second); };
    push()->insert_listener(&second);
    push()->insert_listener(&third);
    const auto calls = deliver(conn, {{102, gbk_body("hello")}});
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(second.calls.empty());
    EXPECT_EQ(third.calls.size(), 2u);  // the message and the marker
    EXPECT_FALSE(push()->select_listener(&second));
    EXPECT_FALSE(push()->insert_listener(nullptr));
    // third is a local, and the hook refers to the local second, while recorder_ outlives both.
    // Neither may be left behind when the test ends.
    push()->delete_listener(&third);
    recorder_.on_message = nullptr;
}

TEST_F(Push, ARestartedServerIsReconnectedAndRegisteredAgain) {
    connect();
    const uint16_t port = server_->port();
    server_->stop();
    server_.reset();
    ASSERT_TRUE(testkit::queued_ticks_until([] { return !push()->is_connected(); }));
    // The first retry went out at once and was refused; the next waits.
    ASSERT_TRUE(testkit::queued_ticks_until([] { return push()->next_retry_time() >= 0; }));
    start_server({}, port);
    engine::Clock::instance().advance(1.0);
    ASSERT_TRUE(testkit::queued_ticks_until([] { return push()->is_registered(); }));
    EXPECT_EQ(server_->registrations().size(), 1u);
}

TEST_F(Push, ARefusingPortIsRetriedAtBackOffIntervals) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    g()->push_services = {{"127.0.0.1", refusing.port()}};
    push()->start_server();
    engine::Clock& clock = engine::Clock::instance();
    for (double delay : {1.0, 2.0, 4.0, 8.0}) {
        const double start = clock.now();
        ASSERT_TRUE(testkit::queued_ticks_until([] { return push()->next_retry_time() >= 0; }));
        EXPECT_DOUBLE_EQ(push()->next_retry_time() - start, delay);
        clock.advance(delay);
        tick();
    }
    push()->stop_server(true);
    EXPECT_LT(push()->next_retry_time(), 0);
}

TEST_F(Push, AtMost100ReportsWaitTheOldestDroppedFirst) {
    for (int i = 1; i <= 101; ++i) push()->send_action(1, i, 0, 0, 0);
    EXPECT_EQ(push()->waiting(), 100u);
    devserver::PushServer& server = start_server();
    connect();
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return server.reports().size() >= 100; }));
    EXPECT_EQ(server.reports().front().a, 2);
    EXPECT_EQ(server.reports().back().a, 101);
    push()->send_action(1, 0, 0, 0, 0);
    push()->stop_server(true);
    EXPECT_EQ(push()->waiting(), 0u);
}

// The timer waits for the earliest timed sample while later registrations
// add theirs; the list growing under the wait must not pull the waited time
// away (an address sanitizer build saw it read after it was freed).
TEST_F(Push, TimedSamplesOfLaterRegistrationsJoinWhileTheTimerWaits) {
    devserver::PushServerOptions options;
    devserver::PushSample later;
    later.sub = 1003;
    later.after = 3600;
    options.samples = {later};
    start_server(options);
    for (size_t n = 1; n <= 4; ++n) {
        connect();
        ASSERT_TRUE(testkit::queued_ticks_until([&] { return server_->registrations().size() == n; }));
        push()->stop_server(true);
    }
    server_->stop();
    EXPECT_EQ(server_->registrations().size(), 4u);
}

TEST_F(Push, SampleBroadcastsArriveAfterRegistration) {
    devserver::PushServerOptions options;
    std::string error;
    ASSERT_TRUE(devserver::PushServer::bundled_options(HALL_SOURCE_DIR "/devserver/data", options, error)) << error;
    // Taken from the loaded options, so the test follows the bundled data. The history check below
    // holds as long as there are at most 21 broadcasts, the limit of the history.
    const size_t count = options.broadcasts.size();
    start_server(options);
    connect();
    ASSERT_TRUE(wait_calls(count));
    EXPECT_EQ(push()->message_history.size(), count);
    bool tagged = false;
    for (const Call& c : recorder_.calls) {
        EXPECT_EQ(c.text.find("<ext"), std::string::npos) << c.text;
        tagged = tagged || !c.action.empty();
    }
    // Requires at least one sample with an action; otherwise data without tags would pass the loop
    // without testing the rewriting.
    EXPECT_TRUE(tagged);
}

}  // namespace
