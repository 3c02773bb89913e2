// The growth fund: its arithmetic, the rows' claim buttons, badge, bar and
// list position over group-prop fixtures, award arrays of every length, the
// countdown and its period reload onto a new file, the claim replies and
// the task rows.
#include <algorithm>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/ui/ui_testing.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/welfare/UIGrowthFundItem.h"
#include "features/welfare/UIGrowthFundTaskItem.h"
#include "features/welfare/growth_fund.h"
#include "growth_fund_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace growthfundtest {
namespace {

using growth_fund::claim_button;

// Runs the fund's plain functions over tables of inputs, with no popup open, so a wrong number
// here points at a rule and not at the layout.
TEST(GrowthFundRules, LevelsButtonsListAndCountdown) {
    struct level_row {
        int64_t experience;
        int level, within;
    };
    // A level costs 1000 experience: 12500 gives level 12 with 500 left over. Level 30 is the cap,
    // and from there the remainder reads 1000 instead of 0, which the popup shows as a full bar;
    // 45000 gives the same result as 30000.
    for (const level_row& r : std::vector<level_row>{
             {0, 0, 0}, {999, 0, 999}, {2000, 2, 0}, {12500, 12, 500}, {29999, 29, 999}, {30000, 30, 1000},
             {45000, 30, 1000}}) {
        SCOPED_TRACE(r.experience);
        const growth_fund::level_state s = growth_fund::level_of(r.experience);
        EXPECT_EQ(s.level, r.level);
        EXPECT_EQ(s.within, r.within);
    }
    struct button_row {
        int level, low, high;
        bool unlocked;
        claim_button expected;
    };
    // The choice follows how many levels the player is behind, not how many awards are open. {1,
    // 0, 0, true} has a low and a high award waiting but is one level behind, so it gives claim;
    // {5, 5, 3, true} is two behind on the high tier and gives claim_all. While the high tier is
    // locked its count is ignored, so {2, 2, 0, false} gives none.
    for (const button_row& r : std::vector<button_row>{
             {0, 0, 0, false, claim_button::none},      {2, 0, 0, false, claim_button::claim_all},
             {2, 1, 0, false, claim_button::claim},     {2, 2, 0, false, claim_button::none},
             {5, 5, 3, true, claim_button::claim_all},  {5, 5, 4, true, claim_button::claim},
             {5, 5, 5, true, claim_button::none},       {5, 3, 5, true, claim_button::claim_all},
             {1, 0, 0, true, claim_button::claim}}) {
        SCOPED_TRACE(testing::Message() << r.level << " " << r.low << " " << r.high << " " << r.unlocked);
        EXPECT_EQ(growth_fund::button_for(r.level, r.low, r.high, r.unlocked), r.expected);
    }
    // Each level moves the list by 70, held between -1800 and 0. Level 12 is nine steps past level
    // 3: -1765 + 9 * 70 = -1135. Level 2 would be -1835 and level 29 would be 55, so both stop at
    // the ends.
    for (auto [level, y] : std::vector<std::pair<int, float>>{{0, -1800}, {2, -1800}, {3, -1765}, {12, -1135},
                                                              {28, -15}, {29, 0}, {30, 0}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(growth_fund::list_y(level), y);
    }
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Leftover seconds are dropped and not
    // rounded up, so 59 seconds already reads as zero minutes.
    EXPECT_EQ(growth_fund::countdown_text(90061), "1天1小时1分");
    EXPECT_EQ(growth_fund::countdown_text(59), "0天0小时0分");
    EXPECT_EQ(growth_fund::countdown_text(0), "0天0小时0分");
    // The price falls by 30 a level down to 300 at level 10: level 2 pays 600 - 60 = 540 and level
    // 9 pays 330. Level 1 is the exception, still paying the full 600 and not 570.
    for (auto [level, price] : std::vector<std::pair<int64_t, int64_t>>{
             {0, 600}, {1, 600}, {2, 540}, {9, 330}, {10, 300}, {30, 300}, {45, 300}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(growth_fund::high_offer_price(level), price);
    }
}

TEST(GrowthFundRules, AwardFilesReadOnlyIntegerTiers) {
    Json::Value document;
    // Six elements, of which four carry "award_low" and so make a row. Both lists grow together,
    // so that one index names the same row in each of them.
    ASSERT_TRUE(parse_json_text(R"({"award":[
        {"award_low":[1,100],"award_height":[2,1,1002,3]},
        {"award_height":[2,2]},
        {"award_low":[1,"x"],"award_height":7},
        {"award_low":[1,2,3]},
        {"award_low":{"a":1},"award_height":[2,1.5]},
        "text"]})", document));
    const growth_fund::award_lists awards = growth_fund::read_awards(document);
    ASSERT_EQ(awards.low.size(), 4u);  // the element without "award_low" and the text make no row
    ASSERT_EQ(awards.high.size(), 4u);
    EXPECT_EQ(awards.low[0], (std::vector<int>{1, 100}));
    EXPECT_EQ(awards.high[0], (std::vector<int>{2, 1, 1002, 3}));
    // One text entry empties the whole tier; the valid 1 before it is not kept. The same holds for
    // the 1.5 in the last object, and for a tier that is a number or an object instead of an
    // array.
    EXPECT_TRUE(awards.low[1].empty());
    EXPECT_TRUE(awards.high[1].empty());
    // The reader judges the type of the entries and not their count, so an odd length passes
    // through. It is the row that later shows nothing for three integers.
    EXPECT_EQ(awards.low[2], (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(awards.high[2].empty());
    EXPECT_TRUE(awards.low[3].empty());
    EXPECT_TRUE(awards.high[3].empty());
    // A document that is no object at all must give empty lists, not an error.
    EXPECT_TRUE(growth_fund::read_awards(Json::Value("award")).low.empty());
}

class GrowthFundPopupTest : public GrowthFundTest {
protected:
    UIGrowthFund* open() {
        UIGrowthFund::ShowGrowthFund();
        engine::testing::advance(0.3);
        return UIGrowthFund::Instance();
    }
    // Delivered before it returns, so the tests can check the popup on the next line without
    // advancing the clock.
    static void reload() { get_share_game_observer()->send("MSG_GROWTH_FUND_RELOAD", nullptr); }
    // The rows whose claim (first) or claim-all (second) button shows.
    static std::pair<std::vector<int>, std::vector<int>> buttons(const UIGrowthFund* popup) {
        std::pair<std::vector<int>, std::vector<int>> out;
        // Goes through every row, so a button left showing on a wrong level fails the comparison
        // as surely as one that is missing.
        for (const UIGrowthFundItem* row : popup->get_rows()) {
            if (row->get_claim_button()->isVisible()) out.first.push_back(row->get_level());
            if (row->get_claim_all_button()->isVisible()) out.second.push_back(row->get_level());
        }
        return out;
    }
};

TEST_F(GrowthFundPopupTest, GroupPropsChooseButtonsBarLockAndList) {
    write_period(1, 30);
    struct row {
        int64_t experience;
        int low, high;
        bool unlocked;
        std::vector<int> claim, claim_all;
        const char* bar_text;
        float percent, list_y;
    };
    // The button stands on the row of the level reached, not on the first unclaimed one: 5000
    // experience with three high awards claimed shows claim-all on row 5, not on row 4. At 45000
    // with 29 claimed, the player is one level behind the cap, so row 30 shows the single claim.
    const std::vector<row> rows = {
        {0, 0, 0, false, {}, {}, "0/1000", 0, -1800},
        {999, 0, 0, false, {}, {}, "999/1000", 99.9f, -1800},
        {2000, 0, 0, false, {}, {2}, "0/1000", 0, -1800},
        {2000, 1, 0, false, {2}, {}, "0/1000", 0, -1800},
        {5000, 5, 3, true, {}, {5}, "0/1000", 0, -1625},
        {5000, 5, 4, true, {5}, {}, "0/1000", 0, -1625},
        {12500, 12, 12, true, {}, {}, "500/1000", 50, -1135},
        {30000, 0, 0, false, {}, {30}, "1000/1000", 100, 0},
        {45000, 29, 0, false, {30}, {}, "1000/1000", 100, 0},
    };
    // The popup is opened once and then reloaded for each table entry, so every entry also proves
    // that a reload takes away the buttons, bar and list position of the entry before.
    fund(0, 0, 0, false);
    UIGrowthFund* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->get_rows().size(), 30u);
    for (const row& r : rows) {
        SCOPED_TRACE(r.experience);
        fund(r.experience, r.low, r.high, r.unlocked);
        reload();
        EXPECT_EQ(buttons(popup), std::make_pair(r.claim, r.claim_all));
        EXPECT_EQ(popup->get_experience_label()->getString(), r.bar_text);
        EXPECT_FLOAT_EQ(popup->get_bar()->getPercent(), r.percent);
        EXPECT_EQ(popup->get_list()->getInnerContainerPosition().y, r.list_y);
        // The lock depends on the high tier's own flag alone; neither level nor claimed counts
        // change it.
        EXPECT_EQ(popup->get_lock_button()->isVisible(), !r.unlocked);
        EXPECT_EQ(popup->get_level_label()->getString(), std::to_string(popup->get_level()));
    }
}

TEST_F(GrowthFundPopupTest, RowsShowStampsMasksAndTheLockedLook) {
    write_period(1, 30);
    // Level 3, with the low tier claimed up to 2 and the high tier up to 1. That puts rows 1 to 4
    // in four different states.
    fund(3000, 2, 1, true);
    UIGrowthFund* popup = open();
    ASSERT_EQ(popup->get_rows().size(), 30u);
    const std::vector<UIGrowthFundItem*>& rows = popup->get_rows();
    // Level 1 is the top row.
    EXPECT_GT(rows[0]->getPosition().y, rows[1]->getPosition().y);
    // Thirty rows of 70 make 2100, and the top row's centre lies half a row below that.
    EXPECT_EQ(rows[0]->getPosition(), engine::Vec2(450, 2100 - 35));
    // Row 1: both claimed. Row 2: low claimed, high open. Row 4: not reached.
    EXPECT_TRUE(rows[0]->get_low().stamp->isVisible());
    EXPECT_TRUE(rows[0]->get_high().stamp->isVisible());
    EXPECT_TRUE(rows[1]->get_low().stamp->isVisible());
    EXPECT_FALSE(rows[1]->get_high().stamp->isVisible());
    EXPECT_FALSE(rows[1]->get_high().mask->isVisible());
    EXPECT_FALSE(rows[3]->get_low().stamp->isVisible());
    EXPECT_TRUE(rows[3]->get_low().mask->isVisible());
    EXPECT_TRUE(rows[3]->get_high().mask->isVisible());
    // The text colour tells whether the level is reached: row 4 is not, row 2 is.
    EXPECT_EQ(rows[3]->get_high().label[0]->getColor(), engine::Color3B(125, 67, 211));
    EXPECT_EQ(rows[1]->get_high().label[0]->getColor(), engine::Color3B(166, 89, 48));
    // Locked: every high half is masked, none stamped.
    fund(3000, 2, 1, false);
    // The rows' reached state stays the same here and only the lock changes, which separates what
    // the lock masks from what the level masks.
    reload();
    for (const UIGrowthFundItem* r : rows) {
        SCOPED_TRACE(r->get_level());
        EXPECT_TRUE(r->get_high().mask->isVisible());
        EXPECT_FALSE(r->get_high().stamp->isVisible());
    }
    // Row 3 is masked by the lock but its level is reached, so it keeps the reached colour. The
    // mask and the colour follow different conditions.
    EXPECT_EQ(rows[2]->get_high().label[0]->getColor(), engine::Color3B(166, 89, 48));  // reached
    // Experience 0: every row from level 1 shows the locked look.
    fund(0, 0, 0, false);
    reload();
    for (const UIGrowthFundItem* r : rows) EXPECT_TRUE(r->get_low().mask->isVisible());
}

// While the high tier is locked, its awards stay readable under the lock
// and the masks: each label in view changes at least three quarters of the
// pixels it changes without them.
TEST_F(GrowthFundPopupTest, TheLockedTiersAwardsShowThroughTheLockAndMasks) {
    write_period(1, 30);
    // Level 12 scrolls the list to its middle, so that rows with high awards lie in view under the
    // lock.
    fund(12000, 12, 0, false);
    UIGrowthFund* popup = open();
    ASSERT_EQ(popup->get_rows().size(), 30u);
    ASSERT_TRUE(popup->get_lock_button()->isVisible());
    const engine::Rect list = welfaretest::world_box(popup->get_list());
    int judged = 0;
    for (UIGrowthFundItem* row : popup->get_rows()) {
        for (engine::ui::Text* label : row->get_high().label) {
            // Labels cut by the list's edge or scrolled out of it are passed over, as their pixel
            // counts would reflect the clipping and not the covering.
            if (!label->isVisible() || !welfaretest::box_inside(welfaretest::world_box(label), list)) continue;
            SCOPED_TRACE(label->getString());
            const int covered = welfaretest::pixels_seen(label);
            // Both covers have to go for the bare count: the lock lies over the whole tier, the
            // mask over this row only.
            popup->get_lock_button()->setVisible(false);
            row->get_high().mask->setVisible(false);
            const int bare = welfaretest::pixels_seen(label);
            // Both covers come back before the next label, or its covered count would be taken
            // without them.
            popup->get_lock_button()->setVisible(true);
            row->get_high().mask->setVisible(true);
            // Three quarters in whole numbers, with no division: 400 bare pixels need at least 300
            // covered ones, since 300 * 4 equals 400 * 3.
            EXPECT_GE(covered * 4, bare * 3) << covered << " of " << bare;
            ++judged;
        }
    }
    // Without this floor the test would pass when the filter above let no label through.
    EXPECT_GE(judged, 4);
}

// As drawn: the claim buttons on the rows' centres stand beside the lock
// over the high tier, not under it.
TEST_F(GrowthFundPopupTest, TheClaimButtonsStandBesideTheLock) {
    write_period(1, 30);
    // Each row's claim button, then its claim-all button, on the level's row.
    for (int claimed : {11, 0}) {
        SCOPED_TRACE(claimed);
        fund(12000, claimed, 0, false);
        UIGrowthFund* popup = open();
        ASSERT_EQ(popup->get_rows().size(), 30u);
        ASSERT_TRUE(popup->get_lock_button()->isVisible());
        const engine::Rect lock = welfaretest::world_box(popup->get_lock_button());
        int shown = 0;
        for (const UIGrowthFundItem* row : popup->get_rows()) {
            for (const UIButtonEx* button : {row->get_claim_button(), row->get_claim_all_button()}) {
                if (!button->isVisible()) continue;
                ++shown;
                const engine::Rect box = welfaretest::world_box(button);
                // Sharing an edge is standing beside.
                const float across = std::min(box.getMaxX(), lock.getMaxX()) - std::max(box.getMinX(), lock.getMinX());
                const float down = std::min(box.getMaxY(), lock.getMaxY()) - std::max(box.getMinY(), lock.getMinY());
                // The two lengths are the overlap in each direction, and they are zero or negative
                // when the boxes touch or lie apart. Only an overlap of more than one unit both
                // across and down counts as lying under the lock, which leaves room for rounding.
                EXPECT_FALSE(across > 1 && down > 1) << "claim x " << box.getMinX() << ".." << box.getMaxX() << ", lock x "
                                                     << lock.getMinX() << ".." << lock.getMaxX();
            }
        }
        // Exactly one button in the whole list may show. This also keeps the overlap check from
        // passing because nothing was visible.
        EXPECT_EQ(shown, 1);
        popup->setVisible(false);
        engine::testing::advance(0.5);
    }
}

TEST_F(GrowthFundPopupTest, TheBadgeKeepsThePlaceOfTheLevelBefore) {
    write_period(1, 30);
    fund(12000, 0, 0, false);
    UIGrowthFund* popup = open();
    EXPECT_EQ(popup->get_level_label()->getPosition(), engine::Vec2(4, 1));  // first layout
    // The layout at 12 left the label at the one-digit place; it moves to (1, 1) only now, on the
    // second two-digit layout in a row.
    fund(11000, 0, 0, false);
    reload();
    EXPECT_EQ(popup->get_level_label()->getPosition(), engine::Vec2(1, 1));
    fund(12000, 0, 0, false);
    reload();
    EXPECT_EQ(popup->get_level_label()->getPosition(), engine::Vec2(1, 1));
    EXPECT_EQ(popup->get_level_label()->getString(), "12");
    // The way back needs no second layout: going from 12 to 2 returns the label to (4, 1) in the
    // same reload.
    fund(2000, 0, 0, false);
    reload();
    EXPECT_EQ(popup->get_level_label()->getPosition(), engine::Vec2(4, 1));
}

TEST_F(GrowthFundPopupTest, AwardArraysOfTwoThreeAndFourIntegers) {
    // A tier is a run of id and count pairs. Two integers make one award, drawn around the middle;
    // four make two awards, and the first icon moves left to -130 to make room for the second at
    // 30. The last object has no "award_low" and so adds no fourth row.
    write_file("growthfund_1.json", R"({"award":[
        {"award_low":[1,500],"award_height":[2,3,1002,40]},
        {"award_low":[1,2,3],"award_height":[1002,7]},
        {"award_low":[1,"x"]},
        {"award_height":[2,2]}]})");
    // The label is built from this name and the award's count, as in "奖券x40".
    g()->prop_describes[1002].name = "奖券";
    fund(0, 0, 0, false);
    UIGrowthFund* popup = open();
    ASSERT_EQ(popup->get_rows().size(), 3u);
    const UIGrowthFundItem* one = popup->get_rows()[0];
    EXPECT_TRUE(one->get_low().icon[0]->isVisible());
    EXPECT_FALSE(one->get_low().icon[1]->isVisible());
    EXPECT_EQ(one->get_low().icon[0]->getPosition(), engine::Vec2(-50, 0));
    EXPECT_EQ(one->get_low().label[0]->getPosition(), engine::Vec2(30, 0));
    EXPECT_TRUE(one->get_high().icon[0]->isVisible());
    EXPECT_TRUE(one->get_high().icon[1]->isVisible());
    EXPECT_EQ(one->get_high().icon[0]->getPosition(), engine::Vec2(-130, 0));
    EXPECT_EQ(one->get_high().icon[1]->getPosition(), engine::Vec2(30, 0));
    EXPECT_EQ(one->get_high().label[1]->getString(), "奖券x40");
    const UIGrowthFundItem* two = popup->get_rows()[1];
    EXPECT_FALSE(two->get_low().icon[0]->isVisible());  // three integers: nothing
    EXPECT_FALSE(two->get_low().prop_back[0]->isVisible());
    EXPECT_EQ(two->get_high().label[0]->getString(), "奖券x7");
    const UIGrowthFundItem* three = popup->get_rows()[2];
    EXPECT_FALSE(three->get_low().icon[0]->isVisible());   // a text entry: nothing
    EXPECT_FALSE(three->get_high().icon[0]->isVisible());  // no "award_height": nothing
    // The level is the row's place in the file counted from 1, and a row with nothing to show
    // still takes its number.
    EXPECT_EQ(three->get_level_label()->getString(), "3");
}

TEST_F(GrowthFundPopupTest, MissingOrBrokenPeriodFilesMakeNoRows) {
    // Four ways to fail: an empty file, text that does not parse, an array at the top, and an
    // "award" that is no array.
    for (const char* text : {"", "not json", "[1,2]", "{\"award\":5}"}) {
        SCOPED_TRACE(text);
        write_file("growthfund_1.json", text);
        fund(2000, 0, 0, false);
        UIGrowthFund* popup = UIGrowthFund::Instance();
        // Calls the popup's steps directly, without showing it, so each text is read anew on every
        // pass.
        popup->init_award_info();
        popup->reload_data();
        popup->reload_layout();
        EXPECT_TRUE(popup->get_rows().empty());
        // The layout has to run to its end without rows: the lock still follows the fund's flag.
        EXPECT_TRUE(popup->get_lock_button()->isVisible());
    }
}

TEST_F(GrowthFundPopupTest, TheCountdownShowsDaysHoursMinutesAndCountsDown) {
    write_period(1, 30);
    fund(0, 0, 0, false);
    // The last argument is the end time. The extra second matters: after one tick 90060 is left,
    // which still reads one minute, while a second tick would turn the text to zero minutes.
    prop(220093, 0, g()->get_server_time() + 90061);
    UIGrowthFund* popup = open();
    EXPECT_EQ(popup->get_countdown_label()->getString(), "1天1小时1分");
    prop(220093, 0, g()->get_server_time() + 59);
    reload();
    EXPECT_EQ(popup->get_countdown_label()->getString(), "0天0小时0分");
    // The end is 59 seconds away and no time was advanced since, yet 58 is left: the reload itself
    // already takes the first second off.
    EXPECT_EQ(popup->get_seconds_left(), 58);
    engine::testing::advance(1.0);
    EXPECT_EQ(popup->get_seconds_left(), 57);
    EXPECT_TRUE(popup->is_ticking());
    // Leaving stops the tick.
    popup->setVisible(false);
    engine::testing::advance(0.5);
    EXPECT_FALSE(popup->is_ticking());
    // The value is kept to show that two more seconds leave it unchanged, which the flag alone
    // would not prove.
    const int32_t left = popup->get_seconds_left();
    engine::testing::advance(2.0);
    EXPECT_EQ(popup->get_seconds_left(), left);
}

TEST_F(GrowthFundPopupTest, AReloadWhileHiddenStartsTheTick) {
    write_period(1, 30);
    fund(0, 0, 0, false);
    UIGrowthFund* popup = UIGrowthFund::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->is_ticking());
    for (const char* message : {"MSG_GROWTH_FUND_RELOAD", "MSG_INGOT_PAY_SUCCESS"}) {
        SCOPED_TRACE(message);
        fund(7000, 0, 0, false);
        // Unlike the send used by reload(), a posted message arrives later, hence the short
        // advance before the checks.
        get_share_game_observer()->post(message, nullptr);
        engine::testing::advance(0.1);
        EXPECT_TRUE(popup->is_ticking());
        EXPECT_EQ(popup->get_level(), 7);
        // Puts the level back to 0, so that the second message has to raise it to 7 itself and
        // cannot pass on the first one's result.
        fund(0, 0, 0, false);
        popup->reload_data();
    }
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(GrowthFundPopupTest, APeriodReloadRebuildsTheRowsFromTheNewFile) {
    write_period(1, 30);
    write_period(2, 20);
    fund(0, 0, 0, false);
    // The end lies one second ahead, so the popup opens on the running period and the tick reaches
    // the end within the three seconds advanced below.
    prop(220093, 0, g()->get_server_time() + 1);
    // The period ends: type 3, then the changes move the fund to period 2.
    rule_reply(R"({"rescode":1,"resdata":{"code":1,"changes":[
        {"propid":220098,"type":1,"startvalue":1,"endvalue":2},
        {"propid":220093,"type":3,"startvalue":0,"endvalue":)" +
               std::to_string(g()->get_server_time() + 86400) + "}]}}");
    UIGrowthFund* popup = open();
    ASSERT_EQ(popup->get_rows().size(), 30u);
    engine::testing::advance(3.0);
    ASSERT_TRUE(settle());
    const std::vector<testkit::ReceivedRequest> sent = server_->requests("/rule.php");
    // The tick must ask once when the period ends, not again on each later second while the reply
    // is on its way.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "propid=220091&type=3&p3=0&p4=0&target=0");
    EXPECT_EQ(g()->get_group_prop_value_by_id(220098), 2);
    // The changed period property selects growthfund_2.json, whose 20 rows replace the 30. The new
    // end, a day ahead, is what lets the tick run again.
    EXPECT_EQ(popup->get_rows().size(), 20u);
    EXPECT_TRUE(popup->is_ticking());
    // An empty change list leaves everything as it was, the tick stopped.
    prop(220093, 0, g()->get_server_time() - 5);
    rule_reply(R"({"rescode":1,"resdata":{"changes":[]}})");
    // The end is already past, so the reload asks for the new period at once, without waiting for
    // a tick.
    reload();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(popup->is_ticking());
    EXPECT_EQ(popup->get_rows().size(), 20u);
    // A refused reload shows its text.
    rule_reply(R"({"rescode":7,"resmsg":"忙"})");
    reload();
    ASSERT_TRUE(settle());
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"忙(7)"});
}

