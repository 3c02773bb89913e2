// The tabbed popup: tab layout, switching (including to the current tab),
// touch of the current tab, closing and reopening, the page context and the
// page path, and the tab button's selected look.
#include <gtest/gtest.h>

#include "kit_fixture.h"
#include "ui/kit/UIControl.h"

namespace kit_test {
namespace {

// A page that records its hooks.
struct page : UIPopupItem {
    // Points at the fixture's log and is not owned. The hooks write through it without a null
    // check, so it has to be set before the page can be entered or left.
    std::vector<std::string>* log = nullptr;
    int id = 0;
    void on_item_enter(int argument) override {
        log->push_back("enter " + std::to_string(id) + " " + std::to_string(argument));
    }
    void on_item_leave() override { log->push_back("leave " + std::to_string(id)); }
};

// Builds a popup with four pages bound to ids 1 to 4. Ids start at 1 and the button list at 0, so
// the tab of id 3 is get_buttons()[2].
class ControlTest : public KitTest {
protected:
    void SetUp() override {
        // Has to run first, because the popup is added to root_ below.
        KitTest::SetUp();
        popup_ = new UIControl();
        ASSERT_TRUE(popup_->init());
        popup_->autorelease();
        root_->addWidget(popup_);
        for (int id = 1; id <= 4; ++id) {
            // page has no create() of its own, so it is built by hand: new, init(), then
            // autorelease(). Its log and id are filled in before it is bound.
            page* p = new page();
            ASSERT_TRUE(p->init());
            p->autorelease();
            p->log = &log;
            p->id = id;
            UIControlBtn* b = UIControlBtn::create();
            ASSERT_NE(b, nullptr);
            popup_->BindBtnToPanel(id, b, p);
        }
    }
    // Counts only this popup's entries in the page path, so entries of other pages do not disturb
    // the result.
    int page_entries() const {
        int n = 0;
        for (const auto& item : class_action_manager::path()) {
            if (item.page == popup_) ++n;
        }
        return n;
    }
    UIControl* popup_ = nullptr;
    // One log for all four pages, which makes the order of hooks across pages visible, such as a
    // leave before the next enter.
    std::vector<std::string> log;
};

TEST_F(ControlTest, FourTabsStandInAColumnBesideThePages) {
    EXPECT_EQ(popup_->getSize(), Size(895, 538));
    EXPECT_EQ(popup_->get_close()->getPosition(), Vec2(414.5f, 234));
    // Tabs are 80 apart, from 164 down to -76.
    const float ys[] = {164, 84, 4, -76};
    ASSERT_EQ(popup_->get_buttons().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(popup_->get_buttons()[i]->getPosition(), Vec2(-347.5f, ys[i]));
        EXPECT_EQ(popup_->get_buttons()[i]->getLocalZOrder(), 10);
    }
    // Positions count from the popup's centre: -447.5 is half of 895 and -269 half of 538, so the
    // page starts 170 right of the left edge, at the bottom.
    EXPECT_EQ(popup_->get_page(1)->getPosition(), Vec2(-447.5f + 170, -269));
    EXPECT_FALSE(popup_->get_page(1)->isVisible());
    // A second binding of an id is ignored.
    UIPopupItem* other = UIPopupItem::create();
    popup_->BindBtnToPanel(2, UIControlBtn::create(), other);
    EXPECT_EQ(popup_->get_buttons().size(), 4u);
    // Without a parent, the refused page was not taken into the popup either.
    EXPECT_EQ(other->getParent(), nullptr);
    auto* tab = static_cast<UIControlBtn*>(popup_->get_buttons()[0]);
    EXPECT_EQ(tab->tip->getPosition(), Vec2(-75, 26));
}

TEST_F(ControlTest, SwitchingSelectsOneTabAndEntersItsPage) {
    int id = 0;
    std::string text = "x";
    popup_->page_context(id, text);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(popup_->GetCurrItem(), -1);
    popup_->SwitchItem(9, 0);  // never bound: nothing
    EXPECT_EQ(popup_->GetCurrItem(), -1);
    EXPECT_TRUE(log.empty());

    popup_->SwitchItem(2, 0);
    popup_->SwitchItem(2, 7);
    // The first switch has no page to leave. Switching to the current tab is not skipped: the page
    // is left and entered again, so that it receives the new argument 7.
    EXPECT_EQ(log, (std::vector<std::string>{"enter 2 0", "leave 2", "enter 2 7"}));
    popup_->page_context(id, text);
    EXPECT_EQ(id, 2);
    auto* current = static_cast<UIControlBtn*>(popup_->get_buttons()[1]);
    auto* other = static_cast<UIControlBtn*>(popup_->get_buttons()[0]);
    EXPECT_FALSE(current->isBright());
    EXPECT_FALSE(current->isTouchEnabled());
    EXPECT_TRUE(current->get_selected_label()->isVisible());
    EXPECT_FALSE(current->get_normal_label()->isVisible());
    // An assertion that stops the test, since the next line goes through the pointer.
    ASSERT_NE(current->get_animation(), nullptr);
    EXPECT_TRUE(current->get_animation()->isVisible());
    EXPECT_TRUE(other->isBright());
    EXPECT_TRUE(other->isTouchEnabled());
    EXPECT_FALSE(other->get_animation()->isVisible());
    EXPECT_TRUE(popup_->get_page(2)->isVisible());
}

TEST_F(ControlTest, TabPressesSwitchButTheCurrentTabTakesNoTouch) {
    popup_->SwitchItem(1, 0);
    popup_->setVisible(true);
    advance(0.2);
    // Drops what the first switch and the opening logged, so that only the taps are seen below.
    log.clear();
    engine::testing::tapWidget(popup_->get_buttons()[0]);  // current: no touch, nothing happens
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(engine::testing::tapWidget(popup_->get_buttons()[2]));
    // A press on a tab enters its page with argument 0.
    EXPECT_EQ(log, (std::vector<std::string>{"leave 1", "enter 3 0"}));
    EXPECT_EQ(popup_->GetCurrItem(), 3);
    EXPECT_FALSE(popup_->get_page(1)->isVisible());
    // A switch replaces the popup's entry in the page path.
    EXPECT_EQ(page_entries(), 1);
}

TEST_F(ControlTest, ClosingAndReopeningLeaveAndEnterTheSamePage) {
    popup_->SwitchItem(3, 5);
    popup_->setVisible(true);
    advance(0.2);
    log.clear();
    popup_->setVisible(false);
    advance(0.3);
    EXPECT_EQ(log, std::vector<std::string>{"leave 3"});
    // Closing runs the leave hook but does not hide the page inside the popup.
    EXPECT_TRUE(popup_->get_page(3)->isVisible());
    popup_->setVisible(true);
    advance(0.2);
    // The log was not cleared after closing, so its first entry comes from there. Reopening adds
    // only the enter, with argument 0 and not the 5 of the first switch.
    EXPECT_EQ(log, (std::vector<std::string>{"leave 3", "enter 3 0"}));
    EXPECT_EQ(popup_->GetCurrItem(), 3);
}

}  // namespace
}  // namespace kit_test
