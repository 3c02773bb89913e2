// Touch delivery through the dispatcher: modal swallowing, visibility and
// touch flags, z-order, clipping, the click rule and the press look.

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/scale9_sprite.h"
#include "widgets_fixture.h"

namespace widgets_test {
namespace {

using engine::ui::Button;
using engine::ui::Layout;

// Each test builds widgets under the fixture's group_, attaches listeners, sends touches at
// design-area points and compares the events the listeners heard. Many of the targets come from
// box, which gives a touch-enabled layout placed by its lower-left corner, and a Recorder collects
// what reaches them. A recorder keeps its events until they are cleared, so tests that tap several
// times clear it between steps. Whole taps go through the engine::testing helpers, while tests
// that need the phases apart call touchDown, touchMove and touchUp.
Layout* box(float x, float y, float w, float h) {
    Layout* l = Layout::create();
    l->setSize(Size(w, h));
    l->setPosition(Vec2(x, y));
    l->setTouchEnabled(true);
    return l;
}

// The modal is added after below with no z-order given, so it lies on top and is asked first.
TEST_F(WidgetsTest, SwallowingModalLayerKeepsTouchesFromWidgetsBelow) {
    Layout* below = box(100, 100, 200, 100);
    Recorder belowHeard;
    belowHeard.listen(below);
    group_->addWidget(below);

    // A full-screen modal layout with a panel: touches on the panel and
    // beside it stop at the modal layer.
    Layout* modal = box(0, 0, 960, 640);
    Layout* panel = box(400, 300, 100, 100);
    modal->addChild(panel);
    Recorder modalHeard;
    modalHeard.listen(modal);
    group_->addWidget(modal);

    // Below spans (100, 100) to (300, 200), which is inside the modal but clear of the panel, so
    // this tap meets the modal layer itself.
    engine::testing::tapWidget(below);
    EXPECT_TRUE(belowHeard.heardNothing());
    EXPECT_TRUE(modalHeard.clicked());

    // Hiding the modal takes it out of the hit search without removing it from the group.
    // belowHeard is still empty here, so the click that follows can only come from the second tap.
    modal->setVisible(false);
    engine::testing::tapWidget(below);
    EXPECT_TRUE(belowHeard.clicked());

    // A modal layer without swallowing lets the widget below claim too.
    belowHeard.events.clear();
    modal->setVisible(true);
    // The modal is visible and on top again, as in the first tap. Only the swallow flag differs,
    // so it alone decides whether below hears the touch.
    modal->setSwallowTouches(false);
    engine::testing::tapWidget(below);
    EXPECT_TRUE(belowHeard.clicked());
}

// Each row breaks one condition on a freshly built parent and target. The tap must then reach no
// listener and leave the dispatcher with no touch in progress.
TEST_F(WidgetsTest, WidgetsThatCannotBeTouchedHearNothing) {
    struct Case {
        const char* name;
        std::function<void(Layout* parent, Layout* target)> setUp;
    };
    const Case cases[] = {
        {"hidden parent", [](Layout* parent, Layout*) { parent->setVisible(false); }},
        {"hidden itself", [](Layout*, Layout* target) { target->setVisible(false); }},
        {"touch disabled", [](Layout*, Layout* target) { target->setTouchEnabled(false); }},
        {"disabled", [](Layout*, Layout* target) { target->setEnabled(false); }},
        {"not in the running scene", [](Layout* parent, Layout*) { parent->removeFromParent(); }},
        {"group refuses touches", [this](Layout*, Layout*) { group_->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row switches touches off on group_, which the rows share. Restoring it here
        // keeps the rows independent of their order.
        group_->setTouchEnabled(true);
        Layout* parent = box(0, 0, 500, 500);
        // The parent takes no touches itself, so within this pair only the target could claim the
        // tap.
        parent->setTouchEnabled(false);
        Layout* target = box(50, 50, 100, 100);
        parent->addChild(target);
        group_->addWidget(parent);
        // One row removes the parent from the tree, which drops the tree's reference. This extra
        // one keeps the parent, and through it the target, alive for the tap and the clean-up; the
        // release at the end of the loop balances it.
        parent->retain();
        Recorder heard;
        heard.listen(target);
        c.setUp(parent, target);
        engine::testing::tapWidget(target);
        EXPECT_TRUE(heard.heardNothing());
        EXPECT_FALSE(engine::TouchDispatcher::getInstance()->isTouching());
        // Empties the group for the next row. In the row that already removed the parent, this
        // call finds it without one.
        parent->removeFromParent();
        parent->release();
    }
}

// The first box covers 100 to 300 on both axes and the second 150 to 350, so they share 150 to
// 300. They go to the root widget directly because a z-order is passed along. The box with the
// higher z-order is added first, so arrival order alone would pick the other one.
TEST_F(WidgetsTest, TopmostOfOverlappingWidgetsWinsByZOrderThenArrival) {
    Layout* first = box(100, 100, 200, 200);
    Layout* second = box(150, 150, 200, 200);
    Recorder firstHeard, secondHeard;
    firstHeard.listen(first);
    secondHeard.listen(second);
    group_->getRootWidget()->addChild(first, 5);
    group_->getRootWidget()->addChild(second, 1);

    engine::testing::tapAt(Vec2(200, 200));  // both cover it: z-order 5 wins
    EXPECT_TRUE(firstHeard.clicked());
    EXPECT_TRUE(secondHeard.heardNothing());

    firstHeard.events.clear();
    second->setLocalZOrder(5);  // equal z-order: the later arrival is on top
    engine::testing::tapAt(Vec2(200, 200));
    EXPECT_TRUE(secondHeard.clicked());
    EXPECT_TRUE(firstHeard.heardNothing());

    secondHeard.events.clear();
    engine::testing::tapAt(Vec2(120, 120));  // only the first covers it
    EXPECT_TRUE(firstHeard.clicked());
    EXPECT_TRUE(secondHeard.heardNothing());
}

// The clip covers 100 to 200 on both axes. The child sits at (50, 50) from the clip's corner and
// so covers 150 to 250: (220, 220) is on the child only, (180, 180) on both.
TEST_F(WidgetsTest, ClippingLayoutClipsHitsOfItsChildren) {
    Layout* clip = Layout::create();
    clip->setSize(Size(100, 100));
    clip->setPosition(Vec2(100, 100));
    group_->addWidget(clip);
    Layout* child = box(50, 50, 100, 100);  // half outside the clip
    clip->addChild(child);
    Recorder heard;
    heard.listen(child);

    clip->setClippingEnabled(true);
    engine::testing::tapAt(Vec2(220, 220));  // on the child, outside the clip
    EXPECT_TRUE(heard.heardNothing());
    engine::testing::tapAt(Vec2(180, 180));  // on both
    EXPECT_TRUE(heard.clicked());

    heard.events.clear();
    clip->setClippingEnabled(false);
    // The same point that was refused above now hits, since only the clipping flag has changed.
    engine::testing::tapAt(Vec2(220, 220));
    EXPECT_TRUE(heard.clicked());
}

// The picture is 100 x 40 and centred on (300, 300), so the button covers 250 to 350 across and
// 280 to 320 up. The points below are chosen against that rectangle.
TEST_F(WidgetsTest, ButtonClicksOnlyWhenTheTouchEndsOnIt) {
    Button* button = Button::create(solidPng("n.png", 100, 40, 200, 0, 0));
    button->setPosition(Vec2(300, 300));  // centre (anchor 0.5, 0.5)
    group_->addWidget(button);
    Recorder heard;
    heard.listen(button);
    ASSERT_EQ(button->getSize(), Size(100, 40));

    touchDown(Vec2(300, 300));
    EXPECT_TRUE(button->isHighlighted());
    touchMove(Vec2(500, 300));  // off the button
    EXPECT_FALSE(button->isHighlighted());
    touchMove(Vec2(310, 305));  // back on it
    EXPECT_TRUE(button->isHighlighted());
    touchMove(Vec2(500, 500));
    touchUp(Vec2(500, 500));
    // The button keeps the touch it claimed: it hears the moves outside its rectangle too. The
    // release at (500, 500) is off the button, so it arrives as CANCELED in place of ENDED.
    EXPECT_EQ(heard.events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::MOVED, Type::CANCELED}));
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(300, 300));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(500, 500));

