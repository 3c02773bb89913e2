// The award centre: which of its seven buttons show and where, what each
// opens, and the red dots.
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "features/welfare/UIAwardCenter.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "features/shop/popup/shop_screen.h"

namespace rewards_test {
namespace {

using strings = std::vector<std::string>;
using C = UIAwardCenter;

// Opens the hub under chosen feature words and gives the tests group props to switch its red dots
// with.
class AwardCenterTest : public RewardsTest {
protected:
    // The web data is global and outlives a test. Tasks or token levels left in it could light
    // dots in the next one, so both lists are emptied before the base class tears down.
    void TearDown() override {
        get_share_global_web_data()->task_list.clear();
        get_share_global_web_data()->token_normal_list.clear();
        RewardsTest::TearDown();
    }
    // The hub made anew under these feature words.
    static UIAwardCenter* open(uint32_t module, uint32_t module2, engine::Vec2 at = engine::Vec2(100, 500)) {
        // A hub left from an earlier row is removed first, so that the one returned was made after
        // the words were set. The words must therefore be in place before ShowAwardCenter(), and
        // the half second lets the opening run before anything is read or tapped.
        if (UIAwardCenter* old = UIAwardCenter::current()) old->removeFromParent();
        g()->set_server_words(0, module, module2, 0);
        UIAwardCenter::ShowAwardCenter(at);
        engine::testing::advance(0.5);
        return UIAwardCenter::current();
    }
    // Gives the indices in rising order, so the expected lists must be written in the order of the
    // button constants.
    static std::vector<int> shown_buttons(UIAwardCenter* hub) {
        std::vector<int> out;
        for (int i = 0; i < C::kButtons; ++i) {
            if (hub->get_button(i)->isVisible()) out.push_back(i);
        }
        return out;
    }
    // A running group prop (or one that is not).
    static void run_prop(uint32_t id, bool running, int64_t value = 1) {
        // A running prop began a minute ago, and one that is not running begins in an hour. Both
        // end a day from now, so only the start time tells them apart.
        const int64_t now = g()->get_server_time();
        hold(id, value, running ? now - 60 : now + 3600, now + 86400);
    }
};

TEST_F(AwardCenterTest, ShownButtonsFillAGridOfThree) {
    // The lists buttons and at run in step: the k-th shown button belongs at the k-th place.
    struct row {
        const char* what;
        uint32_t module, module2;
        std::vector<int> buttons;
        std::vector<engine::Vec2> at;
        float frame_height;  // the frame holds every shown button
    };
    // Places are filled in order with no gap for a hidden button: x is 60 + 92 * column and y is
    // -42 - 92 * row. The seventh button has column 0 and row 2, so it sits at (60, -226). A third
    // row adds 92 to the frame, 186 + 92 = 278, while an empty hub still keeps 186.
    const row rows[] = {
        {"invitation and month card", 4 | 1024, 0, {C::kMonthCard, C::kInvite}, {{60, -42}, {152, -42}}, 186},
        {"all seven", 4 | 1024 | 4096, 256 | 0x800000 | 8192 | 0x8000,
         {C::kLuckWheel, C::kMonthCard, C::kMonthToken, C::kGrowthFund, C::kInvite, C::kOracle, C::kMoneyBox},
         {{60, -42}, {152, -42}, {244, -42}, {60, -134}, {152, -134}, {244, -134}, {60, -226}}, 278},
        {"none", 0, 0, {}, {}, 186},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UIAwardCenter* hub = open(r.module, r.module2, engine::Vec2(120, 530));
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(shown_buttons(hub), r.buttons);
        for (size_t k = 0; k < r.buttons.size(); ++k) {
            SCOPED_TRACE(k);
            const engine::Vec2 p = hub->get_button(r.buttons[k])->getPosition();
            EXPECT_FLOAT_EQ(p.x, r.at[k].x);
            EXPECT_FLOAT_EQ(p.y, r.at[k].y);
        }
        EXPECT_FLOAT_EQ(hub->get_back()->getSize().height, r.frame_height);
        EXPECT_FLOAT_EQ(hub->get_back()->getSize().width, 290);
        // Its top-left corner at the point.
        EXPECT_EQ(hub->get_back()->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_EQ(hub->get_back()->getPosition(), engine::Vec2(120, 530));
        // With the close button hidden, the touchable mask is what takes the tap that closes the
        // hub.
        EXPECT_FALSE(hub->get_close()->isVisible());
        EXPECT_TRUE(hub->get_mask()->isTouchEnabled());
    }
}

TEST_F(AwardCenterTest, EachButtonOpensItsFeature) {
    struct row {
        int button;
        uint32_t module2;  // the second word (bit 0x200000: the group-prop forms)
        strings screen;
        size_t reports;  // the button's own event, and one of a popup that reports its showing
    };
    const row rows[] = {
        {C::kLuckWheel, 0, {"UILuckWheel shown"}, 0},
        {C::kMonthCard, 0, {"UIShop shown", "UIShop page 3"}, 2},
        {C::kMonthToken, 0, {"UIMonthToken shown"}, 2},
        {C::kGrowthFund, 0, {"UIGrowthFund shown"}, 1},
        {C::kInvite, 0, {"UIInvite shown"}, 0},
        {C::kOracle, 0, {"UIOracle shown"}, 1},
        {C::kOracle, 0x200000, {"UIOracleNew shown"}, 1},
        {C::kMoneyBox, 0, {"UIMoneyBox shown"}, 1},
        {C::kMoneyBox, 0x200000, {"UIMoneyBoxNew shown"}, 1},
    };
    shop_screen::stocked_shop stock;
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.button) + " " + std::to_string(r.module2));
        // All seven features are on in every row, so each button can be tapped; the row's own bit
        // only chooses which form of a screen opens.
        UIAwardCenter* hub = open(4 | 1024 | 4096, 256 | 0x800000 | 8192 | 0x8000 | r.module2);
        ASSERT_NE(hub, nullptr);
        // Views and sounds are cleared after the hub has opened, so that only those of the tap are
        // counted. Reports are not cleared, so their number before the tap is kept and the
        // difference compared.
        shown_views::clear();
        engine::AudioEngine::getInstance()->reset();
        const size_t events = get_share_game_action()->waiting();
        ASSERT_TRUE(engine::testing::tapWidget(hub->get_button(r.button)));
        engine::testing::advanceFrames(1);
        EXPECT_EQ(shop_screen::screen(), r.screen);
        // The shop is closed before the next row, so that it does not lie over the hub made there.
        shop_screen::close_shop();
        EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
        EXPECT_EQ(get_share_game_action()->waiting(), events + r.reports);
        EXPECT_TRUE(hub->isVisible());  // the hub stays open
        engine::testing::advance(0.5);
    }
}

