// Bullet comments: the flight of one comment (its two legs timed from the
// same distance), six in flight at most, empty texts skipped, the layer shown
// exactly while one flies, rows from the seeded random source, and every
// comment raised above what was opened before it.
#include "features/social/UIBarrage.h"

#include <cstdlib>

#include "bugle_fixture.h"
#include "features/social/UIBroadcast.h"

namespace bugle_test {
namespace {

// Whole frames of 1/60 s that cover 0.06 s.
constexpr int kFramesOf60ms = 4;

class Barrage : public BugleTest {
protected:
    static UIBarrage* layer() { return UIBarrage::Instance(); }
    // The comments in flight, oldest first.
    static std::vector<UIRichText*> comments() {
        std::vector<UIRichText*> out;
        if (layer() == nullptr) return out;
        for (engine::Node* child : layer()->getChildren()) {
            if (auto* rich = dynamic_cast<UIRichText*>(child)) out.push_back(rich);
        }
        return out;
    }
};

TEST_F(Barrage, ACommentReachesTheMiddleThenDriftsOffFourTimesAsLong) {
    const std::string text = "哈哈哈哈哈哈";
    const float width = label_width(text, UIBarrage::kFontSize);
    const double distance = 960 / 2 + width;
    const double first = distance / 600;
    const double second = distance / 150;
    UIBarrage::ShowBarrage(text);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->getContentSize(), engine::Size(960, 640));
    EXPECT_FALSE(layer()->isTouchEnabled());
    advance(1.0 / 60);
    ASSERT_EQ(comments().size(), 1u);
    UIRichText* comment = comments()[0];
    EXPECT_EQ(comment->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(comment->get_font_size(), 30);
    EXPECT_TRUE(layer()->isVisible());
    const float y = comment->getPositionY();
    EXPECT_GE(y, 640 - 50 - 9 * 32);
    EXPECT_LE(y, 640 - 50);
    EXPECT_EQ(static_cast<int>(640 - 50 - y) % 32, 0);

    const double spent = advance_until([&] { return comment->getPositionX() <= 480; }, first + 1);
    EXPECT_NEAR(spent, first, 0.05);
    EXPECT_NEAR(comment->getPositionX(), 480, 2);
    const double rest = advance_until([] { return comments().empty(); }, second + 1);
    EXPECT_NEAR(rest, second, 0.05);
    EXPECT_FALSE(layer()->isVisible());
    // A 200-point comment on this screen: D = 680, 1.133 s then 4.533 s.
    EXPECT_NEAR((480 + 200) / 600.0, 1.133, 1e-3);
    EXPECT_NEAR((480 + 200) / 150.0, 4.533, 1e-3);
}

TEST_F(Barrage, SixFlyAtOnceAndTheSeventhWaitsForAPlace) {
    // The first is the shortest: it ends well before the others.
    UIBarrage::ShowBarrage("短");
    for (int i = 1; i < 7; ++i) UIBarrage::ShowBarrage("很长的一条弹幕" + std::to_string(i));
    EXPECT_EQ(layer()->get_queue().size(), 7u);
    // The frames that cover 0.06 s: six steps of 0.01 s.
    engine::testing::advanceFrames(kFramesOf60ms);
    EXPECT_EQ(layer()->get_flying(), 6);
    EXPECT_EQ(comments().size(), 6u);
    EXPECT_EQ(layer()->get_queue().size(), 1u);
    // The seventh starts in the first step after the short one ended, at
    // most a frame after it: the others still fly.
    UIRichText* short_one = comments()[0];
    short_one->retain();
    const double short_flight = (480 + label_width("短", 30)) / 600.0 * 5;
    const double spent = advance_until([] { return layer()->get_queue().empty(); }, 10);
    EXPECT_NEAR(spent + kFramesOf60ms / 60.0, short_flight, 0.05);
    EXPECT_EQ(short_one->getParent(), nullptr);
    short_one->release();
    EXPECT_EQ(layer()->get_flying(), 6);
    EXPECT_TRUE(layer()->get_queue().empty());
    advance_until([] { return layer()->get_flying() == 0; }, 20);
    EXPECT_FALSE(layer()->isVisible());
    EXPECT_TRUE(comments().empty());
}

TEST_F(Barrage, AnEmptyTextTakesNoPlaceAndShowsNothing) {
    UIBarrage::ShowBarrage("");
    advance(0.05);
    EXPECT_EQ(layer()->get_flying(), 0);
    EXPECT_TRUE(layer()->get_queue().empty());
    EXPECT_FALSE(layer()->isVisible());
    // A later comment shows the layer again after it went hidden.
    UIBarrage::ShowBarrage("再来");
    advance(0.05);
    EXPECT_TRUE(layer()->isVisible());
    advance_until([] { return layer()->get_flying() == 0; }, 10);
    EXPECT_FALSE(layer()->isVisible());
    UIBarrage::ShowBarrage("又来");
    advance(0.05);
    EXPECT_TRUE(layer()->isVisible());
}

TEST_F(Barrage, RowsComeFromTheRandomSource) {
    constexpr unsigned kSeed = 20261228;
    std::srand(kSeed);
    std::vector<float> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(640 - 50 - static_cast<float>(std::rand() % 10) * 32);
    for (int i = 0; i < 6; ++i) UIBarrage::ShowBarrage("行" + std::to_string(i));
    std::srand(kSeed);
    engine::testing::advanceFrames(kFramesOf60ms);
    std::vector<float> rows;
    for (UIRichText* comment : comments()) rows.push_back(comment->getPositionY());
    EXPECT_EQ(rows, expected);
}

TEST_F(Barrage, EveryCommentLiftsTheLayerAboveWhatOpenedBefore) {
    UIBarrage::ShowBarrage("一");
    UIBarrage* first = layer();
    UIBroadcast::ShowBroadcast();
    advance(0.2);
    ASSERT_NE(UIBroadcast::Instance(), nullptr);
    EXPECT_LT(first->getLocalZOrder(), UIBroadcast::Instance()->getLocalZOrder());
    UIBarrage::ShowBarrage("二");
    EXPECT_EQ(layer(), first) << "one layer per scene";
    EXPECT_GT(first->getLocalZOrder(), UIBroadcast::Instance()->getLocalZOrder());
    // A new scene makes a new layer.
    build_scene();
    advance(0.1);
    EXPECT_EQ(layer(), nullptr);
    UIBarrage::ShowBarrage("三");
    ASSERT_NE(layer(), nullptr);
    EXPECT_TRUE(UIBaseView::is_under_main(layer()));
}

}  // namespace
}  // namespace bugle_test
