// The auxiliary client against the bundled auxiliary server on loopback:
// the request records, the friend-room road, the one-caller rule, the list
// rows, a silent stop, the address rule and every failure.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>

#include "aux_server.h"
#include "connections_test_support.h"
#include "engine/clock.h"
#include "loopback_ports.h"
#include "net/class_game_auxi.h"
#include "net/class_game_lobby.h"

namespace {

using conntest::le32;
using conntest::put32;

// One callback as the client delivered it. The default has code 0, the same as success, so a
// default Result tells nothing by itself about whether an answer came.
struct Result {
    int kind = 0;
    int code = 0;
    std::string text;
};

// Keeps each callback in order instead of just the last, so a test can check that a caller heard
// once, and that another never heard at all. The client is given a plain pointer to it.
class Caller : public class_auxi_callback {
public:
    void on_auxi_result(int kind, int code, std::string text) override { results.push_back({kind, code, text}); }
    std::vector<Result> results;
};

// A text that does not parse fails the test but does not stop it: the caller goes on with whatever
// value the reader left.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << text;
    return v;
}

class Auxiliary : public conntest::ConnectionTest {
protected:
    // The client is one shared object, so a request left open by an earlier test is dropped first.
    // User 5001 and session "tok-5001" are the values the record checks look for in the request
    // bytes.
    void SetUp() override {
        ConnectionTest::SetUp();
        auxi()->stop();
        g()->self_user_data = struct_global_user_data();
        g()->self_user_data.user_id = 5001;
        g()->self_user_data.session = "tok-5001";
    }
    // The client stops before the server does, so the server's closing cannot reach a caller as a
    // lost connection. The server pointer is null when a test never started one.
    void TearDown() override {
        auxi()->stop();
        class_game_lobby::set_login_hosts("", 0);
        if (server_) server_->stop();
        ConnectionTest::TearDown();
    }
    static class_game_auxi* auxi() { return get_share_game_auxi(); }

    // Starts a fresh server per call, so rooms made in one test are not there in the next. It also
    // points the client at that server, which tests of other addresses must override afterwards.
    devserver::AuxServer& start_server() {
        devserver::AuxServerOptions options;
        options.keepalive_interval_ms = 0;
        // Pairs of game id and room id: a room created for 102 reports room 401. Game 105 is left
        // out, which is what makes the create for 10511 fail.
        options.games = {{102, 401}, {101, 0}};
        server_ = std::make_unique<devserver::AuxServer>(options);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a reference.
        EXPECT_TRUE(server_->start()) << server_->error();
        // The built-in login hosts one port below the auxiliary server.
        class_game_lobby::set_login_hosts("127.0.0.1", server_->port() - 1);
        return *server_;
    }
    // Sends one action and runs ticks until the first callback. The kinds used here are 101
    // create, 102 find, 103 dismiss and 104 list. If no callback comes, the expectation fails and
    // a default Result is returned, so the calling test still runs on.
    Result run(int kind, int value, const std::string& text) {
        Caller caller;
        auxi()->action(kind, value, text, &caller);
        EXPECT_TRUE(testkit::queued_ticks_until([&] { return !caller.results.empty(); })) << kind;
        return caller.results.empty() ? Result{} : caller.results[0];
    }
    // Captures the request bodies, answering as the server would.
    void capture() {
        // The hook shares ownership of the list. captured_ is declared after server_ and so is
        // destroyed before it; the hook's own reference keeps the list alive for as long as the
        // server holds the hook.
        auto seen = std::make_shared<std::vector<std::pair<int, std::vector<uint8_t>>>>();
        captured_ = seen;
        server_->set_hook([seen](devserver::AuxServer& s, devserver::ConnId c, int sub, const std::vector<uint8_t>& b) {
            // Recorded before the answer goes out: the answer lets run() return, and the test may
            // read the list right after that.
            seen->push_back({sub, b});
            s.answer(c, sub, b);
            // True tells the server that the hook has dealt with the request. Hooks below that
            // return true without answering leave the client waiting.
            return true;
        });
    }

