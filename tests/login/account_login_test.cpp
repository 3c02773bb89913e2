// Kinds 102 to 106 against the bundled login server: the login record, the
// feature words, game items, routes and props; refusals and closes.
#include <ctime>
#include <string>

#include <gmock/gmock.h>

#include "login_test_support.h"

using logintest::LoginTest;
using logintest::Recorder;

namespace {

// Sample accounts of devserver/data/accounts.json (only their digests are
// stored there).
constexpr const char kSampleAccount[] = "demo1";
constexpr const char kSamplePassword[] = "hall-demo-1";

class AccountLoginTest : public LoginTest {
protected:
    devserver::LoginServerOptions options() {
        devserver::LoginServerOptions o;
        o.accounts = sample_accounts();
        o.module_word = 0x21;
        o.payment_word = 0x43;
        o.module2_word = 0x65;
        o.game_items_json = "{\"game\":[{\"id\":1,\"list\":[301,302]},{\"id\":2,\"list\":[]}]}";
        o.route_list_json = "[\"10.0.0.1\",\"127.0.0.1\",\"room.example\"]";
        o.award_json =
            "{\"register\":{\"prop\":[{\"id\":1,\"cnt\":500}],\"status\":[{\"id\":100101,\"time\":86400}],"
            "\"command\":\"open:12\",\"title\":\"" + class_tools::utf2gbk("新手礼包") + "\"}}";
        return o;
    }
};

}  // namespace

TEST_F(AccountLoginTest, SampleAccountLogsInAndEverythingIsStored) {
    devserver::LoginServer& server = start_server(options());
    g()->prop_map[77] = struct_prop_info{77, 1, 0, 0};  // of an earlier login: emptied
    Recorder r;
    lobby()->action(102, kSampleAccount, kSamplePassword, "", &r);
    ASSERT_TRUE(wait_result(r));
    testkit::ticks_for(50);
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].kind, 102);
    EXPECT_EQ(r.results[0].code, 0);
    EXPECT_EQ(r.results[0].text, "");
    EXPECT_EQ(r.percents(), (std::vector<int>{50, 50, 80, 100, 100}));
    EXPECT_EQ(r.progress[2].text, "正在获取模块信息...");

    const struct_global_user_data& u = g()->self_user_data;
    EXPECT_EQ(u.user_id, 10001u);
    EXPECT_EQ(u.account, kSampleAccount);
    EXPECT_EQ(u.password, kSamplePassword);
    EXPECT_EQ(u.password_md5, class_tools::md5(kSamplePassword));
    EXPECT_EQ(u.nickname, class_tools::utf2gbk("演示玩家一"));  // stored as received
    EXPECT_EQ(u.phone, "13800000001");
    EXPECT_EQ(u.face_id, 3u);
    EXPECT_EQ(u.member, 1u);
    EXPECT_EQ(u.grade, 2u);
    EXPECT_EQ(u.logon_count, 13u);
    EXPECT_EQ(u.session.size(), 32u);
    // The token the bundled room server checks logons against.
    EXPECT_TRUE(server.check_token(u.user_id, u.session));
    EXPECT_FALSE(server.check_token(u.user_id, u.session.substr(1)));
    EXPECT_FALSE(server.check_token(u.user_id + 1, u.session));
    EXPECT_FALSE(server.check_token(u.user_id, ""));
    EXPECT_EQ(g()->get_server_module_word(), 0x21u);
    EXPECT_EQ(g()->get_server_module_payment_word(), 0x43u);
    EXPECT_EQ(g()->get_server_module2_word(), 0x65u);

    ASSERT_EQ(g()->game_items.size(), 2u);
    EXPECT_EQ(g()->game_items[0].id, 1);
    EXPECT_EQ(g()->game_items[0].list, (std::vector<int32_t>{301, 302}));
    EXPECT_TRUE(g()->game_items[1].list.empty());
    EXPECT_EQ(g()->route_list, (std::vector<std::string>{"10.0.0.1", "room.example"}));

    EXPECT_EQ(g()->prop_map.count(77), 0u);
    // With the four growth-fund props, the user centre's samples (three
    // props, four rights), the two invitation props and the luck wheel
    // drawn today.
    ASSERT_EQ(g()->prop_map.size(), 35u);
    EXPECT_EQ(g()->prop_map[1].value, 250000);
    // The invitations: three players brought in, one reward claimed.
    EXPECT_EQ(g()->prop_map[220002].value, 3);
    EXPECT_EQ(g()->prop_map[220003].value, 1);
    // The lottery tickets of the treasure hunt: ordinary and special.
    EXPECT_EQ(g()->prop_map[1002].value, 60);
    EXPECT_EQ(g()->prop_map[1061].value, 8);
    // Two head frames, the worn one (head frame 1) among them.
    EXPECT_EQ(g()->prop_map[3001].value, 1);
    EXPECT_EQ(g()->prop_map[3003].value, 1);
    EXPECT_EQ(g()->self_user_data.head_frame, 1u);
    // A noble of level 3 (600 yuan paid) whose noble status is in force.
    EXPECT_EQ(g()->prop_map[12].value, 600);
    EXPECT_EQ(g()->prop_map[101024].value, 1);
    // The month card ends within a day of the server's start.
    EXPECT_NEAR(static_cast<double>(g()->prop_map[101007].end_time), static_cast<double>(std::time(nullptr) + 20 * 3600),
                600.0);
    // A second card runs three more days, its award of the day taken.
    EXPECT_NEAR(static_cast<double>(g()->prop_map[101009].end_time), static_cast<double>(std::time(nullptr) + 3 * 86400),
                600.0);
    EXPECT_EQ(g()->prop_map[111009].value, 1);
    EXPECT_EQ(g()->prop_map[8].value, 1000000);
    // The sample right runs from a day before the server's start for a year.
    const int64_t now = std::time(nullptr);
    EXPECT_NEAR(static_cast<double>(g()->prop_map[100101].start_time), static_cast<double>(now - 86400), 600.0);
    EXPECT_EQ(g()->prop_map[100101].end_time - g()->prop_map[100101].start_time, 366 * 86400);
    // The returning-player activity runs from a day before the start for six days.
    EXPECT_EQ(g()->prop_map[101023].end_time - g()->prop_map[101023].start_time, 6 * 86400);
    EXPECT_EQ(lobby()->get_prop_list_tag(), -1);

    EXPECT_EQ(g()->logon_award.props[1], 500);
    EXPECT_EQ(g()->logon_award.statuses[100101], 86400);
    EXPECT_EQ(g()->logon_award.button, "去查看");
    EXPECT_EQ(g()->logon_award.action, "open:12");
    EXPECT_EQ(g()->logon_award.title, "新手礼包");

    EXPECT_EQ(g()->get_config_value("userid", 0LL), 10001);
    EXPECT_EQ(g()->get_config_value("bool_channel_login", -1LL), 0);
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(account, kSampleAccount);
    EXPECT_EQ(password, kSamplePassword);
    std::vector<struct_account_history> list;
    ASSERT_TRUE(g()->get_account_list(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].account, kSampleAccount);
    EXPECT_NE(list[0].password, kSamplePassword);  // sealed at rest
    EXPECT_EQ(server.accounts()[0].account, kSampleAccount);
}

