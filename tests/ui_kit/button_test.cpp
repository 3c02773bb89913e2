// The buttons: child widgets shrink with the pressed picture and come back
// on release, the small button's absolute scales, the title through the
// fitted label, the red-dot tip and the one bubble of the application.
#include <gtest/gtest.h>

#include "engine/ui/scale9_sprite.h"
#include "kit_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIButtonExSmall.h"
#include "ui/kit/UILabelEx.h"

namespace kit_test {
namespace {

// Scales are products of floats, such as 1.5 * 0.9, so they are compared within this tolerance and
// not for equality.
constexpr float kEps = 1e-4f;

// Each test places one or more buttons through place(), drives them with touches and reads the
// result from child_, the widget hung on the button placed last.
class ButtonTest : public KitTest {
protected:
    // A template so that the caller gets back the concrete button type and reaches its own members
    // without a cast. Both pictures are set before the button joins the root, and the child is
    // added last.
    template <typename B>
    B* place(B* button, bool pressed_picture, bool press_action) {
        button->loadTextureNormal(package_file("common/popups/btn_close.png"));
        if (pressed_picture) {
            button->loadTexturePressed(package_file("common/tips.png"));
        }
        button->setPressedActionEnabled(press_action);
        button->setTouchEnabled(true);
        button->setPosition(Vec2(480, 320));
        root_->addWidget(button);
        child_ = engine::ui::Widget::create();
        // The two axes differ on purpose. A button that multiplies gives 1.5 * 0.9 = 1.35 and 2.0
        // * 0.9 = 1.8, while one that sets an absolute scale gives the same number on both axes.
        child_->setScale(1.5f, 2.0f);
        button->addChild(child_);
        return button;
    }
    void expect_child(float x, float y) {
        EXPECT_NEAR(child_->getScaleX(), x, kEps);
        EXPECT_NEAR(child_->getScaleY(), y, kEps);
    }
    // Replaced by every place() call, so after a second button is placed the first one's child can
    // no longer be checked through it.
    engine::ui::Widget* child_ = nullptr;
};

TEST_F(ButtonTest, ChildShrinksWhilePressedAndComesBack) {
    for (bool pressed_picture : {false, true}) {
        SCOPED_TRACE(pressed_picture ? "with a pressed picture" : "without a pressed picture");
        UIButtonEx* button = place(UIButtonEx::create(), pressed_picture, true);
        // The centre is read once, before the touch, and used for both down and up, so the release
        // falls on the same point as the press.
        const Vec2 c = engine::testing::widgetCenter(button);
        touchDown(c);
        advance(0.1);
        expect_child(1.35f, 1.8f);
        touchUp(c);
        advance(0.1);
        expect_child(1.5f, 2.0f);
        EXPECT_NEAR(button->getNormalRenderer()->getScaleX(), 1.0f, kEps);
        // The next round places its button at the same position, so this one has to go first or
        // two buttons would lie under the touch.
        button->removeFromParent();
    }
}

TEST_F(ButtonTest, PressActionOffChangesNoScale) {
    // With the press action off the press shows only as a swap of pictures: the pressed one
    // appears at scale 1 and the normal one hides.
    UIButtonEx* button = place(UIButtonEx::create(), true, false);
    const Vec2 c = engine::testing::widgetCenter(button);
    touchDown(c);
    advance(0.1);
    expect_child(1.5f, 2.0f);
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    EXPECT_NEAR(button->getPressedRenderer()->getScaleX(), 1.0f, kEps);
    touchUp(c);
    advance(0.1);
    expect_child(1.5f, 2.0f);
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());
    EXPECT_NEAR(button->getNormalRenderer()->getScaleX(), 1.0f, kEps);
}

TEST_F(ButtonTest, AZeroPictureScaleLeavesTheChildrenOnRelease) {
    UIButtonEx* button = place(UIButtonEx::create(), false, true);
    const Vec2 c = engine::testing::widgetCenter(button);
    touchDown(c);
    // There is no advance() after the touch here: the child has to have its pressed scale as soon
    // as the touch is handled.
    expect_child(1.35f, 1.8f);
    // Release cannot work out a factor from a picture scale of zero, as 1 / 0 has no value. The
    // child is expected to stay at 1.35 by 1.8 while the picture itself returns to 1.
    button->getNormalRenderer()->setScale(0.0f);
    touchUp(c);
    expect_child(1.35f, 1.8f);
    EXPECT_NEAR(button->getNormalRenderer()->getScaleX(), 1.0f, kEps);
}

// The small button overwrites the child's scale instead of multiplying it: 1.5 becomes 0.9 and not
// 1.35, and release leaves 1.0, so the child's own 1.5 by 2.0 is lost.
TEST_F(ButtonTest, SmallButtonChildrenTakeThePicturesAbsoluteScale) {
    struct small_case {
        bool pressed_picture;
        bool press_action;
        float pressed;   // child scale while pressed (x and y)
        float released;  // after release
    };
    const small_case cases[] = {
        {false, true, 0.9f, 1.0f},
        {false, false, 0.9f, 1.0f},  // without a pressed picture it shrinks anyway
        {true, true, 0.9f, 1.0f},
        {true, false, 1.5f, 1.5f},  // untouched (x; y stays 2.0)
    };
    for (const small_case& sc : cases) {
        SCOPED_TRACE(std::to_string(sc.pressed_picture) + std::to_string(sc.press_action));
        UIButtonExSmall* button = place(UIButtonExSmall::create(), sc.pressed_picture, sc.press_action);
        const Vec2 c = engine::testing::widgetCenter(button);
        touchDown(c);
        advance(0.1);
        EXPECT_NEAR(child_->getScaleX(), sc.pressed, kEps);
        touchUp(c);
        advance(0.1);
        EXPECT_NEAR(child_->getScaleX(), sc.released, kEps);
        // In the first three cases y ends at the same value as x. Only with a pressed picture and
        // no press action does the child keep its own 2.0.
        EXPECT_NEAR(child_->getScaleY(), sc.press_action || !sc.pressed_picture ? sc.released : 2.0f, kEps);
        button->removeFromParent();
    }
}

TEST_F(ButtonTest, TitleGoesThroughTheFittedLabel) {
    UIButtonEx* button = place(UIButtonEx::create(), false, true);
    const float width = button->getSize().width;
    ASSERT_GT(width, 10);
    // The size is cut to a whole number, not rounded: 20.7 gives 20, where rounding would give 21.
    button->setTitleFontSize(20.7f);
    EXPECT_EQ(button->getTitleFontSize(), 20.0f);
    EXPECT_EQ(button->get_title_label()->getFontSize(), 20.0f);
    button->setTitleText("OK");
    EXPECT_EQ(button->getTitleText(), "OK");
    button->setTitleText("一个很长很长的按钮标题");
    const std::string cut = button->getTitleText();
    // Sizes are in bytes. The title has 11 characters of 3 bytes, 33 in all, and the dots add 3,
    // so a shorter result means that at least two characters were dropped.
    EXPECT_LT(cut.size(), std::string("一个很长很长的按钮标题").size());
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LT(button->get_title_label()->getContentSize().width, width);
    button->setTitleColor(engine::Color3B(1, 2, 3));
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(1, 2, 3));
    button->setOpacity(100);
    EXPECT_EQ(button->get_title_label()->getOpacity(), 100);
    EXPECT_EQ(button->get_title_label()->getPosition(), Vec2(0, 2));
    EXPECT_TRUE(button->reported_guid.empty());
}

