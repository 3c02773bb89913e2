// The newbie task page over small task lists: which rows show where, the
// twins, the winning days, the award cells, the progress, the slide after
// a claim and the one-time exchange hint.
#include <string>
#include <vector>

#include "engine/value.h"
#include "features/welfare/UINewbieExchangePopup.h"
#include "features/welfare/UINewbieItemEx.h"
#include "features/welfare/UINewbieLayout.h"
#include "newbie_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace newbietest {
namespace {

using welfaretest::task;

// Builds a task the page takes as its own through the label 0x2000; another label, such as 0x4,
// keeps it off the page. The son value picks the row: 1 or 8 growth one, 2 or 16 growth two, 4 the
// winning days. Status 1 is running, 2 claimable and 4 claimed.
struct_task_data newbie(int id, uint32_t son, int status, uint32_t label = 0x2000) {
    struct_task_data t = task(id, label, status, 1, 2);
    t.sonLabel = son;
    return t;
}

// "id@x" for each visible row of a kind, in list order.
std::vector<std::string> placed(const UINewbieLayout* page, UINewbieLayout::row_kind kind) {
    std::vector<std::string> out;
    for (const UINewbieItemEx* row : page->get_rows(kind)) {
        // Claimed tasks that have been passed keep their row object but hide it, so they must be
        // skipped here for the list to show what the player sees.
        if (!row->isVisible()) continue;
        // The cast cuts the fraction off toward zero. The place in view is x = -1 and the next one
        // is 679, so neighbours lie 680 apart.
        out.push_back(std::to_string(row->getData().task_id) + "@" +
                      std::to_string(static_cast<int>(row->getPosition().x)));
    }
    return out;
}

class TaskPageTest : public NewbieTest {
protected:
    // The task list, the props and the server words must be set before this call, as the tests
    // read the rows right after it.
    UINewbieLayout* open_tasks() {
        UINewbieTaskEx::ShowNewbieTask(2);
        engine::testing::advance(0.5);
        return popup()->get_newbie_layout();
    }
    // Just bit 0x40000 of the third word differs; the rest stay set. With the bit the page takes
    // the first set of growth tasks (sons 1 and 2), without it the second set (sons 8 and 16).
    static void words(bool first_set) {
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, first_set ? 0xFFFFFFFF : ~0x40000u, 0xFFFFFFFF);
    }
};