// Refusals end the action with the server's code and text; a refusal with
// code 0 is still a failure.
TEST_F(AccountLoginTest, RefusalsEndWithANonZeroCodeAndTheServersText) {
    struct Case {
        const char* name;
        const char* password;
        int32_t hook_code;  // -1: the server's own refusal
        int code;
        const char* text;
    };
    const Case cases[] = {
        {kSampleAccount, "wrong", -1, devserver::LoginServer::kCodeWrongPassword, "账号或密码错误"},
        {"nobody", kSamplePassword, -1, devserver::LoginServer::kCodeWrongPassword, "账号或密码错误"},
        {kSampleAccount, kSamplePassword, 0, class_game_lobby::kRefusedWithoutCode, "账号已冻结"},
        {kSampleAccount, kSamplePassword, 55, 55, "账号已冻结"},
    };
    devserver::LoginServer& server = start_server(options());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password + "/" + std::to_string(c.hook_code));
        const int32_t hook_code = c.hook_code;
        server.set_hook([hook_code](devserver::LoginServer& s, devserver::ConnId conn, int sub,
                                    const std::vector<uint8_t>&) {
            if (sub != 9011 || hook_code < 0) return false;
            const std::string text = class_tools::utf2gbk("账号已冻结");
            std::vector<uint8_t> body(4 + text.size() + 1, 0);
            for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(static_cast<uint32_t>(hook_code) >> (8 * i));
            std::copy(text.begin(), text.end(), body.begin() + 4);
            s.peer().send(conn, 9000, 9302, body);
            return true;
        });
        Recorder r;
        lobby()->action(102, c.name, c.password, "", &r);
        ASSERT_TRUE(wait_result(r));
        testkit::ticks_for(30);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].kind, 102);
        EXPECT_EQ(r.results[0].code, c.code);
        EXPECT_EQ(r.results[0].text, c.text);
        EXPECT_EQ(lobby()->get_kind(), 0);
    }
}

