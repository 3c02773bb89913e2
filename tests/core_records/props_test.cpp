// The own value and prop map: user values, group-prop states from the server
// time, timed-right hours, change lists, VIP and noble levels, level titles,
// the suggested top-up product and the prop pictures.
#include <json/json.h>

#include "core/class_game_observer.h"
#include "records_test_support.h"

namespace {

using records_test::state_object;

// Every time window in these tests is written as an offset from this value, in seconds, so the
// expected states do not depend on the real clock of the machine.
constexpr int32_t kNow = 1700000000;

// GoogleTest builds a new fixture object for each test, so each test starts with its own state
// object and an empty prop map, and entries put by one test are not seen by another.
class OwnProps : public records_test::records_fixture {
protected:
    void SetUp() override {
        records_test::records_fixture::SetUp();
        // Without this call the windows around kNow would be judged against some other time. The
        // base set-up has to run before it.
        s->set_server_time(kNow);  // the server clock of the login: now = kNow
    }
    // Writes straight into the map, past the setters and their checks. That lets a test store
    // entries the setters refuse, such as an end before the start. A start or end of 0 means no
    // limit on that side.
    void put(uint32_t id, int64_t value, int64_t start = 0, int64_t end = 0) {
        // The map key and the id inside the record are kept equal.
        s->prop_map[id] = struct_prop_info{id, value, start, end};
    }
    state_object s;
};

TEST_F(OwnProps, StateFollowsTheServerTime) {
    struct state_case {
        const char* name;
        int64_t start;
        int64_t end;
        int expected;
    };
    // Both limits are inclusive: a start equal to now has started, and an end equal to now has not
    // ended. The start is judged first, so the window from kNow + 10 to kNow - 10 is "not
    // started", although its end has passed too.
    const state_case cases[] = {
        {"always", 0, 0, class_global_data::kPropActive},
        {"started, no end", kNow - 1, 0, class_global_data::kPropActive},
        {"starts now", kNow, 0, class_global_data::kPropActive},
        {"not started", kNow + 1, 0, class_global_data::kPropNotStarted},
        {"not started beats ended", kNow + 10, kNow - 10, class_global_data::kPropNotStarted},
        {"ends now: still active", 0, kNow, class_global_data::kPropActive},
        {"ended a second ago", 0, kNow - 1, class_global_data::kPropEnded},
    };
    for (const state_case& c : cases) {
        // The same id is used for each case, so each put replaces the entry of the case before it
        // and the state must be worked out anew.
        put(220001, 7, c.start, c.end);
        EXPECT_EQ(s->get_group_prop_state_by_id(220001), c.expected) << c.name;
    }
    EXPECT_EQ(s->get_group_prop_state_by_id(220002), class_global_data::kPropNone);
    // Checked with count(), because reading through operator[] would itself insert the entry.
    EXPECT_EQ(s->prop_map.count(220002), 0u) << "a look-up adds no entry";

    // One second later the entry that ended "now" has ended.
    put(220003, 1, 0, kNow);
    // The server time runs on with the engine clock after it has been set: now becomes kNow + 1,
    // which is past the end kNow.
    engine::Clock::instance().advance(1);
    EXPECT_EQ(s->get_group_prop_state_by_id(220003), class_global_data::kPropEnded);
}

// The look-up reports in two ways: the state is returned, and the record is written to the second
// argument only if the id has an entry. A caller must look at the returned state before using the
// record.
TEST_F(OwnProps, GroupPropDataIsCopiedOnlyWhenThereIsAnEntry) {
    put(210005, -4, 100, kNow + 50);
    // Filled with numbers that differ from the stored entry in every field, so a field that was
    // not copied would show.
    struct_prop_info out{1, 2, 3, 4};
    EXPECT_EQ(s->get_group_prop_data_by_id(210005, out), class_global_data::kPropActive);
    EXPECT_EQ(out.id, 210005u);
    EXPECT_EQ(out.value, -4);
    EXPECT_EQ(out.start_time, 100);
    EXPECT_EQ(out.end_time, kNow + 50);
    struct_prop_info untouched{1, 2, 3, 4};
    EXPECT_EQ(s->get_group_prop_data_by_id(9, untouched), class_global_data::kPropNone);
    EXPECT_EQ(untouched.value, 2);
    EXPECT_EQ(s->get_group_prop_value_by_id(210005), -4);
    EXPECT_EQ(s->get_group_prop_starttime_by_id(210005), 100);
    EXPECT_EQ(s->get_group_prop_endtime_by_id(210005), kNow + 50);
    // The single-field getter answers 0 for a missing id, which looks the same as a stored 0. Only
    // the state tells the two apart.
    EXPECT_EQ(s->get_group_prop_value_by_id(9), 0);
    EXPECT_EQ(s->prop_map.count(9), 0u);
}

TEST_F(OwnProps, UserValuesChangeOnlyExistingEntriesUpTo999) {
    s->set_self_gold(500);
    EXPECT_EQ(s->get_self_gold(), 0);
    EXPECT_TRUE(s->prop_map.empty()) << "a setter never creates a user value";

    // The entries must exist before the setters run, since a setter skips a missing id. Each
    // starts with a value other than the one set later, so an ignored write would be noticed.
    put(1, 10);
    put(2, 20);
    put(3, 30);
    put(8, 80);
    put(1000, 99);
    s->set_self_gold(11);
    s->set_self_ingot(21);
    s->set_self_charm(31);
    s->set_self_bank_gold(81);
    EXPECT_EQ(s->get_self_gold(), 11);
    EXPECT_EQ(s->get_self_ingot(), 21);
    EXPECT_EQ(s->get_self_charm(), 31);
    EXPECT_EQ(s->get_self_bank_gold(), 81);
    // Entry 1000 exists and holds 99, so the 0 comes from the range check and not from a missing
    // entry. The write that follows is dropped by the same limit.
    EXPECT_EQ(s->get_user_data_value(1000), 0) << "1000 is not a user value";
    s->set_user_data_value(1000, 5);
    EXPECT_EQ(s->prop_map[1000].value, 99);
    EXPECT_EQ(s->get_user_data_value(-1), 0);
}

TEST_F(OwnProps, CountIsThatOfAnActivePropOnly) {
    // 0x100000003 is 4294967299, or 2^32 + 3. Cut to 32 bits it leaves 3.
    put(1005, 0x100000003LL);
    // This entry and the next hold 9, so a count of 0 can only come from the time window.
    put(1006, 9, 0, kNow - 1);
    put(1007, 9, kNow + 1, 0);
    EXPECT_EQ(s->get_prop_count_by_id(1005), 3) << "the low 32 bits";
    EXPECT_EQ(s->get_prop_count_by_id(1006), 0) << "ended";
    EXPECT_EQ(s->get_prop_count_by_id(1007), 0) << "not started";
    EXPECT_EQ(s->get_prop_count_by_id(1008), 0) << "no entry";
}

TEST_F(OwnProps, HoursLeftOfATimedRight) {
    struct left_case {
        int64_t seconds_left;
        uint32_t hours;
    };
    // Seconds are first cut to whole minutes, then minutes are rounded up to hours. 3659 s is 60
    // minutes and gives 1 hour; 3660 s is 61 minutes and gives 2; 59 s is 0 minutes and gives 0.
    const left_case cases[] = {{3600, 1}, {3659, 1}, {3660, 2}, {60, 1}, {59, 0}, {0, 0}, {7200, 2}};
    for (const left_case& c : cases) {
        // The right of prop 1007 is stored under 100000 + 1007. The look-up takes either id and
        // must end at this entry for both.
        put(101007, 1, 0, kNow + c.seconds_left);
        EXPECT_EQ(s->get_prop_status_left_time(1007), c.hours) << c.seconds_left << " s, through prop 1007";
        EXPECT_EQ(s->get_prop_status_left_time(101007), c.hours) << c.seconds_left << " s";
    }
    // A right without an end gives 0 hours, the same as an ended one, so the hours alone do not
    // tell whether a right is active.
    put(101007, 1, 0, 0);
    EXPECT_EQ(s->get_prop_status_left_time(1007), 0u) << "no end";
    put(101007, 1, 0, kNow - 10);
    EXPECT_EQ(s->get_prop_status_left_time(1007), 0u) << "ended";
    // The prop's own entry has two hours left while the right is erased, so a look-up that fell
    // back to the prop would return 2.
    put(1007, 1, 0, kNow + 7200);
    s->prop_map.erase(101007);
    EXPECT_EQ(s->get_prop_status_left_time(1007), 0u) << "the prop's own entry is not its right";
}

TEST_F(OwnProps, SettersOfPropsAndGroupProps) {
    // Unlike the user value setters, this one creates a missing entry, with both times 0. It
    // returns 1 for a write and 0 for a refusal; 99999 is the last id it takes.
    EXPECT_EQ(s->set_prop_value_by_id(99999, 4), 1);
    EXPECT_EQ(s->prop_map[99999].id, 99999u);
    EXPECT_EQ(s->prop_map[99999].start_time, 0);
    put(1002, 1, 50, 60);
    EXPECT_EQ(s->set_prop_value_by_id(1002, 2), 1);
    EXPECT_EQ(s->prop_map[1002].value, 2);
    EXPECT_EQ(s->prop_map[1002].start_time, 50) << "times stay";
    EXPECT_EQ(s->prop_map[1002].end_time, 60);
    {
        // The capture lives only in this block, so the line count covers the refused call alone.
        records_test::log_capture log;
        EXPECT_EQ(s->set_prop_value_by_id(100000, 7), 0);
        // ASSERT rather than EXPECT, because the next line indexes the list and must not run when
        // it is empty.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "QNLobby:quzlog>> set prop failed:id(100000) value(7)");
    }
    EXPECT_EQ(s->prop_map.count(100000), 0u);

    // An end before the start is refused and leaves no entry behind. Equal times are accepted, as
    // is 0 for both.
    EXPECT_EQ(s->set_group_prop_data(220015, 3, 100, 99), 0);
    EXPECT_EQ(s->prop_map.count(220015), 0u);
    EXPECT_EQ(s->set_group_prop_data(220015, 3, 100, 100), 1);
    EXPECT_EQ(s->set_group_prop_data(220015, 4, 0, 0), 1);
    EXPECT_EQ(s->prop_map[220015].value, 4);
    EXPECT_EQ(s->prop_map[220015].start_time, 0);
    EXPECT_EQ(s->set_group_prop_data(220015, 9, 10, 5), 0);
    EXPECT_EQ(s->prop_map[220015].value, 4) << "a refused write changes nothing";
}

TEST_F(OwnProps, SingleChanges) {
    put(220030, 5, 1, 2);
    struct change_case {
        const char* name;
        struct_prop_change change;
        int result;
        struct_prop_info after;
    };
    // A change holds id, type, old value and new value; type 1 writes the value, 2 the start time
    // and 3 the end time. The result is 0 when the field already holds the new value. The old
    // value is not compared: the second end time case gives 0 as old while the field holds 20. The
    // cases build on each other, so their order matters.
    const change_case cases[] = {
        {"value", {220030, 1, 5, 6}, 1, {220030, 6, 1, 2}},
        {"value already there", {220030, 1, 6, 6}, 0, {220030, 6, 1, 2}},
        {"start time", {220030, 2, 1, 10}, 1, {220030, 6, 10, 2}},
        {"end time", {220030, 3, 2, 20}, 1, {220030, 6, 10, 20}},
        {"end time already there", {220030, 3, 0, 20}, 0, {220030, 6, 10, 20}},
        {"other type changes nothing", {220030, 7, 0, 99}, 1, {220030, 6, 10, 20}},
        {"missing entry of another type is created", {220031, 7, 0, 99}, 1, {220031, 0, 0, 0}},
        {"missing entry set to 0 is created, nothing changed", {220032, 1, 0, 0}, 0, {220032, 0, 0, 0}},
    };
    for (const change_case& c : cases) {
        EXPECT_EQ(s->change_group_prop_data(c.change), c.result) << c.name;
        // at() throws for a missing id instead of inserting it, so this check cannot create the
        // entry it is looking for. It matters for 220031 and 220032, which the change itself must
        // create, even when it returns 0.
        const struct_prop_info& e = s->prop_map.at(c.after.id);
        EXPECT_EQ(e.id, c.after.id) << c.name;
        EXPECT_EQ(e.value, c.after.value) << c.name;
        EXPECT_EQ(e.start_time, c.after.start_time) << c.name;
        EXPECT_EQ(e.end_time, c.after.end_time) << c.name;
    }
}

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so only fit void
// functions. A syntax error fails the test, but the value is still returned.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    // newCharReader() hands over ownership of the reader, so the unique_ptr has to delete it.
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
    return v;
}