TEST_F(ButtonTest, TipShowsSteadyOrBouncing) {
    UIButtonEx* button = place(UIButtonEx::create(), false, true);
    EXPECT_FALSE(button->get_tips());
    EXPECT_EQ(button->tip->getLocalZOrder(), 10);
    button->show_tip(false);
    EXPECT_TRUE(button->get_tips());
    EXPECT_EQ(button->tip->getNumberOfRunningActions(), 0);
    button->show_tip(true);
    advance(0.1);
    EXPECT_GT(button->tip->getScaleX(), 1.2f);
    button->show_tip(true);  // restarts from scale 1
    EXPECT_EQ(button->tip->getScaleX(), 1.0f);
    // One action, not two: the second call replaces the running bounce instead of adding another
    // to it.
    EXPECT_EQ(button->tip->getNumberOfRunningActions(), 1);
    button->hide_tip();
    EXPECT_FALSE(button->get_tips());
    EXPECT_EQ(button->tip->getNumberOfRunningActions(), 0);
}

TEST_F(ButtonTest, OneBubbleRunsInTheWholeApplication) {
    UIButtonEx* a = place(UIButtonEx::create(), false, true);
    UIButtonEx* b = place(UIButtonEx::create(), false, true);
    a->set_bubble_direction(1);
    EXPECT_EQ(a->get_bubble()->getPosition(), Vec2(0, 33));
    EXPECT_EQ(a->get_bubble()->getAnchorPoint(), Vec2(0.4f, 0.0f));
    b->set_bubble_direction(0);
    EXPECT_EQ(b->get_bubble()->getPosition(), Vec2(0, -23));
    EXPECT_EQ(b->get_bubble_label()->getPosition(), Vec2(-15, -37));

    EXPECT_FALSE(a->show_bubble(""));
    // The count is static and shared by all buttons, so the test compares with the value found
    // here and does not assume zero.
    const int before = UIButtonEx::get_bubble_count();
    EXPECT_TRUE(a->show_bubble("提建议领豪礼"));
    EXPECT_EQ(UIButtonEx::get_bubble_count(), before);  // counted by the first step
    advance(0.05);
    EXPECT_EQ(UIButtonEx::get_bubble_count(), before + 1);
    EXPECT_TRUE(a->get_bubble()->isVisible());
    // While one bubble runs, any further one is refused, on another button as well as on the same
    // one.
    EXPECT_FALSE(b->show_bubble("x"));
    EXPECT_FALSE(a->show_bubble("x"));
    // 0.05 + 3.9 = 3.95 seconds still finds the bubble running and 0.2 more finds it over, so its
    // length is pinned between 3.95 and 4.15 seconds.
    advance(3.9);
    EXPECT_TRUE(a->is_bubble_running());
    advance(0.2);
    EXPECT_FALSE(a->is_bubble_running());
    EXPECT_FALSE(a->get_bubble()->isVisible());
    EXPECT_EQ(UIButtonEx::get_bubble_count(), before);

    // A button taken away during its bubble gives the count back.
    EXPECT_TRUE(b->show_bubble("x"));
    advance(0.5);
    EXPECT_EQ(UIButtonEx::get_bubble_count(), before + 1);
    b->removeFromParent();
    advance(0.05);  // the frame's pool lets go of it
    EXPECT_EQ(UIButtonEx::get_bubble_count(), before);
    // A count left behind by the removed button would block this call, just as a's own bubble
    // blocked b above.
    EXPECT_TRUE(a->show_bubble("again"));
}

}  // namespace
}  // namespace kit_test
