// The message box: the kinds' buttons and what each press does, stacking
// and the back key, the page context, removal after closing, and handler
// targets that go away while their box is open.
#include <gtest/gtest.h>

#include "core/class_tools.h"
#include "kit_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace kit_test {
namespace {

// A handler target that records its calls.
struct recorder : engine::Ref {
    // Shared by all recorders because the destructor writes to it as well. It must point to a live
    // vector for as long as any recorder exists.
    static std::vector<std::string>* log;
    void on_ok(int value, void* data) { log->push_back("ok " + std::to_string(value) + (data ? " data" : "")); }
    void on_cancel(int value, void* data) {
        log->push_back("cancel " + std::to_string(value) + (data ? " data" : ""));
    }
    // The entry marks the moment the last reference goes, so a test can check its order against
    // the handler calls.
    ~recorder() override { log->push_back("freed"); }
};
std::vector<std::string>* recorder::log = nullptr;

class MessageBoxTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        recorder::log = &calls;
        // The new object starts with one reference, which belongs to the fixture until a test
        // gives it up.
        target = new recorder();
    }
    void TearDown() override {
        // The order matters: the base takes the scene down first, then the fixture drops its own
        // reference. That may run the destructor, which still writes to the log, so the log
        // pointer is cleared last.
        KitTest::TearDown();
        if (target != nullptr) target->release();
        recorder::log = nullptr;
    }
    UIMessageBox* show(int kind, std::string ok = "", std::string cancel = "") {
        // Both handlers share one target, the value 7 and a non-null data pointer, hence entries
        // such as "ok 7 data". The empty title and button texts make the box fall back to its
        // default words.
        return UIMessageBox::ShowMessageBox("消息", "", kind, ok, cancel, target,
                                            messagebox_selector(&recorder::on_ok), target,
                                            messagebox_selector(&recorder::on_cancel), 7, &calls);
    }
    static bool alive(UIMessageBox* box) {
        // The pointer is only compared with the views that are alive and is not followed, so a box
        // that has already been destroyed may be passed in.
        for (UIBaseView* v : UIBaseView::live_views()) {
            if (v == box) return true;
        }
        return false;
    }
    std::vector<std::string> calls;
    recorder* target = nullptr;
};

TEST_F(MessageBoxTest, KindsShowTheirButtonsAndActAsTheirTableSays) {
    struct kind_case {
        int kind;
        bool cancel_shown;
        Vec2 ok_at;
        bool ok_closes;
        bool cancel_closes;
    };
    // Kinds 0 to 5 put OK at height -110, moved left to -140 when cancel stands beside it. Kinds 7
    // and -1 share another layout, with OK alone at -140 height.
    const kind_case cases[] = {
        {0, false, {0, -110}, true, true},     {1, true, {-140, -110}, true, true},
        {2, false, {0, -110}, false, true},    {3, true, {-140, -110}, false, true},
        {4, true, {-140, -110}, true, false},  {5, true, {-140, -110}, false, false},
        {7, false, {0, -140}, true, true},     {-1, false, {0, -140}, true, true},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // OK press.
        calls.clear();
        UIMessageBox* box = show(c.kind);
        ASSERT_NE(box, nullptr);
        // The opening has to finish before positions are read and buttons tapped.
        advance(0.2);
        EXPECT_TRUE(box->get_ok()->isVisible());
        EXPECT_EQ(box->get_ok()->getPosition(), c.ok_at);
        EXPECT_EQ(box->get_cancel()->isVisible(), c.cancel_shown);
        if (c.cancel_shown) {
            EXPECT_EQ(box->get_cancel()->getPosition(), Vec2(140, -110));
        } else {
            EXPECT_EQ(box->get_cancel()->getPosition(), Vec2(0, -82));
        }
        EXPECT_EQ(box->get_ok_label()->getText(), "确定");
        EXPECT_EQ(box->get_cancel_label()->getText(), "取消");
        EXPECT_EQ(box->get_title(), "提示");
        ASSERT_TRUE(engine::testing::tapWidget(box->get_ok()));
        // A button that closes the box calls its handler only after the closing: nothing at 0.1
        // seconds, the call by 0.2, and the box gone by 0.25. A button that leaves the box open
        // calls at once.
        if (c.ok_closes) {
            EXPECT_TRUE(calls.empty());  // not before the closing ends
            advance(0.1);
            EXPECT_TRUE(calls.empty());
            advance(0.1);
            EXPECT_EQ(calls, std::vector<std::string>{"ok 7 data"});
            advance(0.05);
            EXPECT_FALSE(alive(box));
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{"ok 7 data"});
            advance(0.3);
            EXPECT_TRUE(box->isVisible());
            engine::testing::tapWidget(box->get_ok());
            EXPECT_EQ(calls.size(), 2u);  // every press calls
            // A box that stays open is removed by hand, or it would still lie in the scene during
            // the next case.
            box->removeFromParent();
            advance(0.05);
        }
        // A hidden cancel button cannot be tapped, so the cancel_closes column is not checked for
        // kinds 0, 2, 7 and -1.
        if (!c.cancel_shown) continue;
        // Cancel press.
        calls.clear();
        // The first box is gone by now whichever way OK behaved, so the cancel press needs a fresh
        // one.
        box = show(c.kind);
        advance(0.2);
        ASSERT_TRUE(engine::testing::tapWidget(box->get_cancel()));
        if (c.cancel_closes) {
            EXPECT_TRUE(calls.empty());
            advance(0.2);
            EXPECT_EQ(calls, std::vector<std::string>{"cancel 7 data"});
            advance(0.05);
            EXPECT_FALSE(alive(box));
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{"cancel 7 data"});
            advance(0.3);
            EXPECT_TRUE(box->isVisible());
            box->removeFromParent();
            advance(0.05);
        }
    }
}