TEST_F(OwnProps, ChangeListsAreAppliedInOrder) {
    // The first two elements move 220001 from 0 to 5 and then to 7, so another order would end at
    // 5. The last two carry start values that are no numbers and must still be applied.
    const Json::Value list = parse(R"([
        {"propid": 220001, "type": 1, "startvalue": 0, "endvalue": 5},
        {"propid": 220001, "type": 1, "startvalue": 5, "endvalue": 7},
        {"propid": 220001, "type": 3, "startvalue": 0, "endvalue": 9000000000},
        {"propid": "1003", "type": "1", "startvalue": "0", "endvalue": "-2"},
        {"propid": 220003, "type": 1, "startvalue": "n/a", "endvalue": 11},
        {"propid": 220004, "type": 1, "startvalue": {"x": 1}, "endvalue": 12}
    ])");
    EXPECT_EQ(s->change_group_prop_data_by_list(list), 1);
    EXPECT_EQ(s->prop_map[220001].value, 7) << "the later change wins";
    EXPECT_EQ(s->prop_map[220001].end_time, 9000000000LL) << "64-bit values";
    EXPECT_EQ(s->prop_map[1003].value, -2) << "decimal texts are read too";
    EXPECT_EQ(s->prop_map[220003].value, 11) << "an unused start value that does not read costs nothing";
    EXPECT_EQ(s->prop_map[220004].value, 12);

    // The middle change sets 1 where 1 already stands, which as a single change returns 0. The
    // list still returns 1 and goes on to the third element.
    std::vector<struct_prop_change> changes = {{220002, 1, 0, 1}, {220002, 1, 1, 1}, {220002, 1, 1, 3}};
    EXPECT_EQ(s->change_group_prop_data_by_list(changes), 1);
    EXPECT_EQ(s->prop_map[220002].value, 3);
    // An empty vector counts as success, while an empty JSON array is refused with 0.
    EXPECT_EQ(s->change_group_prop_data_by_list(std::vector<struct_prop_change>()), 1);
}

