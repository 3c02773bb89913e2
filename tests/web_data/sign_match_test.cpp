// The returning-player sign-in, both piggy banks and the daily matches.
#include "web_data_test_support.h"

namespace webdatatest {
namespace {

// Each case scripts a reply with serve(), sends one request through run(), and then compares the
// posted messages and the fields of w(). Nothing resets w() between two requests of one case, so
// expected values often carry over from the reply before, and the order of the steps matters.
class SignAndMatches : public WebDataTest {};

// The awards arrive as one inner list per day and end up in one flat list: 500 from the first day,
// then 800 and the item 1002 from the second, three in all. The table below starts from that
// state.
TEST_F(SignAndMatches, SignInAwardsFollowDayAfterDay) {
    const std::string awards =
        ok(R"({"signed":true,"signin_times":2,"awards":{"awards":[[{"id":1,"cnt":500}],)"
           R"([{"id":1,"cnt":800},{"id":1002,"cnt":1,"onlyStatus":true}]]}})");
    serve("/mobile/regression.php", awards);
    // The same reply twice shows that the awards are replaced: appending would give six in the
    // second round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(run([] { w()->request_sign_info(); }), strings{"MSG_WEB_REGRESSION_SIGN_UPDATA"});
        ASSERT_EQ(w()->sign_awards.size(), 3u);
        EXPECT_EQ(w()->sign_awards[0].cnt, 500);
        EXPECT_EQ(w()->sign_awards[1].cnt, 800);
        EXPECT_EQ(w()->sign_awards[2].id, 1002);
        EXPECT_TRUE(w()->sign_awards[2].only_status);
        EXPECT_TRUE(w()->sign_signed);
        EXPECT_EQ(w()->sign_times, 2);
    }
    // The expected values are those after the row's reply, with everything earlier rows left
    // behind.
    struct row {
        const char* what;
        std::string body;
        bool signed_after;
        int times_after;
        size_t awards_after;
        strings posted;
    };
    // Keep the order of the rows. The first moves the state from true and 2 to false and 3 while
    // the three awards stay, and the next two must leave that alone: a converted "9" would show as
    // 9 times, a converted 1 as signed. The failure row expects no awards only because the row
    // before emptied them.
    const row rows[] = {
        {"no inner awards: awards kept, the rest updated", ok(R"({"signed":false,"signin_times":3,"awards":{}})"),
         false, 3, 3, {"MSG_WEB_REGRESSION_SIGN_UPDATA"}},
        {"absent keys keep their values", ok("{}"), false, 3, 3, {"MSG_WEB_REGRESSION_SIGN_UPDATA"}},
        {"wrong types read as absent", ok(R"({"signed":1,"signin_times":"9","awards":{"awards":{}}})"), false, 3, 3,
         {"MSG_WEB_REGRESSION_SIGN_UPDATA"}},
        {"an empty day list empties the awards", ok(R"({"awards":{"awards":[]}})"), false, 3, 0,
         {"MSG_WEB_REGRESSION_SIGN_UPDATA"}},
        {"failure keeps everything", R"({"rescode":0})", false, 3, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        serve("/mobile/regression.php", r.body);
        EXPECT_EQ(run([] { w()->request_sign_info(); }), r.posted);
        EXPECT_EQ(w()->sign_signed, r.signed_after);
        EXPECT_EQ(w()->sign_times, r.times_after);
        EXPECT_EQ(w()->sign_awards.size(), r.awards_after);
    }
}

// Each reply is merged key by key, so a key that is absent or of the wrong type leaves its field
// as it was.
TEST_F(SignAndMatches, TheOlderPiggyBankTakesTheKeysItGets) {
    // The values before any reply: the maximum starts at 1, not 0.
    EXPECT_EQ(w()->money_box_max, 1);
    EXPECT_EQ(w()->money_box_now, 0);
    serve("/mobile/moneybox.php", ok(R"({"now":50})"));
    EXPECT_EQ(run([] { w()->request_money_box_info(); }), strings{"MSG_WEB_MONEY_BOX"});
    EXPECT_EQ(w()->money_box_now, 50);
    EXPECT_EQ(w()->money_box_max, 1);
    EXPECT_EQ(w()->money_box_expires, 0);
    // "now" is a string here, so the 50 of the first reply stays while the other keys of the same
    // reply are taken.
    serve("/mobile/moneybox.php", ok(R"({"max":900,"expires":60,"openProductid":1006,"now":"x"})"));
    run([] { w()->request_money_box_info(); });
    EXPECT_EQ(w()->money_box_now, 50);
    EXPECT_EQ(w()->money_box_max, 900);
    EXPECT_EQ(w()->money_box_product_id, 1006);
    serve("/mobile/moneybox.php", R"({"rescode":3,"resmsg":"m"})");
    // A failure posts no message and changes no field; its text and code become the toast.
    EXPECT_EQ(run([] { w()->request_money_box_info(); }), strings{});
    EXPECT_EQ(w()->money_box_max, 900);
    EXPECT_EQ(toasts(), strings{"m(3)"});
}

// Bit 0 of the code decides: 3 is binary 11 and stops everything, 2 is binary 10 and lets the
// change through, and 0 passes as well.
TEST_F(SignAndMatches, TheGroupPropPiggyBankStopsOnCodeBitZero) {
    const std::string changes = R"("changes":[{"propid":220020,"type":1,"startvalue":0,"endvalue":77}])";
    struct row {
        const char* what;
        std::string body;
        int64_t value;
        strings posted;
    };
    const row rows[] = {
        {"code 3: nothing", ok("{\"code\":3," + changes + "}"), 0, {}},
        {"code 2: applied", ok("{\"code\":2," + changes + "}"), 77, {"MSG_WEB_MONEY_BOX"}},
        {"no changes still posts", ok(R"({"code":0})"), 0, {"MSG_WEB_MONEY_BOX"}},
        {"failure", R"({"rescode":5})", 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Without this the 77 applied by the second row would still be there for the later rows,
        // which expect 0.
        g()->prop_map.clear();
        serve("/mobile/rule.php", r.body);
        EXPECT_EQ(run([] { w()->request_money_reset_info(); }), r.posted);
        EXPECT_EQ(g()->get_group_prop_value_by_id(220020), r.value);
        // The recorded award calls are cleared only in SetUp, so this covers the rows so far as
        // well.
        EXPECT_TRUE(class_global_web_data::award_calls().empty());
    }
}

// The five ranges differ in what they count for: [0,10] and [1,2,3] are not listed but still feed
// the limits, ["1","4"] holds strings and is not listed, and [1,3] and [4,8] are listed.
TEST_F(SignAndMatches, MatchRangesSetTheLimitsAndListOnlyRangesFromPlaceOne) {
    serve("/mobile/dailymatch.php",
          ok(R"({"lists":[{"id":1,"gameid":124,"name":"a","describe":"d","start_time":5,"show_end_time":9,"reward":[)"
             R"({"range":[0,10],"data":[{"id":1,"cnt":900}]},)"
             R"({"range":[1,2,3],"data":[{"id":1,"cnt":950}]},)"
             R"({"range":[1,3],"data":[{"id":1,"cnt":500},{"id":1002,"cnt":5000}]},)"
             R"({"range":["1","4"],"data":[]},)"
             R"({"range":[4,8],"data":[{"id":1,"cnt":100}]}]},)"
             R"({"id":2,"gameid":231},{"id":3,"gameid":124,"reward":"x"}]})"));
    EXPECT_EQ(run([] { w()->request_match_lists(); }), strings{});
    // Matches are grouped by gameid: 124 holds the ids 1 and 3 in reply order, 231 holds id 2.
    ASSERT_EQ(w()->match_lists.size(), 2u);
    const auto& first = w()->match_lists.at(124);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].id, 1);
    EXPECT_EQ(first[1].id, 3);
    EXPECT_EQ(w()->match_lists.at(231).size(), 1u);
    const struct_match_data& m = first[0];
    EXPECT_EQ(m.name, "a");
    EXPECT_EQ(m.describe, "d");
    EXPECT_EQ(m.start_time, 5);
    EXPECT_EQ(m.show_end_time, 9);
    // The 10 comes from the unlisted [0,10]; the listed ranges end at 8.
    EXPECT_EQ(m.max_range, 10);
    // The largest count of item 1 over the ranges, 950 from [1,2,3]. The 5000 belongs to item 1002
    // and does not count.
    EXPECT_EQ(m.max_gold, 950);
    ASSERT_EQ(m.rewards.size(), 2u);
    EXPECT_EQ(m.rewards[0].begin, 1);
    EXPECT_EQ(m.rewards[0].end, 3);
    EXPECT_EQ(m.rewards[0].items.size(), 2u);
    EXPECT_EQ(m.rewards[1].begin, 4);
    // A reward that is no array leaves the limit at 0, but the match itself is still listed.
    EXPECT_EQ(first[1].max_range, 0);

    // resdata itself as the array; a failure keeps the lists
    serve("/mobile/dailymatch.php", ok(R"([{"id":4,"gameid":7}])"));
    run([] { w()->request_match_lists(); });
    // The new reply replaces the whole map, so the games 124 and 231 are gone.
    ASSERT_EQ(w()->match_lists.size(), 1u);
    serve("/mobile/dailymatch.php", R"({"rescode":-1,"resmsg":"e"})");
    run([] { w()->request_match_lists(); });
    EXPECT_EQ(w()->match_lists.count(7), 1u);
    EXPECT_EQ(toasts(), strings{"e(-1)"});
}

}  // namespace
}  // namespace webdatatest
