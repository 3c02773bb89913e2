// The prize record: reading one prize object of a reply, the ticket-only
// rule and the affordable rule with its unsigned comparison.
#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <string>

#include "core/class_global_data.h"
#include "core/hall_json.h"
#include "web/struct_exchange_data.h"

namespace {

// EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
// parse the test goes on with whatever is in out.
Json::Value parse(const std::string& text) {
    Json::Value out;
    EXPECT_TRUE(parse_json_text(text, out)) << text;
    return out;
}

TEST(ExchangeRecord, ReadsAPrizeObjectAndARepeatedIdKeepsItsLastCount) {
    // Prop 2 appears with 5 and then 9, and the result is 9, not the sum 14. The string among the
    // cost entries is skipped without spoiling its neighbours.
    const struct_exchange_data x = struct_exchange_data::read(parse(
        R"({"id":7,"show_type":3,"logo":1201,"left_num":21,"name":"保温杯","desc":"一只杯子",)"
        R"("cost_config":[{"id":1002,"cnt":30},{"id":2,"cnt":5},{"id":2,"cnt":9},"x"],)"
        R"("prop_config":[{"id":1201,"cnt":1}]})"));
    EXPECT_EQ(x.id, 7);
    EXPECT_EQ(x.show_type, 3);
    EXPECT_EQ(x.logo, 1201);
    EXPECT_EQ(x.left_num, 21);
    EXPECT_EQ(x.name, "保温杯");
    EXPECT_EQ(x.desc, "一只杯子");
    EXPECT_EQ(x.cost_config, (std::map<int, int>{{2, 9}, {1002, 30}}));
    EXPECT_EQ(x.cost_config.begin()->first, 2);  // ascending prop id
    EXPECT_EQ(x.prop_config, (std::map<int, int>{{1201, 1}}));
}

TEST(ExchangeRecord, MembersOfAnotherTypeReadAsAbsent) {
    // The string "7" is not converted to the number 7, and a cost given as an object instead of an
    // array gives no entries. A root that is an array or a bare number gives an empty record.
    for (const char* text : {R"({"id":"7","show_type":[],"name":5,"cost_config":{"id":2,"cnt":1}})", "[1,2]", "3"}) {
        SCOPED_TRACE(text);
        const struct_exchange_data x = struct_exchange_data::read(parse(text));
        EXPECT_EQ(x.id, 0);
        EXPECT_EQ(x.show_type, 0);
        EXPECT_EQ(x.name, "");
        EXPECT_TRUE(x.cost_config.empty());
    }
}

TEST(ExchangeRecord, TicketOnlyIsExactlyOneEntryOfTheTicket) {
    // The rule looks at the key and the number of entries, never at the count: a ticket cost of 0
    // still qualifies, and an empty cost does not.
    const struct {
        std::map<int, int> cost;
        bool ticket_only;
    } cases[] = {
        {{{1002, 10}}, true},
        {{{1002, 0}}, true},
        {{{1002, 10}, {2, 5}}, false},
        {{{1061, 10}}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        struct_exchange_data x;
        x.cost_config = c.cost;
        EXPECT_EQ(x.is_ticket_only(), c.ticket_only) << c.cost.size();
    }
}

TEST(ExchangeRecord, AffordableComparesUnsignedAndAnEmptyCostIsAffordable) {
    // As unsigned 32-bit values, -1 is 4294967295. Held, it covers a cost of 5; as a cost, it
    // exceeds the 2000000000 held.
    const struct {
        const char* what;
        std::map<int, int> cost;
        std::map<int, int32_t> held;
        bool affordable;
        int short_prop;
    } cases[] = {
        {"empty cost, no props", {}, {}, true, 0},
        {"exactly enough", {{2, 5}, {1002, 30}}, {{2, 5}, {1002, 30}}, true, 0},
        {"the first short entry in ascending id", {{2, 5}, {1002, 30}}, {{2, 4}, {1002, 1}}, false, 2},
        {"tickets short", {{2, 5}, {1002, 30}}, {{2, 5}, {1002, 29}}, false, 1002},
        {"a negative count held reads as huge", {{2, 5}}, {{2, -1}}, true, 0},
        {"a negative cost reads as huge", {{2, -1}}, {{2, 2000000000}}, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct_exchange_data x;
        x.cost_config = c.cost;
        // A prop missing from the map counts as 0 held, so a positive cost for it is short.
        auto held = [&c](int prop) {
            auto it = c.held.find(prop);
            return it == c.held.end() ? 0 : it->second;
        };
        EXPECT_EQ(x.is_affordable(held), c.affordable);
        int prop = 0;
        // Both functions must agree: a short prop is reported exactly when the cost is not
        // affordable. Where nothing is short, prop keeps the 0 it started with. With 4 of 5 and 1
        // of 30 held, both are short and 2 is named.
        EXPECT_EQ(x.first_short_prop(prop, held), !c.affordable);
        EXPECT_EQ(prop, c.short_prop);
    }
}

TEST(ExchangeRecord, TheOwnPropsFormReadsThePropMap) {
    // The prop map is shared by the whole process, so it is cleared before the test and again at
    // the end to keep entries from leaking between tests.
    class_global_data* g = get_share_global_data();
    g->prop_map.clear();
    struct_exchange_data x;
    EXPECT_TRUE(x.is_affordable());
    x.cost_config = {{2, 5}};
    EXPECT_FALSE(x.is_affordable());
    // Before this entry exists, prop 2 counts as none held and the cost of 5 is refused; holding
    // exactly 5 is enough.
    g->prop_map[2] = {2, 5, 0, 0};
    EXPECT_TRUE(x.is_affordable());
    g->prop_map.clear();
}

}  // namespace
