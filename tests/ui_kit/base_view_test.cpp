// The view base: the wait-visible queue shown one view per tick by the
// driver, the back-key dispatch through the root layer, the single-instance
// idiom and the launch scene's root.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/class_tools.h"
#include "kit_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIPopups.h"
#include "web/scene_update.h"

namespace kit_test {
namespace {

// A view that records the back keys it is offered.
class key_view : public UIBaseView {
public:
    // Builds an autoreleased view. With a parent, the parent keeps it alive; without one, the
    // caller owns the extra reference and must release it.
    static key_view* make(engine::ui::Layout* parent, bool visible, int z) {
        auto* v = new key_view();
        v->init();
        v->autorelease();
        // The qualified call goes straight to Layout and bypasses virtual dispatch, so the flag is
        // set without running an override of a class in between.
        v->engine::ui::Layout::setVisible(visible);
        if (parent != nullptr) {
            parent->addChild(v, z);
        } else {
            v->retain();  // detached: the test's own reference
            v->setLocalZOrder(z);
        }
        return v;
    }
    // The answer becomes the result of the dispatch: true passes the key on, false uses it up.
    bool on_key_back_clicked() override {
        ++keys;
        return answer;
    }
    int keys = 0;
    bool answer = false;
};

// The popup is autoreleased and held by the parent alone, so it lives as long as the parent keeps
// it and the caller must not release it.
UIPopups* make_popup(engine::ui::Layout* parent) {
    auto* p = new UIPopups();
    EXPECT_TRUE(p->init());
    p->autorelease();
    parent->addChild(p);
    return p;
}

// A popup class following the single-instance idiom.
class sample_popup : public UIPopups {
public:
    ~sample_popup() override {
        // An old instance can die after its successor was created, so the pointer is cleared only
        // if it still names this object.
        if (instance_ == this) instance_ = nullptr;
    }
    // The pointer goes in by reference: single_instance stores a new popup in it when there is
    // none on the current scene.
    static sample_popup* Instance() { return single_instance(instance_); }
    // This text is the name under which the opening is recorded in the action path.
    std::string getDescription() const override { return "sample_popup"; }
    static sample_popup* instance_;
};
sample_popup* sample_popup::instance_ = nullptr;

class BaseView : public KitTest {};

TEST_F(BaseView, SingleInstancesLiveOnTheCurrentScene) {
    sample_popup* first = sample_popup::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sample_popup::Instance(), first);
    EXPECT_EQ(first->getParent(), root_->getRootWidget());
    EXPECT_FALSE(first->isVisible());
    UIBaseView::insertWaitVisible(sample_popup::Instance());
    advance(0.05);
    EXPECT_TRUE(first->isVisible());
    ASSERT_FALSE(class_action_manager::path().empty());
    EXPECT_EQ(class_action_manager::path().back().name, "sample_popup");

    // Keeps the old popup alive past its scene. Its destructor then runs after the second one
    // exists, and its address cannot be reused, which the inequality below relies on.
    first->retain();
    build_scene();
    sample_popup* second = sample_popup::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getParent(), root_->getRootWidget());
    first->release();
    advance(0.05);
    // The late destructor of the first popup must not have cleared the pointer to the second.
    EXPECT_EQ(sample_popup::instance_, second);
}

TEST_F(BaseView, QueueLengths) {
    key_view* a = key_view::make(root_->getRootWidget(), false, 0);
    key_view* b = key_view::make(root_->getRootWidget(), false, 0);
    key_view* c = key_view::make(root_->getRootWidget(), false, 0);
    EXPECT_EQ(UIBaseView::insertWaitVisible(a), 1);
    EXPECT_EQ(UIBaseView::insertWaitVisible(b), 2);
    EXPECT_EQ(UIBaseView::insertWaitVisible(c), 3);
    // Both calls return the length of the queue after the change: a null view adds nothing and
    // leaves 3, and deleting b a second time leaves 2. No time is advanced in this test, so the
    // driver takes no entry in between.
    EXPECT_EQ(UIBaseView::insertWaitVisible(nullptr), 3);
    EXPECT_EQ(UIBaseView::deleteWaitVisible(b), 2);
    EXPECT_EQ(UIBaseView::deleteWaitVisible(b), 2);
    EXPECT_EQ(UIBaseView::wait_visible(), (std::vector<UIBaseView*>{a, c}));
    UIBaseView::clearWaitVisible();
    EXPECT_TRUE(UIBaseView::wait_visible().empty());
}

