// The exchange centre: which tabs its module words build and in which order,
// the button row by the catalogue's show types, the buttons and panels of
// each tab, the opening event, the customer-service link, and a redemption
// turning a centre that was never shown.
#include <gtest/gtest.h>

#include "centre_fixture.h"
#include "core/class_tools.h"
#include "engine/ui/ui_testing.h"
#include "features/exchange/UIExchangeRecord.h"

namespace exchange_centre_test {
namespace {

// Reads the tabs from the button tags in get_buttons() order, so the result is the on-screen order
// only because each button must also lie strictly below the one before. The huge starting value
// lets the first button pass at any height. A misplaced button fails the test but doesn't cut the
// list short.
std::vector<int> tab_order(UIExchange* centre) {
    std::vector<int> tabs;
    float last_y = 1e9f;
    for (UIButtonEx* button : centre->get_buttons()) {
        EXPECT_LT(button->getPosition().y, last_y);  // top to bottom
        last_y = button->getPosition().y;
        tabs.push_back(button->getTag());
    }
    return tabs;
}

TEST_F(CentreTest, ModuleWordsChooseTheTabs) {
    struct row {
        uint32_t module2;
        std::vector<int> tabs;
    };
    // Bit 16 of the third word adds tab 3 and bit 0x10000 adds tab 4, each ahead of tabs 1 and 2,
    // which need no bit. With both bits set, 4 comes before 3.
    const row rows[] = {{0, {1, 2}}, {16, {3, 1, 2}}, {0x10000, {4, 1, 2}}, {0x10000 | 16, {4, 3, 1, 2}}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.module2);
        // Instance() returns the existing centre on later calls, so each row rebuilds the scene
        // and sets the words before the first Instance() of that scene.
        build_scene();
        g()->set_server_words(0, 0, r.module2, 0);
        UIExchange* centre = UIExchange::Instance();
        ASSERT_NE(centre, nullptr);
        EXPECT_FALSE(centre->isVisible());
        EXPECT_EQ(tab_order(centre), r.tabs);
        EXPECT_EQ(centre->get_prop_button()->get_btn_name(), "PageExchangeProp");
    }
}

TEST_F(CentreTest, TheAddressButtonByTheCatalogueAndTheRowPlaces) {
    struct row {
        std::vector<int> show_types;
        bool address;
        float row_x;
    };
    // One prize of show type 3 or 4 is enough to bring the address button; types 1 and 2 are not.
    // The button takes x 365 and the other buttons move 135 to the left, to 230.
    const row rows[] = {{{}, false, 365}, {{1, 2, 1}, false, 365}, {{1, 2, 4}, true, 230}, {{3}, true, 230}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.show_types.size());
        build_scene();
        g()->set_server_words(0, 0x8000, 16, 0);
        web()->exchange_list.clear();
        for (int type : r.show_types) web()->exchange_list.push_back(prize(1, type));
        UIExchange* centre = UIExchange::Instance();
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->get_address_button()->isVisible(), r.address);
        // The place is checked even while the button is hidden. The record and customer buttons
        // share one place, which works because no tab shows both.
        EXPECT_EQ(centre->get_address_button()->getPosition(), engine::Vec2(365, -257));
        EXPECT_EQ(centre->get_record_button()->getPosition(), engine::Vec2(r.row_x, -257));
        EXPECT_EQ(centre->get_customer_button()->getPosition(), engine::Vec2(r.row_x, -257));
        centre->SwitchItem(3, 0);
        // The rule button keeps 90 to the left of the record button: 275 without the address
        // button, 140 with it.
        EXPECT_EQ(centre->get_rule_button()->getPosition(), engine::Vec2(r.row_x - 90, -257));
        EXPECT_EQ(centre->get_address_button()->isVisible(), r.address);  // on every tab
    }
}

