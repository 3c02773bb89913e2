// The web-data service against the bundled web server: the reply envelope,
// the lobby's request set in both variants, red points, the scripts' rule
// operation, the sample users' data and the switch from one user to another.
#include "web_data_test_support.h"

#include <algorithm>

namespace webdatatest {
namespace {

class Service : public WebDataTest {};

// A reply counts as success only with a numeric rescode of 1. Other JSON replies toast resmsg
// followed by the code in parentheses, so "{}" gives "(0)", while a broken transfer or a text that
// is not JSON stays silent. In all but the success case the data held so far must survive.
TEST_F(Service, TheEnvelopeRuleHoldsForEveryKindOfOutcome) {
    const std::string two_mails =
        ok(R"({"mails":[{"mailid":1,"title":"a","status":0},{"mailid":2,"title":"b","status":0}]})");
    struct row {
        const char* what;
        std::string body;
        int status;
        size_t mails_after;
        strings toasts;
        strings posted;
    };
    // mails_after tells keeping from replacing: 2 is the baseline left alone, 1 is the single mail
    // of the success row. The row with rescode "1" carries an empty mails list, so had the string
    // been read as success the count would be 0 instead of 2.
    const row rows[] = {
        {"an empty object shows (0) and keeps the mails", "{}", 200, 2, {"(0)"}, {}},
        {"a failure code shows resmsg and code", R"({"rescode":5,"resmsg":"忙"})", 200, 2, {"忙(5)"}, {}},
        {"a text that is not JSON shows nothing", "<html>", 200, 2, {}, {}},
        {"a failed transfer shows nothing", "", 500, 2, {}, {}},
        {"a JSON array reads as a reply without code", "[1,2]", 200, 2, {"(0)"}, {}},
        {"rescode of the wrong type reads as 0", R"({"rescode":"1","resdata":{"mails":[]}})", 200, 2, {"(0)"}, {}},
        {"success replaces the mails", ok(R"({"mails":[{"mailid":7}]})"), 200, 1, {},
         {"MSG_WEB_MAIL_DATA_UPDATA", "MSG_UPDATE_TIP_MAIL|mail"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts again from two mails, so its result does not depend on what the row
        // before left behind.
        serve("/mobile/mail.php", two_mails);
        run([] { w()->request_mail_data(); });
        ASSERT_EQ(w()->mail_list.size(), 2u);
        // Dropped after the baseline load, so the toasts compared below come from the row's own
        // reply.
        UIHinting::clear_shown();
        serve("/mobile/mail.php", r.body, r.status);
        EXPECT_EQ(run([] { w()->request_mail_data(); }), r.posted);
        EXPECT_EQ(w()->mail_list.size(), r.mails_after);
        EXPECT_EQ(toasts(), r.toasts);
    }
}

TEST_F(Service, ABodyOverOneMebibyteCountsAsNotJson) {
    std::string body = ok(R"({"mails":[{"mailid":7}]})");
    // Trailing spaces are legal after a JSON value, so the text would still parse. The size alone,
    // the limit plus the length of the JSON, makes the service turn it away.
    body += std::string(class_global_web_data::kMaxReplyBytes, ' ');
    serve("/mobile/mail.php", body);
    EXPECT_TRUE(run([] { w()->request_mail_data(); }).empty());
    EXPECT_TRUE(w()->mail_list.empty());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(Service, TheLobbySetFollowsTheSecondWordBit) {
    // sent and not_sent mirror each other in the two rows: bit 0x200000 swaps one group of
    // requests for the other, and the paths in "always" go out either way.
    struct row {
        uint32_t module2;
        strings sent;
        strings not_sent;
    };
    const row rows[] = {
        {0x200000, {"/mobile/discountinfo.php", "/mobile/discountdraw.php", "/mobile/rule.php"},
         {"/mobile/discount.php", "/mobile/moneybox.php"}},
        {0, {"/mobile/discount.php", "/mobile/moneybox.php"},
         {"/mobile/discountinfo.php", "/mobile/discountdraw.php", "/mobile/rule.php"}},
    };
    const strings always = {"/mobile/task.php",       "/mobile/notice.php",     "/mobile/mail.php",
                            "/mobile/exchange.php",   "/mobile/monthtoken.php", "/mobile/dailymatch.php",
                            "/mobile/redpoint.php"};
    for (const row& r : rows) {
        SCOPED_TRACE(r.module2);
        g()->set_server_module2(r.module2);
        // Hit counts add up over both rows because the server runs on, so each row compares
        // against a snapshot taken just before its load. Exactly one more hit also catches a
        // request sent twice.
        std::map<std::string, size_t> before;
        for (const auto& p : devserver::web_api_data_paths()) before[p.second] = server_->hits(p.second);
        run([] { w()->request_web_data(); });
        for (const auto& path : always) EXPECT_EQ(server_->hits(path), before[path] + 1) << path;
        for (const auto& path : r.sent) EXPECT_EQ(server_->hits(path), before[path] + 1) << path;
        for (const auto& path : r.not_sent) EXPECT_EQ(server_->hits(path), before[path]) << path;
        // The sign-in data is not part of the lobby set; request_sign_info asks for it separately.
        // Nothing in this test calls that, so the plain count must still be zero.
        EXPECT_EQ(server_->hits("/mobile/regression.php"), 0u);
    }
}

TEST_F(Service, TheRequestsFillTheirOwnPlaceholders) {
    g()->discount_config_lottery_id = 44;
    // Only overridden routes record their targets, so every path is overridden here, even though
    // the content of the replies does not matter.
    for (const auto& p : devserver::web_api_data_paths()) serve(p.second, "{}");
    // With this bit set the lobby set includes discountinfo.php, discountdraw.php and rule.php,
    // whose placeholders are checked below.
    g()->set_server_module2(0x200000);
    run([] {
        w()->request_web_data();
        w()->request_sign_info();
        w()->request_task_award(3002);
        // Distinct values in each position make swapped arguments visible: 2, 3, 4 and 5 must come
        // out as type, param3, param4 and target.
        w()->request_rule_award(230001, 2, 3, 4, 5);
    });
    const strings seen = seen_targets();
    // True when a target starts with the prefix. Most prefixes end in "&", which pins the whole
    // last value: "id=44&" would not accept id=441.
    auto has = [&](const std::string& prefix) {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("/mobile/task.php?gameid=0&userid=10001&session=s3cr3t"));
    EXPECT_TRUE(has("/mobile/taskaward.php?taskid=3002&"));
    EXPECT_TRUE(has("/mobile/exchange.php?withoutticket=0&onlyticket=0&"));
    EXPECT_TRUE(has("/mobile/regression.php?activityid=20&"));
    EXPECT_TRUE(has("/mobile/dailymatch.php?gameid=0&"));
    EXPECT_TRUE(has("/mobile/discountdraw.php?id=44&"));
    EXPECT_TRUE(has("/mobile/discountinfo.php?ids=&"));
    EXPECT_TRUE(has("/mobile/rule.php?propid=220020&type=1&param3=0&param4=0&target=0&"));
    EXPECT_TRUE(has("/mobile/rule.php?propid=230001&type=2&param3=3&param4=4&target=5&"));
    // A brace left in a target means that a template placeholder was not filled.
    for (const auto& t : seen) EXPECT_EQ(t.find('{'), std::string::npos) << t;
}

TEST_F(Service, RedPointsPostTheTrueEntriesInOrder) {
    struct row {
        const char* what;
        std::string body;
        strings posted;
    };
    // In the second row the number 1 is not accepted as true, the bare string is skipped, and the
    // entry without a key still posts, with nothing after the colon. In the third row resdata is
    // an object where a list is needed, so nothing is posted.
    const row rows[] = {
        {"two of three", ok(R"([{"key":"task","redpoint":true},{"key":"bank","redpoint":false},{"key":"mail","redpoint":true}])"),
         {"MSG_DO_TASK|redpoint:task", "MSG_DO_TASK|redpoint:mail"}},
        {"redpoint of the wrong type is not true", ok(R"([{"key":"a","redpoint":1},"x",{"redpoint":true}])"),
         {"MSG_DO_TASK|redpoint:"}},
        {"resdata an object", ok(R"({"key":"a","redpoint":true})"), {}},
        {"failure", R"({"rescode":3,"resmsg":"no"})", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        serve("/mobile/redpoint.php", r.body);
        // The whole recorded log is compared, so an extra message or a changed order fails as
        // well.
        EXPECT_EQ(run([] { w()->request_redpoint(); }), r.posted);
    }
}

// Bits count from zero, so bit one has the value 2. Code 3 (binary 11) has it and is refused even
// though changes are present; code 1 (binary 01) lacks it, so the changes apply, as they do when
// there is no code.
TEST_F(Service, TheRuleOperationRefusesOnCodeBitOneAndAppliesChangesOtherwise) {
    const std::string changes = R"("changes":[{"propid":230001,"type":1,"startvalue":0,"endvalue":7}])";
    struct row {
        const char* what;
        std::string body;
        int64_t value_after;
        strings toasts;
        size_t awards;
        size_t user_data_requests;
    };
    // The refused row still asks for the props again, without applying the change or showing an
    // award. An empty or mistyped change list does neither and shows no toast.
    const row rows[] = {
        {"code 3: refused today", ok("{\"code\":3," + changes + "}"), 0, {"今日奖励已经领取"}, 0, 1},
        {"code 1 with changes: applied and shown", ok("{\"code\":1," + changes + "}"), 7, {}, 1, 1},
        {"no code with changes", ok("{" + changes + "}"), 7, {}, 1, 1},
        {"empty list does nothing", ok(R"({"code":0,"changes":[]})"), 0, {}, 0, 0},
        {"changes of the wrong type", ok(R"({"changes":{"propid":1}})"), 0, {}, 0, 0},
        {"failure code", R"({"rescode":9,"resmsg":"x"})", 0, {"x(9)"}, 0, 0},
    };
    // The empty list keeps the repeated props request from bringing in sample values over the 7
    // just applied. Overriding the route also makes that request count in seen_targets.
    serve("/mobile/userprops.php", ok(R"({"lists":[]})"));
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The props, toasts and award calls are global and would carry over from the previous row;
        // with the map cleared, an unapplied change reads as 0.
        g()->prop_map.clear();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        serve("/mobile/rule.php", r.body);
        const size_t before = seen_targets().size();
        strings posted = run([] { w()->request_rule_award(230001, 1, 0, 0, 0); });
        // A follow-up request may go out during the closing ticks of the first run, after its wait
        // has ended. This empty run waits for it before the counts are read.
        run([] {});
        EXPECT_EQ(g()->get_group_prop_value_by_id(230001), r.value_after);
        EXPECT_EQ(toasts(), r.toasts);
        // Fatal on a mismatch, so the index below is not reached on an empty list.
        ASSERT_EQ(class_global_web_data::award_calls().size(), r.awards);
        if (r.awards > 0) {
            EXPECT_TRUE(class_global_web_data::award_calls()[0].is_new);
        }
        // the rule request itself and the props asked again
        EXPECT_EQ(seen_targets().size() - before, 1 + r.user_data_requests);
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "MSG_WEB_MONEY_BOX"), 0);
    }
}

TEST_F(Service, ASampleLoginFillsEveryKind) {
    g()->set_server_time(1767225600 + 3600);  // 2026-01-01 01:00 UTC
    strings posted = run([] { w()->request_web_data(); });
    EXPECT_TRUE(w()->task_loaded);
    EXPECT_EQ(w()->task_list.size(), 14u);  // with the growth-fund and special-ticket tasks
    EXPECT_EQ(w()->mail_list.size(), 2u);
    EXPECT_EQ(w()->mail_list[0].title, "欢迎来到大厅");
    EXPECT_EQ(w()->notice_list.size(), 2u);
    EXPECT_EQ(w()->exchange_list.size(), 15u);  // seven of them digital goods (show type 3)
    EXPECT_EQ(w()->discount_state, 2);
    EXPECT_EQ(w()->limited_time_list.size(), 4u);
    EXPECT_EQ(w()->token_level, 5);
    EXPECT_EQ(w()->match_lists.size(), 3u);  // games 101, 102 and 106
    EXPECT_EQ(w()->money_box_now, 12000);
    // Counted rather than compared as a whole, because the load posts many other messages as well.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "MSG_DO_TASK|redpoint:task"), 1);
    run([] { w()->request_sign_info(); });
    EXPECT_EQ(w()->sign_times, 2);
    EXPECT_EQ(w()->sign_awards.size(), 7u);  // one award a day
    // The second load takes the other variant of the lobby set, which fills the discount map and
    // the piggy bank's props.
    g()->set_server_module2(0x200000);
    run([] { w()->request_web_data(); });
    EXPECT_EQ(w()->discount_info_map.size(), 12u);
    // The sample player's piggy bank: open, 5000 of 5000 gold.
    EXPECT_EQ(g()->get_group_prop_value_by_id(220020), 1);
    EXPECT_EQ(g()->get_group_prop_value_by_id(220024), 5000);
}

TEST_F(Service, AfterAnotherUsersLoginNoneOfTheFirstUsersRecordsAreReadable) {
    run([] { w()->request_web_data(); });
    // These checks prove that user A's records are there; without them the empty lists further
    // down would prove nothing.
    ASSERT_EQ(w()->mail_list.size(), 2u);
    ASSERT_FALSE(w()->task_list.empty());
    ASSERT_EQ(w()->discount_state, 2);
    w()->change_mail_status_by_id(9001, 1);

    // user B logs in; the lobby asks again
    g()->self_user_data.user_id = kUserB;
    // With B's mail request failing, an empty mail list can only mean that A's mails were dropped,
    // not that B's replaced them.
    serve("/mobile/mail.php", "", 503);  // B's mails do not arrive
    // Called without run(), so no tick has handled a reply yet. The checks up to money_box_max
    // therefore show that the request itself clears the previous user's data.
    w()->request_web_data();
    EXPECT_TRUE(w()->mail_list.empty());
    EXPECT_TRUE(w()->read_mail_ids.empty());
    EXPECT_TRUE(w()->task_list.empty());
    EXPECT_FALSE(w()->task_loaded);
    EXPECT_TRUE(w()->notice_list.empty());
    EXPECT_TRUE(w()->limited_time_list.empty());
    // The cleared value of this field is 1, not 0.
    EXPECT_EQ(w()->money_box_max, 1);
    // Sends nothing itself; it only lets the replies to B's requests arrive.
    run([] {});
    EXPECT_TRUE(w()->mail_list.empty());
    // B's own list: its first-recharge task and the newbie tasks of its
    // newbie period.
    ASSERT_EQ(w()->task_list.size(), 9u);
    EXPECT_EQ(w()->task_list[0].task_id, 3201);

    // a late reply to A's request is dropped
    w()->handle_reply(class_global_web_data::reply_kind::mail, true, ok(R"({"mails":[{"mailid":9001}]})"), 0,
                      kUserA);
    // The reply was a valid success, so only the user id it was stamped with, A while B is
    // current, can have kept it out.
    EXPECT_TRUE(w()->mail_list.empty());

    // logout empties everything
    w()->logout();
    EXPECT_TRUE(w()->task_list.empty());
    // Back to 0 from the state that B's load may have set.
    EXPECT_EQ(w()->discount_state, 0);
}

}  // namespace
}  // namespace webdatatest
