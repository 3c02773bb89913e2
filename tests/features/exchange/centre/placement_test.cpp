// Widgets inside a picture, a button or a row stand at their offsets from
// that parent's centre on screen: the centre's ticket count, a catalogue
// cell's name and cost, an order row's time, the activity page's claim
// button, and the period number of a loot-record and a draw-record row.
// Neighbours stay apart on screen: the rule and loot-record buttons, the
// order number and the status of an order row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "centre_fixture.h"
#include "features/exchange/UIExchangeActive.h"
#include "features/exchange/UIExchangeProp.h"
#include "features/exchange/UIExchangeRecord.h"
#include "features/exchange/UILootRecord.h"
#include "features/exchange/UITreasureRecord.h"
#include "kit/screen_box.h"

namespace exchange_centre_test {
namespace {

using testkit::box_on_screen;

// The child's centre on screen less its parent's.
engine::Vec2 offset_on_screen(const engine::ui::Widget* parent, const engine::ui::Widget* child) {
    return child->getWorldPosition() - parent->getWorldPosition();
}

TEST_F(CentreTest, ChildWidgetsStandAtTheirOffsetsFromTheirParentsCentre) {
    web()->exchange_list = {prize(1, 1, {{2, 5}})};
    UIExchange* centre = UIExchange::Instance();
    ASSERT_NE(centre, nullptr);
    UIExchangeProp* catalogue = UIExchangeProp::create();
    UIExchangeRecordItem* order = UIExchangeRecordItem::create();
    UIExchangeActive* activity = UIExchangeActive::create();
    UILootRecordItem* loot = UILootRecordItem::create();
    UITreasureRecordItem* draw = UITreasureRecordItem::create();
    ASSERT_TRUE(catalogue && order && activity && loot && draw);
    for (engine::Node* node : std::vector<engine::Node*>{catalogue, order, activity, loot, draw}) root_->addChild(node);
    catalogue->reload_data();
    ASSERT_FALSE(catalogue->get_panels().empty());
    ASSERT_FALSE(catalogue->get_panels()[0]->get_items().empty());
    const UIExchangePropItem* cell = catalogue->get_panels()[0]->get_items()[0];
    order->ignoreContentAdaptWithSize(false);
    order->setSize(engine::Size(696, 50));
    order->setData(struct_exchange_record(), 0);

    struct placement {
        const char* what;
        const engine::ui::Widget* parent;
        const engine::ui::Widget* child;
        engine::Vec2 offset;
    };
    const placement rows[] = {
        {"ticket count", centre->get_ticket_panel(), centre->get_ticket_count(), engine::Vec2(4, 0)},
        {"cell name", cell, cell->get_name(), engine::Vec2(0, 105)},
        {"cell strip", cell, cell->get_strip(), engine::Vec2(0, -94)},
        {"cost icon", cell->get_strip(), cell->get_cost_icon(), engine::Vec2(-78, 2)},
        {"order time", order, order->get_time(), engine::Vec2(-235, 0)},
        {"task claim", activity->get_task_row(0).back, activity->get_task_row(0).claim, engine::Vec2(172, 0)},
        {"invite button", activity->get_invite_row().back, activity->get_invite_button(), engine::Vec2(265, 0)},
        {"loot period", loot, loot->get_period(), engine::Vec2(-240, 15)},
        {"draw period", draw, draw->get_period(), engine::Vec2(-210, 15)},
    };
    for (const placement& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.parent, nullptr);
        ASSERT_NE(r.child, nullptr);
        const engine::Vec2 offset = offset_on_screen(r.parent, r.child);
        EXPECT_FLOAT_EQ(offset.x, r.offset.x);
        EXPECT_FLOAT_EQ(offset.y, r.offset.y);
    }
}

// On the treasure tabs the rule button stands left of the loot-record
// button, beside it and not over it, wherever the address button puts the
// row of buttons.
TEST_F(CentreTest, TheRuleButtonStandsBesideTheLootRecordButton) {
    struct row {
        int show_type;  // 3: goods, which bring the address button
        int tab;
    };
    const row rows[] = {{1, 3}, {1, 4}, {3, 3}, {3, 4}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.show_type) + " on tab " + std::to_string(r.tab));
        build_scene();
        g()->set_server_words(0, 0x8000, 0x10000 | 16, 0);
        web()->exchange_list = {prize(1, r.show_type)};
        UIExchange* centre = UIExchange::Instance();
        ASSERT_NE(centre, nullptr);
        centre->SwitchItem(r.tab, 0);
        ASSERT_TRUE(centre->get_rule_button()->isVisible());
        ASSERT_TRUE(centre->get_record_button()->isVisible());
        const engine::Rect rule = box_on_screen(centre->get_rule_button());
        const engine::Rect record = box_on_screen(centre->get_record_button());
        EXPECT_GT(rule.size.width, 0);
        EXPECT_GT(record.size.width, 0);
        EXPECT_LE(rule.getMaxX(), record.getMinX()) << "the rule button reaches over the loot-record button";
    }
}

// An order number as long as the server's (15 characters) ends before the
// status column begins, whatever the status shows.
TEST_F(CentreTest, ALongOrderNumberEndsBeforeTheStatusColumn) {
    UIExchangeRecordItem* order = UIExchangeRecordItem::create();
    ASSERT_NE(order, nullptr);
    root_->addChild(order);
    order->ignoreContentAdaptWithSize(false);
    order->setSize(engine::Size(696, 50));
    struct row {
        const char* number;
        int status;
    };
    const row rows[] = {{"EX2026122700016", 16}, {"EX2026122000002", 2}, {"EX2026121500004", 4}, {"NO7", 16}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.number);
        struct_exchange_record record;
        record.order_no = r.number;
        record.status = r.status;
        order->setData(record, 0);
        const engine::Rect number = box_on_screen(order->get_order());
        const engine::Rect status = box_on_screen(order->get_status());
        EXPECT_GT(number.size.width, 0);
        EXPECT_LT(number.getMaxX(), status.getMinX()) << "the order number runs under the status";
        EXPECT_GE(number.getMinX(), box_on_screen(order->get_name()).getMaxX());
    }
}

}  // namespace
}  // namespace exchange_centre_test
