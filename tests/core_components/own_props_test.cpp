// own_props on its own: states at the times the caller passes, the setters'
// refusals and change lists, without a clock or a state object.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>

#include "core/own_props.h"

namespace {

TEST(own_props_component, StateAtTheEdgesOfTheTwoTimes) {
    own_props props;
    ASSERT_EQ(props.set_group(200001, 7, 100, 200), 1);
    ASSERT_EQ(props.set_group(200002, 9, 0, 0), 1);  // end 0: never ends
    struct row {
        uint32_t id;
        int64_t now;
        int state;
    };
    const row rows[] = {
        {200001, 99, own_props::kPropNotStarted}, {200001, 100, own_props::kPropActive},
        {200001, 200, own_props::kPropActive},    {200001, 201, own_props::kPropEnded},
        {200002, 1LL << 40, own_props::kPropActive}, {200003, 150, own_props::kPropNone},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " at " + std::to_string(r.now));
        EXPECT_EQ(props.state(r.id, r.now), r.state);
        EXPECT_EQ(props.count(r.id, r.now), r.state == own_props::kPropActive ? props.value(r.id) : 0);
    }
}

TEST(own_props_component, SettersRefuseWhatTheyDoNotHold) {
    own_props props;
    EXPECT_EQ(props.set_value(100000, 5), 0);  // a timed right is not a plain value
    EXPECT_EQ(props.set_group(200001, 1, 300, 299), 0);
    EXPECT_TRUE(props.entries().empty());
    // User values change existing entries only.
    props.set_user_value(1, 50);
    EXPECT_TRUE(props.entries().empty());
    ASSERT_EQ(props.set_value(1, 10), 1);
    props.set_user_value(1, 50);
    EXPECT_EQ(props.user_value(1), 50);
    EXPECT_EQ(props.user_value(1000), 0);
}

TEST(own_props_component, TimedRightsByPropIdAndTheirHoursLeft) {
    own_props props;
    ASSERT_EQ(props.set_group(101007, 1, 0, 7200), 1);
    EXPECT_EQ(props.left_hours(1007, 0), 2u);     // the prop id names its right
    EXPECT_EQ(props.left_hours(101007, 3600 + 61), 1u);
    EXPECT_EQ(props.left_hours(101007, 7200 - 59), 0u);  // under a minute is no hour
    EXPECT_EQ(props.vip_level(0), 1);
    EXPECT_TRUE(props.set_status_time(1007, 100));
    EXPECT_EQ(props.end_time(101007), 100);
    EXPECT_FALSE(props.set_status_time(1008, 100));
    EXPECT_EQ(props.vip_level(101), 0);
}

TEST(own_props_component, ChangeListSkipsBadElementsAndKeepsTheRest) {
    own_props props;
    Json::Value list(Json::arrayValue);
    Json::Value good(Json::objectValue);
    good["propid"] = 1001;
    good["type"] = 1;
    good["endvalue"] = "42";
    good["startvalue"] = Json::Value(Json::arrayValue);  // informative only: not a reason to skip
    list.append(good);
    Json::Value bad(Json::objectValue);
    bad["propid"] = -1;
    bad["type"] = 1;
    bad["endvalue"] = 1;
    list.append(bad);
    list.append(Json::Value("not an object"));
    EXPECT_EQ(props.change_list(list), 1);
    ASSERT_EQ(props.entries().size(), 1u);
    EXPECT_EQ(props.value(1001), 42);
    EXPECT_EQ(props.change_list(Json::Value(Json::arrayValue)), 0);
    EXPECT_EQ(props.change_list(Json::Value(7)), 0);
    EXPECT_EQ(props.value(1001), 42);
    // A change to the value it already has reports 0.
    EXPECT_EQ(props.change({1001, struct_prop_change::kValue, 0, 42}), 0);
}

}  // namespace
