// The node page: which parts the mask bits show (with the module bits and
// the visible width), the side-button column, the guide row and task list
// sizes, the enter and leave order, and the three buttons' popups.
#include "features/activity/UIGuidePanel.h"
#include "features/contest/UIGameRecord.h"
#include "features/contest/UIRank.h"
#include "features/welfare/UINodeTaskPanel.h"
#include "features/welfare/UIWelfareCenter.h"
#include "panels_fixture.h"
#include "scenes/lobby/lobby_node_panel.h"
#include "ui/kit/UIArmature.h"

namespace panels_test {
namespace {

// Builds node pages from records written into the shared global data, then checks which parts
// show, where they stand and what messages and taps do. A test adds its node record, sets the
// server words or design size it depends on, and creates the panel after that. The records outlive
// a panel, so the base fixture empties them before and after a test, and the tests that loop over
// rows empty them again before reusing node id 101. The panel that gets tapped is first placed on
// the root; the others are created and queried without a parent.
class NodePanelTest : public PanelsTest {
protected:
    // Gives every node the same task ids 1 and 2 and guide id 3, so tests differ by mask alone. It
    // appends without looking for an existing id: call clear_records() before adding the same id
    // again.
    static void add_node(int id, uint32_t mask) {
        struct_node_data node;
        node.id = id;
        node.mask = mask;
        node.tasks = {1, 2};
        node.guides = {3};
        get_share_global_data()->node_list.push_back(node);
    }
    // The condition is script text that assigns to result, such as "result = gold > 100". A guide
    // counts for a test node only under id 3, the id add_node writes.
    static struct_guide_data guide_of(int id, const std::string& show) {
        struct_guide_data guide;
        guide.id = id;
        guide.show_condition = show;
        return guide;
    }
    static std::vector<std::string> calls_starting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& call : shown_views::screen()) {
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        }
        return out;
    }
};

// Bit 0x1 goes with the record button, 0x2 and 0x4 with the guide row and task list, 0x8 with the
// award centre, 0x10 with the mascot and 0x10000 with the ranking. The guide row and task list
// also need a module bit, and the mascot needs a visible width of at least 1100, hence the rows at
// 1099 and 1100.
TEST_F(NodePanelTest, MaskBitsModuleBitsAndWidthChooseTheParts) {
    struct row {
        uint32_t mask;
        uint32_t module;
        float width;
        bool ranking, record, guides, tasks, award, mascot;
        // These follow the guide row, not the list's own visibility: with guides the list is 290
        // high at y 120, without them 380 at y 10. The row with module 0x100 expects 290 and 120
        // although the list is hidden.
        float task_height, task_y;
    };
    // 0x100 lets the guide row show and 0x10000 the task list. The rows that pass one of them with
    // mask 0x6 prove that the two gates are independent.
    const uint32_t both = 0x100 | 0x10000;
    const std::vector<row> rows = {
        {0x10001, both, 1280, true, true, false, false, false, false, 380, 10},
        {0x6, both, 1280, false, false, true, true, false, false, 290, 120},
        {0x6, 0x10000, 1280, false, false, false, true, false, false, 380, 10},
        {0x6, 0x100, 1280, false, false, true, false, false, false, 290, 120},
        {0x10, both, 1099, false, false, false, false, false, false, 380, 10},
        {0x10, both, 1100, false, false, false, false, false, true, 380, 10},
        {0x10001, both, 1099, true, true, false, false, false, false, 380, 10},
        {0x6, both, 1100, false, false, true, true, false, false, 290, 120},
        {0x8, both, 1280, false, false, false, false, true, false, 380, 10},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << r.mask << " module " << r.module << std::dec << " width "
                                          << r.width);
        // Drops the previous row's node 101 and also zeroes the server words, so it has to run
        // before both are set again.
        clear_records();
        set_size(r.width, 640);
        add_node(101, r.mask);
        get_share_global_data()->set_server_words(0, r.module, 0, 0);
        UINodePanel* panel = UINodePanel::create(101);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->get_ranking()->isVisible(), r.ranking);
        EXPECT_EQ(panel->get_record()->isVisible(), r.record);
        EXPECT_EQ(panel->get_guides()->isVisible(), r.guides);
        EXPECT_EQ(panel->get_tasks()->isVisible(), r.tasks);
        EXPECT_EQ(panel->get_awardcenter()->isVisible(), r.award);
        EXPECT_EQ(panel->get_mascot()->isVisible(), r.mascot);
        EXPECT_EQ(panel->get_tasks()->getSize().width, 346);
        EXPECT_EQ(panel->get_tasks()->getSize().height, r.task_height);
        EXPECT_EQ(panel->get_tasks()->getPosition().y, r.task_y);
        EXPECT_EQ(panel->get_guides()->getSize().height, 112);
        EXPECT_EQ(panel->get_guides()->getPosition(), engine::Vec2(70, 10));
        // Contents, sizes and positions are checked on every row, so hidden parts must be filled
        // and laid out too.
        EXPECT_EQ(panel->get_tasks()->get_task_ids(), (std::vector<int>{1, 2}));
        EXPECT_EQ(panel->get_guides()->get_owner(), "UINodePanel");
        // The mascot is placed relative to the middle of the screen: x is 505 at width 1280 and
        // 415 at 1100.
        EXPECT_EQ(panel->get_mascot()->getPosition(), engine::Vec2(r.width / 2 - 135, 10));
    }
}