TEST_F(OwnProps, BadChangeListsChangeNothingAndLoseNothing) {
    put(220001, 4);
    EXPECT_EQ(s->change_group_prop_data_by_list(parse("[]")), 0);
    // A lone change object is not taken as a list of one; the changes must be inside an array.
    EXPECT_EQ(s->change_group_prop_data_by_list(parse(R"({"propid": 220001, "type": 1, "endvalue": 9})")), 0);
    EXPECT_EQ(s->change_group_prop_data_by_list(Json::Value()), 0);
    EXPECT_EQ(s->prop_map[220001].value, 4);

    // Started after the three refused lists, so that only lines from the mixed list are counted.
    records_test::log_capture log;
    // Six elements are bad: a number, a text, an array, a negative id, an end value with trailing
    // letters and an end value that is an object. They match the six log lines expected below. The
    // list returns 1 all the same, so that result does not mean that each element was applied.
    const Json::Value list = parse(R"([
        7, "text", [1],
        {"propid": -1, "type": 1, "endvalue": 1},
        {"propid": 220001, "type": 1, "endvalue": "12abc"},
        {"propid": 220001, "type": 1, "endvalue": {"x": 1}},
        {"propid": 220001, "type": 1, "startvalue": 4, "endvalue": 8}
    ])");
    EXPECT_EQ(s->change_group_prop_data_by_list(list), 1);
    EXPECT_EQ(s->prop_map[220001].value, 8) << "the good change after the bad ones is applied";
    EXPECT_EQ(s->prop_map.size(), 1u) << "no entry made from a bad element";
    EXPECT_EQ(log.lines().size(), 6u) << "each skipped element is reported";
}

