// The daily flop against the bundled web server's sample user: the first
// sign-in with its award and the move to the task page, the days up to the
// fifth (each a day of the sample clock later), a claim through the choice popup and refreshes with and without
// cards. The task page against the same user: the rounds it won today move
// the newbie tasks that ask for won rounds.
#include <string>
#include <vector>

#include "features/welfare/UIFlopPopupEX.h"
#include "features/welfare/UINewbieItemEx.h"
#include "features/welfare/UINewbieLayout.h"
#include "newbie_fixture.h"
#include "round_tally.h"
#include "ui/kit/UIButtonEx.h"
#include "web_server.h"
#include "web_server_state.h"

namespace newbietest {
namespace {

class FlopBundledTest : public NewbieTest {
protected:
    void SetUp() override {
        NewbieTest::SetUp();
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        web_.log_in(kUser);
    }
    void TearDown() override {
        settle();
        // The URL map goes back to the test's own server's, which the
        // base fixture clears.
        web_.stop();
        NewbieTest::TearDown();
    }
    // Signs in and lets the reel stop and the lever return; closes a reward.
    void sign_in() {
        ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
        ASSERT_TRUE(settle());
        for (int i = 0; i < 40; ++i) engine::testing::advance(0.1);
        close_awards();
    }
    static void close_awards() {
        const std::vector<UIBaseView*> views = UIBaseView::live_views();
        for (UIBaseView* view : views) {
            if (view->getDescription() == "UIAward" && view->isVisible()) view->setVisible(false);
        }
        engine::testing::advance(0.5);
    }
};

TEST_F(FlopBundledTest, FiveSignInsOpenTheNumberAndTheClaimAsksFirst) {
    // The sample user holds refresh cards; on this road it has none, so that
    // the refresh below asks for the purchase instead of rolling.
    server().state().edit_user(kUser, [](devserver::WebUserEdit& user) {
        user.set_prop(UIFlopLayout::kRefreshCardProp, 0);
        return Json::Value();
    });
    UINewbieTaskEx::ShowNewbieTask(-1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageFlop);
    EXPECT_EQ(reel_texts(), std::vector<std::string>(5, "?"));

    // The first sign-in brings an award; its closing moves to the tasks.
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(flop()->get_switch_tab_value());
    shown_views::clear();
    for (int i = 0; i < 40; ++i) engine::testing::advance(0.1);
    EXPECT_TRUE(flop()->get_switch_tab_value());
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
    EXPECT_EQ(reel_texts(), (std::vector<std::string>{"?", "?", "?", "?", "7"}));
    EXPECT_TRUE(UINewbieTaskEx::signed_today());
    close_awards();
    get_share_game_observer()->post("MSG_UI_AWARD_VISIBLE_FALSE", nullptr);
    engine::testing::advance(0.5);
    EXPECT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageTask);

    for (int day = 2; day <= 5; ++day) {
        SCOPED_TRACE(day);
        // One sign-in a day: the next comes with the sample clock's next day.
        server().state().next_day();
        UINewbieTaskEx::ShowNewbieTask(0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(flop()->get_flop_data().current_day, day - 1);
        sign_in();
        EXPECT_EQ(flop()->get_flop_data().current_day, day);
    }
    EXPECT_EQ(reel_texts(), (std::vector<std::string>{"3", "8", "6", "2", "7"}));
    EXPECT_TRUE(flop()->get_claim_button()->isVisible());
    EXPECT_TRUE(flop()->get_claim_button()->isTouchEnabled());

    // No card: the refresh asks for the purchase and keeps the number.
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_refresh_button()));
    EXPECT_EQ(flop()->get_flop_data().refreshFundCount, 0);
    engine::testing::advance(3.2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server().hits("/mobile/floprefresh.php"), 0u);
    EXPECT_EQ(reel_texts(), (std::vector<std::string>{"3", "8", "6", "2", "7"}));

    // The claim with no refresh used asks first.
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_claim_button()));
    engine::testing::advance(0.5);
    UIFlopPopupEX* choice = UIFlopPopupEX::Instance();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->isVisible());
    UIHinting::clear_shown();
    ASSERT_TRUE(engine::testing::tapWidget(choice->get_claim_button()));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    // The claimed gold went to the reward popup, not to the fallback toast.
    EXPECT_TRUE(testkit::toast_texts().empty());
    engine::testing::advance(0.5);
    EXPECT_FALSE(choice->isVisible());
    EXPECT_TRUE(flop()->get_received()->isVisible());
    EXPECT_FALSE(flop()->get_claim_button()->isVisible());
}

TEST_F(FlopBundledTest, ARefreshWithACardRollsToTheNextNumber) {
    server().state().edit_user(kUser, [](devserver::WebUserEdit& user) {
        Json::Value& data = user.edit("flop")["resdata"];
        data["current_day"] = 5;
        data["numbers"] = data["digits"];
        user.set_prop(1049, 1);
        return Json::Value();
    });
    UINewbieTaskEx::ShowNewbieTask(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(flop()->get_refresh_label()->getString(), "1");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_refresh_button()));
    ASSERT_TRUE(settle());
    for (int i = 0; i < 100; ++i) engine::testing::advance(0.1);
    EXPECT_EQ(reel_texts(), (std::vector<std::string>{"5", "2", "9", "1", "4"}));
    EXPECT_EQ(flop()->get_flop_data().refreshCount, 1);
    EXPECT_EQ(flop()->get_flop_data().refreshFundCount, 0);
    // The claim after a refresh claims at once.
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_claim_button()));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(flop()->get_received()->isVisible());
}

// A round won today, as the room server counts it, shows on the task page
// once the list is fetched again (as the lobby does after a game): the
// sample user's "新手赢局" (two won rounds, at 1 of 2) in growth row two and
// the day's winning task in the winning row are both ready to claim.
TEST_F(FlopBundledTest, ARoundWonTodayCompletesTheTasksOfWonRounds) {
    server().state().edit_user(kUser, [](devserver::WebUserEdit& user) {
        user.set_prop(devserver::kPropWinsOfDay, 1);
        user.set_prop_end(devserver::kPropWinsOfDay, devserver::next_local_midnight(user.now()));
        return Json::Value();
    });
    w()->request_task_data();
    ASSERT_TRUE(settle());
    UINewbieTaskEx::ShowNewbieTask(2);
    ASSERT_TRUE(settle());
    const UINewbieLayout* page = popup()->get_newbie_layout();
    ASSERT_NE(page, nullptr);
    struct shown {
        UINewbieLayout::row_kind kind;
        int task;
        const char* progress;
    };
    const shown rows[] = {{UINewbieLayout::kGrowTwo, 4003, "2/2"}, {UINewbieLayout::kWinning, 4004, "1/1"}};
    for (const shown& want : rows) {
        SCOPED_TRACE(want.task);
        const UINewbieItemEx* found = nullptr;
        for (const UINewbieItemEx* row : page->get_rows(want.kind)) {
            if (row->getData().task_id == want.task) found = row;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->isVisible());
        EXPECT_EQ(found->get_progress_label()->getString(), want.progress);
        EXPECT_EQ(found->get_button_picture(), "btn_award.png");
        EXPECT_TRUE(found->get_button()->isTouchEnabled());
    }
}

}  // namespace
}  // namespace newbietest