TEST_F(GrowthFundPopupTest, ClaimRepliesOfEveryShape) {
    write_period(1, 30);
    struct row {
        const char* body;
        std::vector<std::string> toasts;
        int64_t low_after;
        bool award;
    };
    // Only the integer codes 3 and 2 have texts of their own. The code "3" as text is not taken
    // for the number, and with an empty change list the reply passes in silence, as does a body
    // that does not parse. A refusal shows its message with the rescode, and the last entry alone
    // changes the count and opens the award view.
    const std::vector<row> rows = {
        {R"({"rescode":1,"resdata":{"code":3}})", {"领取失败，请重试"}, 0, false},
        {R"({"rescode":1,"resdata":{"code":2}})", {"领取条件不足,领取失败"}, 0, false},
        {R"({"rescode":0,"resmsg":"错误"})", {"错误(0)"}, 0, false},
        {R"({"rescode":1,"resdata":{"code":"3","changes":[]}})", {}, 0, false},
        {"not json", {}, 0, false},
        {R"({"rescode":1,"resdata":{"changes":[{"propid":220096,"type":1,"startvalue":0,"endvalue":2},
            {"propid":1,"type":1,"startvalue":0,"endvalue":5000}]}})", {}, 2, true},
    };
    fund(2000, 0, 0, false);
    UIGrowthFund* popup = open();
    // Kept across all the reloads below, so a reload within the same period must update the row
    // objects and not replace them.
    UIGrowthFundItem* level2 = popup->get_rows()[1];
    ASSERT_TRUE(level2->get_claim_all_button()->isVisible());
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        // Every pass starts again from two open levels, so that claim-all is showing and can be
        // tapped.
        fund(2000, 0, 0, false);
        reload();
        UIHinting::clear_shown();
        shown_views::clear();
        rule_reply(r.body);
        ASSERT_TRUE(engine::testing::tapWidget(level2->get_claim_all_button()));
        ASSERT_TRUE(settle());
        EXPECT_EQ(testkit::toast_texts(), r.toasts);
        EXPECT_EQ(g()->get_group_prop_value_by_id(220096), r.low_after);
        EXPECT_EQ(shown_views::was_shown("UIAward"), r.award);
    }
    // A claim goes to the same address and property as the period reload; type=1 here against
    // type=3 there sets them apart.
    EXPECT_EQ(server_->requests("/rule.php").back().query, "propid=220091&type=1&p3=1&p4=0&target=0");
    // The success reloaded the popup: level 2's low award is claimed.
    EXPECT_FALSE(level2->get_claim_all_button()->isVisible());
    EXPECT_FALSE(level2->get_claim_button()->isVisible());
}