TEST_F(OwnProps, VipLevelIsTheHighestActiveRight) {
    EXPECT_EQ(s->get_self_vip(), 0);
    // Rights 101007 to 101010 stand for levels 1 to 4.
    put(101007, 1);
    EXPECT_EQ(s->get_self_vip(), 1);
    put(101008, 1, 0, kNow + 10);
    put(101010, 1, 0, kNow - 10);  // ended
    EXPECT_EQ(s->get_self_vip(), 2);
    put(101009, 1, kNow + 5, 0);  // not started
    EXPECT_EQ(s->get_self_vip(), 2);
    // Level 4 counts although 101009 has not started: the levels need not be active without a gap.
    put(101010, 1, 0, 0);
    EXPECT_EQ(s->get_self_vip(), 4);
}

TEST_F(OwnProps, NobleLevelIsTheLastEntryReached) {
    EXPECT_EQ(s->get_curr_noble_by_experience(1000), 0) << "empty table";
    // The last entry is out of order on purpose. The table is walked in its own order and the last
    // entry whose threshold is reached wins, so 100 reaches levels 1, 2 and 9 and gives 9.
    s->noble_table = {{1, 10, "一"}, {2, 100, "二"}, {3, 1000, "三"}, {9, 50, "out of order"}};
    struct noble_case {
        uint32_t experience;
        int level;
    };
    const noble_case cases[] = {{0, 0}, {9, 0}, {10, 1}, {50, 9}, {99, 9}, {100, 9}, {999, 9}, {1000, 9}};
    for (const noble_case& c : cases) {
        EXPECT_EQ(s->get_curr_noble_by_experience(c.experience), c.level) << c.experience;
    }
    // The threshold -1 is compared as unsigned and becomes 0xFFFFFFFF, so 5000 stops at level 2.
    s->noble_table = {{1, 10, ""}, {2, 100, ""}, {3, -1, "unsigned: reached by nobody but the maximum"}};
    EXPECT_EQ(s->get_curr_noble_by_experience(5000), 2);
    EXPECT_EQ(s->get_curr_noble_by_experience(0xFFFFFFFFu), 3);
    put(12, 150);
    EXPECT_EQ(s->get_self_noble(), 2) << "from the VIP experience, user value 12";
}