// The server closing at any point before the end: one result with the close
// code; the rest of the exchange never arrives. The client learns of the
// close either by reading the end of the stream (30) or, when it is sending
// its next answer at that moment, by the send failing (40): the server sends
// its replies on 9004 without waiting for the client's 9009, so after a close
// at 9009 either can come first.
TEST_F(AccountLoginTest, ServerClosingMidExchangeEndsTheActionOnce) {
    devserver::LoginServer& server = start_server(options());
    for (int close_at : {9011, 9004, 9009, 9020}) {
        SCOPED_TRACE(close_at);
        server.set_hook([close_at](devserver::LoginServer& s, devserver::ConnId conn, int sub,
                                   const std::vector<uint8_t>&) {
            if (sub != close_at) return false;
            s.peer().close(conn);
            return true;
        });
        Recorder r;
        lobby()->action(102, kSampleAccount, kSamplePassword, "", &r);
        ASSERT_TRUE(wait_result(r));
        testkit::ticks_for(60);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].code, 102);
        const std::string read_end = "与登陆服务器断开，请检查网络是否正常(30)";
        const std::string send_failed = "与登陆服务器断开，请检查网络是否正常(40)";
        if (close_at == 9009) {
            EXPECT_THAT(r.results[0].text, ::testing::AnyOf(read_end, send_failed));
        } else {
            EXPECT_EQ(r.results[0].text, read_end);
        }
    }
}

// The server sends everything up to the prop-list request on the client's
// 9004: a login whose device name (9009) and rights indicator (9005) never
// reach the server still gets its words and game items, and ends when the
// prop list, asked for by 9020, has come.
TEST_F(AccountLoginTest, RepliesBeforeThePropListDoNotWaitForTheClientsAnswers) {
    devserver::LoginServer& server = start_server(options());
    server.set_hook([](devserver::LoginServer&, devserver::ConnId, int sub, const std::vector<uint8_t>&) {
        return sub == 9009 || sub == 9005;  // swallowed unanswered
    });
    Recorder r;
    lobby()->action(102, kSampleAccount, kSamplePassword, "", &r);
    ASSERT_TRUE(wait_result(r));
    EXPECT_EQ(r.results[0].code, 0);
    EXPECT_EQ(r.percents(), (std::vector<int>{50, 50, 80, 100, 100}));
    EXPECT_EQ(g()->get_server_module2_word(), 0x65u);
    EXPECT_EQ(g()->game_items.size(), 2u);
    EXPECT_EQ(g()->prop_map[1].value, 250000);
}

// The made-on-first-use logins of the other kinds, and what each records.
TEST_F(AccountLoginTest, OtherKindsLogInAndMarkTheChannelLogin) {
    devserver::LoginServerOptions o = options();
    o.phone_codes["13900000009"] = "424242";
    o.new_account_props = {{1, 888, 0, 0}};
    start_server(o);
    struct Case {
        int kind;
        const char* first;
        const char* second;
        const char* third;
        int code;
        long long channel_setting;
    };
    const Case cases[] = {
        {103, "", "", "", 0, 0},
        {104, "wechat-auth-code", "", "", 0, 2},
        {105, "13900000009", "424242", "", 0, 0},
        {105, "13900000009", "000000", "", devserver::LoginServer::kCodeWrongCode, -1},
        {106, kSampleAccount, kSamplePassword, "{\"sdk\":1}", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g()->set_config_value("bool_channel_login", -1);
        Recorder r;
        lobby()->action(c.kind, c.first, c.second, c.third, &r);
        ASSERT_TRUE(wait_result(r));
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].kind, c.kind);
        EXPECT_EQ(r.results[0].code, c.code);
        EXPECT_EQ(g()->get_config_value("bool_channel_login", -9LL), c.channel_setting);
        if (c.code == 0 && c.kind != 106) {
            EXPECT_EQ(g()->prop_map[1].value, 888);
            EXPECT_EQ(g()->self_user_data.password.size(), 16u);
        }
    }
    EXPECT_EQ(g()->get_temp_value("bool_channel_login", 0), 1);  // kind 106
}