TEST_F(TaskPageTest, RowsPlaceByStatusTwinsAndTheWinningDays) {
    struct row {
        const char* name;
        bool first_set;
        int days;
        std::vector<struct_task_data> tasks;
        std::vector<std::string> grow_one;
        std::vector<std::string> grow_two;
        std::vector<std::string> winning;
        bool mascot;
    };
    // Leading claimed tasks give up their place: in the first case 101 is hidden, 102 moves to -1
    // and 103 waits at 679. The last task of a row stays even when claimed, so with 101 and 102
    // both claimed, 102 is still shown at -1. A claimed task behind a claimable one keeps its
    // place in the list, as 102 does at 679.
    const row rows[] = {
        {"claimed, claimable, running", true, 0,
         {newbie(101, 1, 4), newbie(102, 1, 2), newbie(103, 1, 1)}, {"102@-1", "103@679"}, {}, {}, false},
        {"the second set without the bit", false, 0,
         {newbie(101, 1, 2), newbie(201, 8, 1), newbie(202, 16, 2)}, {"201@-1"}, {"202@-1"}, {}, false},
        {"claimable, claimed", true, 0, {newbie(101, 2, 2), newbie(102, 2, 4)}, {}, {"101@-1", "102@679"}, {},
         false},
        {"all claimed", true, 0, {newbie(101, 1, 4), newbie(102, 1, 4)}, {"102@-1"}, {}, {}, false},
        {"a claimed twin", true, 0, {newbie(101, 1, 2), newbie(201, 8, 4)}, {"101@-1"}, {}, {}, false},
        {"winning on day 3", true, 2, {newbie(301, 4, 1)}, {}, {}, {"301@-1"}, false},
        {"winning done at 5", true, 5, {newbie(301, 4, 1)}, {}, {}, {"301@-1"}, true},
        {"not newbie", true, 0, {newbie(101, 1, 2, 0x4)}, {}, {}, {}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        words(r.first_set);
        g()->prop_map[UINewbieLayout::kWinningDaysProp] = {UINewbieLayout::kWinningDaysProp, r.days, 0, 0};
        w()->task_list = r.tasks;
        UINewbieLayout* page = open_tasks();
        EXPECT_EQ(placed(page, UINewbieLayout::kGrowOne), r.grow_one);
        EXPECT_EQ(placed(page, UINewbieLayout::kGrowTwo), r.grow_two);
        EXPECT_EQ(placed(page, UINewbieLayout::kWinning), r.winning);
        EXPECT_EQ(page->get_mascot()->isVisible(), r.mascot);
        EXPECT_EQ(page->get_task_hint()->isVisible(), r.days > 4);
        for (const UINewbieItemEx* winning : page->get_rows(UINewbieLayout::kWinning)) {
            // The current day is one past the days done, so 2 days done give day 3. It is capped
            // at 5: with all five done the row stays on day 5 rather than going to 6.
            EXPECT_EQ(winning->get_curr_day(), r.days > 4 ? 5 : r.days + 1);
            // With the five days done the page overrides the task's own data: the task was built
            // as running with its count short of the goal, yet the row must show a full count and
            // the button picture for tomorrow.
            if (r.mascot) {
                EXPECT_EQ(winning->get_button_picture(), "tomorrow_refresh_btn.png");
                EXPECT_EQ(winning->getData().curr_count, winning->getData().complete_count);
            }
        }
        // Tasks 101 and 201 are twins, the same step in the two sets. The list has 101 as
        // claimable, but because 201 is claimed the row must take over status 4, or the same step
        // could be claimed a second time.
        if (std::string(r.name) == "a claimed twin") {
            EXPECT_EQ(page->get_rows(UINewbieLayout::kGrowOne).front()->getData().status, 4);
        }
        popup()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

TEST_F(TaskPageTest, ProgressAndAwardCells) {
    // One of 100 gives 2 rather than 1, while nothing done stays at 0. Counts past the goal stop
    // at 100, and a goal of 0 gives 0 instead of dividing by it.
    EXPECT_EQ(UINewbieItemEx::bar_percent(1, 100), 2);
    EXPECT_EQ(UINewbieItemEx::bar_percent(0, 100), 0);
    EXPECT_EQ(UINewbieItemEx::bar_percent(150, 100), 100);
    EXPECT_EQ(UINewbieItemEx::bar_percent(3, 0), 0);
    struct_task_data t = newbie(101, 1, 2);
    t.curr_count = 1;
    t.complete_count = 100;
    // Three rewards go in, but the award view is expected to hold two cells.
    t.reward = {{1, 500}, {1050, 1}, {1002, 2}};
    w()->task_list = {t};
    UINewbieLayout* page = open_tasks();
    ASSERT_EQ(page->get_rows(UINewbieLayout::kGrowOne).size(), 1u);
    UINewbieItemEx* row = page->get_rows(UINewbieLayout::kGrowOne).front();
    // The label shows the plain counts, not the percentage of the bar, which for these numbers is
    // 2.
    EXPECT_EQ(row->get_progress_label()->getString(), "1/100");
    EXPECT_TRUE(row->get_bar()->isVisible());
    EXPECT_EQ(row->get_button_picture(), "btn_award.png");
    EXPECT_TRUE(row->get_button()->isTouchEnabled());
    EXPECT_EQ(row->get_award_view()->getInnerContainer()->getChildrenCount(), 2u);
}

// The count stands on the bar: a full bar must leave it to be seen, an
// empty one too.
TEST_F(TaskPageTest, TheCountShowsOverItsBar) {
    // The full bar is the case that could cover the text. At 0 the bar is hidden, and the count
    // must still show without it.
    const int counts[][2] = {{1, 1}, {0, 1}};
    for (const auto& count : counts) {
        SCOPED_TRACE(std::to_string(count[0]) + "/" + std::to_string(count[1]));
        struct_task_data t = newbie(101, 1, 1);
        t.curr_count = count[0];
        t.complete_count = count[1];
        w()->task_list = {t};
        UINewbieLayout* page = open_tasks();
        ASSERT_EQ(page->get_rows(UINewbieLayout::kGrowOne).size(), 1u);
        UINewbieItemEx* row = page->get_rows(UINewbieLayout::kGrowOne).front();
        EXPECT_EQ(row->get_bar()->isVisible(), count[0] != 0);
        // Judged by pixels, because isVisible() would stay true for a label drawn beneath the bar.
        const int seen = welfaretest::pixels_seen(row->get_progress_label());
        // "1/1" at size 20 changes well over a hundred pixels when nothing
        // covers it.
        EXPECT_GT(seen, 60);
        popup()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

TEST_F(TaskPageTest, AClaimSlidesItsRowOnButNotTheLast) {
    // Growth one gets two tasks, so it has a row to slide to; growth two gets a single one, which
    // is at the same time its last.
    w()->task_list = {newbie(101, 1, 2), newbie(102, 1, 1), newbie(201, 2, 2)};
    UINewbieLayout* page = open_tasks();
    UINewbieItemEx* first = page->get_rows(UINewbieLayout::kGrowOne).front();
    UINewbieItemEx* second = page->get_rows(UINewbieLayout::kGrowOne).back();
    UINewbieItemEx* last = page->get_rows(UINewbieLayout::kGrowTwo).front();
    // A claim arrives in two steps. This message carries the task id as text; the row turns to
    // finished and the page remembers the id. The slide waits for the second message, sent when
    // the award view closes, and the id is then back at 0.
    get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", engine::String::create("101"));
    engine::testing::advance(0.1);
    EXPECT_EQ(page->get_award_task_id(), 101);
    EXPECT_EQ(first->get_button_picture(), "btn_finish.png");
    get_share_game_observer()->post("MSG_UI_AWARD_VISIBLE_FALSE", nullptr);
    // Long enough for the slide to finish. Both rows move left by 680: the first from -1 to -681,
    // the second from 679 to -1.
    engine::testing::advance(1.2);
    EXPECT_EQ(page->get_award_task_id(), 0);
    EXPECT_NEAR(first->getPosition().x, -681, 0.01);
    EXPECT_NEAR(second->getPosition().x, -1, 0.01);
    // The only row of growth row two is its last: no slide.
    get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", engine::String::create("201"));
    engine::testing::advance(0.1);
    get_share_game_observer()->post("MSG_UI_AWARD_VISIBLE_FALSE", nullptr);
    engine::testing::advance(1.2);
    // Sliding here would leave growth two empty, so the row keeps its place although its claim
    // went through the same two messages.
    EXPECT_NEAR(last->getPosition().x, -1, 0.01);
}

TEST_F(TaskPageTest, TheExchangeHintShowsOnceAndNeverAgain) {
    g()->prop_map[UINewbieLayout::kWinningDaysProp] = {UINewbieLayout::kWinningDaysProp, 5, 0, 0};
    w()->task_list = {newbie(101, 1, 2), newbie(102, 1, 1)};
    // Both rounds do exactly the same; the one thing that differs is the setting the first round
    // leaves behind.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        UINewbieLayout* page = open_tasks();
        // Cleared after the page is open, so the list holds what the claim brought up and not the
        // newbie popup itself.
        shown_views::clear();
        get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", engine::String::create("101"));
        engine::testing::advance(0.1);
        get_share_game_observer()->post("MSG_UI_AWARD_VISIBLE_FALSE", nullptr);
        engine::testing::advance(0.5);
        EXPECT_EQ(shown_views::was_shown("UINewbieExchangePopup"), round == 0);
        // The default "false" stands for a hint not shown yet, so "true" proves that the setting
        // was written. It must hold in the second round too, where the hint stays away because of
        // it.
        EXPECT_EQ(g()->get_config_value("openNewbieExchangePopup", "false"), "true");
        // The hint is closed before the next round, so that it cannot still be standing when the
        // page opens again. The instance may be null, hence the check.
        if (UINewbieExchangePopup::Instance() != nullptr) UINewbieExchangePopup::Instance()->setVisible(false);
        EXPECT_EQ(page->get_award_task_id(), 0);
        popup()->setVisible(false);
        engine::testing::advance(0.5);
    }
}

}  // namespace
}  // namespace newbietest