    heard.events.clear();
    touchDown(Vec2(260, 290));
    touchUp(Vec2(340, 310));  // another point, still on the button
    EXPECT_EQ(heard.events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));

    heard.events.clear();
    engine::TouchDispatcher::getInstance()->touchBegan(300, 300);
    // The point is on the button, yet a cancelled touch still reports CANCELED, so position alone
    // does not make a click.
    engine::TouchDispatcher::getInstance()->touchCancelled(300, 300);
    EXPECT_EQ(heard.events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
}

TEST_F(WidgetsTest, PressedZoomGrowsThePictureWhilePressedAndRestoresIt) {
    Button* button = Button::create(solidPng("n.png", 100, 40, 200, 0, 0));
    button->setPosition(Vec2(300, 300));
    group_->addWidget(button);
    // Reads the scale of the picture inside the button, not of the button widget, anew at each
    // call.
    auto scale = [&] { return button->getNormalRenderer()->getScaleX(); };

    touchDown(Vec2(300, 300));
    engine::testing::advance(0.1);
    EXPECT_FLOAT_EQ(scale(), 1.0f);  // the pressed action is off
    touchUp(Vec2(300, 300));

    button->setPressedActionEnabled(true);
    touchDown(Vec2(300, 300));
    // Virtual time has to move for the zoom to run; 0.1 s is enough for it to reach its end, and
    // again for the way back after the release.
    engine::testing::advance(0.1);
    EXPECT_NEAR(scale(), 1.1f, 1e-4);
    touchUp(Vec2(300, 300));
    engine::testing::advance(0.1);
    EXPECT_NEAR(scale(), 1.0f, 1e-4);

    // A stretched button zooms from the scale at which its picture fits.
    button->ignoreContentAdaptWithSize(false);
    // The picture is 100 x 40, so a size of 200 x 40 gives a horizontal scale of 200 / 100 = 2.
    button->setSize(Size(200, 40));
    EXPECT_FLOAT_EQ(button->getNormalTextureScaleInSize().x, 2.0f);
    touchDown(Vec2(300, 300));
    engine::testing::advance(0.1);
    // The zoom adds 0.1 to the fitting scale: 2.0 becomes 2.1, where multiplying by 1.1 would give
    // 2.2.
    EXPECT_NEAR(scale(), 2.1f, 1e-4);
    touchUp(Vec2(300, 300));
}