TEST_F(CentreTest, ButtonsAndPanelsOfEachTab) {
    struct row {
        int tab;
        uint32_t module;
        bool customer, record, rule, ticket, special;
    };
    // Tabs 1 and 2 show the customer button only with bit 0x8000 of the second word, while tabs 3
    // and 4 show the record and rule buttons instead. The two panels stand at the same point, so
    // just one may be visible: the special one on tab 4, the ticket one elsewhere.
    const row rows[] = {
        {1, 0x8000, true, false, false, true, false}, {2, 0x8000, true, false, false, true, false},
        {3, 0x8000, false, true, true, true, false},  {4, 0x8000, false, true, true, false, true},
        {9, 0x8000, true, false, false, true, false},  // no page: the ticket panel all the same
        {1, 0, false, false, false, true, false},      {2, 0, false, false, false, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tab);
        build_scene();
        g()->set_server_words(0, r.module, 0x10000 | 16, 0);
        UIExchange* centre = UIExchange::Instance();
        ASSERT_NE(centre, nullptr);
        // Every row starts on tab 3 with the rule picture open, so finding it hidden later proves
        // that SwitchItem closed it, even when the switch is to tab 3 again.
        centre->SwitchItem(3, 0);
        centre->on_btn_rule(centre->get_rule_button(), engine::ui::Widget::TouchEventType::ENDED);
        EXPECT_TRUE(centre->get_rule_picture()->isVisible());
        centre->SwitchItem(r.tab, 0);
        // Tab 9 has no page, so the current tab stays 3, yet the buttons and panels still follow
        // the requested number.
        EXPECT_EQ(centre->GetCurrItem(), r.tab == 9 ? 3 : r.tab);
        EXPECT_EQ(centre->get_customer_button()->isVisible(), r.customer);
        EXPECT_EQ(centre->get_record_button()->isVisible(), r.record);
        EXPECT_EQ(centre->get_rule_button()->isVisible(), r.rule);
        EXPECT_FALSE(centre->get_rule_picture()->isVisible());
        EXPECT_EQ(centre->get_ticket_panel()->isVisible(), r.ticket);
        EXPECT_EQ(centre->get_special_panel()->isVisible(), r.special);
        EXPECT_EQ(centre->get_ticket_panel()->getPosition(), engine::Vec2(-180, -255));
        EXPECT_EQ(centre->get_special_panel()->getPosition(), engine::Vec2(-180, -255));
    }
}

TEST_F(CentreTest, CountsAndTheCatalogueDot) {
    own(1002, 12345);
    own(1061, 7);
    own(2, 5);
    // Prize 1 costs 10 of item 2 and only 5 are owned. Prize 2 costs a single 1002 and 12345 are
    // owned, so it is affordable and still must not light the dot.
    web()->exchange_list = {prize(1, 1, {{2, 10}}), prize(2, 1, {{1002, 1}})};
    UIExchange* centre = UIExchange::Instance();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->get_ticket_count()->getString(), class_tools::format_gold_string(12345));
    EXPECT_EQ(centre->get_special_count()->getString(), "7");
    EXPECT_FALSE(centre->get_prop_button()->get_tips());  // tickets alone never light it
    // Owning exactly the cost, 10 of 10, is enough. The dot is read only after the message has
    // been posted and a little time has passed.
    own(2, 10);
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
    advance(0.05);
    EXPECT_TRUE(centre->get_prop_button()->get_tips());
}

TEST_F(CentreTest, OneEventPerShowingNamingTheTabCurrentAtTheOpening) {
    start_action_server();
    g()->set_server_words(0, 0, 16, 0);
    // SwitchItem follows the opening with no frame in between, so the event names the tab chosen
    // here, not the one the centre opened on.
    UIExchange::ShowExchange()->SwitchItem(1, 0);
    advance(0.5);
    // The guid changes with each showing, so it has to be read before the centre is hidden and
    // shown again.
    const std::string first = UIExchange::Instance()->get_guid();
    UIExchange::Instance()->SwitchItem(2, 0);
    advance(0.1);
    UIExchange::Instance()->setVisible(false);
    advance(0.5);
    UIExchange::ShowExchange()->SwitchItem(3, 0);
    advance(0.5);
    const std::string second = UIExchange::Instance()->get_guid();
    EXPECT_NE(first, second);
    // The whole list is compared, so the switch to tab 2 during the first showing must have sent
    // nothing.
    EXPECT_EQ(exchange_events(),
              (std::vector<std::string>{first + R"( [{"k":"qnfs_subpage","v":"PageExchangeProp"}])",
                                        second + R"( [{"k":"qnfs_subpage","v":"PageExchangeLoot"}])"}));
}

TEST_F(CentreTest, ARedemptionTurnsANeverShownCentreWithoutShowingIt) {
    UIExchange* centre = UIExchange::Instance();
    ASSERT_NE(centre, nullptr);
    // Instance() builds the centre hidden, and switching tabs must change the current tab without
    // making it visible.
    centre->SwitchItem(2, 0);
    advance(0.1);
    EXPECT_FALSE(centre->isVisible());
    EXPECT_EQ(centre->GetCurrItem(), 2);
    EXPECT_EQ(centre, UIExchange::Instance());
}

// Both openers return null without a main layer, so a caller has to check the result before using
// it.
TEST_F(CentreTest, WithoutAMainLayerTheOpenersGiveNothing) {
    g()->set_main_layer(nullptr);
    EXPECT_EQ(UIExchange::Instance(), nullptr);
    EXPECT_EQ(UIExchange::ShowExchange(), nullptr);
}

}  // namespace
}  // namespace exchange_centre_test
