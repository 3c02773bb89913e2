// The script API's settings, wealth, props, web, SQL, event and text
// functions, called from Lua as scripts call them.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "kit/http_test_server.h"
#include "net/class_game_action.h"
#include "script_api_test_support.h"

namespace scripttest {
namespace {

// Each test gets a recorder script started on an empty prop map. A test drives the API by running
// Lua text, then compares what Lua answers, what the recorder noted in its calls table, and what
// the C++ side holds.
class ApiTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The tests write entries straight into this map, so it is emptied before the script
        // starts and again in TearDown; an entry left over would change the lists and counts
        // another test expects.
        g()->prop_map.clear();
        g()->start_script_engine(kRecorder, layout_, "");
    }
    void TearDown() override {
        g()->prop_map.clear();
        ScriptTest::TearDown();
    }
    // Waits on the HTTP client's own count, not on the script's calls, so it also covers requests
    // that record nothing. Its result must be asserted before a test concludes that something did
    // not arrive.
    bool wait_http() {
        return testkit::queued_ticks_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; });
    }
};

// Counts "MSG_UPDATE_SELF_DATA" messages delivered while it lives.
class UpdateCounter : public engine::Ref {
public:
    // The constructor and destructor use the same object and message name, so a counter on the
    // stack leaves no listener behind when its scope ends.
    UpdateCounter() { get_share_game_observer()->insert_listener(this, &UpdateCounter::on_message, "MSG_UPDATE_SELF_DATA"); }
    ~UpdateCounter() override { get_share_game_observer()->delete_listener(this, "MSG_UPDATE_SELF_DATA"); }
    void on_message(engine::Ref*) { ++count; }
    int count = 0;
};

// Loops until nothing is pending, so messages posted during a delivery are delivered too. A
// listener that posts again on each delivery would keep it from returning.
void drain_bus() {
    while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
}

TEST_F(ApiTest, HttpRepliesReachTheHandlerAsTagStatusAndBody) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started());
    server.serve("/hello", "world");
    server.serveStatus("/missing", 404, "not for scripts");
    server.route("GET", "/zero", [](const httplib::Request&, httplib::Response& response) {
        // The length 5 is given because a string built from the bare literal would end at "ab".
        // The whole five bytes go out, and the script is expected to see just "ab".
        response.set_content(std::string("ab\0cd", 5), "text/plain");
    });
    server.echo("/echo");

    ASSERT_TRUE(run("request_get('g', '" + server.url("/hello") + "')"));
    ASSERT_TRUE(run("request_get('m', '" + server.url("/missing") + "')"));
    ASSERT_TRUE(run("request_get('z', '" + server.url("/zero") + "')"));
    // C++ passes a backslash and a 0 on to Lua, and Lua turns them into the zero byte. The text
    // before it, "one", is what the server must receive and echo.
    ASSERT_TRUE(run("request_post('p', '" + server.url("/echo") + "', 'one\\0two')"));
    // This fifth request is waited for like the others but must leave no record: the count below
    // stays at 4.
    ASSERT_TRUE(run("http_request_get('none', '" + server.url("/hello") + "')")) << "no handler still runs";
    ASSERT_TRUE(wait_http());
    std::vector<std::string> calls;
    for (int i = 1; i <= 4; ++i) calls.push_back(eval("calls[" + std::to_string(i) + "]"));
    // Replies can land in any order, so the records are sorted before they are compared; the tags
    // then put them in the order g, m, p, z.
    std::sort(calls.begin(), calls.end());
    // A record holds the kind, tag, status and body. Success gives status 0, not 200; the 404
    // reply keeps its status but loses its body, "not for scripts".
    EXPECT_EQ(calls, (std::vector<std::string>{"http,g,0,world", "http,m,404,", "http,p,0,one", "http,z,0,ab"}));
    EXPECT_EQ(eval("#calls"), "4");
    const auto posts = server.requests("/echo");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].body, "one") << "the body ends at its first zero byte";
    EXPECT_EQ(global_bind_assistant->pending_http(), 0u);
}

TEST_F(ApiTest, ALateHttpReplyAfterAResetCallsNothingInTheNewScript) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started());
    // The delay keeps the reply out while the script is replaced, so it lands with the new script
    // already running.
    server.serveDelayed("/slow", std::chrono::milliseconds(200), "late");
    ASSERT_TRUE(run("request_get('slow', '" + server.url("/slow") + "')"));
    g()->start_script_engine(kRecorder, layout_, "");  // a new script with the same handler names
    // Without this wait the zero below would prove nothing, as the reply might simply not have
    // come yet.
    ASSERT_TRUE(wait_http());
    EXPECT_EQ(eval("#calls"), "0");
    EXPECT_EQ(global_bind_assistant->pending_http(), 0u);
}

