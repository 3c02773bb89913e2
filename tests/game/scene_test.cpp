// The game scene and its layer: the start's push action, the widget tree and
// the script's start, keys, background and foreground, and the teardown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "engine/director.h"
#include "features/social/UIGameBugle.h"
#include "features/social/UIScreenshot.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "net/class_game_room.h"
#include "game_test_support.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRootLayer.h"

namespace {

using namespace gametest;

TEST_F(GameScene, FromTheLobbyReportsTwoAndAfterAGameSixtyFour) {
    // The start's action depends on the scene that was current before; 3 stands for the lobby
    // here.
    g()->set_curr_scene(3);
    scene_game* first = make_scene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].action, class_game_room::kPushActionFromLobby);
    EXPECT_EQ(reports_[0].c, 0);
    EXPECT_EQ(reports_[0].d, 0);
    // Making the scene also marks the game as the current scene. That is why the second make_scene
    // below reports a start after a game without another set_curr_scene.
    EXPECT_EQ(g()->get_curr_scene(), scene_game::kSceneId);

    // The next game scene carries the parameters the previous one left.
    g()->set_curr_scene_param(77, 88);
    scene_game* second = make_scene();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1].action, class_game_room::kPushActionFromGame);
    EXPECT_EQ(reports_[1].c, 77);
    EXPECT_EQ(reports_[1].d, 88);

    int number = -1;
    std::string text;
    g()->set_curr_scene_param(5, 1234);
    // Hands back the two current scene parameters, the first as a number and the second as decimal
    // text.
    EXPECT_TRUE(second->page_context(number, text));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "1234");
}

// Checks the finished tree from the outside: the scene holds the root layer, and the root holds
// the game layer, the bugle strip and the screenshot view.
TEST_F(GameScene, InitBuildsTheTreeAndStartsTheScriptOnTheLayer) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    layer_game* layer = scene->get_game_layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scene->get_game_id(), kHostGame);
    EXPECT_NE(scene->get_script_handle(), 0);
    EXPECT_EQ(hall_script_host::running_game_id(), kHostGame);
    EXPECT_EQ(g()->get_game_frame(), layer);

    auto* root = dynamic_cast<UIRootLayer*>(g()->get_main_layer());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), scene);
    EXPECT_EQ(layer->getParent(), root);
    // The cast matters: a base class pointer may differ in address from the layer's own, so the
    // delegate is compared as the same base type.
    EXPECT_EQ(root->key_delegate, static_cast<engine::ui::KeypadDelegate*>(layer));

    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    UIGameBugle* bugle = UIGameBugle::Instance();
    ASSERT_NE(bugle, nullptr);
    EXPECT_EQ(bugle->getParent(), root);
    EXPECT_FLOAT_EQ(bugle->getSize().width, size.width);
    EXPECT_FLOAT_EQ(bugle->getSize().height, 36.0f);
    EXPECT_FLOAT_EQ(bugle->getPosition().x, 0.0f);
    // Positions count from the bottom, so a strip 36 high touches the top edge when it starts at
    // the visible height minus 36.
    EXPECT_FLOAT_EQ(bugle->getPosition().y, size.height - 36.0f);
    UIScreenshot* shot = UIScreenshot::Instance();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getParent(), root);
    EXPECT_EQ(shot->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(shot->getPosition().x, size.width / 2);
    EXPECT_FLOAT_EQ(shot->getPosition().y, size.height / 2);

    // init ran with the layer, then initScreenshot with the image view.
    EXPECT_EQ(calls(), "init,Layout,;initScreenshot,ImageView,");
}

