// The modal popup: opening and closing timings with the page reports, the
// panel geometry and its close button, where children go, a GUID per show,
// what closes it and what does not.
#include <gtest/gtest.h>

#include "core/class_tools.h"
#include "engine/director.h"
#include "kit_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/UIPopups.h"

namespace kit_test {
namespace {

// Steps UIPopups through opening and closing with a clock moved by advance, and checks what is
// visible, touchable and reported at chosen moments. The fixture puts one hidden popup below
// root_; setVisible starts an animation, and the state changes only as far as the clock is then
// moved. Hiding is therefore not immediate: isVisible stays true until the closing time has
// passed. Page entries are counted from the class_action_manager path, taps and the back key go in
// through the engine's testing helpers, and sounds are read from the audio engine's call record.
class PopupsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        popup_ = new UIPopups();
        ASSERT_TRUE(popup_->init());
        // Hands over the reference that came from new. From here root_ keeps the popup alive, and
        // popup_ is a borrowed pointer.
        popup_->autorelease();
        root_->addWidget(popup_);
    }
    // Entries are matched by the popup's address, so other pages in the shared path do not count.
    int page_entries(bool open) const {
        int n = 0;
        for (const auto& item : class_action_manager::path()) {
            if (item.page == popup_ && item.open == open) ++n;
        }
        return n;
    }
    UIPopups* popup_ = nullptr;
};

TEST_F(PopupsTest, BuildsTheStandardFrame) {
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_FALSE(popup_->isTouchEnabled());
    // Two sizes are in play: getSize gives the panel, 662 by 464, while getContentSize gives the
    // whole visible area, which the mask covers as well.
    EXPECT_EQ(popup_->getSize(), Size(662, 464));
    EXPECT_EQ(popup_->getPosition(), Vec2(visible.width / 2, visible.height / 2));
    EXPECT_EQ(popup_->getContentSize(), visible);
    EXPECT_EQ(popup_->get_mask()->getContentSize(), visible);
    EXPECT_FALSE(popup_->get_mask()->isTouchEnabled());
    EXPECT_TRUE(popup_->get_back()->isTouchEnabled());
    // Half of 662 by 464 is (331, 232), so the button's place is 10 less on both axes.
    EXPECT_EQ(popup_->get_close()->getPosition(), Vec2(321, 222));
    // The order of 100 draws the button above panel content that has a lower order.
    EXPECT_EQ(popup_->get_close()->getLocalZOrder(), 100);
    EXPECT_EQ(popup_->get_close()->getParent(), popup_->get_back());
    // There is no identifier before the first show.
    EXPECT_TRUE(popup_->get_guid().empty());
    popup_->setSize(Size(592, 391));
    // The distance is not constant across sizes: half of 592 by 391 is (296, 195.5), which makes
    // it 33 and 35 here instead of 10 and 10.
    EXPECT_EQ(popup_->get_close()->getPosition(), Vec2(263, 160.5f));
    EXPECT_EQ(popup_->getSize(), Size(592, 391));
}

TEST_F(PopupsTest, OpensInATenthAndClosesAfterThePause) {
    popup_->setVisible(true);
    EXPECT_TRUE(popup_->isVisible());
    EXPECT_TRUE(popup_->isTouchEnabled());
    advance(0.05);
    // The page counts as open while the panel is still growing, halfway through the tenth of a
    // second.
    EXPECT_EQ(page_entries(true), 1);
    advance(0.1);
    EXPECT_NEAR(popup_->get_back()->getScaleX(), 1.0f, 1e-4);
    EXPECT_EQ(popup_->get_mask()->getOpacity(), 255);
    popup_->setVisible(false);
    // Touch goes off with the call itself, long before the popup disappears.
    EXPECT_FALSE(popup_->isTouchEnabled());
    advance(0.12);
    EXPECT_TRUE(popup_->isVisible());  // still closing
    // The popup is still there 0.12 s after the call and gone at 0.18 s, so the hiding falls
    // between the two.
    advance(0.06);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(page_entries(false), 1);
}