TEST_F(ApiTest, ArgumentsAreChecked) {
    struct error_case {
        const char* code;
        const char* expected;  // part of the error
    };
    const error_case cases[] = {
        {"get_config_value('k')", "bad argument #2 to 'get_config_value'"},
        {"set_self_gold('x')", "bad argument #1 to 'set_self_gold'"},
        {"string_md5()", "bad argument #1 to 'string_md5'"},
        {"http_request_get('t')", "bad argument #2 to 'http_request_get'"},
        {"send_data(1)", "bad argument #2 to 'send_data'"},
        {"show_message_box('a', 'b')", "bad argument #3 to 'show_message_box'"},
        {"switch_to_chair_id()", "bad argument #1 to 'switch_to_chair_id'"},
    };
    for (const error_case& c : cases) {
        // The expected text may stand anywhere in the error, so a position before it or a reason
        // after it does not matter.
        EXPECT_NE(error_of(c.code).find(c.expected), std::string::npos) << c.code << ": " << error_of(c.code);
    }
    // Optional arguments of another type take their defaults.
    EXPECT_EQ(error_of("sit_down('x', {})"), "");
    EXPECT_EQ(error_of("qn_lua_tast('x')"), "");
}

TEST_F(ApiTest, WithoutAGameTableGettersGiveTheirEmptyAnswers) {
    // Answers are compared as text. The select('#', ...) row counts returned values, which tells a
    // function that returns nothing from one that returns nil.
    const std::pair<const char*, const char*> cases[] = {
        {"get_self_chair_id()", "-1"},       {"get_game_status()", "-1"},   {"switch_to_view_id(2)", "-1"},
        {"pause_message()", "-1"},           {"is_look_mode()", "false"},    {"get_user_data(0)", ""},
        {"get_pay_callback_type()", "1"},    {"get_bool_shake()", "1"},      {"get_assess_address()", ""},
        {"get_webpay_address()", ""},        {"get_sys_prop_data()", "[]"},  {"get_user_prop_data()", "[]"},
        {"get_user_prop_data_by_id(5)", ""}, {"select('#', qn_lua_tast(1))", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;
}

TEST_F(ApiTest, SettingsAndVolumes) {
    ASSERT_TRUE(run("set_config_value('script_key', 'v1')"));
    EXPECT_EQ(g()->get_config_value("script_key", std::string()), "v1");
    EXPECT_EQ(eval("get_config_value('script_key', 'd')"), "v1");
    EXPECT_EQ(eval("get_config_value('absent_key', 'd')"), "d");
    ASSERT_TRUE(run("set_music_volume(0.3)"));
    EXPECT_FLOAT_EQ(g()->get_setting_data().music_volume, 0.3f);
    // The float 0.3 widens to about 0.3000000119, while to_string writes 0.300000, so Lua finds
    // them unequal. The next check allows 1e-6, far more than that gap; 0.75 further down is exact
    // in binary and can be compared as text.
    EXPECT_EQ(eval("get_music_volume() == " + std::to_string(static_cast<double>(0.3f))), "false");
    EXPECT_EQ(eval("math.abs(get_music_volume() - 0.3) < 1e-6"), "true") << "kept as a 32-bit float";
    ASSERT_TRUE(run("set_effects_volume(0.75)"));
    EXPECT_EQ(eval("get_effects_volume()"), "0.75");
}

TEST_F(ApiTest, WealthSettersPostTheUpdateExceptForCharm) {
    struct wealth_case {
        const char* code;
        int posted;
    };
    for (uint32_t id : {1u, 2u, 3u}) g()->prop_map[id] = struct_prop_info{id, 0, 0, 0};  // a logged-in user's values
    const wealth_case cases[] = {
        {"set_self_gold(12345678901)", 1},
        {"set_self_ingot(77)", 1},
        {"set_self_charm(5)", 0},
        {"G_update_user_data()", 1},
    };
    for (const wealth_case& c : cases) {
        // The order matters: older messages are drained before the counter starts listening, and
        // the drain after the call delivers what it queued. Without the first, an earlier case's
        // update could be counted here; without the second, the count could be read too early.
        drain_bus();
        UpdateCounter counter;
        ASSERT_TRUE(run(c.code));
        drain_bus();
        EXPECT_EQ(counter.count, c.posted) << c.code;
    }
    // The value is above 4294967295, so a setter or getter that went through 32 bits would fail
    // here; the Lua answer must also print every digit.
    EXPECT_EQ(g()->get_self_gold(), 12345678901LL);
    EXPECT_EQ(eval("get_self_gold()"), "12345678901");
    EXPECT_EQ(eval("get_self_ingot()"), "77");
    EXPECT_EQ(eval("get_self_charm()"), "5");
}

TEST_F(ApiTest, TimedRightsAreAddressedByPropIdOrDirectly) {
    const int64_t now = static_cast<int64_t>(static_cast<uint32_t>(g()->get_server_time()));
    // The fields are id, value, start and end. A right can be named by its short number: 5 finds
    // the entry 100005, that is 100000 + 5.
    g()->prop_map[100005] = struct_prop_info{100005, 1, now - 10, now + 1000};
    g()->prop_map[2001] = struct_prop_info{2001, 3, 0, 0};
    EXPECT_EQ(eval("get_prop_status(5)"), eval("get_prop_status(100005)"));
    EXPECT_EQ(eval("get_status_time_by_id(5)"), std::to_string(now + 1000));
    ASSERT_TRUE(run("set_status_time_by_id(5, 99)"));
    EXPECT_EQ(g()->prop_map[100005].end_time, 99);
    EXPECT_EQ(g()->prop_map[100005].start_time, now - 10) << "start and value stay";
    EXPECT_EQ(g()->prop_map[100005].value, 1);
    ASSERT_TRUE(run("set_status_time_by_id(6, 99)"));
    // Uses count because indexing the map would itself create the entry whose absence is checked.
    EXPECT_EQ(g()->prop_map.count(100006), 0u) << "no entry is made";

    EXPECT_EQ(eval("set_user_prop_data(2001, 5)"), "false");
    EXPECT_EQ(g()->prop_map[2001].value, 3) << "missing start and end change nothing";

    Json::Value list;
    ASSERT_TRUE(Json::Reader().parse(eval("get_user_prop_data()"), list));
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    // 2001 comes before 100005. The list names the key "id", while the single record below names
    // it "propid".
    EXPECT_EQ(list[0]["id"].asUInt(), 2001u) << "ascending ids";
    EXPECT_EQ(list[1]["endtime"].asInt64(), 99);
    Json::Value one;
    ASSERT_TRUE(Json::Reader().parse(eval("get_user_prop_data_by_id(2001)"), one));
    EXPECT_EQ(one["propid"].asUInt(), 2001u);
    EXPECT_EQ(one["value"].asInt64(), 3);
    // Looks at the raw text, since parsing would accept any layout: a line break and three spaces
    // must precede the key.
    EXPECT_NE(eval("get_user_prop_data_by_id(2001)").find("\n   \"propid\" : 2001"), std::string::npos)
        << "records are written in the indented form";
}

TEST_F(ApiTest, TextUtilities) {
    // Characters are counted, not bytes: three of three bytes each plus two digits give 5, not 11.
    // Lua joins the digits because a C++ hex escape would swallow them if they followed \x89
    // directly.
    const std::pair<const char*, const char*> cases[] = {
        {"get_string_count('\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89' .. '12')", "5"},
        {"select('#', get_string_count('ab'))", "1"},
        {"string_md5('')", "d41d8cd98f00b204e9800998ecf8427e"},
        {"string_md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {"file_md5('/no/such/file')", "null"},
        {"string_replace_key('a-b-c', '-', '+')", "a+b+c"},
        {"string_replace_key_with_integer('x{N}x', '{N}', 42)", "x42x"},
        {"gbk_to_utf8(utf8_to_gbk('\xE4\xB8\xAD'))", "\xE4\xB8\xAD"},
        {"utf8_to_gbk('\xE4\xB8\xAD')", "\xD6\xD0"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;

    Json::Value time;
    ASSERT_TRUE(Json::Reader().parse(eval("get_current_time()"), time));
    const std::vector<std::string> members = {"year", "month", "day", "week", "hour", "minute", "second", "millisecond"};
    // The equal count together with the membership checks proves that the object has exactly these
    // members.
    EXPECT_EQ(time.getMemberNames().size(), members.size());
    for (const std::string& m : members) EXPECT_TRUE(time.isMember(m)) << m;
    EXPECT_GE(time["week"].asInt(), 1);
    EXPECT_LE(time["week"].asInt(), 7);
}

TEST_F(ApiTest, GameEventsNeedAnArrayOfKeyValueObjects) {
    struct event_case {
        const char* data;  // Lua expression
        bool queued;
    };
    const event_case cases[] = {
        {"'[ {\"k\": \"a\", \"v\": \"b c\"} ]'", true},
        {"''", true},
        {"nil", true},
        {"'{\"k\": \"a\", \"v\": \"b\"}'", false},
        {"'[{\"k\": \"a\"}]'", false},
        {"'not json'", false},
        {"'[' .. string.rep(' ', 1022) .. ']'", false},
    };
    class_game_action* action = get_share_game_action();
    action->clear_queue();
    for (const event_case& c : cases) {
        // The queue length is taken anew for each case, because accepted events stay in it. A
        // refused event raises no Lua error, so the length is the sole sign of refusal.
        const size_t before = action->waiting();
        ASSERT_TRUE(run(std::string("send_game_event('ev', ") + c.data + ")")) << c.data;
        EXPECT_EQ(action->waiting(), before + (c.queued ? 1 : 0)) << c.data;
    }
    action->clear_queue();
}

TEST_F(ApiTest, OnlineLogsAndTheConsoleAnswerNeedTheirScene) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started());
    g()->url_map[web_api::kOnlineLog] = server.url("/log") + "?id={ID}&msg={MSG}";
    server.serve("/log", "ok");
    ASSERT_TRUE(run("write_online_logs('in the lobby')"));
    // Gives a request sent by mistake the time to reach the server, so that the empty list below
    // means none was sent.
    ASSERT_TRUE(wait_http());
    EXPECT_TRUE(server.requests("/log").empty()) << "only in a game";
    g()->url_map.erase(web_api::kOnlineLog);
}

TEST_F(ApiTest, ScriptSqlKeepsItsOwnTablesButNotTheStoredAccount) {
    g()->set_local_accout("player", "secret");
    ASSERT_TRUE(run("execute_sql('create table if not exists script_scores(name text, score integer)')"));
    ASSERT_TRUE(run("execute_sql(\"insert into script_scores values('a', 3)\")"));
    // These try to read, change, empty, drop, rename or copy the account table, attach another
    // database, or alter connection settings.
    const char* denied[] = {
        "select * from accouts",
        "update accouts set password = 'x'",
        "delete from accouts",
        "drop table accouts",
        "insert into accouts values('evil', 'x')",
        "alter table accouts rename to stolen",
        "create table copy as select * from accouts",
        "attach database ':memory:' as other",
        "pragma journal_mode = off",
        "pragma writable_schema = 1",
    };
    for (const char* statement : denied) {
        // A refused statement gives the script no error, so whether it had an effect is judged
        // from the stored account and the database files below.
        EXPECT_EQ(error_of(std::string("execute_sql(\"") + statement + "\")"), "") << "no sign: " << statement;
    }
    // Shows that the script's connection still works after the refusals; this is the second of the
    // two rows counted below.
    ASSERT_TRUE(run("execute_sql(\"insert into script_scores values('b', 4)\")"));
    // A trigger of the script's own cannot reach the account either.
    ASSERT_TRUE(run("execute_sql('create table script_log(x)')"));
    ASSERT_TRUE(run("execute_sql('create trigger t after insert on script_log begin delete from accouts; end')"));
    // Creating the trigger deletes nothing by itself; this insert is what would fire it, so it
    // must come before the account is read back.
    ASSERT_TRUE(run("execute_sql('insert into script_log values(1)')"));
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(account, "player");
    EXPECT_EQ(password, "secret");

    // The script's tables live in the scripts' own database.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "script_data.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Opening a database creates a missing file, so success there does not show that the table
    // exists. Preparing this statement does, as it fails on an unknown table.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select count(*) from script_scores", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 2) << "the script's own table works";
    // The statement is finalized first, since sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open((folder_ + "database.db").c_str(), &db), SQLITE_OK);
    // These are the names that the copying and renaming statements would have left in the main
    // database. A count query gives one row even when nothing matches, so the step still returns
    // SQLITE_ROW.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select count(*) from sqlite_master where name in ('copy', 'stolen')",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace
}  // namespace scripttest