// The button has one renderer per look, and a change of state switches which of them is visible.
// Both setBright(false) and setEnabled(false) show the disabled picture, but setEnabled(false)
// also stops touches.
TEST_F(WidgetsTest, BrightAndEnabledSwitchTheDisabledLook) {
    Button* button = Button::create(solidPng("n.png", 50, 50, 200, 0, 0), solidPng("p.png", 50, 50, 0, 200, 0),
                                    solidPng("d.png", 50, 50, 0, 0, 200));
    button->setPosition(Vec2(100, 100));
    group_->addWidget(button);
    Recorder heard;
    heard.listen(button);

    touchDown(Vec2(100, 100));
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    touchUp(Vec2(100, 100));
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());

    button->setBright(false);  // the selected look of a tab: still touchable
    EXPECT_TRUE(button->getDisabledRenderer()->isVisible());
    engine::testing::tapWidget(button);
    EXPECT_TRUE(heard.clicked());

    heard.events.clear();
    // Brightness goes back on first, so the disabled picture checked next is due to setEnabled
    // alone.
    button->setBright(true);
    button->setEnabled(false);
    EXPECT_TRUE(button->getDisabledRenderer()->isVisible());
    engine::testing::tapWidget(button);
    EXPECT_TRUE(heard.heardNothing());
}