TEST_F(NodePanelTest, SideButtonsStandInAColumnRecordLowest) {
    struct row {
        uint32_t mask;
        engine::Vec2 record, ranking;
    };
    add_node(101, 0);
    // This page exists to supply the real height of the record button, which the first row below
    // needs for the ranking's y.
    UINodePanel* probe = UINodePanel::create(101);
    const float record_height = probe->get_record()->getSize().height;
    // With a height of zero the first row would expect both buttons at y 100, and a missing stack
    // would go unnoticed.
    ASSERT_GT(record_height, 0);
    // A visible record button takes the lowest place at y 100 and the ranking stands one button
    // height above it. Alone, the ranking moves down to y 100. A hidden button keeps its unstacked
    // place, (35, 200) or (35, 400), as the mask 0 row shows for both.
    const std::vector<row> rows = {
        {0x10001, {36, 100}, {36, 100 + record_height}},
        {0x10000, {35, 200}, {36, 100}},
        {0x1, {36, 100}, {35, 400}},
        {0x0, {35, 200}, {35, 400}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mask);
        clear_records();
        add_node(101, r.mask);
        UINodePanel* panel = UINodePanel::create(101);
        EXPECT_EQ(panel->get_record()->getPosition(), r.record);
        EXPECT_EQ(panel->get_ranking()->getPosition(), r.ranking);
    }
}

TEST_F(NodePanelTest, AnUnknownNodeHidesEverything) {
    // With all bits of these two words on, the module gates cannot be what hides the parts; the
    // missing node record, read as mask 0, must be.
    get_share_global_data()->set_server_words(0, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    UINodePanel* panel = UINodePanel::create(999);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_node().mask, 0u);
    for (engine::ui::Widget* part :
         std::vector<engine::ui::Widget*>{panel->get_ranking(), panel->get_record(), panel->get_guides(),
                                          panel->get_tasks(), panel->get_awardcenter(), panel->get_mascot()}) {
        EXPECT_FALSE(part->isVisible()) << part->getDescription();
    }
    // The award-centre dot follows the welfare centre even while hidden:
    // with every feature bit on, the centre's luck-wheel entry has its dot.
    EXPECT_TRUE(UIWelfareCenter::get_red_point_status());
    EXPECT_TRUE(panel->get_awardcenter()->get_tips());
}

