// Pictures of the task and month-token popups and of a lobby page with its
// guide row and task list, on the bundled pictures of packages 7000 and
// 5000 and the sample tasks, saved under build/welfare_tasks/.
#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/renderer.h"
#include "features/activity/UIGuidePanel.h"
#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UIMonthTokenHelp.h"
#include "features/welfare/UITask.h"
#include "features/welfare/UINodeTaskPanel.h"
#include "features/welfare/UITokenHint.h"
#include "scenes/lobby/lobby_node_panel.h"
#include "welfare_fixture.h"

namespace welfaretest {
namespace {

// Puts the popups and a lobby page on the scene with sample data and writes what is drawn to PNG
// files. SetUp fills the shared data behind g() and w() first, because the views read it when a
// test shows them. Each test then opens its view and hands a file name to save, which lets time
// pass, captures the scene and checks the file's size. No picture is compared with a reference, so
// a changed look has to be judged by eye.
class PicturesTest : public WelfareSceneTest {
protected:
    void SetUp() override {
        WelfareSceneTest::SetUp();
        g()->prop_map[1] = {1, 254000, 0, 0};
        g()->prop_map[1002] = {1002, 8, 0, 0};
        // The first three tasks share label 1 and have the statuses 1, 2 and 4, so one picture
        // holds a running, a claimable and a claimed row. Task 3101 has label 4 and gives the
        // popup a second tab.
        struct_task_data growth = task(3001, 1, 1, 1, 3);
        growth.task_name = "每日对局";
        growth.reward_name = "金币x500";
        growth.btn_name = "去完成";
        growth.reward = {{1, 500}};
        struct_task_data login = task(3002, 1, 2, 1, 1);
        login.task_name = "登录奖励";
        // The doubled backslash leaves a backslash and an n as two characters in the text, not a
        // line break.
        login.reward_name = "金币x1000\\n奖券x1";
        login.reward = {{1, 1000}, {1002, 1}};
        struct_task_data won = task(3003, 1, 4, 2, 2);
        won.task_name = "赢得对局";
        won.task_logo_url = "task/logo_1.png";
        won.reward_name = "奖券x2";
        won.reward = {{1002, 2}};
        w()->task_list = {growth, login, won, task(3101, 4, 1, 4, 10)};
        for (int id : {1, 3, 5}) {
            struct_guide_data guide;
            guide.id = id;
            guide.show_condition = "result = true";
            // All three guides may show, but only guide 3 has a true operation condition, so the
            // row is drawn with both outcomes.
            guide.operation_condition = id == 3 ? "result = true" : "result = false";
            g()->guide_list.push_back(guide);
        }
        struct_node_data lobby;
        lobby.id = 0;
        lobby.guides = {1, 3, 5};
        // Copied after the lobby's guides are set, so page 101 has the same guide row.
        struct_node_data game = lobby;
        game.id = 101;
        game.mask = 0x6;
        game.tasks = {3001, 3002, 3003};
        g()->node_list = {lobby, game};
    }
    void TearDown() override {
        g()->guide_list.clear();
        g()->node_list.clear();
        WelfareSceneTest::TearDown();
    }
    // A failed ASSERT leaves only this function, so the calling test still goes on to its next
    // picture.
    static void save(const std::string& name) {
        engine::testing::advance(1.0);
        const std::filesystem::path folder = std::filesystem::path(HALL_BINARY_DIR) / "welfare_tasks";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / name).string();
        ASSERT_TRUE(engine::Renderer::captureScene(path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
};

TEST_F(PicturesTest, TheTaskPopup) {
    UITask::ShowTask();
    save("task_1280x720.png");
}

TEST_F(PicturesTest, TheMonthTokenLockedWithItsHint) {
    class_global_web_data* web = w();
    web->token_level = 7;
    web->token_exp_now = 40;
    web->token_exp_total = 100;
    web->token_day_win_exp = 90;
    web->token_recharge_amount = 6;
    web->token_recharge_limit = 30;
    web->token_expired_days = 12;
    web->token_normal_list.clear();
    web->token_high_list.clear();
    for (int j = 1; j <= 30; ++j) {
        struct_token_data free_level;
        free_level.level = j;
        // Every fifth level gives prop 1002: level 5 one piece, level 30 six. The others give 100
        // times the level of prop 1. The states change after levels 3 and 7, the latter being the
        // current token level.
        free_level.id = j % 5 == 0 ? 1002 : 1;
        free_level.cnt = j % 5 == 0 ? j / 5 : 100 * j;
        free_level.state = j <= 3 ? 1 : j <= 7 ? 2 : 3;
        web->token_normal_list.push_back(free_level);
        struct_token_data token_level = free_level;
        token_level.id = j % 2 == 0 ? 2 : 1;
        token_level.cnt = j % 2 == 0 ? j : 150000;
        token_level.state = j <= 7 ? 4 : 5;
        web->token_high_list.push_back(token_level);
    }
    UIMonthToken::ShowMonthToken();
    save("monthtoken_1280x720.png");
    UITokenHint::ShowTokenHint({{1, 150000}, {2, 30}, {1002, 8}}, {}, 24);
    save("tokenhint_1280x720.png");
}

TEST_F(PicturesTest, TheMonthTokenHelp) {
    UIMonthTokenHelp::ShowTokenHelp();
    save("tokenhelp_1280x720.png");
}

TEST_F(PicturesTest, ALobbyPageWithItsGuideRowAndTaskList) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    UINodePanel* node = UINodePanel::create(101);
    ASSERT_NE(node, nullptr);
    node->setAnchorPoint(engine::Vec2(0, 0));
    node->setSize(engine::Size(visible.width / 2, 402));
    node->setPosition(engine::Vec2(0, 100));
    root_->addChild(node);
    node->enter();
    // Checked before the capture, since a page lacking either part would still give a large enough
    // file.
    ASSERT_TRUE(node->get_guides()->isVisible());
    ASSERT_TRUE(node->get_tasks()->isVisible());
    save("node_with_guides_and_tasks_1280x720.png");
}

}  // namespace
}  // namespace welfaretest
