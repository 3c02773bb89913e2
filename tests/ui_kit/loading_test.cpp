// The busy overlay: the 10 s lock against taps, a second show restarting it,
// taps passing through without swallowing, its text and colour, its z-order
// and the paused page.
#include <gtest/gtest.h>

#include "core/class_tools.h"
#include "kit_fixture.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UILoading.h"

namespace kit_test {
namespace {

// Shows and hides the overlay through the overloads of the static ShowLoading and reads it back
// through Instance, which builds it hidden when none exists yet. A swallowing show starts a lock
// counted in virtual time, and a tap hides the overlay only once that lock has run out. The tests
// therefore pair advance with a tap and then look at visibility. The page pause is read through
// the global is_pages_pause, because it is not part of the overlay's own state.
class LoadingTest : public KitTest {
protected:
    // A tap on an empty spot of the screen.
    static void tap() { engine::testing::tapAt(Vec2(50, 50)); }
};

TEST_F(LoadingTest, IsBuiltHiddenWithItsParts) {
    UILoading* loading = UILoading::Instance();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(loading->getParent(), root_->getRootWidget());
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    // On the 960 x 640 screen the text sits at (480, 260), 60 below the animation at (480, 320).
    EXPECT_EQ(loading->get_text()->getPosition(), Vec2(visible.width / 2, visible.height / 2 - 60));
    EXPECT_EQ(loading->get_text()->getFontSize(), 22);
    EXPECT_EQ(loading->get_animation()->getPosition(), Vec2(visible.width / 2, visible.height / 2));
    EXPECT_EQ(loading->get_animation()->get_armature()->getArmatureName(), "ani_loading");
    EXPECT_EQ(loading->get_animation()->get_file(), package_file("ani/ani_loading/ani_loading.json"));
    EXPECT_TRUE(loading->get_animation()->get_armature()->getAnimation()->isPlaying());
}

TEST_F(LoadingTest, TapsAreSwallowedForTenSeconds) {
    UILoading::ShowLoading(true, "加载中...", true);
    UILoading* loading = UILoading::Instance();
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(loading->get_text()->getText(), "加载中...");
    EXPECT_TRUE(loading->lock());
    advance(9);
    tap();
    EXPECT_TRUE(loading->isVisible());
    EXPECT_TRUE(loading->lock());
    // The tap at 9 s must not prolong the lock either: it still ends at 10 s.
    advance(1);
    EXPECT_FALSE(loading->lock());
    tap();
    EXPECT_FALSE(loading->isVisible());
}

TEST_F(LoadingTest, ASecondShowRestartsTheLock) {
    UILoading::ShowLoading(true, "", true);
    advance(8);
    // Moves the end of the lock to 8 + 10 = 18 s. Were the first timer still in force, the lock
    // would open at 10 s and the tap at 12 s would hide the overlay.
    UILoading::ShowLoading(true, "", true);
    advance(4);  // 12 s after the first show
    tap();
    UILoading* loading = UILoading::Instance();
    EXPECT_TRUE(loading->isVisible());
    advance(5);  // 17 s
    tap();
    EXPECT_TRUE(loading->isVisible());
    advance(1);  // 18 s
    tap();
    EXPECT_FALSE(loading->isVisible());
}

TEST_F(LoadingTest, WithoutSwallowingTapsReachTheWidgetBelow) {
    engine::ui::Widget* below = engine::ui::Widget::create();
    below->setSize(Size(100, 100));
    // Placed so that tap(), which hits (50, 50), lands on this widget.
    below->setPosition(Vec2(50, 50));
    below->setTouchEnabled(true);
    int clicks = 0;
    below->addTouchEventListener([&clicks](engine::Ref*, engine::ui::Widget::TouchEventType t) {
        // Counting only the end of a touch makes one tap one click.
        if (t == engine::ui::Widget::TouchEventType::ENDED) ++clicks;
    });
    root_->addWidget(below);
    UILoading::ShowLoading(true, "", true);
    tap();
    EXPECT_EQ(clicks, 0);
    // Changes the overlay already on show: the lock drops at once, without waiting for its 10 s.
    UILoading::ShowLoading(true, "", false);
    UILoading* loading = UILoading::Instance();
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(loading->lock());
    tap();
    EXPECT_EQ(clicks, 1);
    // A tap that passes through does not dismiss the overlay, although no lock holds it.
    EXPECT_TRUE(loading->isVisible());
}

TEST_F(LoadingTest, EachShowResetsTheTextColour) {
    // In this form the last argument goes with the mask, while in the form without a colour it
    // decides whether taps are swallowed.
    UILoading::ShowLoading(true, "12%", engine::Color3B(200, 200, 100), false);
    UILoading* loading = UILoading::Instance();
    EXPECT_EQ(loading->get_text()->getColor(), engine::Color3B(200, 200, 100));
    EXPECT_FALSE(loading->get_mask()->isVisible());
    EXPECT_TRUE(loading->isTouchEnabled());  // the colour forms swallow
    // The same overlay is used again, so the plain form has to bring back both the white text and
    // the mask.
    UILoading::ShowLoading(true, "next", true);
    EXPECT_EQ(loading->get_text()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_TRUE(loading->get_mask()->isVisible());
    EXPECT_EQ(loading->get_text()->getText(), "next");
}

TEST_F(LoadingTest, HidingRaisesTooAndPausesPageOneWhileShown) {
    UILoading::ShowLoading(false, "", true);  // never shown: made hidden, raised
    UILoading* loading = UILoading::Instance();
    const int z = loading->getLocalZOrder();
    EXPECT_GE(z, 101);
    EXPECT_FALSE(loading->isVisible());
    UILoading::ShowLoading(true, "", true);
    EXPECT_GT(loading->getLocalZOrder(), z);
    advance(0.05);
    EXPECT_TRUE(is_pages_pause());
    UILoading::ShowLoading(false, "", true);
    const int hidden_z = loading->getLocalZOrder();
    // Each call raises the overlay again: from a z of 101, the show gives at least 102 and the
    // hide at least 103.
    EXPECT_GT(hidden_z, z + 1);
    EXPECT_TRUE(is_pages_pause());  // until the hiding's last step
    // Time for the hiding to finish; only then do the pages run again.
    advance(0.15);
    EXPECT_FALSE(is_pages_pause());
}

TEST_F(LoadingTest, WithoutAMainLayerNothingIsBuilt) {
    get_share_global_data()->set_main_layer(nullptr);
    EXPECT_EQ(UILoading::Instance(), nullptr);
    // All three forms must return quietly when there is no layer to build on.
    UILoading::ShowLoading(true, "x", true);
    UILoading::ShowLoading(true, "x", engine::Color3B(1, 1, 1));
    UILoading::ShowLoading(true, "x", engine::Color3B(1, 1, 1), true);
    get_share_global_data()->set_main_layer(root_);
    // Searches the children directly, since calling Instance with the layer restored would itself
    // build an overlay.
    for (engine::Node* n : root_->getRootWidget()->getChildren()) {
        EXPECT_EQ(dynamic_cast<UILoading*>(n), nullptr);
    }
}

}  // namespace
}  // namespace kit_test
