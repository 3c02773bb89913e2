// The newbie popup: which page opens by mode and by the sign rule, a queued
// popup entering, the tabs and the close button while the flop rolls.
#include <string>
#include <vector>

#include "features/welfare/UINewbieLayout.h"
#include "newbie_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace newbietest {
namespace {

class NewbiePopupTest : public NewbieTest {};

// Both pages count down the newbie period; a period that has ended, or an
// account that never had one, shows no time left rather than a negative
// count.
TEST_F(NewbiePopupTest, BothCountdownsShowTheTimeLeftOfThePeriod) {
    constexpr uint32_t kPeriod = 101022;
    struct row {
        const char* name;
        bool has_period;
        // May be negative for a period that is already over; it is not read when has_period is
        // false.
        int64_t left;  // seconds from now to the period's end
        const char* flop;
        const char* tasks;
    };
    // The running row leaves 183845 s, which is 2 days, 3 hours, 4 minutes and 5 seconds. Neither
    // page shows the seconds, so the spare 5 also keep the minute from changing if the clock moves
    // a little before the label is read. The two pages word the same time differently, hence two
    // expected texts.
    const row rows[] = {
        {"running", true, 2 * 86400 + 3 * 3600 + 4 * 60 + 5, "倒计时:2天3时4分", "2天3小时4分"},
        {"ended", true, -3600, "倒计时:0天0时0分", "0天0小时0分"},
        {"never had one", false, 0, "倒计时:0天0时0分", "0天0小时0分"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const int64_t now = g()->get_server_time();
        // The map outlives a row of the table, so without the erase the last row would still find
        // the ended period of the row before it.
        g()->prop_map.erase(kPeriod);
        if (r.has_period) g()->prop_map[kPeriod] = {kPeriod, 1, now - 86400, now + r.left};
        UINewbieTaskEx::ShowNewbieTask(0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(flop()->get_countdown_label()->getString(), r.flop);
        // A second call while the popup is open switches it from the flop to the task page, so
        // both countdowns are read within one showing.
        UINewbieTaskEx::ShowNewbieTask(2);
        engine::testing::advance(0.5);
        EXPECT_EQ(popup()->get_newbie_layout()->get_countdown_label()->getString(), r.tasks);
        // Hidden and given half a second to go, so that the next row opens the popup anew instead
        // of switching a visible one.
        popup()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

TEST_F(NewbiePopupTest, TheModeAndTheSignRuleChooseThePage) {
    struct row {
        const char* name;
        std::string stored;  // "" leaves the setting unwritten
        int mode;
        int page;
    };
    const std::string today = class_tools::get_current_date();
    // Mode -1 leaves the choice to the sign rule: the stored day equal to today gives the task
    // page, any other value the flop. The explicit modes override the rule, which is why mode 0
    // opens the flop even for a user who signed today, and modes 2 and 5 open the tasks for one
    // who did not.
    const row rows[] = {
        {"signed today, rule", today, -1, UINewbieTaskEx::kPageTask},
        {"signed another day, rule", "20200101", -1, UINewbieTaskEx::kPageFlop},
        {"never signed, rule", "", -1, UINewbieTaskEx::kPageFlop},
        {"signed today, flop mode", today, 0, UINewbieTaskEx::kPageFlop},
        {"mode 2", "", 2, UINewbieTaskEx::kPageTask},
        {"mode 5", "", 5, UINewbieTaskEx::kPageTask},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The setting also outlives a row. A row without a day stores "0", which equals no date,
        // and so wipes out the day written by the row before.
        if (!r.stored.empty()) sign_on(r.stored);
        else sign_on("0");
        // Emptied just before the call, so the exact comparison below also fails if the popup is
        // shown twice.
        shown_views::clear();
        UINewbieTaskEx::ShowNewbieTask(r.mode);
        engine::testing::advance(0.5);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UINewbieTaskEx shown"});
        EXPECT_EQ(popup()->get_curr_page(), r.page);
        EXPECT_EQ(flop()->isVisible(), r.page == UINewbieTaskEx::kPageFlop);
        EXPECT_EQ(popup()->get_newbie_layout()->isVisible(), r.page == UINewbieTaskEx::kPageTask);
        // Seeded with 7 so that a call which returns true without writing the page would leave
        // that value behind. The text is passed because the call takes one; its content is not
        // checked.
        int context = 7;
        std::string text = "x";
        EXPECT_TRUE(popup()->page_context(context, text));
        EXPECT_EQ(context, r.page);
        popup()->setVisible(false);
        engine::testing::advance(0.5);
        settle();
    }
}

TEST_F(NewbiePopupTest, AQueuedPopupOpensThePageOfTheSignRuleWhenItEnters) {
    sign_on(class_tools::get_current_date());
    // Fetching the instance neither shows the popup nor picks a page. On the queued path no mode
    // is handed over, so the page can be chosen only on entering, here the task page because today
    // is stored as signed.
    UINewbieTaskEx* queued = UINewbieTaskEx::Instance();
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->isVisible());
    EXPECT_EQ(queued->get_curr_page(), UINewbieTaskEx::kPageNone);
    UIBaseView::insertWaitVisible(queued);
    engine::testing::advance(0.5);
    EXPECT_TRUE(queued->isVisible());
    EXPECT_EQ(queued->get_curr_page(), UINewbieTaskEx::kPageTask);
}

TEST_F(NewbiePopupTest, HidingKeepsThePagesVisibilityFlags) {
    UINewbieTaskEx::ShowNewbieTask(0);
    engine::testing::advance(0.5);
    popup()->setVisible(false);
    engine::testing::advance(0.5);
    // A page's isVisible() is its own flag and says nothing about its parent: after hiding, the
    // popup reports false while the flop still reports true. To learn whether a page is on screen,
    // ask the popup as well.
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(flop()->isVisible());
    EXPECT_FALSE(popup()->get_newbie_layout()->isVisible());
}

TEST_F(NewbiePopupTest, TabsAndCloseOnlyToastWhileTheFlopWaitsForItsReel) {
    server_.serve("/flop/state", state_reply("[1,2,3,4,5]", 1, 0));
    server_.serve("/flop/sign", R"({"rescode":1,"resdata":{"current_day":2,"number":8,"reward":{"gold":5}}})");
    UINewbieTaskEx::ShowNewbieTask(0);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    ASSERT_TRUE(settle());
    // The rest of the test depends on this: the sign reply has set a reel rolling, and until it
    // stops the flop refuses to let the page go.
    ASSERT_FALSE(flop()->get_switch_tab_value());
    UIHinting::clear_shown();
    // The taps themselves succeed, since the buttons stay touchable; it is the handlers that
    // refuse. The tab, the close button and the back key each add one toast, which makes the three
    // equal texts expected below.
    EXPECT_TRUE(engine::testing::tapWidget(popup()->get_newbie_tab()));
    EXPECT_TRUE(engine::testing::tapWidget(popup()->get_close()));
    EXPECT_TRUE(popup()->on_key_back_clicked());
    engine::testing::advance(0.1);
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>(3, "请等数字滚动完成!"));
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageFlop);
}

TEST_F(NewbiePopupTest, EachTabIsReportedOncePerShowing) {
    UINewbieTaskEx::ShowNewbieTask(0);
    engine::testing::advance(0.5);
    UIButtonEx* flop_tab = popup()->get_flop_tab();
    UIButtonEx* task_tab = popup()->get_newbie_tab();
    // Kept as a copy, because the next showing gives the popup a new guid. A tab's data holds the
    // guid of the showing in which it was last reported, and a tab whose data equals the current
    // guid is not reported again.
    const std::string first = popup()->get_guid();
    EXPECT_EQ(flop_tab->getData(), first);
    EXPECT_EQ(flop_tab->get_btn_name(), "PageNebieFlop");
    EXPECT_EQ(task_tab->get_btn_name(), "PageNebieTask");
    ASSERT_TRUE(engine::testing::tapWidget(task_tab));
    EXPECT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageTask);
    EXPECT_EQ(task_tab->getData(), first);
    ASSERT_TRUE(engine::testing::tapWidget(flop_tab));
    EXPECT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageFlop);
    ASSERT_TRUE(engine::testing::tapWidget(popup()->get_close()));
    engine::testing::advance(0.5);
    EXPECT_FALSE(popup()->isVisible());
    UINewbieTaskEx::ShowNewbieTask(0);
    engine::testing::advance(0.5);
    EXPECT_NE(popup()->get_guid(), first);
    EXPECT_EQ(flop_tab->getData(), popup()->get_guid());
    // The task tab was not chosen in the second showing, so it still carries the first guid, while
    // the flop tab was stamped when the popup opened on its page.
    EXPECT_EQ(task_tab->getData(), first);
}

}  // namespace
}  // namespace newbietest