    std::unique_ptr<devserver::AuxServer> server_;
    std::shared_ptr<std::vector<std::pair<int, std::vector<uint8_t>>>> captured_;
};

TEST_F(Auxiliary, RequestRecordsPerKind) {
    start_server();
    capture();
    // Game 102, variant kind 3, option 1.
    ASSERT_EQ(run(101, 10231, "{\"gameid\":102}").code, 0);
    // A second create, so the list holds create, create, find, dismiss, list at indexes 0 to 4.
    // The later requests use this room's number.
    const Result created = run(101, 10231, "{\"gameid\":102}");
    const int number = parse(created.text)["code"].asInt();
    run(102, number, "");
    run(103, number, "");
    run(104, 0, "");
    const auto& seen = *captured_;
    ASSERT_EQ(seen.size(), 5u);
    const struct_base_info2 base = g()->get_base_info2();

    const std::vector<uint8_t>& create = seen[0].second;
    EXPECT_EQ(seen[0].first, 10001);
    // 138 bytes come before the text, the text has 14 characters and a zero closes it: 138 + 14 +
    // 1 = 153.
    ASSERT_EQ(create.size(), 139u + 14u);
    EXPECT_TRUE(std::equal(base.begin(), base.end(), create.begin()));
    EXPECT_EQ(le32(create, 56), 5001);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&create[60])), "tok-5001");
    // The value 10231 travels as three numbers: 10231 / 100 = 102, the units digit 1 and the tens
    // digit 3. The units are stored ahead of the tens.
    EXPECT_EQ(le32(create, 126), 102);  // hundreds
    EXPECT_EQ(le32(create, 130), 1);    // units
    EXPECT_EQ(le32(create, 134), 3);    // tens
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&create[138])), "{\"gameid\":102}");
    EXPECT_EQ(create.back(), 0);

    EXPECT_EQ(seen[2].first, 10003);
    // The room number goes as text in the last 12 bytes, from 56 to 68, so its six digits are
    // followed by a zero and can be read as a C string.
    ASSERT_EQ(seen[2].second.size(), 68u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&seen[2].second[56])), std::to_string(number));
    EXPECT_EQ(seen[3].first, 10002);
    // Unlike the find record, this one carries the user id, which the server needs to tell the
    // creator from others. The number again fills the last 12 bytes: 93 + 12 = 105.
    ASSERT_EQ(seen[3].second.size(), 105u);
    EXPECT_EQ(le32(seen[3].second, 56), 5001);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&seen[3].second[93])), std::to_string(number));
    EXPECT_EQ(seen[4].first, 10004);
    // As long as the dismiss record without its room number.
    EXPECT_EQ(seen[4].second.size(), 93u);
}

TEST_F(Auxiliary, ALongCreateTextIsCutTo255Bytes) {
    start_server();
    capture();
    // Value 100 splits into game 1, which the server does not offer. The result is ignored, since
    // just the length of the request matters here.
    run(101, 100, std::string(300, '7'));
    ASSERT_EQ(captured_->size(), 1u);
    // 300 characters are cut to 255 and the closing zero is still added: 138 + 255 + 1 = 394.
    EXPECT_EQ((*captured_)[0].second.size(), 139u + 255u);
}

