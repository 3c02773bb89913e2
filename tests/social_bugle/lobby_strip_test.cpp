// The lobby's bugle strip in the lobby itself: placed centred 120 below the
// top, hidden at rest, visible exactly while a message scrolls, with no
// hidden tick between two queued messages.
#include "features/social/UIBugle.h"
#include "lobby/lobby_fixture.h"

namespace lobby_test {
namespace {

using LobbyStrip = LobbyTest;

TEST_F(LobbyStrip, ShowsTheStripExactlyWhileAMessageScrolls) {
    get_share_global_data()->set_local_module();
    get_share_global_data()->set_server_words(0, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    open_lobby(2);
    UIBugle* strip = layer_->bugle();
    ASSERT_NE(strip, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(strip->getPosition(), engine::Vec2(visible.width / 2 - 280, visible.height - 120));
    EXPECT_EQ(strip->getContentSize(), engine::Size(560, 40));
    EXPECT_FALSE(strip->isVisible());

    layer_->on_push_message("一", "");
    layer_->on_push_message("二", "");
    int hidden_while_running = 0;
    int shown_while_idle = 0;
    int frames = 0;
    engine::testing::advanceFrames(3);
    EXPECT_TRUE(strip->isVisible());
    while (frames < 60 * 30 && (strip->running() || strip->queued() > 0)) {
        engine::testing::advanceFrames(1);
        ++frames;
        if (strip->running() && !strip->isVisible()) ++hidden_while_running;
    }
    EXPECT_EQ(strip->get_current_text(), "二");
    EXPECT_EQ(hidden_while_running, 0);
    // The lobby hides it in its next tick.
    engine::testing::advance(0.05);
    EXPECT_FALSE(strip->isVisible());
    for (int i = 0; i < 30; ++i) {
        engine::testing::advanceFrames(1);
        if (strip->isVisible()) ++shown_while_idle;
    }
    EXPECT_EQ(shown_while_idle, 0);
}

}  // namespace
}  // namespace lobby_test