// While the opening and the closing scale the panel, a frame draws it as
// one scaled picture of itself; once it stands at its size (or is hidden)
// it draws directly and the picture is gone.
TEST_F(PopupsTest, ThePanelIsDrawnThroughALayerOnlyWhileItScales) {
    engine::Director* director = engine::Director::getInstance();
    engine::ui::ImageView* back = popup_->get_back();
    popup_->setVisible(true);
    advance(0.05);
    // Both bounds are asserted to make sure this moment is in the middle of the scaling; at scale
    // 0 or 1 the layer checks below would prove nothing.
    ASSERT_GT(back->getScaleX(), 0.0f);
    ASSERT_LT(back->getScaleX(), 1.0f);
    EXPECT_TRUE(back->isDrawnThroughLayer());
    // isDrawnThroughLayer can be asked at once, but the picture is made or given up while a frame
    // is drawn, so a frame is rendered before each isLayerPictureDrawn check.
    ASSERT_NE(director->renderFrame(), nullptr);
    EXPECT_TRUE(back->isLayerPictureDrawn());
    advance(0.1);
    EXPECT_FALSE(back->isDrawnThroughLayer());
    ASSERT_NE(director->renderFrame(), nullptr);
    EXPECT_FALSE(back->isLayerPictureDrawn());
    popup_->setVisible(false);
    advance(0.1);
    EXPECT_TRUE(back->isDrawnThroughLayer());
    ASSERT_NE(director->renderFrame(), nullptr);
    EXPECT_TRUE(back->isLayerPictureDrawn());
    advance(0.1);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_FALSE(back->isDrawnThroughLayer());
}

TEST_F(PopupsTest, OpenedAndClosedAtOnceEndsHiddenWithBothReports) {
    popup_->setVisible(true);
    advance(1.0 / 60);  // the opening's first step
    popup_->setVisible(false);
    // Closing takes its time even though the panel had hardly begun to open: still visible after
    // 0.14 s, hidden after 0.17 s.
    advance(0.14);
    EXPECT_TRUE(popup_->isVisible());
    advance(0.03);
    EXPECT_FALSE(popup_->isVisible());
    int starts = 0;
    for (const auto& r : reports) {
        if (r.page_name == "UIPopups") ++starts;
    }
    // The short opening was reported once, and the path holds one closed entry and no open one.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(page_entries(false), 1);
    EXPECT_EQ(page_entries(true), 0);
}

TEST_F(PopupsTest, ChildrenGoOnThePanelOrTheFullScreenLayout) {
    engine::ui::Widget* on_panel = engine::ui::Widget::create();
    engine::ui::Widget* on_layout = engine::ui::Widget::create();
    engine::Node* node = engine::Node::create();
    // The overload chooses the parent. Without an order the child goes on the panel; with one,
    // here 3, it goes on the popup itself, which spans the screen. addNode uses the panel.
    popup_->addChild(on_panel);
    popup_->addChild(on_layout, 3);
    popup_->addNode(node);
    EXPECT_EQ(on_panel->getParent(), popup_->get_back());
    EXPECT_EQ(on_layout->getParent(), popup_);
    EXPECT_EQ(node->getParent(), popup_->get_back());
    // Position and anchor set on the popup are passed on to the panel, and the popup's own getter
    // reports the anchor set.
    popup_->setPosition(Vec2(100, 120));
    EXPECT_EQ(popup_->get_back()->getPosition(), Vec2(100, 120));
    popup_->setAnchorPoint(Vec2(0, 1));
    EXPECT_EQ(popup_->get_back()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(popup_->getAnchorPoint(), Vec2(0, 1));
}

TEST_F(PopupsTest, EachShowDrawsANewGuid) {
    popup_->setVisible(true);
    const std::string first = popup_->get_guid();
    advance(0.2);
    // The popup was not hidden in between: showing one that is already open draws a new identifier
    // too, while merely reading it does not.
    popup_->setVisible(true);
    const std::string second = popup_->get_guid();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
    EXPECT_EQ(popup_->get_guid(), second);
}

TEST_F(PopupsTest, ThePanelNeverClosesButTheMaskAndCloseButtonDo) {
    // The mask takes no touches by default, so a tap outside the panel closes the popup only after
    // this.
    popup_->get_mask()->setTouchEnabled(true);
    popup_->setVisible(true);
    advance(0.2);
    const Vec2 panel_centre = engine::testing::widgetCenter(popup_->get_back());
    engine::testing::tapAt(panel_centre);
    advance(0.3);
    EXPECT_TRUE(popup_->isVisible());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->calls().empty());
    engine::testing::tapAt(Vec2(10, 10));  // the mask
    advance(0.3);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->calls().empty());  // no sound

    popup_->setVisible(true);
    advance(0.2);
    ASSERT_TRUE(engine::testing::tapWidget(popup_->get_close()));
    advance(0.3);
    EXPECT_FALSE(popup_->isVisible());
    // The call record was empty up to the tap on the button, so a close.mp3 entry can come only
    // from that tap.
    bool close_sound = false;
    for (const auto& c : engine::AudioEngine::getInstance()->calls()) {
        if (c.op == "playEffect" && c.path == package_file("sound/close.mp3")) close_sound = true;
    }
    EXPECT_TRUE(close_sound);
}

