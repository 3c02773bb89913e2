// The test-server script console: its two display states, its one start per
// console, and the rule requests it hands to the package 3002's script
// (answered at once, later or never), delivered once to the latest asker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/script_host_port.h"
#include "engine/director.h"
#include "engine/main_queue.h"
#include "engine/render_texture.h"
#include "features/tester/UIServer.h"
#include "kit/drawn_layout.h"
#include "kit/scene_shot.h"
#include "ui/kit/UIButtonEx.h"
#include "ui_kit/kit_fixture.h"

namespace {

constexpr int kLogonScene = 2;
constexpr int kLobbyScene = 3;
constexpr int kGameScene = 4;
constexpr int kForeignPackage = 9100;  // another feature's script with an on_url_rule

// An asker that notes its answers; counts the living ones.
struct asker : engine::Ref {
    static int alive;
    std::vector<std::string> answers;
    asker() { ++alive; }
    ~asker() override { --alive; }
    void on_answer(int code, std::string text) { answers.push_back(std::to_string(code) + ":" + text); }
};
int asker::alive = 0;

const UIServer::rule_answer kAnswer = static_cast<UIServer::rule_answer>(&asker::on_answer);

class Console : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        testkit::install_sample_packages(folder_, {"3002"});
        const std::filesystem::path foreign = folder_ / "games" / std::to_string(kForeignPackage);
        std::filesystem::create_directories(foreign);
        std::filesystem::copy(folder_ / "games/3002/main.lua", foreign / "main.lua");
        scene_before_ = g()->get_curr_scene();
        g()->set_curr_scene(kLobbyScene);
        g()->set_config_value("console_rules", "");
    }
    void TearDown() override {
        g()->stop_script_engine(0);
        engine::MainQueue::instance().drain();
        g()->set_curr_scene(scene_before_);
        KitTest::TearDown();
    }
    static class_global_data* g() { return get_share_global_data(); }
    static std::string rules() { return g()->get_config_value("console_rules", std::string()); }
    static bool tap(engine::ui::Widget* widget) {
        const bool hit = engine::testing::tapWidget(widget);
        engine::testing::advance(0.05);
        return hit;
    }
    static bool folded(UIServer* console) {
        return console->isVisible() && console->get_circle()->isVisible() && !console->get_mask()->isVisible() &&
               !console->get_panel()->isVisible() && !console->get_script_layout()->isVisible();
    }
    static bool unfolded(UIServer* console) {
        return console->isVisible() && !console->get_circle()->isVisible() && console->get_mask()->isVisible() &&
               console->get_panel()->isVisible() && console->get_script_layout()->isVisible();
    }
    // Saves a picture of the screen under build/tests/features/tester/console/shots/.
    void save_shot(const std::string& name) {
        EXPECT_FALSE(testkit::save_scene_shot(scene_, "tests/features/tester/console/shots", name).empty()) << name;
    }
    int scene_before_ = 0;
};

TEST_F(Console, ShowingStartsTheScriptOnceAndFolds) {
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->get_package_id(), 3002);
    const int handle = console->get_handle();
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(folded(console));
    // The script drew into its layout.
    EXPECT_EQ(console->get_script_layout()->getChildrenCount(), 1u);
    engine::testing::advance(0.3);
    save_shot("UIServer_folded");

    ASSERT_TRUE(tap(console->get_circle()));
    EXPECT_TRUE(unfolded(console));
    engine::testing::advance(0.3);
    save_shot("UIServer_unfolded");
    ASSERT_TRUE(tap(console->get_mask()));  // the mask only keeps touches off the lobby
    EXPECT_TRUE(unfolded(console));
    ASSERT_TRUE(tap(console->get_return_button()));
    EXPECT_TRUE(folded(console));

    ASSERT_TRUE(tap(console->get_circle()));
    const int z = console->getLocalZOrder();
    UIServer::ShowServer();
    EXPECT_EQ(UIServer::Running(), console);
    EXPECT_EQ(console->get_handle(), handle);
    EXPECT_GT(console->getLocalZOrder(), z);
    EXPECT_TRUE(folded(console));
}

// The panel is drawn at its picture's size; the return and close buttons
// stand on it (drawn with the sample pictures), not beside it.
TEST_F(Console, TheUnfoldedPanelHoldsItsButtons) {
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(tap(console->get_circle()));
    ASSERT_TRUE(unfolded(console));
    const engine::Rect panel = drawn_layout::world_box(console->get_panel());
    for (UIButtonEx* button : {console->get_return_button(), console->get_close_button()}) {
        const engine::Rect box = drawn_layout::world_box(button);
        SCOPED_TRACE(box);
        EXPECT_GT(box.size.width, 0);
        EXPECT_GE(box.getMinX(), panel.getMinX());
        EXPECT_LE(box.getMaxX(), panel.getMaxX());
        EXPECT_GE(box.getMinY(), panel.getMinY());
        EXPECT_LE(box.getMaxY(), panel.getMaxY());
    }
}