TEST_F(BaseView, QueuedPopupsShowOneAfterAnother) {
    UIPopups* p[3];
    for (auto*& popup : p) {
        popup = make_popup(root_->getRootWidget());
        UIBaseView::insertWaitVisible(popup);
    }
    advance(0.05);  // the first ticks
    EXPECT_TRUE(p[0]->isVisible());
    EXPECT_FALSE(p[1]->isVisible());
    const int first_z = p[0]->getLocalZOrder();
    // An opened popup is lifted to 101 or higher, and each later one goes above the one before.
    EXPECT_GE(first_z, 101);
    // However long the first popup stays open, the queue waits for it.
    advance(0.5);
    EXPECT_FALSE(p[1]->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(p[0]->get_close()));
    // The closing takes more than 0.1 and at most about 0.2 seconds. The popup counts as visible
    // until it ends and so still holds back the next one.
    advance(0.1);  // closing, still visible
    EXPECT_TRUE(p[0]->isVisible());
    EXPECT_FALSE(p[1]->isVisible());
    advance(0.1);
    EXPECT_FALSE(p[0]->isVisible());
    EXPECT_TRUE(p[1]->isVisible());
    EXPECT_GT(p[1]->getLocalZOrder(), first_z);
    EXPECT_FALSE(p[2]->isVisible());
    EXPECT_EQ(UIBaseView::wait_visible().size(), 1u);
}

TEST_F(BaseView, APopupQueuedTwiceShowsOnce) {
    UIPopups* p = make_popup(root_->getRootWidget());
    UIBaseView::insertWaitVisible(p);
    UIBaseView::insertWaitVisible(p);
    advance(0.05);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(UIBaseView::wait_visible().empty());  // the opening took its other entry
}

TEST_F(BaseView, ADestroyedViewLeavesNoQueueEntry) {
    // Without a parent the test holds the last reference once the pool has drained, so it decides
    // when the view is destroyed.
    key_view* v = key_view::make(nullptr, false, 0);
    UIBaseView::insertWaitVisible(v);
    UIBaseView::insertWaitVisible(v);
    engine::testing::advanceFrames(1);  // the frame's pool lets go of its reference
    v->release();
    EXPECT_TRUE(UIBaseView::wait_visible().empty());
    // From here v is only compared as an address; the object is gone and must not be dereferenced.
    EXPECT_EQ(std::count(UIBaseView::live_views().begin(), UIBaseView::live_views().end(), v), 0);
    advance(0.1);  // the driver's ticks find nothing to show
}

TEST_F(BaseView, BackKeyDispatch) {
    struct back_case {
        const char* name;
        int views;           // key views to build
        bool visible[2];     // their visible flags
        int z[2];            // their z-orders
        bool answer;         // what the views' own handling returns
        int overlay;         // 0 none, 1 shown swallowing, 2 shown without swallowing
        double wait;         // seconds after building
        bool passed;         // what the dispatch returns
        int keys[2];         // keys each view received
        bool overlay_after;  // overlay visible after the key
    };
    // Of two visible views only one gets the key: z 9 beats 5, and at 5 and 5 the first built
    // wins. A shown overlay comes before any visible view, whose key count then stays 0. With
    // swallowing it is still locked after 9 seconds and stays up, while after 10 it is hidden by
    // the key; without swallowing the key hides it at once. With no visible view the overlay is
    // not consulted, and the key passes on.
    const back_case cases[] = {
        {"no view", 0, {false, false}, {0, 0}, false, 0, 0, true, {0, 0}, false},
        {"no visible view, overlay up", 1, {false, false}, {0, 0}, false, 1, 0, true, {0, 0}, true},
        {"the higher z-order wins", 2, {true, true}, {5, 9}, false, 0, 0, false, {0, 1}, false},
        {"equal z-orders: the first built", 2, {true, true}, {5, 5}, false, 0, 0, false, {1, 0}, false},
        {"the view's answer is the dispatch's", 1, {true, false}, {0, 0}, true, 0, 0, true, {1, 0}, false},
        {"a locked overlay swallows", 1, {true, false}, {0, 0}, true, 1, 9, false, {0, 0}, true},
        {"an overlay past its lock is hidden", 1, {true, false}, {0, 0}, true, 1, 10, false, {0, 0}, false},
        {"an overlay without swallowing is hidden", 1, {true, false}, {0, 0}, true, 2, 0, false, {0, 0}, false},
    };
    // Searches the children instead of calling UILoading::Instance(), which would create a missing
    // overlay and defeat the check that none was made.
    auto find_overlay = [this]() -> UILoading* {
        for (engine::Node* n : root_->getRootWidget()->getChildren()) {
            if (auto* l = dynamic_cast<UILoading*>(n)) return l;
        }
        return nullptr;
    };
    for (const back_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        top_.results.clear();
        key_view* v[2] = {nullptr, nullptr};
        for (int i = 0; i < c.views; ++i) {
            v[i] = key_view::make(root_->getRootWidget(), c.visible[i], c.z[i]);
            v[i]->answer = c.answer;
        }
        if (c.overlay != 0) {
            UILoading::ShowLoading(true, "", c.overlay == 1);
        }
        advance(c.wait);
        engine::testing::pressBack();
        // One press must lead to exactly one dispatch, whatever it returns.
        ASSERT_EQ(top_.results.size(), 1u);
        EXPECT_EQ(top_.results[0], c.passed);
        for (int i = 0; i < c.views; ++i) {
            EXPECT_EQ(v[i]->keys, c.keys[i]) << i;
        }
        UILoading* overlay = find_overlay();
        // Applies only where neither an overlay was shown nor a view is visible; a visible view
        // makes the dispatch look at the overlay, so one may exist then.
        if (c.overlay == 0 && !c.visible[0]) {
            EXPECT_EQ(overlay, nullptr);  // neither consulted nor created
        }
        EXPECT_EQ(overlay != nullptr && overlay->isVisible(), c.overlay_after);
        for (auto* view : v) {
            if (view) view->removeFromParent();
        }
        advance(0.2);
    }
}

