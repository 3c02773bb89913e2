// The task list of a lobby page: the order by status, the rows' parts, the
// empty list, the award icons and a claim against the bundled web server.
#include <string>
#include <vector>

#include "features/welfare/UINodeTaskItem.h"
#include "features/welfare/UINodeTaskPanel.h"
#include "web_data/web_data_test_support.h"
#include "welfare_fixture.h"

namespace welfaretest {
namespace {

constexpr int kRunning = 1;
constexpr int kClaimable = 2;
constexpr int kUnknown = 3;
constexpr int kClaimed = 4;

class NodeTaskTest : public WelfareSceneTest {
protected:
    // A panel on the scene, so that it outlives the frames a test runs.
    UINodeTaskPanel* make(int width, int height, std::vector<int> ids) {
        UINodeTaskPanel* panel = UINodeTaskPanel::create(width, height, std::move(ids));
        if (panel != nullptr) root_->addChild(panel);
        return panel;
    }
};

struct shown_row {
    int id;
    float y;
    bool operator==(const shown_row& o) const { return id == o.id && y == o.y; }
};
std::ostream& operator<<(std::ostream& out, const shown_row& r) { return out << r.id << "@" << r.y; }

std::vector<shown_row> shown_rows(const UINodeTaskPanel* panel) {
    std::vector<shown_row> out;
    for (const UINodeTaskItem* row : panel->get_rows()) {
        if (row->isVisible()) out.push_back({row->get_task_id(), row->getPosition().y});
    }
    return out;
}

TEST_F(NodeTaskTest, RowsGoClaimableRunningClaimedIn80Steps) {
    w()->task_list = {task(7, 2, kRunning, 1, 3), task(3, 2, kClaimable, 1, 1), task(9, 2, kClaimed, 2, 2)};
    UINodeTaskPanel* panel = make(346, 290, {7, 3, 9});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_list()->getSize(), engine::Size(330, 225));
    // Three rows need 240, more than the list's 225.
    EXPECT_EQ(panel->get_list()->getInnerContainerSize(), engine::Size(330, 240));
    EXPECT_EQ(shown_rows(panel), (std::vector<shown_row>{{3, 160}, {7, 80}, {9, 0}}));
    EXPECT_FALSE(panel->get_empty_picture()->isVisible());
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0, 0));
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0, 0));

    // Each status shows its own parts.
    const UINodeTaskItem* claimable = panel->get_rows()[0];
    const UINodeTaskItem* running = panel->get_rows()[1];
    const UINodeTaskItem* claimed = panel->get_rows()[2];
    EXPECT_TRUE(claimable->get_claim_button()->isVisible());
    EXPECT_TRUE(claimable->get_claim_button()->isTouchEnabled());
    EXPECT_FALSE(claimable->get_bar()->isVisible());
    EXPECT_TRUE(running->get_bar()->isVisible());
    EXPECT_TRUE(running->get_progress_caption()->isVisible());
    EXPECT_EQ(running->get_count_label()->getString(), "1/3");
    EXPECT_EQ(running->get_bar()->getPercent(), 33);
    EXPECT_FALSE(running->get_claim_button()->isVisible());
    EXPECT_TRUE(claimed->get_claimed_stamp()->isVisible());
    EXPECT_FALSE(claimed->get_claim_button()->isVisible());
    EXPECT_EQ(panel->get_rows()[0]->getTag(), 3);
}

TEST_F(NodeTaskTest, TasksWithoutATargetOrListEntryGetNoRowAndStatus3OnlyTakesSpace) {
    w()->task_list = {task(1, 2, kRunning), task(2, 2, kUnknown), task(3, 2, kClaimable), task(4, 2, kClaimed),
                      task(5, 2, kRunning, 0, 0)};
    UINodeTaskPanel* panel = make(346, 380, {1, 2, 3, 4, 5, 6});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_rows().size(), 6u);  // one per id, made at creation
    // Four qualify (5 has no target, 6 no task): 320 high; the list is 315.
    EXPECT_EQ(panel->get_list()->getInnerContainerSize().height, 320);
    EXPECT_EQ(shown_rows(panel), (std::vector<shown_row>{{3, 240}, {1, 160}, {4, 80}}));

    // A reload without any of the node's tasks: the empty picture alone.
    w()->task_list = {task(8, 2, kRunning)};
    tasks_changed();
    EXPECT_TRUE(shown_rows(panel).empty());
    EXPECT_TRUE(panel->get_empty_picture()->isVisible());
    // And back: one row from the top of the list's own height.
    w()->task_list = {task(2, 2, kRunning)};
    tasks_changed();
    EXPECT_EQ(shown_rows(panel), (std::vector<shown_row>{{2, 315 - 80}}));
    EXPECT_FALSE(panel->get_empty_picture()->isVisible());
}

