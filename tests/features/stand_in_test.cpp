// The one stand-in form of the feature popups: a hidden view of the popup's
// name on the main layer that opens, keeps the call's arguments and steps
// aside on its next tick so the wait-visible queue goes on; and the screen
// reader of the tests, which names a real popup of the same name alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "engine/file_utils.h"
#include "engine/testing.h"
#include "features/exchange/UIExchange.h"
#include "features/shop/UIBank.h"
#include "features/shop/UIShop.h"
#include "kit/engine_scene.h"
#include "kit/shown_views.h"
#include "ui/kit/UIPopups.h"

namespace {

// A stand-in of the test's own that keeps a page switch, as a tabbed popup's
// stand-in does.
class UISamplePages : public feature_stand_in {
public:
    static UISamplePages* ShowPages() { return show<UISamplePages>("UISamplePages", call_text("ShowPages")); }
    static UISamplePages* Instance() { return instance<UISamplePages>("UISamplePages"); }
    void SwitchItem(int page) { keep("UISamplePages", call_text("SwitchItem", page)); }
};

// A plain stand-in of the test's own, opened without arguments.
class UISampleView : public feature_stand_in {
public:
    static void ShowView() { show<UISampleView>("UISampleView", call_text("ShowView")); }
};

// What a real popup replacing that stand-in is: a UIPopups named after its class.
class real_view : public UIPopups {
public:
    std::string getDescription() const override { return "UISampleView"; }
};

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_engine(960, 640);
        folder_ = testkit::fresh_test_folder("features");
        testkit::install_sample_packages(folder_, {"7000"});
        engine::FileUtils::getInstance()->setWritablePath(folder_.string() + "/");
        UIBaseView::clearWaitVisible();
        const testkit::root_scene made = testkit::make_root_scene();
        root_ = made.root;
        testkit::run_scene(made.scene);
        engine::testing::advanceFrames(1);
        shown_views::clear();
    }
    void TearDown() override {
        get_share_global_data()->set_main_layer(nullptr);
        engine::testing::reset();
        UIBaseView::clearWaitVisible();
        shown_views::clear();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::filesystem::path folder_;
    UIRootLayer* root_ = nullptr;
};

TEST_F(StandInTest, AShowOpensAHiddenViewOfThePopupsNameThatStepsAsideOnItsNextTick) {
    UISampleView::ShowView();
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UISampleView shown"});
    ASSERT_TRUE(shown_views::exists("UISampleView"));
    UIBaseView* sample = nullptr;
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (view->getDescription() == "UISampleView") sample = view;
    }
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getParent(), UIBaseView::main_root());
    EXPECT_TRUE(sample->isVisible());
    engine::testing::advanceFrames(2);
    EXPECT_FALSE(sample->isVisible());
    // Still shown for the test, which asks what opened.
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UISampleView shown"});
    EXPECT_TRUE(shown_views::kept().empty());  // no arguments to keep
}

TEST_F(StandInTest, QueuedStandInsOpenOneAfterAnother) {
    UIBaseView::insertWaitVisible(UISamplePages::Instance());
    UIBaseView::insertWaitVisible(UIExchange::Instance());
    EXPECT_EQ(shown_views::queued(), (std::vector<std::string>{"UISamplePages", "UIExchange"}));
    EXPECT_TRUE(shown_views::shown().empty());
    engine::testing::advance(0.5);
    EXPECT_TRUE(shown_views::queued().empty());
    EXPECT_EQ(shown_views::shown(), (std::vector<std::string>{"UISamplePages shown", "UIExchange shown"}));
}

TEST_F(StandInTest, ArgumentsAndLaterCallsAreKeptPerPopup) {
    UISamplePages::ShowPages()->SwitchItem(3);
    UISampleView::ShowView();
    EXPECT_EQ(shown_views::screen(),
              (std::vector<std::string>{"UISamplePages shown", "UISampleView shown", "UISamplePages: SwitchItem(3)"}));
    EXPECT_EQ(shown_views::kept("UISamplePages"), (std::vector<std::string>{"ShowPages()", "SwitchItem(3)"}));
    EXPECT_EQ(UISamplePages::Instance(), UISamplePages::ShowPages());  // one instance per main layer
    EXPECT_EQ(feature_stand_in::call_text("ShowPay", std::string("3001"), "", 7, true, false),
              "ShowPay(3001,,7,1,0)");
}

TEST_F(StandInTest, ARealPopupOfTheSameNameReadsTheSame) {
    UISampleView::ShowView();
    const std::vector<std::string> stand_in = shown_views::shown();
    engine::testing::advanceFrames(2);

    shown_views::clear();
    auto* popup = new real_view();
    ASSERT_TRUE(popup->init());
    popup->autorelease();
    UIBaseView::attach_to_main(popup);
    popup->setVisible(true);
    engine::testing::advance(0.5);
    EXPECT_EQ(shown_views::shown(), stand_in);
    EXPECT_TRUE(shown_views::was_shown("UISampleView"));
    // A popup that was up before the clear is not news.
    shown_views::clear();
    EXPECT_TRUE(shown_views::shown().empty());
}

TEST_F(StandInTest, WithoutAMainLayerNothingIsShownOrKept) {
    get_share_global_data()->set_main_layer(nullptr);
    UIBank::ShowBank();
    EXPECT_EQ(UIShop::ShowShop(), nullptr);
    EXPECT_EQ(UIExchange::Instance(), nullptr);
    EXPECT_TRUE(shown_views::screen().empty());
}

}  // namespace