TEST_F(MessageBoxTest, ButtonTextsAndClickSound) {
    UIMessageBox* box = show(4, "立即重试", "咨询客服");
    advance(0.2);
    EXPECT_EQ(box->get_ok_label()->getText(), "立即重试");
    EXPECT_EQ(box->get_cancel_label()->getText(), "咨询客服");
    EXPECT_GT(box->get_ok_label()->getContentSize().width, 0);  // the font carries the glyphs
    EXPECT_GT(box->get_cancel_label()->getContentSize().width, 0);
    EXPECT_EQ(box->get_message_label()->getText(), "消息");
    EXPECT_EQ(box->getSize(), Size(592, 391));
    EXPECT_FALSE(box->get_close()->isVisible());
    engine::testing::tapWidget(box->get_cancel());
    bool click = false;
    // The click is looked for among all recorded calls, so other sounds do not disturb the check.
    for (const auto& c : engine::AudioEngine::getInstance()->calls()) {
        if (c.op == "playEffect" && c.path == package_file("sound/click.mp3")) click = true;
    }
    EXPECT_TRUE(click);
}

TEST_F(MessageBoxTest, ASecondBoxLiesAboveAndTakesTheBackKeyFirst) {
    // The kinds are chosen so that the handler log tells the boxes apart. The second, kind 2,
    // calls its handler at once on OK, while the first, kind 0, would call only after closing. An
    // entry right after the tap therefore proves that the upper box took it.
    UIMessageBox* first = show(0);
    UIMessageBox* second = show(2);
    advance(0.2);
    EXPECT_GT(second->getLocalZOrder(), first->getLocalZOrder());
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_EQ(top_.results, std::vector<bool>{false});  // swallowed
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(calls.empty());
    // A tap on the second's OK (kind 2) reaches the second, not the first.
    engine::testing::tapWidget(second->get_ok());
    EXPECT_EQ(calls, std::vector<std::string>{"ok 7 data"});
    advance(0.3);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(MessageBoxTest, PageContextIsTheKindAndTheMessageInGbk) {
    UIMessageBox* box = show(1);
    // Starts at a value that differs from the expected kind, so the check fails if the id is not
    // written.
    int id = -1;
    std::string text;
    EXPECT_TRUE(box->page_context(id, text));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(text, class_tools::utf2gbk("消息"));
    EXPECT_EQ(box->page_name(), "UIMessageBox");
}

TEST_F(MessageBoxTest, NullHandlersOnlyClose) {
    // Two ways to have no handler: OK has no target at all, and cancel has a target but no
    // function. The cancel press must still close the box.
    UIMessageBox* box = UIMessageBox::ShowMessageBox("x", "", 1, "", "", nullptr, nullptr, target, nullptr, 0,
                                                     nullptr);
    advance(0.2);
    engine::testing::tapWidget(box->get_cancel());
    advance(0.3);
    EXPECT_FALSE(alive(box));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessageBoxTest, ATargetReleasedByItsOwnerLivesUntilTheBoxIsGone) {
    UIMessageBox* box = show(3);
    advance(0.2);
    // This gives up the fixture's reference; the one held by the box keeps the recorder alive. The
    // pointer is cleared so that TearDown does not release it a second time.
    target->release();  // the caller lets go while the box stays open
    target = nullptr;
    EXPECT_TRUE(calls.empty());
    engine::testing::tapWidget(box->get_ok());  // kind 3: calls at once
    EXPECT_EQ(calls, std::vector<std::string>{"ok 7 data"});
    // Cancel closes a box of kind 3. The handler runs first and the box lets go of the target
    // afterwards, which is why "freed" comes last.
    engine::testing::tapWidget(box->get_cancel());
    advance(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"ok 7 data", "cancel 7 data", "freed"}));
}

TEST_F(MessageBoxTest, ATargetThatHoldsTheBoxIsNotKeptAlive) {
    // The target is the main layer's root itself: the box lives in its tree.
    engine::ui::Layout* owner = UIBaseView::main_root();
    const unsigned refs = owner->getReferenceCount();
    UIMessageBox* box = UIMessageBox::ShowMessageBox("x", "", 2, "", "", owner, nullptr, nullptr, nullptr, 0,
                                                     nullptr);
    ASSERT_NE(box, nullptr);
    // The root owns the box through its tree. If the box also held a reference to the root, each
    // would keep the other alive and neither would be freed, so the count has to stay the same.
    EXPECT_EQ(owner->getReferenceCount(), refs);
    const int64_t before = engine::Ref::liveObjectCount();
    // From here on the old root and the box may be gone, so neither pointer may be followed; the
    // check below compares addresses only.
    build_scene();  // the old scene with its root and the box is taken down
    advance(0.1);
    EXPECT_LT(engine::Ref::liveObjectCount(), before);
    bool box_alive = alive(box);
    EXPECT_FALSE(box_alive);
}

}  // namespace
}  // namespace kit_test