TEST_F(GameScene, KeysAndBusMessagesReachTheScript) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    auto* root = dynamic_cast<UIRootLayer*>(g()->get_main_layer());
    ASSERT_NE(root, nullptr);
    // Drops the entries that the script's start has already logged, so only the keys and bus
    // messages below are compared.
    ASSERT_TRUE(run("calls = {}"));

    root->keyBackClicked();
    root->keyMenuClicked();
    get_share_game_observer()->send("MSG_ENTER_BACKGROUND", nullptr);
    get_share_game_observer()->send("MSG_ENTER_FOREGROUND", nullptr);
    EXPECT_EQ(calls(), "on_click_back;on_click_menu;on_enter_background;on_enter_foreground");

    // An open view takes the back key before the script.
    ASSERT_TRUE(run("calls = {}"));
    auto* popup = new popup_view();
    ASSERT_TRUE(popup->init());
    // Hands over the creating reference to the pool; from addChild on the parent holds its own.
    // The view is therefore freed only when it has left the parent and the pool has been cleared,
    // and no frame runs here that could clear it earlier.
    popup->autorelease();
    root->getRootWidget()->addChild(popup, 10);
    root->keyBackClicked();
    // The view counts the key and the script's log stays empty, so one press is handled once.
    EXPECT_EQ(popup->keys, 1);
    EXPECT_EQ(calls(), "");
    popup->removeFromParent();
    engine::AutoreleasePool::instance().clear();  // the view is gone
    root->keyBackClicked();
    EXPECT_EQ(calls(), "on_click_back");
}

TEST_F(GameScene, TheLayerListensToElevenBusMessages) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    layer_game* layer = scene->get_game_layer();
    // Sends each name once in the order of the array; the layer's log must show the same names in
    // the same order. A message added to kBusMessages needs the two counts below changed too.
    for (const char* name : layer_game::kBusMessages) get_share_game_observer()->send(name, nullptr);
    // Stops the test on a wrong size, so the loop after it can't index past the end of the log.
    ASSERT_EQ(layer->get_bus_log().size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(layer->get_bus_log()[i], layer_game::kBusMessages[i]);
}

// Teardown has to undo what the start set up: the running script, the frame pointer in g() and the
// bus subscriptions.
TEST_F(GameScene, DestroyingTheSceneStopsItsScriptAndClearsTheFrame) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    drop_scene(scene);
    EXPECT_EQ(hall_script_host::running_handle(), 0);
    EXPECT_NE(trace().find("destroy;"), std::string::npos);
    EXPECT_EQ(g()->get_game_frame(), nullptr);
    // The bus no longer reaches a layer.
    get_share_game_observer()->send("MSG_ENTER_BACKGROUND", nullptr);
}

// The scene set its root as the main layer; once the scene is gone with the
// engine, a notice that still reaches its layer finds no main layer and
// shows nothing, instead of hanging a box on the freed root.
TEST_F(GameScene, ANoticeAfterTheEngineResetFindsNoMainLayer) {
    scene_game* scene = make_scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(g()->get_main_layer(), nullptr);
    layer_game* layer = scene->get_game_layer();
    // Keeps the layer alive past its scene, so that a late notice can still be handed to it. The
    // release at the end balances this.
    layer->retain();
    drop_scene(scene);
    // Must come after drop_scene: the main layer is gone only once the engine has been reset as
    // well.
    engine::testing::reset();
    EXPECT_EQ(g()->get_main_layer(), nullptr);
    EXPECT_EQ(UIBaseView::main_root(), nullptr);
    layer->on_room_notice(6, "这个座位已经有人了", kHostGame, 1, "");
    EXPECT_EQ(UIBaseView::main_root(), nullptr);
    layer->release();
    engine::AutoreleasePool::instance().clear();
}

// A layer may clear the frame pointer only while it still points to that layer. Here the second
// scene has taken the pointer over, so destroying the first must leave it alone; otherwise the
// running game would lose its frame.
TEST_F(GameScene, AnOlderLayerLeavesTheNewerFrameInPlace) {
    scene_game* first = make_scene();
    scene_game* second = make_scene();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(g()->get_game_frame(), second->get_game_layer());
    drop_scene(first);
    EXPECT_EQ(g()->get_game_frame(), second->get_game_layer());
}

}  // namespace
