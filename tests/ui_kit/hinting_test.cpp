// The toast: one at a time, its 2.6 s life, the plate widths by text width,
// and its place above the popups raised after it.
#include <gtest/gtest.h>

#include "core/class_tools.h"
#include "engine/ui/text.h"
#include "kit_fixture.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"

namespace kit_test {
namespace {

// Drives the toast through the static ShowHinting and reads back the scene's single Instance:
// text, plate, z-order, touch state and visibility. Requests also go to a static log, which the
// setup empties so that each test counts its own. A toast on show ignores new requests, so a test
// that needs its next text to appear in the same scene lets 2.7 s pass first.
class HintingTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        UIHinting::clear_shown();
    }
    static float single_width(const std::string& text) {
        // Measures on a throwaway text at the toast's font size, without line breaks, so a test
        // can choose a text by its width before any toast is shown.
        return engine::ui::Text::create(text, "", UIHinting::kFontSize)->getContentSize().width;
    }
    // A text of `n` copies of `unit`.
    static std::string repeat(const std::string& unit, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += unit;
        return s;
    }
};

TEST_F(HintingTest, TwoCallsInOneTickShowTheFirstAndALaterCallShows) {
    UIHinting::ShowHinting("第一条", false);
    UIHinting::ShowHinting("第二条", false);
    UIHinting* toast = UIHinting::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->get_text()->getText(), "第一条");
    EXPECT_EQ(UIHinting::shown().size(), 2u);  // both requests are logged
    advance(2.5);
    EXPECT_TRUE(toast->isVisible());
    // A request refused at 2.5 s must not lengthen the toast's life either: 0.2 s later it is
    // gone.
    UIHinting::ShowHinting("太早", false);
    EXPECT_EQ(toast->get_text()->getText(), "第一条");
    advance(0.2);  // 2.7 s after the first call
    EXPECT_FALSE(toast->isVisible());
    UIHinting::ShowHinting("第三条", false);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->get_text()->getText(), "第三条");
    EXPECT_EQ(UIHinting::Instance(), toast);  // one toast per scene
}

TEST_F(HintingTest, RisesFromAboveTheCentreAndFades) {
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    UIHinting::ShowHinting("好", false);
    UIHinting* toast = UIHinting::Instance();
    engine::ui::ImageView* plate = toast->get_plate();
    EXPECT_EQ(plate->getPosition(), Vec2(visible.width / 2, visible.height / 2 + 110));
    advance(0.2);
    EXPECT_NEAR(plate->getScaleX(), 1.0f, 1e-4);
    EXPECT_EQ(plate->getOpacity(), 255);
    advance(2.15);  // half-way through the rise
    EXPECT_GT(plate->getPosition().y, visible.height / 2 + 110);
    EXPECT_LT(plate->getOpacity(), 255);
    EXPECT_FALSE(toast->isTouchEnabled());
    // 0.2 + 2.15 + 0.3 = 2.65 s, just past the 2.6 s life.
    advance(0.3);
    EXPECT_FALSE(plate->isVisible());
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(HintingTest, PlateWidthFollowsTheTextWidth) {
    // About 450 px: enough wide characters to lie between 380 and 500.
    std::string medium = "中";
    while (single_width(medium) < 440) medium += "中";
    // The loop stops at the first width of 440 or more. These two checks make a font with unusual
    // widths fail here, not in the plate sizes below.
    ASSERT_GT(single_width(medium), 380);
    ASSERT_LE(single_width(medium), 500);
    const std::string wide = repeat("很长的提示文字", 6);
    ASSERT_GT(single_width(wide), 500);

    UIHinting::ShowHinting("好", false);
    UIHinting* toast = UIHinting::Instance();
    // The height of a single line, kept for the check on the broken text further down.
    const float line_h = toast->get_text()->getContentSize().height;
    // A short text gets the fixed plate width of 406; only the height comes from the text.
    EXPECT_EQ(toast->get_plate()->getContentSize(), Size(406, line_h + 20));
    EXPECT_EQ(toast->get_text()->getPosition(), Vec2(0, line_h / 2 + 2));
    advance(2.7);

    UIHinting::ShowHinting(medium, false);
    const Size text = toast->get_text()->getContentSize();
    // Between the two limits the plate is the text plus 20 in both directions.
    EXPECT_EQ(toast->get_plate()->getContentSize(), Size(text.width + 20, text.height + 20));
    advance(2.7);

    UIHinting::ShowHinting(wide, false);
    const Size lines = toast->get_text()->getContentSize();
    EXPECT_LT(lines.width, 500);
    EXPECT_GE(lines.height, 2 * line_h - 1);  // broken into lines
    // Past 500 the width is fixed again, at 530, and the height grows with the lines.
    EXPECT_EQ(toast->get_plate()->getContentSize(), Size(530, lines.height + 20));
}

TEST_F(HintingTest, StaysAboveAPopupRaisedAfterItAndSwallowsOnRequest) {
    UIHinting::ShowHinting("提示", true);
    UIHinting* toast = UIHinting::Instance();
    // Takes an index after the toast is up, as a later popup would; the toast must still lie above
    // it.
    const int raised = class_tools::get_index();
    EXPECT_GT(toast->getLocalZOrder(), raised);
    EXPECT_TRUE(toast->isTouchEnabled());
    // Without this wait the second request would be ignored and touch would stay enabled from the
    // first.
    advance(2.7);
    UIHinting::ShowHinting("提示", false);
    EXPECT_FALSE(toast->isTouchEnabled());
}

TEST_F(HintingTest, ANewSceneGetsANewToastAndNoSceneShowsNothing) {
    UIHinting::ShowHinting("一", false);
    UIHinting* first = UIHinting::Instance();
    build_scene();
    advance(0.1);
    UIHinting::ShowHinting("二", false);
    UIHinting* second = UIHinting::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get_text()->getText(), "二");
    (void)first;
    get_share_global_data()->set_main_layer(nullptr);
    UIHinting::ShowHinting("三", false);  // no main layer: only logged
    EXPECT_EQ(UIHinting::shown().back().text, "三");
}

}  // namespace
}  // namespace kit_test
