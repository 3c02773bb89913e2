// Contest records: one element of the contest list or of the status list
// becomes a record; rules without a two-value range are dropped whole, the
// first prize comes from the first rule beginning at rank 1, and a member
// of the wrong type reads like a missing one.
#include <gtest/gtest.h>

#include "core/hall_json.h"
#include "features/contest/struct_contest_data.h"

namespace contest_test {
namespace {

// Feeds JSON literals to the contest_records readers and checks the records that come out, with no
// popup, server or fixture involved. The helper here turns a literal into the value a reader
// takes; a literal that fails to parse is reported with its text, but the test goes on with
// whatever value is left. The tests cover reward rules first, then the other contest fields, then
// the lists, and keep to one rule: malformed input gives zeros, empty texts or shorter lists.
Json::Value json(const std::string& text) {
    Json::Value out;
    EXPECT_TRUE(hall_json::parse(text, out)) << text;
    return out;
}

TEST(ContestRecords, RewardRulesAndTheFirstPrize) {
    struct reward_case {
        const char* what;
        const char* rewards;
        // Counts the rules kept, not those in the text.
        size_t rules;
        // The prop id of the prize, not its amount; 0 means no first prize was found.
        int first_prize;
    };
    const reward_case cases[] = {
        {"one-value range dropped, the next rule at 1 gives the prize",
         R"([{"range":[1],"data":[{"id":7,"cnt":1}]},{"range":[1,1],"data":[{"id":1,"cnt":500}]}])", 1, 1},
        {"two rules at 1: the first pair of the first",
         R"([{"range":[1,3],"data":[{"id":1250,"cnt":1},{"id":1,"cnt":9}]},{"range":[1,1],"data":[{"id":2,"cnt":5}]}])",
         2, 1250},
        {"no rule at 1", R"([{"range":[2,2],"data":[{"id":1,"cnt":5}]},{"range":[4,10],"data":[{"id":2,"cnt":1}]}])", 2,
         0},
        {"empty data at 1 sets nothing; a later rule at 1 does",
         R"([{"range":[1,1],"data":[]},{"range":[1,2],"data":[{"id":1061,"cnt":2}]}])", 2, 1061},
        {"range missing or not an array", R"([{"data":[{"id":1,"cnt":5}]},{"range":"1,2","data":[]}])", 0, 0},
        {"no reward at all", "null", 0, 0},
    };
    for (const reward_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rewards text is pasted in unquoted, so the last case yields a "reward" member that
        // is present but null.
        const Json::Value element = json(std::string(R"({"id":3,"reward":)") + c.rewards + "}");
        const struct_contest_data contest = contest_records::read_contest(element);
        EXPECT_EQ(contest.reward.size(), c.rules);
        EXPECT_EQ(contest.first_prize_id, c.first_prize);
    }
}

TEST(ContestRecords, ContestFieldsTypedAndDeepCopied) {
    // The bare 3 in apply_cost is no id and count pair and is dropped, which leaves two costs.
    const Json::Value element = json(R"({"id":7,"type":1,"gameid":106,"roomid":301,"playercount":10,
        "playermax_count":"99","final_turn":2,"apply_cost":[{"id":1,"cnt":500},{"id":1061,"cnt":1},3],
        "reward":[{"range":[4,10],"data":[{"id":1,"cnt":99999}]}],"title":"周赛","desc_apply":"a",
        "desc_start":"b","desc_play":"c","desc_brief":"d"})");
    struct_contest_data contest = contest_records::read_contest(element);
    EXPECT_EQ(contest.id, 7);
    EXPECT_EQ(contest.type, 1);
    // 106 * 1000 + 301: the room id takes the last three digits.
    EXPECT_EQ(contest.room_code(), 106301);
    EXPECT_EQ(contest.playercount, 10);
    EXPECT_EQ(contest.playermax_count, 0) << "a text is no integer";
    EXPECT_EQ(contest.final_turn, 2);
    // Fatal, because the next line indexes the second cost.
    ASSERT_EQ(contest.apply_cost.size(), 2u);
    EXPECT_EQ(contest.apply_cost[1].id, 1061);
    ASSERT_EQ(contest.reward.size(), 1u);
    EXPECT_EQ(contest.reward[0].begin, 4);
    EXPECT_EQ(contest.reward[0].end, 10);
    EXPECT_EQ(contest.reward[0].data[0].cnt, 99999);
    EXPECT_EQ(contest.title, "周赛");
    EXPECT_EQ(contest.desc_brief, "d");
    // Copied before the original's lists are cleared; if the two shared storage, the sizes below
    // would drop to 0.
    const struct_contest_data copy = contest;
    contest.apply_cost.clear();
    contest.reward[0].data.clear();
    EXPECT_EQ(copy.apply_cost.size(), 2u);
    EXPECT_EQ(copy.reward[0].data.size(), 1u);

    // Ids at the edge of the range still give one room code, without overflow.
    const struct_contest_data far = contest_records::read_contest(json(R"({"gameid":2147483647,"roomid":5})"));
    // 2147483647 * 1000 + 5 does not fit 32 bits, so the code has to be computed and printed in a
    // wider type. The room 5 is padded to 005.
    EXPECT_EQ(contest_records::enter_command(far.room_code()), "enter:2147483647005");

    // A single object where a list is expected is not taken as a list of one.
    const struct_contest_data empty = contest_records::read_contest(json(R"({"apply_cost":{"id":1}})"));
    EXPECT_TRUE(empty.apply_cost.empty());
    EXPECT_TRUE(empty.title.empty());
}

TEST(ContestRecords, StatusListInReplyOrder) {
    const Json::Value resdata = json(R"({"lists":[
        {"id":2,"status":2,"applied":true,"apply_count":7,"start_time":1000,"apply_time":900,"enable":1},
        "garbage",
        {"id":1,"status":"4","applied":1,"enable":0}]})");
    // The text element is skipped and the others keep their order, 2 before 1, without sorting by
    // id.
    const std::vector<struct_contest_status> list = contest_records::read_status_list(resdata);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 2);
    EXPECT_TRUE(list[0].applied);
    EXPECT_EQ(list[0].apply_count, 7);
    EXPECT_EQ(list[0].start_time, 1000);
    EXPECT_EQ(list[0].apply_time, 900);
    EXPECT_EQ(list[0].enable, 1);
    EXPECT_EQ(list[1].id, 1);
    EXPECT_EQ(list[1].status, 0) << "a text is no integer";
    // The number 1 counts as true here, while the text "4" above was not accepted as a number.
    EXPECT_TRUE(list[1].applied);
    EXPECT_TRUE(contest_records::read_status_list(json(R"({"lists":{}})")).empty());
    // The reply is an array where an object is expected. JsonCpp does not allow a lookup by key on
    // an array, so the reader must check the type first.
    EXPECT_TRUE(contest_records::read_contest_list(json("[1,2]")).empty());
}

}  // namespace
}  // namespace contest_test