TEST_F(GrowthFundPopupTest, TaskRowsTakeTheFirstThreeFundTasks) {
    write_period(1, 30);
    fund(0, 0, 0, false);
    // The second argument picks the fund's tasks: task 2 has 128 and is skipped, so the rows take
    // 1, 3 and 4, and task 5 comes too late. The third is the status that chooses the button
    // picture: 1 not yet claimable, 2 claimable, 4 claimed.
    w()->task_list = {welfaretest::task(1, 4096, 2, 1, 1), welfaretest::task(2, 128, 2),
                      welfaretest::task(3, 4096, 1, 0, 0), welfaretest::task(4, 4096, 4, 3, 4),
                      welfaretest::task(5, 4096, 1)};
    w()->task_list[0].task_desc = "玩一局";
    UIGrowthFund* popup = open();
    EXPECT_EQ(popup->get_task_row(0)->get_task().task_id, 1);
    EXPECT_EQ(popup->get_task_row(1)->get_task().task_id, 3);
    EXPECT_EQ(popup->get_task_row(2)->get_task().task_id, 4);
    EXPECT_EQ(popup->get_task_row(0)->get_desc_label()->getString(), "玩一局");
    EXPECT_EQ(popup->get_task_row(0)->get_button_picture(), "common/growthfund/task_btn_can_get.png");
    EXPECT_TRUE(popup->get_task_row(0)->get_button()->isTouchEnabled());
    // complete_count 0: an empty bar and both counts.
    EXPECT_EQ(popup->get_task_row(1)->get_count_label()->getString(), "0/0");
    // Zero of zero must not reach a division; the bar stays at 0 instead.
    EXPECT_EQ(popup->get_task_row(1)->get_bar()->getPercent(), 0);
    EXPECT_EQ(popup->get_task_row(1)->get_button_picture(), "common/growthfund/task_btn_can_not_get.png");
    EXPECT_EQ(popup->get_task_row(2)->get_count_label()->getString(), "3/4");
    EXPECT_EQ(popup->get_task_row(2)->get_bar()->getPercent(), 75);
    EXPECT_EQ(popup->get_task_row(2)->get_button_picture(), "common/growthfund/task_btn_has_get.png");
    EXPECT_FALSE(popup->get_task_row(2)->get_button()->isTouchEnabled());
    // The claimable task wrote today's day.
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    // The key ends in the task's id, so each task has its own mark. Task 3 is not claimable, has
    // written nothing, and reads back the default 0.
    EXPECT_EQ(g()->get_config_value("growth_fund_task_10001_1", 0), day);
    EXPECT_EQ(g()->get_config_value("growth_fund_task_10001_3", 0), 0);
    // Only two fund tasks: the right row keeps what it showed.
    w()->task_list = {welfaretest::task(7, 4096, 1), welfaretest::task(8, 4096, 1)};
    reload();
    EXPECT_EQ(popup->get_task_row(0)->get_task().task_id, 7);
    EXPECT_EQ(popup->get_task_row(1)->get_task().task_id, 8);
    EXPECT_EQ(popup->get_task_row(2)->get_task().task_id, 4);
}

