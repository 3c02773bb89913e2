// Gold rain: one layer and 80 coins per scene, the random order of a
// coin's numbers, and every coin ending hidden below the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit_fixture.h"
#include "ui/kit/UIGoldRain.h"

namespace kit_test {
namespace {

// Each test starts the rain through the static ShowGoldRain, then reads the layer back through
// Instance and its coins through get_coins. The C random generator is seeded before the show where
// drawn numbers matter. Virtual time moves through advance, so a coin's state is read at a known
// moment of its fall.
class GoldRainTest : public KitTest {};

TEST_F(GoldRainTest, TwoRainsReuseTheLayerAndEveryCoinEndsHiddenBelow) {
    std::srand(7);
    UIGoldRain::ShowGoldRain();
    UIGoldRain* rain = UIGoldRain::Instance();
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->getLocalZOrder(), 999);
    EXPECT_FALSE(rain->isTouchEnabled());
    ASSERT_EQ(rain->get_coins().size(), 80u);
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    for (UICoin* coin : rain->get_coins()) {
        EXPECT_TRUE(coin->isVisible());
        // A start height is 640 + 50 + rand() % 100 on this screen, so it runs from 690 to 789:
        // the lower bound is included, the upper one is not.
        EXPECT_GE(coin->getPosition().y, visible.height + 50);
        EXPECT_LT(coin->getPosition().y, visible.height + 150);
        EXPECT_EQ(coin->getAnchorPoint(), Vec2(0.5f, 0.2f));
    }
    advance(1.0);
    const Vec2 before = rain->get_coins()[0]->getPosition();
    UIGoldRain::ShowGoldRain();
    EXPECT_EQ(UIGoldRain::Instance(), rain);
    EXPECT_EQ(rain->get_coins().size(), 80u);
    EXPECT_NE(rain->get_coins()[0]->getPosition(), before);  // restarted above the screen
    EXPECT_GE(rain->get_coins()[0]->getPosition().y, visible.height + 50);
    int sounds = 0;
    for (const auto& c : engine::AudioEngine::getInstance()->calls()) {
        if (c.op == "playEffect" && c.path == package_file("sound/gold.mp3")) ++sounds;
    }
    EXPECT_EQ(sounds, 2);
    advance(3.1);
    for (UICoin* coin : rain->get_coins()) {
        EXPECT_FALSE(coin->isVisible());
        EXPECT_EQ(coin->getPosition().y, -150);
    }
}

TEST_F(GoldRainTest, ACoinDrawsItsNumbersInOrder) {
    // Play draws the first frame, then x, y, fall time and delay follow.
    std::srand(11);
    const int frame = std::rand() % 7;
    (void)frame;
    const int x = std::rand() % 960;
    const int y = 640 + 50 + std::rand() % 100;
    // Seeding again with 11 rewinds the sequence, so the first coin draws the numbers computed
    // above. Those rand() calls must keep their order and count, the unused frame included, or x
    // would take the frame's number.
    std::srand(11);
    UIGoldRain::ShowGoldRain();
    UICoin* first = UIGoldRain::Instance()->get_coins()[0];
    EXPECT_EQ(first->getPosition(), Vec2(x, y));
}

TEST_F(GoldRainTest, ANewSceneGetsANewLayer) {
    UIGoldRain::ShowGoldRain();
    UIGoldRain* first = UIGoldRain::Instance();
    build_scene();
    advance(0.1);
    UIGoldRain::ShowGoldRain();
    ASSERT_NE(UIGoldRain::Instance(), nullptr);
    // The new layer is judged by its place in the scene, not by its address, since freed memory
    // can be handed out again.
    EXPECT_TRUE(UIBaseView::is_under_main(UIGoldRain::Instance()));
    (void)first;
}

}  // namespace
}  // namespace kit_test
