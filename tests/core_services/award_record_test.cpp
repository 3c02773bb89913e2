// The reward record: construction, copies that replace every field, key
// order, and the login award that start-up empties.
#include <gtest/gtest.h>

#include <vector>

#include "core/class_global_data.h"
#include "core/struct_award_data.h"
#include "services_test_support.h"

namespace {

// Copies the keys in iteration order, which for std::map is ascending, so one comparison shows
// both which ids are present and how they sort.
std::vector<int32_t> keys(const std::map<int32_t, int32_t>& m) {
    std::vector<int32_t> out;
    for (const auto& kv : m) out.push_back(kv.first);
    return out;
}

TEST(AwardRecord, FreshRecordIsEmpty) {
    const struct_award_data a;
    EXPECT_TRUE(a.props.empty());
    EXPECT_TRUE(a.statuses.empty());
    EXPECT_EQ(a.title, "");
    EXPECT_EQ(a.button, "");
    EXPECT_EQ(a.action, "");
    EXPECT_EQ(a.hint, "");
    EXPECT_EQ(a.type, 0);
}

// The target starts out filled in fields the source leaves empty (statuses, button, action, hint,
// type). A copy that merged the two records, or skipped empty fields, would leave some of those
// values behind.
TEST(AwardRecord, AssignmentReplacesEveryField) {
    struct_award_data three;
    // The ids go in as 1001, 1, 2, so the later expectation of 1, 2, 1001 holds only through the
    // map's own ordering.
    three.props[1001] = 1;
    three.props[1] = 500;
    three.props[2] = 20;
    three.title = "签到奖励";
    struct_award_data five;
    for (int32_t id : {100005, 100001, 100004, 100002, 100003}) five.statuses[id] = 3600;
    five.button = "go";
    five.action = "open:shop";
    five.hint = "h";
    five.type = 1;

    five = three;
    EXPECT_EQ(keys(five.props), (std::vector<int32_t>{1, 2, 1001})) << "ascending ids";
    EXPECT_EQ(five.props.at(1), 500);
    EXPECT_TRUE(five.statuses.empty());
    EXPECT_EQ(five.title, "签到奖励");
    EXPECT_EQ(five.button, "");
    EXPECT_EQ(five.action, "");
    EXPECT_EQ(five.hint, "");
    EXPECT_EQ(five.type, 0);

    const struct_award_data copy(five);
    EXPECT_EQ(copy.props, five.props);
    EXPECT_EQ(copy.title, five.title);

    // The copy taken above holds the values from before the self-assignment, so it serves as the
    // reference for the comparison.
    struct_award_data& same = five;
    five = same;
    EXPECT_EQ(five.props, copy.props) << "self-assignment leaves the record unchanged";
    EXPECT_EQ(five.title, copy.title);

    five.props[1] = 7;
    five.props[1] = 9;
    EXPECT_EQ(five.props.size(), 3u);
    EXPECT_EQ(five.props.at(1), 9) << "the later count is kept";
}

class LoginAward : public services_test::fresh_folder_test {};

TEST_F(LoginAward, StartUpEmptiesIt) {
    class_global_data* g = new class_global_data();
    // Each of these fields gets a value first, so an init() that left one alone would be seen.
    g->logon_award.props[1] = 100;
    g->logon_award.statuses[100001] = 60;
    g->logon_award.title = "t";
    g->init();
    EXPECT_TRUE(g->logon_award.props.empty());
    EXPECT_TRUE(g->logon_award.statuses.empty());
    EXPECT_EQ(g->logon_award.title, "");
    // The object is reference counted: it is given back with release(), not deleted.
    g->release();
}

}  // namespace