TEST_F(Auxiliary, FriendRoomRoadAgainstTheServer) {
    start_server();
    const Result created = run(101, 10231, "");
    ASSERT_EQ(created.code, 0) << created.text;
    const Json::Value room = parse(created.text);
    EXPECT_EQ(room["gameid"].asInt(), 102);
    EXPECT_EQ(room["roomid"].asInt(), 401);
    const int number = room["code"].asInt();
    EXPECT_GE(number, 100000);
    EXPECT_LE(number, 999999);
    EXPECT_NE(created.text.find('\n'), std::string::npos) << "styled JSON";

    const Result found = run(102, number, "");
    ASSERT_EQ(found.code, 0);
    const Json::Value f = parse(found.text);
    EXPECT_EQ(f["code"].asInt(), number);
    EXPECT_EQ(f["userid"].asInt(), 5001);
    EXPECT_EQ(f["nickname"].asString(), "玩家5001");
    // The tens digit of 10231 comes back as the tally kind.
    EXPECT_EQ(f["tallykind"].asInt(), 3);

    const Result listed = run(104, 0, "");
    ASSERT_EQ(listed.code, 0);
    const Json::Value list = parse(listed.text);
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["code"].asInt(), number);

    // Another user may not dismiss it; the creator may.
    g()->self_user_data.user_id = 5002;
    // The request takes the user id from self_user_data when it is built, so changing that field
    // is enough to make the same client act as another user.
    const Result refused = run(103, number, "");
    EXPECT_EQ(refused.code, devserver::AuxServer::kCodeNotCreator);
    EXPECT_EQ(refused.text, devserver::AuxServer::kTextNotCreator);
    g()->self_user_data.user_id = 5001;
    EXPECT_EQ(run(103, number, "").code, 0);
    // The dismissed room is gone from both the find and the list, while the refused dismissal
    // before it had left the room in place.
    EXPECT_EQ(run(102, number, "").code, devserver::AuxServer::kCodeNoRoom);
    EXPECT_EQ(parse(run(104, 0, "").text).size(), 0u);
    EXPECT_EQ(run(101, 10511, "").text, devserver::AuxServer::kTextNoGame);
}

TEST_F(Auxiliary, ASecondCallerWhileOneWaitsIsToldBusy) {
    devserver::AuxServer& server = start_server();
    std::atomic<devserver::ConnId> held{0};
    std::vector<uint8_t> held_body;
    // The body is stored before the atomic id. The test waits on the id, so once it is non-zero
    // the body is complete.
    server.set_hook([&](devserver::AuxServer&, devserver::ConnId c, int, const std::vector<uint8_t>& b) {
        held_body = b;
        held = c;
        return true;
    });
    Caller first;
    Caller second;
    auxi()->action(104, 0, "", &first);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return held != 0; }));
    auxi()->action(102, 123456, "", &second);
    // No ticks run between the action and this check: the busy refusal is delivered inside
    // action() itself.
    ASSERT_EQ(second.results.size(), 1u);
    EXPECT_EQ(second.results[0].kind, 102);
    EXPECT_EQ(second.results[0].code, 1);
    EXPECT_EQ(second.results[0].text, "服务器繁忙，请稍后再试。");
    EXPECT_TRUE(first.results.empty());
    // Answers the held request late, to show that the refusal in between neither replaced the
    // first caller nor closed its request.
    server.answer(held, 10004, held_body);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return !first.results.empty(); }));
    EXPECT_EQ(first.results[0].kind, 104);
    EXPECT_EQ(first.results[0].code, 0);
    EXPECT_EQ(second.results.size(), 1u);
}

// A request the server never answers holds the client only while the busy
// overlay keeps touches locked: after that the next action is sent.
TEST_F(Auxiliary, AnUnansweredRequestGivesWayAfterTheOverlaysLock) {
    devserver::AuxServer& server = start_server();
    std::atomic<int> requests{0};
    std::atomic<devserver::ConnId> last{0};
    std::vector<uint8_t> last_body;
    // The counter is raised last, so a wait on it also guarantees that the body and the connection
    // id belong to that request.
    server.set_hook([&](devserver::AuxServer&, devserver::ConnId c, int, const std::vector<uint8_t>& b) {
        last_body = b;
        last = c;
        ++requests;
        return true;  // never answered
    });
    Caller first;
    auxi()->action(104, 0, "", &first);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return requests == 1; }));
    // Half a second short of the limit the client must still refuse. The next advance of 0.5
    // completes the limit, which shows that the refused call did not restart the wait.
    engine::Clock::instance().advance(class_game_auxi::kUnansweredGiveWaySeconds - 0.5);
    Caller early;
    auxi()->action(104, 0, "", &early);
    ASSERT_EQ(early.results.size(), 1u);
    EXPECT_EQ(early.results[0].text, "服务器繁忙，请稍后再试。");
    engine::Clock::instance().advance(0.5);
    Caller next;
    auxi()->action(104, 0, "", &next);
    EXPECT_TRUE(next.results.empty()) << "sent, not refused as busy";
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return requests == 2; }));
    // By now the id and body are those of the second request, so this answer belongs to the third
    // caller.
    server.answer(last, 10004, last_body);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return !next.results.empty(); }));
    EXPECT_EQ(next.results[0].code, 0);
    EXPECT_TRUE(first.results.empty()) << "the request that gave way is dropped";
}

