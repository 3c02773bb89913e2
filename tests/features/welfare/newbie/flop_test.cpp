// The daily flop page against a scripted web server: redraws, sign-ins with
// and without an award, the fifth sign-in, refreshes, claims and replies
// that fail the check.
#include <string>
#include <vector>

#include "features/welfare/UIFlopPopupEX.h"
#include "newbie_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace newbietest {
namespace {

// Drives the daily flop page through taps while a scripted server answers each path with a fixed
// body. A test serves a reply, taps, calls settle for the traffic to finish and then advances
// engine time for reels and lever. Replies must be served before the tap or the opening that
// fetches them. The checks compare the page's stored data, its reels and buttons, and the number
// of requests the server saw.
class FlopTest : public NewbieTest {
protected:
    // Opens the newbie popup on the flop page with this state.
    void open_with(const std::string& state) {
        // Served first, because showing the popup is what fetches the state.
        server_.serve("/flop/state", state);
        UINewbieTaskEx::ShowNewbieTask(0);
        // An ASSERT in a helper only leaves the helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(settle());
        engine::testing::advance(0.5);
    }
    // Runs the reels out.
    static void roll_out() {
        // 20 seconds in steps of 0.1, so the reels move frame by frame and their stop is handled
        // as it would be in play.
        for (int i = 0; i < 200; ++i) engine::testing::advance(0.1);
    }
    static std::string picture(engine::ui::ImageView* image) { return image->getTextureFile(); }
};

// Digits open from the right, one per day: on day 3, [1,2,3,4,5] shows "? ? 3 4 5". Day 5 also
// swaps the sign-in button for claim, refresh and the time.
TEST_F(FlopTest, TheStateShowsTheOpenDigitsFromTheRight) {
    struct row {
        int day;
        std::vector<std::string> texts;
    };
    const row rows[] = {
        {0, {"?", "?", "?", "?", "?"}},
        {3, {"?", "?", "3", "4", "5"}},
        {5, {"1", "2", "3", "4", "5"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.day);
        open_with(state_reply("[1,2,3,4,5]", r.day, 0, 0, 4, 0, 2));
        EXPECT_EQ(reel_texts(), r.texts);
        EXPECT_EQ(flop()->get_sign_button()->isVisible(), r.day < 5);
        EXPECT_EQ(flop()->get_claim_button()->isVisible(), r.day >= 5);
        EXPECT_EQ(flop()->get_refresh_button()->isVisible(), r.day >= 5);
        EXPECT_EQ(flop()->get_flop_time()->isVisible(), r.day >= 5);
        if (r.day >= 5) {
            // The label shows the last argument of state_reply, the number of refresh cards.
            EXPECT_EQ(flop()->get_refresh_label()->getString(), "2");
        }
        // Hides the popup so that the next row's opening fetches its own state.
        popup()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

// The reel for a sign-in is 5 minus the new day: going from day 2 to 3 rolls index 2, the third
// from the left.
TEST_F(FlopTest, ASignInOnDayTwoRollsTheThirdReelAndWritesTheDate) {
    open_with(state_reply("[1,2,3,4,5]", 2, 0));
    server_.serve("/flop/sign", R"({"rescode":1,"resdata":{"current_day":3,"number":8}})");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    // Checked before settle: the button locks on the tap itself, so a second tap cannot send
    // another sign-in while the first is under way.
    EXPECT_FALSE(flop()->get_sign_button()->isTouchEnabled());
    EXPECT_NE(picture(flop()->get_lever()).find("bar2.png"), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.hits("/flop/sign"), 1u);
    EXPECT_TRUE(flop()->get_reel(2)->is_rolling());
    EXPECT_FALSE(flop()->get_reel(3)->is_rolling());
    // The number from the reply replaces the digit at the rolling reel, so 3 becomes 8 and the
    // others stay.
    EXPECT_EQ(flop()->get_flop_data().numbers, (std::vector<int>{1, 2, 8, 4, 5}));
    EXPECT_EQ(flop()->get_curr_flop_item_nub(), 2);
    // Only a pending award blocks the tabs; a rolling reel by itself does not.
    EXPECT_TRUE(flop()->get_switch_tab_value());
    EXPECT_EQ(g()->get_config_value(UIFlopLayout::sign_setting_key(), "0"), class_tools::get_current_date());
    // Without an award the tabs still work while the reel rolls.
    ASSERT_TRUE(engine::testing::tapWidget(popup()->get_newbie_tab()));
    EXPECT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageTask);
    // A reel's stop without a pending award shows nothing.
    UIHinting::clear_shown();
    roll_out();
    EXPECT_TRUE(testkit::toast_texts().empty());
    EXPECT_NE(picture(flop()->get_lever()).find("bar.png"), std::string::npos);
}

// With an award in the reply the page holds it back until the reel stops, then shows the reward
// popup; closing that on day 1 leads to the tasks.
TEST_F(FlopTest, AnAwardKeepsThePageBusyUntilTheReelStopsAndDayOneMovesToTheTasks) {
    open_with(state_reply("[1,2,3,4,5]", 0, 0));
    server_.serve("/flop/sign",
                  R"({"rescode":1,"resdata":{"current_day":1,"number":6,"reward":{"prop_award":[{"id":1,"count":500}]}}})");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(flop()->get_reel(4)->is_rolling());
    EXPECT_FALSE(flop()->get_switch_tab_value());
    UIHinting::clear_shown();
    // The help button still takes the tap, but the answer is a toast asking the player to wait for
    // the digits.
    EXPECT_TRUE(engine::testing::tapWidget(flop()->get_help_button()));
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"请等数字滚动完成!"});
    shown_views::clear();
    roll_out();
    EXPECT_TRUE(flop()->get_switch_tab_value());
    // The award is cleared once shown, so a later reel stop cannot show it again.
    EXPECT_TRUE(flop()->get_award_value().isNull());
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
    EXPECT_EQ(flop()->get_reel(4)->get_label(0)->getString(), "6");
    // Closing the reward popup on day 1 brings the task page.
    get_share_game_observer()->post("MSG_UI_AWARD_VISIBLE_FALSE", nullptr);
    engine::testing::advance(0.5);
    EXPECT_EQ(popup()->get_curr_page(), UINewbieTaskEx::kPageTask);
    EXPECT_TRUE(popup()->isVisible());
}

// The fifth sign-in brings up claim and refresh at once, but they stay locked until the lever is
// back.
TEST_F(FlopTest, TheFifthSignInShowsTheClaimUntouchableUntilTheLeverReturns) {
    open_with(state_reply("[1,2,3,4,5]", 4, 0));
    server_.serve("/flop/sign", R"({"rescode":1,"resdata":{"current_day":5,"number":9}})");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    // Still before settle: on day 4 the page already knows that this tap is the fifth and swaps
    // the buttons without the reply.
    EXPECT_FALSE(flop()->get_sign_button()->isVisible());
    EXPECT_TRUE(flop()->get_claim_button()->isVisible());
    EXPECT_TRUE(flop()->get_refresh_button()->isVisible());
    EXPECT_FALSE(flop()->get_claim_button()->isTouchEnabled());
    EXPECT_FALSE(flop()->get_refresh_button()->isTouchEnabled());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(flop()->get_reel(0)->is_rolling());
    // The lock is bracketed: still on after 2.5 seconds, gone after 3.1.
    engine::testing::advance(2.5);
    EXPECT_FALSE(flop()->get_claim_button()->isTouchEnabled());
    engine::testing::advance(0.6);
    EXPECT_TRUE(flop()->get_claim_button()->isTouchEnabled());
    EXPECT_TRUE(flop()->get_refresh_button()->isTouchEnabled());
}

// First spends the one card on a refresh, then presses again with none, which must lead to a
// purchase task and not to a request.
TEST_F(FlopTest, ARefreshWithCardsRollsEveryReelAndWithoutCardsAsksForThePurchase) {
    open_with(state_reply("[1,2,3,4,5]", 5, 1, 0, 4, 0, 1));
    server_.serve("/flop/refresh", R"({"rescode":1,"resdata":{"numbers":[9,8,7,6,5]}})");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_refresh_button()));
    ASSERT_TRUE(settle());
    // Reel 4 is left out: its digit is 5 both before and after, so it has no new number to reach.
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(flop()->get_reel(j)->is_rolling()) << j;
    // The card goes from 1 to 0 in the page's data and in the shared prop count, while the
    // refreshes used go from 0 to 1.
    EXPECT_EQ(flop()->get_flop_data().refreshFundCount, 0);
    EXPECT_EQ(flop()->get_flop_data().refreshCount, 1);
    EXPECT_EQ(g()->get_prop_count_by_id(UIFlopLayout::kRefreshCardProp), 0);
    EXPECT_EQ(flop()->get_flop_data().numbers, (std::vector<int>{9, 8, 7, 6, 5}));
    // A reel's travel is 90 for each digit passed, with roll_digits giving how many pass on the
    // way from 1 to 9.
    EXPECT_DOUBLE_EQ(flop()->get_reel(0)->get_total_offset(), 90.0 * UIFlopItemEx::roll_digits(9, 1, 5));
    roll_out();
    EXPECT_EQ(reel_texts(), (std::vector<std::string>{"9", "8", "7", "6", "5"}));
    EXPECT_TRUE(flop()->get_refresh_button()->isTouchEnabled());

    // No card left: the purchase is asked for and the digits stay.
    std::vector<std::string> tasks;
    // The listener lives on the stack, so it has to be taken off the observer before the test
    // ends.
    struct listener : engine::Ref {
        std::vector<std::string>* out = nullptr;
        void on_task(engine::Ref* object) {
            // The cast gives null for a null payload or one of another type, and those are
            // skipped.
            auto* text = dynamic_cast<engine::String*>(object);
            if (text != nullptr) out->push_back(text->getCString());
        }
    } ear;
    ear.out = &tasks;
    get_share_game_observer()->insert_listener(&ear, &listener::on_task, "MSG_DO_TASK");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_refresh_button()));
    engine::testing::advance(0.1);
    get_share_game_observer()->delete_listener(&ear, "MSG_DO_TASK");
    EXPECT_EQ(tasks, std::vector<std::string>{"pay:3086"});
    // Still the one request from the first refresh.
    EXPECT_EQ(server_.hits("/flop/refresh"), 1u);
    EXPECT_EQ(reel_texts(), (std::vector<std::string>{"9", "8", "7", "6", "5"}));
    // The lever runs even when only the purchase is asked for, so claim is locked here for about
    // three seconds as well.
    EXPECT_FALSE(flop()->get_claim_button()->isTouchEnabled());
    engine::testing::advance(3.1);
    EXPECT_TRUE(flop()->get_claim_button()->isTouchEnabled());
}