// The removal runs inside the listener, while the dispatcher is still delivering the end of the
// touch to that same widget.
TEST_F(WidgetsTest, AWidgetThatRemovesItselfOnClickIsSafe) {
    Button* button = Button::create(solidPng("n.png", 50, 50, 200, 0, 0));
    button->setPosition(Vec2(100, 100));
    group_->addWidget(button);
    int clicks = 0;
    button->addTouchEventListener([&](engine::Ref* sender, Type t) {
        if (t == Type::ENDED) {
            ++clicks;
            static_cast<Widget*>(sender)->removeFromParent();
        }
    });
    engine::testing::tapWidget(button);
    engine::testing::advanceFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group_->getRootWidget()->getChildrenCount(), 0);
    // The same point again, now with nothing under it, so the count has to stay at 1.
    engine::testing::tapAt(Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
}

// Receiver for the listener form that takes an object and a member function. It is created with
// new and so starts with one reference, which the test gives up with release.
struct Target : engine::Ref {
    std::vector<Type> heard;
    void onTouch(engine::Ref*, Type t) { heard.push_back(t); }
};

TEST_F(WidgetsTest, TargetAndMemberListenerAndWidgetLookUps) {
    Layout* panel = box(0, 0, 300, 300);
    panel->setName("panel");
    Layout* inner = box(10, 10, 50, 50);
    inner->setName("inner");
    inner->setTag(7);
    panel->addChild(inner);
    group_->addWidget(panel);
    // Inner is a child of panel, not of the root, so the group's look-ups by name and tag have to
    // search below the first level.
    EXPECT_EQ(group_->getWidgetByName("inner"), inner);
    EXPECT_EQ(group_->getWidgetByTag(7), inner);
    EXPECT_EQ(panel->getChildByName("inner"), inner);
    EXPECT_EQ(group_->getWidgetByName("none"), nullptr);

    Target* target = new Target();
    inner->addTouchEventListener(target, &Target::onTouch);
    engine::testing::tapWidget(inner);
    EXPECT_EQ(target->heard, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    // Clears the listener before the target's reference is given up, so inner cannot call a target
    // that is gone.
    inner->addTouchEventListener(nullptr);
    target->release();
}

TEST_F(WidgetsTest, ChildWidgetsArePlacedFromTheParentsAnchorLayoutsFromTheirCorner) {
    engine::ui::Widget* picture = engine::ui::Widget::create();
    picture->setSize(Size(200, 100));
    picture->setPosition(Vec2(480, 320));  // anchor (0.5, 0.5): centre there
    Layout* child = Layout::create();
    child->setSize(Size(10, 10));
    child->setPosition(Vec2(0, 0));  // at the parent's centre
    picture->addChild(child);
    group_->addWidget(picture);
    // A plain widget counts child positions from its anchor point. Counted from its lower-left
    // corner, the child would be at (380, 270).
    EXPECT_EQ(child->getWorldPosition(), Vec2(480, 320));

    Layout* layout = Layout::create();
    layout->setSize(Size(200, 100));
    layout->setPosition(Vec2(100, 100));
    Layout* inLayout = Layout::create();
    inLayout->setPosition(Vec2(5, 5));
    layout->addChild(inLayout);
    group_->addWidget(layout);
    // A layout counts from its corner: 100 + 5 on each axis.
    EXPECT_EQ(inLayout->getWorldPosition(), Vec2(105, 105));
}

// Counts the key callbacks, so the test can tell how many presses arrived and of which kind.
class KeyGroup : public engine::ui::TouchGroup {
public:
    int back = 0;
    int menu = 0;
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
};

TEST_F(WidgetsTest, BackAndMenuKeysReachTheTouchGroupWhileKeysAreOn) {
    auto* keys = engine::createAutoreleased<KeyGroup>();
    scene_->addChild(keys);
    // Keys are off until setKeypadEnabled(true). This press is lost rather than held back, which
    // is why the later count is 2 and not 3.
    engine::testing::pressBack();
    EXPECT_EQ(keys->back, 0);
    keys->setKeypadEnabled(true);
    engine::testing::pressBack();
    engine::testing::pressMenu();
    engine::testing::pressBack();
    EXPECT_EQ(keys->back, 2);
    EXPECT_EQ(keys->menu, 1);
}

}  // namespace
}  // namespace widgets_test