TEST_F(Auxiliary, RepliesMadeByHandAsOneTable) {
    devserver::AuxServer& server = start_server();
    // List rows are 68 bytes long, so 150 bytes hold two rows and 14 bytes over, which must not
    // become a third row.
    std::vector<uint8_t> list150(150, 0);
    conntest::put_text(list150, 0, "123456");
    put32(list150, 12, 102);
    put32(list150, 16, 401);
    put32(list150, 32, 7);
    // The second row starts at 68, so its game id, 12 bytes into the row, is at 80.
    conntest::put_text(list150, 68, "654321");
    put32(list150, 80, 101);
    std::vector<uint8_t> refusal0;
    // A refusal is a four-byte code followed by its text. Code 0 would look like success to the
    // caller, so the client is expected to report 1 instead.
    put32(refusal0, 0, 0);
    refusal0.insert(refusal0.end(), {'n', 'o', 0});
    std::vector<uint8_t> refusal7;
    put32(refusal7, 0, 7);
    const std::string gbk = "\xB7\xBF\xBC\xE4\xD2\xD1\xC2\xFA";  // "房间已满" in GBK
    refusal7.insert(refusal7.end(), gbk.begin(), gbk.end());  // no zero: the text ends with the body
    std::vector<uint8_t> created;
    put32(created, 0, 102);
    put32(created, 4, 401);
    conntest::put_text(created, 8, "777888");
    // One scripted reply and what the caller should hear. Create is answered by 10011 or refused
    // by 10012, dismiss by 10013 or 10014, find by 10015 or 10016, and the list by 10017.
    struct row {
        const char* what;
        int kind;
        int reply_sub;
        std::vector<uint8_t> reply;
        int code;
        std::string text;  // empty: JSON checked below
    };
    // A reply too short to read is reported like a broken connection, with code 101 and this text.
    const std::string lost = "与辅助服务器断开，请检查网络是否正常";
    const row rows[] = {
        {"150-byte list: two rows", 104, 10017, list150, 0, ""},
        {"empty list", 104, 10017, {}, 0, "[]"},
        {"created", 101, 10011, created, 0, ""},
        {"refusal with code 0 becomes 1", 101, 10012, refusal0, 1, "no"},
        {"refusal in GBK without its zero", 103, 10014, refusal7, 7, "房间已满"},
        {"refusal shorter than its code", 102, 10016, {1, 2}, 101, lost},
        {"created shorter than its ids", 101, 10011, {1, 2, 3, 4, 5}, 101, lost},
        {"found shorter than its fields", 102, 10015, std::vector<uint8_t>(59, 1), 101, lost},
        {"dismissed", 103, 10013, {}, 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        server.set_hook([&](devserver::AuxServer& s, devserver::ConnId c, int, const std::vector<uint8_t>&) {
            s.peer().send(c, 10000, 9999, nullptr, 0);  // another sub: the request stays open
            s.peer().send(c, 10000, r.reply_sub, r.reply);
            return true;
        });
        // The same value and text serve all rows, because the hook's reply does not depend on the
        // request.
        const Result result = run(r.kind, 5, "102");
        EXPECT_EQ(result.kind, r.kind);
        EXPECT_EQ(result.code, r.code);
        // A success row with no text given is skipped here and checked by its reply sub below,
        // since its text is JSON or empty.
        if (!r.text.empty() || r.code != 0) {
            EXPECT_EQ(result.text, r.text);
        }
        if (r.reply_sub == 10017 && !r.reply.empty()) {
            const Json::Value list = parse(result.text);
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(list[0]["code"].asInt(), 123456);
            EXPECT_EQ(list[0]["gameid"].asInt(), 102);
            EXPECT_EQ(list[0]["roomid"].asInt(), 401);
            EXPECT_EQ(list[0]["tallykind"].asInt(), 7);
            EXPECT_EQ(list[1]["code"].asInt(), 654321);
            EXPECT_EQ(list[1]["gameid"].asInt(), 101);
        }
        if (r.reply_sub == 10011 && r.code == 0) {
            const Json::Value o = parse(result.text);
            EXPECT_EQ(o["code"].asInt(), 777888);
            EXPECT_EQ(o["roomid"].asInt(), 401);
        }
        if (r.reply_sub == 10013) {
            EXPECT_EQ(result.text, "");
        }
    }
}

TEST_F(Auxiliary, StopDuringARequestMeansTheCallerNeverHears) {
    devserver::AuxServer& server = start_server();
    std::atomic<devserver::ConnId> held{0};
    server.set_hook([&](devserver::AuxServer&, devserver::ConnId c, int, const std::vector<uint8_t>&) {
        held = c;
        return true;
    });
    Caller caller;
    auxi()->action(104, 0, "", &caller);
    ASSERT_TRUE(testkit::queued_ticks_until([&] { return held != 0; }));
    auxi()->stop();
    EXPECT_EQ(auxi()->get_kind(), 0);
    // A valid empty list and then a close: either would normally end the request, and neither may
    // reach a caller after stop().
    server.peer().send(held, 10000, 10017, nullptr, 0);
    server.peer().close(held);
    // Nothing is expected to happen, so there is no condition to wait for and the ticks run for a
    // fixed span instead.
    testkit::queued_ticks_for(100);
    EXPECT_TRUE(caller.results.empty());
}

TEST_F(Auxiliary, TheAddressIsTheLoginServersPortPlusOne) {
    devserver::AuxServer& server = start_server();
    // No stored address: the built-in login hosts (set one port below).
    EXPECT_EQ(run(104, 0, "").code, 0);
    // The count shows that the request reached this very server. It grows by one per request
    // below, so the second one opened a new connection.
    EXPECT_EQ(server.peer().accepted_count(), 1u);
    // A stored login-server address wins over the built-in hosts.
    class_game_lobby::set_login_hosts("127.0.0.1", 1);
    // The built-in host now leads to port 2, so the second request can reach the server only
    // through this stored address.
    g()->set_lobby_address("127.0.0.1", server.port() - 1);
    EXPECT_EQ(run(104, 0, "").code, 0);
    EXPECT_EQ(server.peer().accepted_count(), 2u);
}

TEST_F(Auxiliary, FailureTexts) {
    {
        devserver::RefusingPort refusing;
        ASSERT_NE(refusing.port(), 0);
        // One below the refusing port, because the client adds one to the login port.
        class_game_lobby::set_login_hosts("127.0.0.1", refusing.port() - 1);
        const Result r = run(102, 1, "");
        EXPECT_EQ(r.code, 101);
        EXPECT_EQ(r.text, "连接辅助服务器失败，请稍后再试");
    }
    devserver::AuxServer& server = start_server();
    // The connection succeeds here and is closed after the request arrives, so the code is again
    // 101 but the text differs from a failed connect.
    server.set_hook([](devserver::AuxServer& s, devserver::ConnId c, int, const std::vector<uint8_t>&) {
        s.peer().close(c);
        return true;
    });
    Result r = run(104, 0, "");
    EXPECT_EQ(r.code, 101);
    EXPECT_EQ(r.text, "与辅助服务器断开，请检查网络是否正常");
    // An empty hook gives requests back to the server's own handling, so the closing hook cannot
    // be the cause of the next result.
    server.set_hook({});
    r = run(105, 0, "");
    EXPECT_EQ(r.kind, 105);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, "未知的行为");
}

}  // namespace
