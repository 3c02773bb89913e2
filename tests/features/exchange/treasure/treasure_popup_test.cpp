// The period popup: every showing enters the stake page twice (two period
// requests), also on another period while open; the page context; closing
// resets the stake page from either tab.
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureProp.h"
#include "treasure_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace exchange_treasure_test {
namespace {

// Shows the popup for given records and follows what each showing and closing does to its stake
// page. The first test counts the period requests in the server's log and reads the page context,
// before and after a switch to another period; the second closes the popup from each tab and
// expects the stake page to be back at rest. Tabs are changed by tapping their buttons, so the
// popup's own switching code runs.
class TreasurePopup : public TreasureTest {
protected:
    static struct_exchange_loot record(int id) {
        struct_exchange_loot r;
        r.id = id;
        r.exchange_id = id + 1000;
        return r;
    }
    // A tab button carries its tab's id as its tag; an id without a button gives nullptr.
    UIButtonEx* tab_button(UITreasure* popup, int id) {
        for (UIButtonEx* b : popup->get_buttons()) {
            if (b->getTag() == id) return b;
        }
        return nullptr;
    }
};

TEST_F(TreasurePopup, EveryShowingAsksForThePeriodTwice) {
    own(1002, 100);
    period_spec p;
    http_.serve("/loot", reply_of({p}));
    UITreasure::ShowTreasure(record(57));
    ASSERT_TRUE(testkit::settle());
    advance(0.3);
    UITreasure* popup = UITreasure::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetCurrItem(), UITreasure::kStakeTab);
    ASSERT_EQ(http_.hits("/loot"), 2u);
    // The stake page fills in only the period's id, so the ticket placeholder reaches the server
    // as written in the template.
    for (const testkit::ReceivedRequest& r : http_.requests("/loot")) EXPECT_EQ(r.query, "id=57&ticket={TICKETID}");
    EXPECT_EQ(popup->get_stake_page()->get_count(), 1);

    int id = 0;
    std::string text;
    // Both arguments are outputs: id receives the number of the tab, text the period's id as a
    // string.
    EXPECT_TRUE(popup->page_context(id, text));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(text, "57");
    EXPECT_EQ(popup->get_period().exchange_id, 1057);

    // Tab 2, then another period while open: back on tab 1, asked twice.
    ASSERT_TRUE(tap(tab_button(popup, UITreasure::kRecordTab)));
    EXPECT_EQ(popup->GetCurrItem(), UITreasure::kRecordTab);
    EXPECT_FALSE(popup->get_stake_page()->is_active());
    p.id = 58;
    http_.serve("/loot", reply_of({p}));
    UITreasure::ShowTreasure(record(58));
    ASSERT_TRUE(testkit::settle());
    advance(0.3);
    EXPECT_EQ(popup->GetCurrItem(), UITreasure::kStakeTab);
    const std::vector<testkit::ReceivedRequest> asked = http_.requests("/loot");
    // The server's log runs on from the first showing: 2 requests for 57 and 2 for 58, the latter
    // at places 2 and 3.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2].query, "id=58&ticket={TICKETID}");
    EXPECT_EQ(asked[3].query, "id=58&ticket={TICKETID}");
    EXPECT_EQ(popup->get_stake_page()->get_period().id, 58);
    EXPECT_TRUE(popup->page_context(id, text));
    EXPECT_EQ(text, "58");
    save_shot("treasure_stake_tab");
}

TEST_F(TreasurePopup, ClosingResetsTheStakePageFromEitherTab) {
    own(1002, 100);
    http_.serve("/loot", reply_of({period_spec()}));
    for (int tab : {UITreasure::kStakeTab, UITreasure::kRecordTab}) {
        SCOPED_TRACE(tab);
        UITreasure::ShowTreasure(record(57));
        ASSERT_TRUE(testkit::settle());
        advance(0.3);
        UITreasure* popup = UITreasure::Instance();
        ASSERT_NE(popup, nullptr);
        UITreasureProp* page = popup->get_stake_page();
        page->set_curr_bet(4);
        // Makes sure the countdown is running first; otherwise the check that closing stops it
        // would prove nothing.
        ASSERT_TRUE(page->is_ticking());
        if (tab == UITreasure::kRecordTab) {
            ASSERT_TRUE(tap(tab_button(popup, tab)));
        }
        // Set again after the tab change, so that a count of 1 at the end can only come from
        // closing the popup and not from leaving the tab.
        page->set_curr_bet(4);  // the count as the tab was left aside
        popup->setVisible(false);
        advance(0.5);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(page->get_count(), 1);
        EXPECT_FALSE(page->is_active());
        EXPECT_FALSE(page->is_ticking());
    }
}

}  // namespace
}  // namespace exchange_treasure_test