TEST_F(PopupsTest, BackKeyClosesThroughTheCloseButtonOrTheMask) {
    struct key_case {
        const char* name;
        bool close_visible;
        bool mask_touch;
        bool closes;
    };
    const key_case cases[] = {
        {"close button", true, false, true},
        {"touchable mask", false, true, true},
        {"neither: swallowed, stays open", false, false, false},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        top_.results.clear();
        popup_->get_close()->setVisible(c.close_visible);
        popup_->get_mask()->setTouchEnabled(c.mask_touch);
        popup_->setVisible(true);
        advance(0.2);
        engine::testing::pressBack();
        advance(0.3);
        // Exactly one entry, false, is expected in all three rows, also where the popup stays
        // open.
        EXPECT_EQ(top_.results, std::vector<bool>{false});
        EXPECT_EQ(popup_->isVisible(), !c.closes);
        // Hides a popup that its row left open, so a following row starts from the hidden state
        // whatever the order of the table.
        popup_->setVisible(false);
        advance(0.3);
    }
}

TEST_F(PopupsTest, AnOpenPopupIsModal) {
    engine::ui::Widget* below = engine::ui::Widget::create();
    below->setSize(Size(60, 60));
    below->setPosition(Vec2(40, 40));
    below->setTouchEnabled(true);
    int events = 0;
    below->addTouchEventListener([&events](engine::Ref*, engine::ui::Widget::TouchEventType) { ++events; });
    root_->addWidget(below);
    // Without a higher order, the widget added to root_ later would lie in front of the popup and
    // get the tap first.
    popup_->setLocalZOrder(class_tools::get_index());
    popup_->setVisible(true);
    advance(0.2);
    // The mask is not touchable in this case, so it is the open popup itself that keeps the tap
    // from the widget below.
    engine::testing::tapAt(Vec2(40, 40));
    EXPECT_EQ(events, 0);
    popup_->setVisible(false);
    advance(0.3);
    // The same tap now arrives, which shows that the zero above came from the popup and not from a
    // missed target.
    engine::testing::tapAt(Vec2(40, 40));
    EXPECT_GT(events, 0);
}

TEST_F(PopupsTest, DestroyedOrRemovedPopupsFinishTheirPage) {
    popup_->setVisible(true);
    advance(0.05);
    EXPECT_EQ(page_entries(true), 1);
    // Keeps the object alive through the removal, so the page ends because the popup left its
    // parent and not because it was destroyed. The release at the end pairs with this.
    popup_->retain();
    popup_->removeFromParent();
    EXPECT_EQ(page_entries(true), 0);
    popup_->release();
}

TEST(PopupItem, HooksAreEmptyAndInitIsTheLayouts) {
    auto* item = new UIPopupItem();
    ASSERT_TRUE(item->init());
    item->on_item_enter(3);
    item->on_item_leave();
    EXPECT_EQ(item->getDescription(), "UIPopupItem");
    // The item never joined a tree, so this gives back the only reference, the one from new.
    item->release();
}

}  // namespace
}  // namespace kit_test