TEST_F(NodePanelTest, TheRedDotFollowsTheWelfareCentreOnItsThreeMessages) {
    add_node(101, 0);  // the award-centre button stays hidden
    UINodePanel* panel = UINodePanel::create(101);
    for (const char* message : {"MSG_UPDATE_SELF_DATA", "MSG_WEB_TOKEN_DATA_UPDATA", "MSG_WELFFARE_RED_POINT"}) {
        SCOPED_TRACE(message);
        // Passing false leaves the dot set, as the assert after it confirms. Setting it anew
        // before each message makes every message prove its own refresh.
        panel->get_awardcenter()->show_tip(false);
        ASSERT_TRUE(panel->get_awardcenter()->get_tips());
        // The welfare centre has no dot to show: the message clears it.
        get_share_game_observer()->send(message, nullptr);
        EXPECT_FALSE(panel->get_awardcenter()->get_tips());
    }
    EXPECT_EQ(panel->get_awardcenter()->tip->getPosition(), engine::Vec2(30, 30));
}

TEST_F(NodePanelTest, EnterAndLeaveReachTheMascotOnlyWhenItShows) {
    add_node(101, 0x16);
    add_node(102, 0x06);
    // Holds both module bits, 0x100 and 0x10000, so the two nodes differ in mascot bit 0x10 alone.
    // The fixture's width of 1280 is enough for the mascot.
    get_share_global_data()->set_server_words(0, 0x10100, 0, 0);
    get_share_global_data()->guide_list = {guide_of(3, "result = gold > 100")};
    UINodePanel* with_mascot = UINodePanel::create(101);
    UINodePanel* without = UINodePanel::create(102);
    ASSERT_TRUE(with_mascot->get_mascot()->isVisible());
    ASSERT_FALSE(without->get_mascot()->isVisible());
    // The guide row evaluates its guide again on enter; leave keeps it.
    ASSERT_EQ(without->get_guides()->get_visible_count(), 0);
    // Raises gold to 500, which makes "gold > 100" true after the panels were built. The count can
    // therefore change from 0 to 1 only through enter().
    get_share_global_data()->prop_map[1] = {1, 500, 0, 0};
    without->enter();
    EXPECT_EQ(without->get_guides()->get_visible_count(), 1);
    without->leave();
    EXPECT_EQ(without->get_guides()->get_visible_count(), 1);
    EXPECT_EQ(without->get_enter_count(), 1);
    EXPECT_EQ(without->get_leave_count(), 1);
    // The visible mascot refreshes on enter: without a pet rule or a match
    // it stays empty.
    with_mascot->enter();
    EXPECT_FALSE(with_mascot->get_mascot()->get_pet()->isVisible());
}

TEST_F(NodePanelTest, ButtonsOpenTheirPopupsWithTheNodeId) {
    // 0x10009 is 0x10000 + 0x8 + 0x1: ranking, award centre and record, the three buttons tapped
    // below.
    add_node(104, 0x10009);
    UINodePanel* panel = place(UINodePanel::create(104), 0, 100);
    panel->setTouchEnabled(true);
    // The ranking opens in the lobby only.
    const int scene = get_share_global_data()->get_curr_scene();
    // The scene number lives in the shared global data, so the old value is kept and put back once
    // the popups are checked.
    get_share_global_data()->set_curr_scene(3);
    shown_views::clear();
    tap(panel->get_ranking());
    tap(panel->get_awardcenter());
    // The records' mask covers the screen: their button comes last.
    tap(panel->get_record());
    EXPECT_EQ(shown_views::screen(), (std::vector<std::string>{"UIRank shown", "UIWelfareCenter shown", "UIGameRecord shown"}));
    ASSERT_NE(UIGameRecord::Instance(), nullptr);
    EXPECT_EQ(UIGameRecord::Instance()->get_node_id(), 104);
    ASSERT_NE(UIRank::Instance(), nullptr);
    EXPECT_EQ(UIRank::Instance()->get_node_id(), 104);
    UIRank::Instance()->setVisible(false);
    engine::testing::advance(0.4);
    get_share_global_data()->set_curr_scene(scene);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"click.mp3", "click.mp3", "click.mp3"}));
    // Touch off: nothing reacts.
    panel->setTouchEnabled(false);
    // Empties the list of shown views; otherwise the three popups from above would still be in it.
    shown_views::clear();
    tap(panel->get_ranking());
    EXPECT_TRUE(shown_views::screen().empty());
}

}  // namespace
}  // namespace panels_test
