// The lobby's bugle strip in the lobby itself: placed centred 120 below the
// top, hidden at rest, visible exactly while a message scrolls, with no
// hidden tick between two queued messages.
#include <memory>

#include "engine/renderer.h"
#include "features/social/UIBugle.h"
#include "kit/drawn_layout.h"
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

// The strip reaches 20 points into the top bar: the bar's picture must
// leave it uncovered, so that a scrolling message reads whole. Drawn with
// the sample pictures, once with the top bar and once without it, the
// strip's window shows the same pixels.
TEST_F(LobbyStrip, TheTopBarDrawsNothingOverTheStrip) {
    get_share_global_data()->set_local_module();
    get_share_global_data()->set_server_words(0, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    open_lobby(2);
    UIBugle* strip = layer_->bugle();
    ASSERT_NE(strip, nullptr);
    layer_->on_push_message("新人登录即送金币，快去领取吧！", "");
    engine::testing::advance(2.0);  // the text well inside the window
    ASSERT_TRUE(strip->isVisible());
    ASSERT_TRUE(drawn_layout::overlap(drawn_layout::world_box(strip), drawn_layout::world_box(layer_->top_bar())));

    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size size = view->getFrameSize();
    const engine::Rect window = view->getDesignToFrameTransform().apply(drawn_layout::world_box(strip->get_window()));
    auto draw = [&] {
        auto canvas = std::make_unique<engine::Renderer>(static_cast<int>(size.width), static_cast<int>(size.height));
        engine::Director::getInstance()->drawFrame(*canvas);
        return canvas;
    };
    const std::unique_ptr<engine::Renderer> with_bar = draw();
    layer_->top_bar()->setVisible(false);
    const std::unique_ptr<engine::Renderer> without_bar = draw();
    layer_->top_bar()->setVisible(true);
    ASSERT_TRUE(with_bar->isValid() && without_bar->isValid());

    int covered = 0;
    int pixels = 0;
    // Whole pixels inside the window, its one-pixel rim left out.
    for (int y = static_cast<int>(window.getMinY()) + 1; y < static_cast<int>(window.getMaxY()) - 1; ++y) {
        for (int x = static_cast<int>(window.getMinX()) + 1; x < static_cast<int>(window.getMaxX()) - 1; ++x) {
            ++pixels;
            const engine::Color4B a = with_bar->getPixel(x, y);
            const engine::Color4B b = without_bar->getPixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++covered;
        }
    }
    EXPECT_GT(pixels, 0);
    EXPECT_EQ(covered, 0) << "of " << pixels << " pixels of the window " << window;
}

}  // namespace
}  // namespace lobby_test