TEST_F(GrowthFundPopupTest, ATaskClaimAddsTheFundChangesAndReloads) {
    write_period(1, 30);
    fund(0, 0, 0, false);
    prop(1, 100);
    prop(1002, 5);
    w()->task_list = {welfaretest::task(11, 4096, 2, 1, 1)};
    // The changes are amounts to add, not new totals. The text entry at the end must not spoil the
    // entries before it.
    server_->serve("/task.php", R"({"rescode":1,"resdata":{"status":4,"fundchange":[
        {"fund_id":1,"fund_count":50},{"fund_id":1002,"fund_count":3},{"fund_id":5,"fund_count":9},"x"]}})");
    UIGrowthFund* popup = open();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_task_row(0)->get_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_->requests("/task.php").at(0).query, "taskid=11");
    EXPECT_EQ(testkit::toast_texts(), std::vector<std::string>{"领取500经验成功"});
    // 100 + 50, and for property 1002 below, 5 + 3.
    EXPECT_EQ(g()->get_self_gold(), 150);
    EXPECT_EQ(g()->get_prop_count_by_id(1002), 8);
    // The claimed task stays in the list and takes its new status from the reply; the button
    // picture is then drawn from that.
    ASSERT_EQ(w()->task_list.size(), 1u);
    EXPECT_EQ(w()->task_list[0].status, 4);
    EXPECT_EQ(popup->get_task_row(0)->get_button_picture(), "common/growthfund/task_btn_has_get.png");
}

// A hostile reply adds gold to a pocket already at the top of its range: the
// pocket stays at the largest value instead of wrapping.
TEST_F(GrowthFundPopupTest, TheFundsGoldStopsAtTheLargestValue) {
    write_period(1, 30);
    fund(0, 0, 0, false);
    // Only 10 below the limit, while the reply adds 2147483647. A plain signed addition would
    // overflow, which C++ leaves undefined, so the sum has to be checked before it is made.
    prop(1, INT64_MAX - 10);
    w()->task_list = {welfaretest::task(11, 4096, 2, 1, 1)};
    server_->serve("/task.php", R"({"rescode":1,"resdata":{"status":4,"fundchange":[
        {"fund_id":1,"fund_count":2147483647}]}})");
    UIGrowthFund* popup = open();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_task_row(0)->get_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(g()->get_self_gold(), INT64_MAX);
}

}  // namespace
}  // namespace growthfundtest