TEST_F(NodeTaskTest, AwardIconsOnlyWithAPictureAndAFourthMadeOnDemand) {
    struct_task_data t = task(1, 2, kRunning, 0, 5);
    t.reward = {{1, 500}, {999, 1}, {2, 10}, {1002, 3}, {1, 20}};
    w()->task_list = {t};
    UINodeTaskPanel* panel = make(346, 380, {1});
    ASSERT_NE(panel, nullptr);
    const UINodeTaskItem* row = panel->get_rows()[0];
    std::vector<float> xs;
    std::vector<std::string> counts;
    for (const UINodeTaskAwardItem* award : row->get_awards()) {
        EXPECT_TRUE(award->isVisible());
        xs.push_back(award->getPosition().x);
        counts.push_back(award->get_count()->getString());
    }
    EXPECT_EQ(xs, (std::vector<float>{45, 135, 225, 315}));
    EXPECT_EQ(counts, (std::vector<std::string>{"500", "10", "3", "20"}));
    // A refresh with one award puts the others back.
    w()->task_list[0].reward = {{2, 7}};
    tasks_changed();
    ASSERT_EQ(row->get_awards().size(), 1u);
    EXPECT_EQ(row->get_awards()[0]->get_count()->getString(), "7");
    EXPECT_EQ(row->get_awards()[0]->getPosition().x, 45);
}

TEST_F(NodeTaskTest, TouchReachesEveryRow) {
    w()->task_list = {task(1, 2, kRunning), task(2, 2, kRunning)};
    UINodeTaskPanel* panel = make(346, 380, {1, 2});
    ASSERT_NE(panel, nullptr);
    panel->setTouchEnabled(false);
    for (const UINodeTaskItem* row : panel->get_rows()) EXPECT_FALSE(row->isTouchEnabled());
    panel->setTouchEnabled(true);
    for (const UINodeTaskItem* row : panel->get_rows()) EXPECT_TRUE(row->isTouchEnabled());
}

// A claim against the bundled web server refreshes the list.
class NodeTaskClaim : public webdatatest::WebDataTest {};

TEST_F(NodeTaskClaim, AClaimMarksTheTaskClaimedAndTheListFollows) {
    run([] { w()->request_task_data(); });
    UINodeTaskPanel* panel = UINodeTaskPanel::create(346, 380, {3001, 3002});
    ASSERT_NE(panel, nullptr);
    panel->retain();
    ASSERT_EQ(panel->get_rows()[0]->get_task_id(), 3002);  // claimable first
    UINodeTaskItem* row = panel->get_rows()[0];
    const std::vector<std::string> posted =
        run([row] { row->on_btn_award(row->get_claim_button(), engine::ui::Widget::TouchEventType::ENDED); });
    EXPECT_NE(std::find(posted.begin(), posted.end(), "MSG_WEB_TASK_DATA_UPDATA|3002"), posted.end());
    struct_task_data claimed;
    ASSERT_EQ(w()->select_task_data(3002, claimed), 1);
    EXPECT_EQ(claimed.status, kClaimed);
    // Running first now, then the claimed one with its stamp.
    EXPECT_EQ(panel->get_rows()[0]->get_task_id(), 3001);
    EXPECT_EQ(panel->get_rows()[1]->get_task_id(), 3002);
    EXPECT_TRUE(panel->get_rows()[1]->get_claimed_stamp()->isVisible());
    EXPECT_FALSE(panel->get_rows()[1]->get_claim_button()->isVisible());
    panel->release();
}

}  // namespace
}  // namespace welfaretest