// The refreshes used decide the path: at 0 the claim opens a choice popup, at 1 it goes straight
// to the server.
TEST_F(FlopTest, ClaimingWithoutARefreshAsksFirstAndAfterOneClaimsAtOnce) {
    open_with(state_reply("[1,2,3,4,5]", 5, 1, 0, 4, 0, 0));
    server_.serve("/flop/claim", R"({"rescode":1,"resdata":{"geted_award":{"prop_award":[{"id":1,"count":9}]}}})");
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_claim_button()));
    engine::testing::advance(0.5);
    UIFlopPopupEX* choice = UIFlopPopupEX::Instance();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(server_.hits("/flop/claim"), 0u);
    // Swapped in before the claim is confirmed, so that the state read afterwards says claimed;
    // the fourth argument is now 1.
    server_.serve("/flop/state", state_reply("[1,2,3,4,5]", 5, 1, 1, 4, 0, 0));
    ASSERT_TRUE(engine::testing::tapWidget(choice->get_claim_button()));
    // Settled twice, as the claim is followed by a fresh read of the state.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.hits("/flop/claim"), 1u);
    EXPECT_TRUE(flop()->get_received()->isVisible());
    EXPECT_FALSE(flop()->get_claim_button()->isVisible());

    popup()->setVisible(false);
    engine::testing::advance(0.5);
    // One refresh used and not yet claimed: the tap alone must raise the claim count from 1 to 2.
    open_with(state_reply("[1,2,3,4,5]", 5, 1, 0, 4, 1, 0));
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_claim_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.hits("/flop/claim"), 2u);
}

