// The task popup: which tasks make tabs, which tab an opening and a reload
// choose, the rows' progress, pictures and award texts, and what the row
// and prop-bag buttons do.
#include <string>
#include <vector>

#include "core/class_tools.h"
#include "engine/texture.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/ui_testing.h"
#include "features/welfare/UITask.h"
#include "features/welfare/UITaskItem.h"
#include "features/welfare/UITaskPanel.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIControl.h"
#include "welfare_fixture.h"
#include "features/user/UIUserCenter.h"

namespace welfaretest {
namespace {

// Drives the task popup as a player would, with taps and passing time, and reads back its tabs,
// panels and rows. A test fills w()->task_list first, then calls open(), as the opening chooses
// the tabs and the selected one from that list; later changes reach the popup through
// tasks_changed(). UITask::Instance() is one shared popup, so loops that open it several times
// have to see it closed before the next pass. The tests of the bar, the button looks and the task
// picture need no popup and fill a UITaskItem directly.
constexpr int kRunning = 1;
constexpr int kClaimable = 2;
constexpr int kUnknown = 3;
constexpr int kClaimed = 4;

// The file of a button's normal picture, "" for none.
std::string normal_picture(const engine::ui::Button* button) {
    const engine::Texture2D* texture = button->getNormalRenderer()->getTexture();
    return texture != nullptr ? texture->getPath() : "";
}

class TaskPopupTest : public WelfareSceneTest {
protected:
    // Opens the popup and lets its opening run.
    UITask* open() {
        UITask::ShowTask();
        engine::testing::advance(0.3);
        return UITask::Instance();
    }
    // A tab's tag is its label. Hidden tabs are skipped, so the result is what the player sees, in
    // tab order.
    static std::vector<int> tab_labels(const UITask* popup) {
        std::vector<int> out;
        for (const UIControlBtn* tab : popup->get_tabs()) {
            if (tab->isVisible()) out.push_back(tab->getTag());
        }
        return out;
    }
    // Also finds a hidden tab, so a result does not prove that the label is on show. Gives null
    // when no tab has the label.
    static UIControlBtn* tab_of(const UITask* popup, int label) {
        for (UIControlBtn* tab : popup->get_tabs()) {
            if (tab->getTag() == label) return tab;
        }
        return nullptr;
    }
    // Each label has its own panel. A pointer from here goes stale as "the shown one" once another
    // tab is chosen, so tests ask again after a tap.
    static UITaskPanel* shown_panel(const UITask* popup) {
        UITaskPanel* out = nullptr;
        for (const auto& [label, panel] : popup->get_panels()) {
            if (panel->isVisible()) out = panel;
        }
        return out;
    }
    static std::vector<int> row_ids(const UITaskPanel* panel) {
        std::vector<int> out;
        for (const UITaskItem* row : panel->get_rows()) out.push_back(row->getData().task_id);
        return out;
    }
};

TEST_F(TaskPopupTest, OnlyLabelsUpTo128ThatAreOneOrEvenMakeTabs) {
    struct row {
        uint32_t label;
        bool shows;
    };
    // A label shows when, read as signed, it is at most 128 and is either 1 or even. So 3 fails as
    // odd, 130 fails as too large, and 0xFFFFFFFE passes as -2.
    const std::vector<row> rows = {
        {0, true},     {1, true},     {2, true},      {3, false},         {4, true},          {5, false},
        {8, true},     {128, true},   {129, false},   {130, false},       {256, false},       {4096, false},
        {8192, false}, {0x2000, false}, {0xFFFFFFFE, true},  // -2 read as signed
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(UITask::label_shows(r.label), r.shows);
    }
    // Labels 3 and 5 are odd and 256, 4096 and 8192 exceed 128, so tasks 1 to 5 make no tab. Tasks
    // 6 and 8 go to label 0 and task 7 to label 2. The claimed task 8 still counts, which gives
    // label 0 its two tasks.
    w()->task_list = {task(1, 3, kRunning),    task(2, 5, kRunning),    task(3, 256, kRunning),
                      task(4, 4096, kRunning), task(5, 8192, kRunning), task(6, 0, kRunning),
                      task(7, 2, kRunning),    task(8, 0, kClaimed)};
    UITask* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UITask shown"});
    EXPECT_EQ(tab_labels(popup), (std::vector<int>{0, 2}));
    // Asserted first because at() throws on a missing label.
    ASSERT_EQ(popup->get_panels().count(0), 1u);
    EXPECT_EQ(popup->get_panels().at(0)->get_task_count(), 2);
    // Label 0's own pictures.
    UIControlBtn* zero = tab_of(popup, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_NE(zero->get_normal_label()->getTextureFile().find("common/task/img_item_0_2.png"), std::string::npos);
    EXPECT_NE(zero->get_selected_label()->getTextureFile().find("common/task/img_item_0_1.png"), std::string::npos);
    EXPECT_NE(popup->get_panels().at(0)->get_empty_picture()->getTextureFile().find("common/task/hint_0.png"),
              std::string::npos);
    // The opening prefers the daily group.
    EXPECT_EQ(popup->get_current_label(), 2);
    EXPECT_EQ(popup->get_selected_tab(), tab_of(popup, 2));
}

TEST_F(TaskPopupTest, AnOpeningPicksAClaimableTabElseThePreferredGroup) {
    struct row {
        const char* what;
        std::vector<struct_task_data> tasks;
        bool by_hint;
        int selected;
    };
    // A claimable tab comes first, then the preferred group, which is 1 by hint and 2 otherwise,
    // then the first tab. In the last row that is 4 although the task with label 8 is listed
    // earlier: tabs go by label, not by list order.
    const std::vector<row> rows = {
        {"weekly claimable, daily not", {task(1, 2, kRunning), task(2, 4, kClaimable)}, false, 4},
        {"nothing claimable: daily", {task(1, 1, kRunning), task(2, 2, kRunning), task(3, 4, kRunning)}, false, 2},
        {"nothing claimable, by hint: growth", {task(1, 1, kRunning), task(2, 2, kRunning)}, true, 1},
        {"the first claimable tab wins over the hint", {task(1, 1, kRunning), task(2, 8, kClaimable)}, true, 8},
        {"no preferred group: the first tab", {task(1, 8, kRunning), task(2, 4, kRunning)}, false, 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        w()->task_list = r.tasks;
        // Has to be set before open(), as the opening uses the flag up.
        UITask::set_open_first_group(r.by_hint);
        UITask* popup = open();
        ASSERT_NE(popup, nullptr);
        // The hint counts for one opening only. The opened label keeps the preferred group, not
        // the tab chosen: in the first row it is 2 while tab 4 is selected.
        EXPECT_FALSE(UITask::get_open_first_group());
        EXPECT_EQ(UITask::get_opened_label(), r.by_hint ? 1 : 2);
        EXPECT_EQ(popup->get_current_label(), r.selected);
        ASSERT_NE(popup->get_selected_tab(), nullptr);
        EXPECT_EQ(popup->get_selected_tab()->getTag(), r.selected);
        ASSERT_NE(shown_panel(popup), nullptr);
        EXPECT_EQ(shown_panel(popup)->get_task_module_id(), r.selected);
        int id = 0;
        std::string text;
        popup->page_context(id, text);
        EXPECT_EQ(id, r.selected);
        // The popup is shared between the passes, so it is closed and given time to finish.
        // Otherwise the next open() would meet a popup that is still showing and keeps its tab.
        popup->setVisible(false);
        engine::testing::advance(0.5);
        ASSERT_FALSE(popup->isVisible());
    }
}

TEST_F(TaskPopupTest, AReloadWhileOpenKeepsThePlayersTab) {
    w()->task_list = {task(1, 2, kRunning), task(2, 4, kRunning), task(3, 8, kRunning)};
    UITask* popup = open();
    ASSERT_EQ(popup->get_current_label(), 2);
    ASSERT_TRUE(engine::testing::tapWidget(tab_of(popup, 8)));
    EXPECT_EQ(popup->get_current_label(), 8);
    // Another tab gets a claimable task: the reload stays on tab 8.
    w()->task_list = {task(1, 2, kRunning), task(2, 4, kClaimable), task(3, 8, kRunning), task(4, 8, kClaimable)};
    tasks_changed();
    EXPECT_EQ(popup->get_current_label(), 8);
    // The newly claimable tab gets its mark but does not take the selection, unlike at an opening.
    EXPECT_TRUE(tab_of(popup, 4)->get_tips());
    // The reload also sorts the rows again: the claimable task 4 goes ahead of the running task 3.
    EXPECT_EQ(row_ids(shown_panel(popup)), (std::vector<int>{4, 3}));
    // Tab 8 is gone: the first tab.
    w()->task_list = {task(1, 2, kRunning), task(2, 4, kRunning)};
    tasks_changed();
    EXPECT_EQ(popup->get_current_label(), 2);
    // Closed, the popup does not follow the list.
    popup->setVisible(false);
    engine::testing::advance(0.5);
    // Following this list would leave tab 4 alone, so the unchanged labels 2 and 4 show that the
    // reload was ignored.
    w()->task_list = {task(9, 4, kRunning)};
    tasks_changed();
    EXPECT_EQ(tab_labels(popup), (std::vector<int>{2, 4}));
}

TEST_F(TaskPopupTest, RowsGoClaimableRunningClaimedAndAStatus3PanelShowsItsHint) {
    w()->task_list = {task(1, 2, kClaimed), task(2, 2, kRunning), task(3, 2, kClaimable), task(4, 2, kUnknown),
                      task(5, 2, kRunning), task(6, 4, kUnknown)};
    UITask* popup = open();
    UITaskPanel* daily = shown_panel(popup);
    ASSERT_NE(daily, nullptr);
    // Task 3 is claimable, 2 and 5 are running and keep their list order, and 1 is claimed. Task 4
    // has status 3 and gets no row.
    EXPECT_EQ(row_ids(daily), (std::vector<int>{3, 2, 5, 1}));
    // 110 apart from the top of an inner area of at least the list's height.
    const float top = daily->get_list()->getInnerContainerSize().height;
    // The status 3 task gets no row but still counts for the height: 5 x 110 = 550. The four rows
    // therefore start at 495 and end at 165, with one step left free below them.
    EXPECT_EQ(top, 550);  // five tasks
    EXPECT_EQ(daily->get_rows()[0]->getPosition().y, top - 55);
    EXPECT_EQ(daily->get_rows()[3]->getPosition().y, top - 55 - 330);
    EXPECT_FALSE(daily->get_empty_picture()->isVisible());
    EXPECT_EQ(daily->get_reset_label()->getString(), "每日24点重置");
    // The only task with label 4 has status 3, so its panel has no rows and shows the empty
    // picture.
    ASSERT_TRUE(engine::testing::tapWidget(tab_of(popup, 4)));
    UITaskPanel* weekly = shown_panel(popup);
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->get_task_module_id(), 4);
    EXPECT_TRUE(weekly->get_rows().empty());
    EXPECT_TRUE(weekly->get_empty_picture()->isVisible());
    EXPECT_EQ(weekly->get_reset_label()->getString(), "每周日24点重置");
}

TEST_F(TaskPopupTest, TheBarShowsItsPercentWithTheSmallAndFullEnds) {
    struct row {
        int current, target, percent;
        bool bar;
    };
    // The percentage is rounded down, with two special ends. A target of 0 gives 0 without a
    // division, and a small start is lifted, so 1 of 100 shows 2. 199 of 200 is 99.5 and shows 99,
    // so 100 is kept for a reached target.
    const std::vector<row> rows = {
        {0, 0, 0, false}, {0, 5, 0, false}, {1, 100, 2, true},    {2, 100, 2, true},
        {50, 100, 50, true}, {99, 100, 99, true}, {199, 200, 99, true}, {100, 100, 100, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.current) + "/" + std::to_string(r.target));
        EXPECT_EQ(UITaskItem::shown_percent(r.current, r.target), r.percent);
        UITaskItem* item = UITaskItem::create();
        ASSERT_NE(item, nullptr);
        item->setData(task(1, 2, kRunning, r.current, r.target));
        // At 0 percent the bar is hidden, while the count text stays, even as "0/0".
        EXPECT_EQ(item->get_bar()->isVisible(), r.bar);
        if (r.bar) {
            EXPECT_EQ(item->get_bar()->getPercent(), r.percent);
        }
        EXPECT_EQ(item->get_count_label()->getString(), std::to_string(r.current) + "/" + std::to_string(r.target));
    }
}

TEST_F(TaskPopupTest, TheButtonLooksAndTheAwardTextFollowTheTask) {
    struct_task_data t = task(1, 2, kRunning);
    // The text holds a backslash and an n as two characters. Each such pair becomes a comma in the
    // row, the one at the end included.
    t.reward_name = "金币x800\\n奖券x1\\n";
    t.btn_name = "去完成";
    UITaskItem* item = UITaskItem::create();
    ASSERT_NE(item, nullptr);
    item->setData(t);
    EXPECT_EQ(item->get_award_label()->getString(), "金币x800,奖券x1,");
    EXPECT_EQ(item->get_caption()->getString(), "去完成");
    struct row {
        int status;
        const char* picture;
        bool touch, caption;
    };
    // One item is filled again for each status, so the later passes also check that the touch and
    // the caption of an earlier status are switched off. Status 3 looks the same as a claimed
    // task.
    for (const row& r : std::vector<row>{{kRunning, "btn_task.png", true, true},
                                         {kClaimable, "btn_award.png", true, false},
                                         {kClaimed, "btn_alaward.png", false, false},
                                         {kUnknown, "btn_alaward.png", false, false}}) {
        SCOPED_TRACE(r.status);
        t.status = r.status;
        item->setData(t);
        EXPECT_NE(normal_picture(item->get_button()).find(std::string("common/task/") + r.picture),
                  std::string::npos);
        EXPECT_EQ(item->get_button()->isTouchEnabled(), r.touch);
        EXPECT_EQ(item->get_caption()->isVisible(), r.caption);
    }
}

TEST_F(TaskPopupTest, ATaskPictureLoadsOnlyFromThePropPackage) {
    struct row {
        const char* url;
        bool loads;
    };
    // Only a plain relative path to an existing picture loads. The path "task/../task/logo_1.png"
    // would lead to the same existing file and is still refused, so the text of the path decides,
    // not the place it leads to.
    const std::vector<row> rows = {
        {"task/logo_1.png", true},
        {"", false},
        {"task/no_such.png", false},
        {"/tmp/logo_1.png", false},
        {"../7000/common/task/type.png", false},
        {"task/../task/logo_1.png", false},
        {"task\\logo_1.png", false},
        {"..", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.url);
        UITaskItem* item = UITaskItem::create();
        ASSERT_NE(item, nullptr);
        // A new item starts with the default picture, and a refused path has to leave exactly this
        // one in place.
        const std::string before = item->get_logo()->getTextureFile();
        EXPECT_NE(before.find("common/task/type.png"), std::string::npos);
        struct_task_data t = task(1, 2, kRunning);
        t.task_logo_url = r.url;
        item->setData(t);
        const std::string after = item->get_logo()->getTextureFile();
        if (r.loads) {
            EXPECT_NE(after.find("games/5000/task/logo_1.png"), std::string::npos) << after;
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(TaskPopupTest, ARunningRowPostsItsCommandAndClosesThePopup) {
    struct row {
        const char* url;
        std::vector<std::string> posted;
    };
    // Without a command nothing is posted, but the tap closes the popup all the same.
    for (const row& r : std::vector<row>{{"game:106", {"game:106"}}, {"", {}}}) {
        SCOPED_TRACE(r.url);
        struct_task_data t = task(1, 2, kRunning);
        t.task_url = r.url;
        w()->task_list = {t};
        UITask* popup = open();
        ASSERT_TRUE(popup->isVisible());
        testkit::task_sink sink;
        get_share_game_observer()->insert_listener(&sink, &testkit::task_sink::on_task, "MSG_DO_TASK");
        UITaskPanel* panel = shown_panel(popup);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->get_rows().size(), 1u);
        ASSERT_TRUE(engine::testing::tapWidget(panel->get_rows()[0]->get_button()));
        engine::testing::advance(0.5);
        // The observer was given the address of a sink that ends with this pass, so the listener
        // has to go before it.
        get_share_game_observer()->delete_listener(&sink, "MSG_DO_TASK");
        EXPECT_EQ(sink.texts, r.posted);
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(TaskPopupTest, ThePropBagOpensTheUserCentreOnItsPropsTab) {
    UITask* popup = open();
    // Opening the task popup was itself recorded as a shown view. Clearing the record leaves only
    // what the tap opens.
    shown_views::clear();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_package_button()));
    EXPECT_TRUE(shown_views::was_shown("UIUserCenter"));
    ASSERT_NE(UIUserCenter::Instance(), nullptr);
    EXPECT_EQ(UIUserCenter::Instance()->GetCurrItem(), 2);
}

// The bottom row as drawn: the two counter boxes and the bag button stand
// side by side, none over another.
TEST_F(TaskPopupTest, TheBagButtonStandsBesideTheCounterBoxes) {
    UITask* popup = open();
    const engine::Rect bag = world_box(popup->get_package_button());
    for (const engine::ui::Text* label : {popup->get_gold_label(), popup->get_ticket_label()}) {
        // A label's parent is its counter box. Both boxes are taken in world coordinates, as the
        // widgets may have different parents and their own positions would not compare.
        const engine::Rect box = world_box(label->getParent());
        SCOPED_TRACE(label->getString());
        EXPECT_FALSE(bag.intersectsRect(box)) << "bag x " << bag.getMinX() << ".." << bag.getMaxX() << ", box x "
                                              << box.getMinX() << ".." << box.getMaxX();
    }
}

TEST_F(TaskPopupTest, TheCountersFollowTheOwnData) {
    // The gold label reads prop 1 and the ticket label prop 1002.
    g()->prop_map[1] = {1, 12345, 0, 0};
    g()->prop_map[1002] = {1002, 7, 0, 0};
    UITask* popup = open();
    EXPECT_EQ(popup->get_gold_label()->getString(), class_tools::format_gold_string(12345));
    EXPECT_EQ(popup->get_ticket_label()->getString(), "7");
    g()->set_self_gold(99);
    // Changing the gold is only a change of data; this message is what tells the open popup to
    // read it again.
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
    engine::testing::advance(0.1);
    EXPECT_EQ(popup->get_gold_label()->getString(), "99");
}

TEST_F(TaskPopupTest, TheQueuedPopupOpenedByTheHintPrefersTheGrowthGroup) {
    w()->task_list = {task(1, 1, kRunning), task(2, 2, kRunning)};
    UIBaseView::insertWaitVisible(UITask::Instance());
    // Set after the popup is queued and before time passes, so the test shows that the flag is
    // read when the popup appears, not when it enters the queue.
    UITask::set_open_first_group(true);
    engine::testing::advance(0.5);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UITask shown"});
    EXPECT_EQ(UITask::Instance()->get_current_label(), 1);
    EXPECT_FALSE(UITask::get_open_first_group());
}

}  // namespace
}  // namespace welfaretest