TEST_F(OwnProps, LevelTitlesByGold) {
    struct level_case {
        int64_t gold;
        int level;
        const char* name;
        int64_t next;
    };
    // A threshold belongs to the higher level: 4999 is level 1 and 5000 is level 2. Negative gold
    // stays at level 1, and the top level reports -1 because there is no next threshold.
    const level_case cases[] = {
        {-1000000, 1, "小小家丁", 5000}, {0, 1, "小小家丁", 5000},       {4999, 1, "小小家丁", 5000},
        {5000, 2, "愣头护院", 10000},    {19999, 3, "二逼镖师", 20000},   {100000, 8, "七品军门", 200000},
        {9999999, 15, "皇帝", 10000000}, {10000000, 16, "天兵", 20000000}, {79999999, 18, "王母娘娘", 80000000},
        {80000000, 19, "玉皇大帝", -1},  {INT64_MAX, 19, "玉皇大帝", -1},
    };
    for (const level_case& c : cases) {
        const struct_level_data d = s->get_level_data(c.gold);
        EXPECT_EQ(d.level, c.level) << c.gold;
        EXPECT_EQ(d.level_name, c.name) << c.gold;
        EXPECT_EQ(d.next_level_gold, c.next) << c.gold;
    }
    put(1, 40000);
    EXPECT_EQ(s->get_self_level_data().level, 5);
    // A record nobody filled has level -1, apart from the real levels, which start at 1.
    EXPECT_EQ(struct_level_data().level, -1);
}