TEST_F(Console, CloseEndsConsoleAndScriptAndShowMakesANewOne) {
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    const int handle = console->get_handle();
    engine::ui::Layout* layout = console->get_script_layout();
    layout->retain();
    ASSERT_TRUE(tap(console->get_circle()));
    ASSERT_TRUE(tap(console->get_close_button()));
    EXPECT_EQ(UIServer::Running(), nullptr);
    EXPECT_EQ(layout->getChildrenCount(), 0u);  // the stopped script's widgets went
    layout->release();
    // The script no longer runs: nothing answers it.
    EXPECT_FALSE(script_host_port::call_function(handle, "answer_later", nullptr));

    UIServer::ShowServer();
    UIServer* again = UIServer::Running();
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->get_handle(), handle);
    EXPECT_TRUE(folded(again));
}

TEST_F(Console, RuleRequestsAreAnsweredOnceToTheLatestAsker) {
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    auto* first = new asker();
    auto* second = new asker();

    // Prop 1: the script answers from inside on_url_rule, before run_rule
    // returns, through call_back_server_back.
    EXPECT_EQ(console->run_rule(first, kAnswer, 1, 7, 8, 9), 1);
    ASSERT_EQ(first->answers.size(), 1u);
    EXPECT_EQ(first->answers[0].substr(0, 14), "0:{\"rescode\":1");
    EXPECT_FALSE(console->has_pending());

    // Prop 2 answered later; a second request before the answer replaces it.
    console->run_rule(first, kAnswer, 2, 1, 1, 0);
    console->run_rule(second, kAnswer, 2, 1, 2, 0);
    ASSERT_TRUE(script_host_port::call_function(console->get_handle(), "answer_later", nullptr));
    EXPECT_EQ(first->answers.size(), 1u);
    EXPECT_EQ(second->answers,
              std::vector<std::string>{R"(0:{"rescode":1,"resmsg":"","resdata":{"code":16,"changes":[]}})"});
    // A second answer for the same request finds nothing waiting.
    console->call_back(0, "again");
    EXPECT_EQ(second->answers.size(), 1u);

    // Any other prop is never answered; the asker stays waiting.
    console->run_rule(second, kAnswer, 9, 0, 0, 0);
    EXPECT_TRUE(console->has_pending());
    EXPECT_EQ(second->answers.size(), 1u);
    EXPECT_EQ(rules(), "1,7,8,9;2,1,1,0;2,1,2,0;9,0,0,0;");

    first->release();
    second->release();
}

TEST_F(Console, AnAskerLetGoWhileWaitingIsStillAnsweredSafely) {
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    const int before = asker::alive;
    auto* dropped = new asker();
    auto* replaced = new asker();
    console->run_rule(replaced, kAnswer, 2, 0, 0, 0);
    console->run_rule(dropped, kAnswer, 2, 0, 0, 0);
    replaced->release();  // replaced: the console lets it go
    EXPECT_EQ(asker::alive, before + 1);
    dropped->release();   // the console still holds it
    EXPECT_EQ(asker::alive, before + 1);
    ASSERT_TRUE(script_host_port::call_function(console->get_handle(), "answer_later", nullptr));
    EXPECT_EQ(asker::alive, before);
}

TEST_F(Console, OnlyTheConsolesOwnRunningScriptIsAsked) {
    auto* who = new asker();
    // Made by the look-up that creates: not started, so nothing is sent even
    // while another script with an on_url_rule runs.
    UIServer* made = UIServer::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->get_panel()->isVisible());
    EXPECT_FALSE(made->get_circle()->isVisible());
    EXPECT_EQ(made->get_handle(), 0);
    EXPECT_EQ(UIServer::Running(), nullptr);
    const int foreign = g()->start_script_engine(kForeignPackage, nullptr, "");
    ASSERT_NE(foreign, 0);
    made->run_rule(who, kAnswer, 1, 0, 0, 0);
    EXPECT_EQ(rules(), "");
    EXPECT_TRUE(who->answers.empty());
    // The foreign script's answers make no console and reach none.
    ASSERT_TRUE(tap(made->get_close_button()));
    engine::testing::advance(0.05);
    ASSERT_TRUE(script_host_port::call_numbers(foreign, "on_url_rule", {1, 0, 0, 0}));
    EXPECT_EQ(rules(), "1,0,0,0;");
    EXPECT_EQ(UIServer::Running(), nullptr);
    for (engine::Node* child : UIBaseView::main_root()->getChildren()) {
        EXPECT_EQ(dynamic_cast<UIServer*>(child), nullptr);
    }

    // A started console whose script another feature replaced asks nobody,
    // and keeps the request that waited before.
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    ASSERT_NE(console, nullptr);
    console->run_rule(who, kAnswer, 2, 0, 0, 0);
    g()->set_config_value("console_rules", "");
    g()->start_script_engine(kForeignPackage, nullptr, "");
    console->run_rule(who, kAnswer, 1, 0, 0, 0);
    EXPECT_EQ(rules(), "");
    EXPECT_TRUE(who->answers.empty());
    EXPECT_TRUE(console->has_pending());
    who->release();
}

TEST_F(Console, NoConsoleOutsideTheLobby) {
    for (int scene : {kLogonScene, kGameScene}) {
        SCOPED_TRACE(scene);
        g()->set_curr_scene(scene);
        EXPECT_EQ(UIServer::Instance(), nullptr);
        UIServer::ShowServer();
        EXPECT_EQ(UIServer::Running(), nullptr);
    }
    g()->set_curr_scene(kLobbyScene);
    EXPECT_EQ(UIServer::Running(), nullptr);
}

}  // namespace