// Four of four refreshes are used, so the button is locked although three cards remain.
TEST_F(FlopTest, TheLimitShowsTheSpentPictureAndCannotBePressed) {
    open_with(state_reply("[1,2,3,4,5]", 5, 1, 0, 4, 4, 3));
    EXPECT_EQ(flop()->get_refresh_picture(), "no_time_flop.png");
    EXPECT_FALSE(flop()->get_refresh_button()->isTouchEnabled());
}

// Each row starts from a good state on day 2 and then receives one bad reply. Nothing of it may be
// stored, and the page must be ready for another try.
TEST_F(FlopTest, RepliesThatFailTheCheckKeepTheStateAndIdleThePage) {
    struct row {
        const char* name;
        const char* path;
        std::string body;
    };
    const row rows[] = {
        {"four numbers", "/flop/state", state_reply("[1,2,3,4]", 3, 0)},
        {"a digit of 10", "/flop/state", state_reply("[1,2,3,4,10]", 3, 0)},
        {"numbers a text", "/flop/state", state_reply(R"("12345")", 3, 0)},
        {"day 7", "/flop/state", state_reply("[1,2,3,4,5]", 7, 0)},
        {"no JSON", "/flop/state", "{oops"},
        {"sign-in day 7", "/flop/sign", R"({"rescode":1,"resdata":{"current_day":7,"number":1,"reward":{}}})"},
        {"sign-in day 0", "/flop/sign", R"({"rescode":1,"resdata":{"current_day":0,"number":1}})"},
        {"number 12", "/flop/sign", R"({"rescode":1,"resdata":{"current_day":3,"number":12,"reward":{}}})"},
        {"number a text", "/flop/sign", R"({"rescode":1,"resdata":{"current_day":3,"number":"1"}})"},
        {"resdata a list", "/flop/sign", R"({"rescode":1,"resdata":[1]})"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        open_with(state_reply("[1,2,3,4,5]", 2, 0));
        // Held as std::string so that the comparison below looks at the text; two char pointers
        // would be compared by address.
        const std::string path = r.path;
        server_.serve(path, r.body);
        if (path == "/flop/state") {
            // A state reply is only fetched on opening, so these rows close and reopen the popup,
            // while the others tap sign-in.
            popup()->setVisible(false);
            engine::testing::advance(0.5);
            UINewbieTaskEx::ShowNewbieTask(0);
        } else {
            ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(flop()->get_flop_data().numbers, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(flop()->get_flop_data().current_day, 2);
        // Some of the bad replies carry a "reward"; it must not be taken up either, or the tabs
        // would stay blocked waiting for a reel that never rolls.
        EXPECT_TRUE(flop()->get_switch_tab_value());
        EXPECT_TRUE(flop()->get_award_value().isNull());
        // The resting picture and a touchable button show that the page left its busy state after
        // the failure.
        EXPECT_NE(picture(flop()->get_lever()).find("bar.png"), std::string::npos);
        EXPECT_TRUE(flop()->get_sign_button()->isTouchEnabled());
        for (int i = 0; i < UIFlopLayout::kReels; ++i) EXPECT_FALSE(flop()->get_reel(i)->is_rolling());
        EXPECT_EQ(reel_texts(), (std::vector<std::string>{"?", "?", "?", "4", "5"}));
        // A valid state is served again before closing, so the bad body does not outlast its row.
        server_.serve("/flop/state", state_reply("[1,2,3,4,5]", 2, 0));
        popup()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

// A rescode other than 1 is a refusal: the toast shows the server's message with the code in
// brackets, and the day stays at 2.
TEST_F(FlopTest, ARefusedReplyToastsItsMessage) {
    open_with(state_reply("[1,2,3,4,5]", 2, 0));
    server_.serve("/flop/sign", R"({"rescode":3,"resmsg":"已签到"})");
    UIHinting::clear_shown();
    ASSERT_TRUE(engine::testing::tapWidget(flop()->get_sign_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"已签到(3)"});
    EXPECT_EQ(flop()->get_flop_data().current_day, 2);
}

}  // namespace
}  // namespace newbietest