TEST_F(OwnProps, SuggestedTopUpCoversTheShortfallWithTheLeastSurplus) {
    auto product = [](const char* id, int type, int amount) {
        struct_product_data p;
        p.id = id;
        p.type = type;
        p.amount = amount;
        return p;
    };
    // For 100 missing, product 1030 would leave a surplus of only 50, but it is of type 1 and is
    // passed over. 2006 falls 40 short, and 2030 and 2031 tie at 200, so the first one is taken.
    s->products = {product("1030", 1, 150), product("2006", 2, 60), product("2030", 2, 300),
                   product("2031", 2, 300), product("2999", 2, 100199)};
    struct pick_case {
        int missing;
        const char* expected;
    };
    const pick_case cases[] = {
        {100, "2030"},  // first of the equal ones; the gold product is not looked at
        {60, "2006"},   // exact
        {0, "2006"},
        {301, "2999"},  // surplus 99898 still qualifies
        {100200, ""},   // nothing covers it
    };
    for (const pick_case& c : cases) {
        EXPECT_EQ(s->select_payment_id(c.missing), c.expected) << c.missing;
    }
    // The amount is 100009. For 10 missing the surplus is exactly 99999 and is refused; for 11 it
    // is 99998 and is accepted.
    s->products = {product("2001", 2, 99999 + 10)};
    EXPECT_EQ(s->select_payment_id(10), "") << "a surplus of 99999 never qualifies";
    EXPECT_EQ(s->select_payment_id(11), "2001");
}

TEST_F(OwnProps, PropPictures) {
    const std::string base = folder() + "games/5000/";
    EXPECT_EQ(s->get_prop_filename_by_id(1007), base + "prop_1007.png");
    EXPECT_EQ(s->get_status_filename_by_id(101007), base + "status_1007.png");
    // The ids 100000 to 200000 lose 100000, both ends included: 100000 becomes 0 and 200000
    // becomes 100000. 99999 and 250000 are used as they stand.
    EXPECT_EQ(s->get_status_filename_by_id(100000), base + "status_0.png");
    EXPECT_EQ(s->get_status_filename_by_id(200000), base + "status_100000.png");
    EXPECT_EQ(s->get_status_filename_by_id(250000), base + "status_250000.png");
    EXPECT_EQ(s->get_status_filename_by_id(99999), base + "status_99999.png");
}

TEST_F(OwnProps, RedrawMessageIsQueued) {
    class_game_observer* bus = get_share_game_observer();
    // The bus is shared by the process, so the test compares with the count before the call
    // instead of expecting 1. The queue is emptied at the end so that the message does not reach a
    // later test.
    const size_t before = bus->pending_count();
    s->update_user_data();
    EXPECT_EQ(bus->pending_count(), before + 1);
    while (bus->pending_count() > 0) bus->update();
}

}  // namespace