TEST_F(BaseView, TheKeyReachesThePopupAfterTheOverlayWent) {
    key_view* v = key_view::make(root_->getRootWidget(), true, 0);
    UILoading::ShowLoading(true, "", true);
    advance(10);
    engine::testing::pressBack();  // hides the overlay
    engine::testing::pressBack();  // reaches the view
    // The first false comes from the overlay and the second from the view, whose default answer is
    // false; the key count of 1 tells them apart.
    EXPECT_EQ(top_.results, (std::vector<bool>{false, false}));
    EXPECT_EQ(v->keys, 1);
}

TEST_F(BaseView, WithoutAMainLayerTheOverlayIsSkipped) {
    key_view* v = key_view::make(root_->getRootWidget(), true, 0);
    // True differs from the default, so the result below can only come from this view.
    v->answer = true;
    get_share_global_data()->set_main_layer(nullptr);
    EXPECT_EQ(UILoading::Instance(), nullptr);
    UILoading::ShowLoading(true, "x", true);
    // The dispatch is called directly, since the point is how it behaves with no main layer to
    // hold an overlay.
    EXPECT_TRUE(UIBaseView::onKeyBackClicked());
    EXPECT_EQ(v->keys, 1);
    get_share_global_data()->set_main_layer(root_);
}

TEST_F(BaseView, AStaleInstanceUnderAnOldRootIsReplaced) {
    UILoading* old = UILoading::Instance();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(UILoading::Instance(), old);
    // With the old overlay still alive its stored pointer is not cleared, so Instance() has to
    // notice the wrong root to replace it.
    old->retain();
    build_scene();  // a new root; the old overlay still exists under the old one
    UILoading* fresh = UILoading::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->getParent(), root_->getRootWidget());
    old->release();
}

TEST_F(BaseView, TheRootLayerHandsKeysToItsDelegateOnly) {
    struct counting : engine::ui::KeypadDelegate {
        int back = 0, menu = 0;
        void keyBackClicked() override { ++back; }
        void keyMenuClicked() override { ++menu; }
    } delegate;
    root_->key_delegate = &delegate;
    engine::testing::pressBack();
    engine::testing::pressMenu();
    EXPECT_EQ(delegate.back, 1);
    EXPECT_EQ(delegate.menu, 1);
    root_->key_delegate = nullptr;
    engine::testing::pressBack();  // ignored
    EXPECT_EQ(delegate.back, 1);
    // The counting delegate lives on the stack, so the layer must not point to it once the test
    // returns.
    root_->key_delegate = &top_;
}

TEST_F(BaseView, TheLaunchSceneRootIsARootLayerAndClearsTheQueue) {
    key_view* v = key_view::make(root_->getRootWidget(), false, 0);
    UIBaseView::insertWaitVisible(v);
    scene_update* launch = scene_update::create();
    ASSERT_NE(launch, nullptr);
    // Creating the launch scene is enough to empty the queue; it has not been made the running
    // scene yet.
    EXPECT_TRUE(UIBaseView::wait_visible().empty());
    EXPECT_NE(dynamic_cast<UIRootLayer*>(get_share_global_data()->get_main_layer()), nullptr);
    engine::Director::getInstance()->replaceScene(launch);
    advance(0.05);
    // The launch layer ignores the back key.
    engine::testing::pressBack();
    // The fixture's delegate belongs to the old root, so an empty list shows that the key did not
    // reach it from the launch scene.
    EXPECT_TRUE(top_.results.empty());
    get_share_global_data()->set_main_layer(nullptr);
}

}  // namespace
}  // namespace kit_test