TEST_F(AwardCenterTest, RedDots) {
    const uint32_t all1 = 4 | 1024 | 4096;
    const uint32_t all2 = 256 | 0x800000 | 8192 | 0x8000;
    // One hub serves the whole test. Each change of data is followed by a message, and the dots
    // are read after it, so this covers the refresh of an open hub and not only its first state.
    UIAwardCenter* hub = open(all1, all2);
    ASSERT_NE(hub, nullptr);
    auto dot = [&](int button) { return hub->get_button(button)->get_tips(); };
    const engine::Vec2 corner(80.0f / 3, 80.0f / 3);
    EXPECT_EQ(hub->get_button(C::kLuckWheel)->tip->getPosition(), corner);

    // Luck wheel: a dot while group prop 101019 does not run.
    EXPECT_TRUE(dot(C::kLuckWheel));
    run_prop(101019, true);
    get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
    EXPECT_FALSE(dot(C::kLuckWheel));

    // Month card: a running card without its day's claim right.
    struct card_row {
        bool card, claimed;
        bool dot;
    };
    for (const card_row& r : {card_row{false, false, false}, card_row{true, false, true}, card_row{true, true, false}}) {
        SCOPED_TRACE(std::to_string(r.card) + std::to_string(r.claimed));
        // Both props are erased first, so that a row does not inherit the card or the claim of the
        // row before.
        g()->prop_map.erase(101009);
        g()->prop_map.erase(111009);
        if (r.card) run_prop(101009, true);
        if (r.claimed) run_prop(111009, true);
        get_share_game_observer()->send("MSG_UPDATE_SELF_DATA", nullptr);
        EXPECT_EQ(dot(C::kMonthCard), r.dot);
    }

    // Month token: a claimable level.
    EXPECT_FALSE(dot(C::kMonthToken));
    struct_token_data level;
    // State 2 is the claimable one; the dot was off before this level was put in the list.
    level.state = 2;
    get_share_global_web_data()->token_normal_list = {level};
    get_share_game_observer()->send("MSG_WEB_TOKEN_DATA_UPDATA", nullptr);
    EXPECT_TRUE(dot(C::kMonthToken));

    // Growth fund: a level above the claimed ones, on either tier, or a
    // claimable growth-fund task.
    struct fund_row {
        // The rows fit one level for each whole 1000 of value, up to 30. A value of 3999 gives
        // level 3, so 2 claimed lights the dot, while 45000 stops at 30 and 30 claimed does not.
        // The claimed levels of the high tier count only once high_tier is 1: with level 3
        // reached, 1 claimed gives no dot without the tier, and 2 claimed gives one with it.
        const char* what;
        int64_t value, claimed, high_tier, high_claimed;
        uint32_t task_label;
        int task_status;
        bool dot;
    };
    const fund_row rows[] = {
        {"all claimed", 3000, 3, 0, 0, 0, 0, false},
        {"a level to claim", 3999, 2, 0, 0, 0, 0, true},
        {"the high tier not bought", 3000, 3, 0, 1, 0, 0, false},
        {"the high tier behind", 3000, 3, 1, 2, 0, 0, true},
        {"levels stop at 30", 45000, 30, 1, 30, 0, 0, false},
        {"a claimable fund task", 3000, 3, 0, 0, 4096, 2, true},
        {"a running fund task", 3000, 3, 0, 0, 4096, 1, false},
        {"a claimable other task", 3000, 3, 0, 0, 128, 2, false},
    };
    for (const fund_row& r : rows) {
        SCOPED_TRACE(r.what);
        // All four props are set anew in each row and the task list is emptied, so no dot can come
        // from an earlier row. A task is added only where the row has a label, and it must have
        // both label 4096 and status 2 to light the dot.
        run_prop(5092, true, r.value);
        run_prop(220096, true, r.claimed);
        run_prop(220095, true, r.high_tier);
        run_prop(220097, true, r.high_claimed);
        get_share_global_web_data()->task_list.clear();
        if (r.task_label != 0) {
            struct_task_data task;
            task.label = r.task_label;
            task.status = r.task_status;
            get_share_global_web_data()->task_list = {task};
        }
        get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
        EXPECT_EQ(dot(C::kGrowthFund), r.dot);
    }
}

TEST_F(AwardCenterTest, ATapOutsideClosesTheHub) {
    UIAwardCenter* hub = open(4, 0);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->isVisible());
    // The hub's top-left corner is at (100, 500) and its frame is 290 wide, so it ends at x = 390
    // and the tap at x = 1000 falls outside. Closing only hides the hub here: the pointer is still
    // read afterwards.
    engine::testing::tapAt(engine::Vec2(1000, 50));
    engine::testing::advance(0.5);
    EXPECT_FALSE(hub->isVisible());
}

}  // namespace
}  // namespace rewards_test
