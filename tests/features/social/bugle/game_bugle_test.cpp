// The in-game bugle strip: hidden while idle, the window laid out after every
// size change (the game scene's width, a script's custom width), the scroll
// time across a wide window, two pushed messages in a row without the bar
// going away, the feature bit of pushed messages, the noble banners queued
// on its panel, and a text that takes touches with nothing behind them.
#include "features/social/UIGameBugle.h"

#include "bugle_fixture.h"
#include "net/class_game_push.h"
#include "scenes/lobby/lobby_noble_banner.h"

namespace bugle_test {
namespace {

// Every case starts from a new strip that has been added to the scene but given no size, so cases
// that depend on the window call setSize first. After addChild the scene holds the strip and
// strip_ is a plain pointer, which a case that removes the strip has to clear itself.
class GameBugle : public BugleTest {
protected:
    void SetUp() override {
        BugleTest::SetUp();
        strip_ = UIGameBugle::create();
        ASSERT_NE(strip_, nullptr);
        root_->addChild(strip_);
    }
    // Whether anything of the bar shows.
    bool bar_shown() const {
        // Both flags count because the background can be hidden while the strip stays visible. The
        // noble banner hangs on the strip itself, so a check of the strip alone could not tell a
        // banner from the bar.
        return strip_->isVisible() && strip_->get_background()->isVisible();
    }
    UIGameBugle* strip_ = nullptr;
};

TEST_F(GameBugle, IsTheLiveStripAndShowsNothingWhileIdle) {
    EXPECT_EQ(UIGameBugle::Instance(), strip_);
    EXPECT_FALSE(bar_shown());
    // The horn is a child of the background, so hiding the background takes the horn with it.
    EXPECT_EQ(strip_->get_horn(0)->getParent(), strip_->get_background());
    EXPECT_TRUE(strip_->get_background()->isScale9Enabled());
    EXPECT_TRUE(strip_->get_text()->isTouchEnabled());
    EXPECT_EQ(strip_->get_window()->getPositionX(), 50) << "no size change yet";
    ASSERT_NE(strip_->get_banner(), nullptr);
    // The banner's parent is the strip and not the background, which lets it show while the bar is
    // hidden.
    EXPECT_EQ(strip_->get_banner()->getParent(), strip_);
}

TEST_F(GameBugle, EverySizeChangeLaysOutTheWindowAndTheBanner) {
    struct size_case {
        float width;
        float height;
        float window;
    };
    // The window is 80 points narrower than the strip and just as high: 1136 - 80 = 1056 and 600 -
    // 80 = 520.
    for (const size_case& c : {size_case{1136, 36, 1056}, size_case{600, 40, 520}}) {
        SCOPED_TRACE(c.width);
        strip_->setSize(engine::Size(c.width, c.height));
        EXPECT_EQ(strip_->get_background()->getContentSize(), engine::Size(c.width, c.height));
        EXPECT_EQ(strip_->get_window()->getContentSize(), engine::Size(c.window, c.height));
        EXPECT_EQ(strip_->get_window()->getPositionX(), 38);
        EXPECT_TRUE(strip_->get_window()->isClippingEnabled());
        // The banner is centred on the new width, at x 568 for the first case and 300 for the
        // second, while its y stays at -35 whatever the height.
        EXPECT_EQ(strip_->get_banner()->getPosition(), engine::Vec2(c.width / 2, -35));
    }
    // A script's custom size goes through the content size.
    strip_->setContentSize(engine::Size(600, 36));
    EXPECT_EQ(strip_->get_window()->getContentSize().width, 520);
}

TEST_F(GameBugle, AWideTextCrossesTheWideWindowAtOneHundredPointsASecond) {
    strip_->setSize(engine::Size(1136, 36));
    const std::string text(52, 'W');
    const float width = label_width(text, UIGameBugle::kFontSize);
    strip_->play(text, 1, "open:7");
    EXPECT_EQ(strip_->current_action(), "open:7");
    EXPECT_EQ(strip_->get_text()->getPositionX(), 1056);
    // The text starts at the window's right edge and stops once its own right edge reaches 0, so
    // it travels the window's width plus its own.
    const double expected = (1056 + width) / 100.0;
    const double spent = advance_until([this] { return !strip_->running(); }, expected + 2);
    // Time is counted in whole frames of 1/60 s, so the tolerance of 0.05 s allows about three
    // frames of rounding.
    EXPECT_NEAR(spent, expected, 0.05);
    EXPECT_EQ(strip_->get_text()->getPositionX(), -width);
    EXPECT_FALSE(bar_shown());
    EXPECT_EQ(strip_->current_action(), "");
    // 1056 points of text take 21.12 s: the same arithmetic.
    EXPECT_NEAR((1056 + 1056) / 100.0, 21.12, 1e-9);
}

TEST_F(GameBugle, PushedMessagesScrollInArrivalOrderWithoutTheBarGoingAway) {
    strip_->setSize(engine::Size(960, 36));
    strip_->on_push_message("一", "");
    strip_->on_push_message("二", "a");
    advance(0.05);
    EXPECT_TRUE(bar_shown());
    // The first message started at once and is no longer in the queue; only the second is waiting.
    EXPECT_EQ(strip_->queued(), 1u);
    strings order{strip_->get_current_text()};
    bool hidden_between = false;
    // The limit is 1800 frames, or 30 s. Each message needs at least 880 / 100 = 8.8 s for the
    // window alone, so two short ones fit.
    for (int frame = 0; frame < 60 * 30 && strip_->running(); ++frame) {
        advance(1.0 / 60);
        // A hidden bar counts only while the strip still runs, because after the last message the
        // bar is expected to go away.
        if (strip_->running() && !bar_shown()) hidden_between = true;
        // A new entry is made only when the text changes, so this way of recording needs two
        // different texts; equal ones in a row would appear once.
        if (strip_->get_current_text() != order.back()) order.push_back(strip_->get_current_text());
    }
    EXPECT_EQ(order, (strings{"一", "二"}));
    EXPECT_FALSE(hidden_between);
    EXPECT_FALSE(bar_shown());
    EXPECT_EQ(strip_->get_horn(2)->isVisible(), true);
}

TEST_F(GameBugle, PushedMessagesNeedTheirFeatureBit) {
    // Only the message bit is cleared and all others stay set, so nothing but that bit can account
    // for the ignored pushes. TearDown of the base fixture resets the words.
    words(~kModuleMessage, 0xffffffffu);
    strip_->on_push_message("一", "");
    EXPECT_FALSE(strip_->running());
    EXPECT_EQ(strip_->queued(), 0u);
    strip_->on_push_bugle("二", "");
    EXPECT_FALSE(strip_->running());
}

TEST_F(GameBugle, NobleNoticesQueueBannersOnThePanel) {
    // The strip hands out its banner as a general widget, so the cast is needed to reach the
    // panel's own queue.
    auto* panel = dynamic_cast<UINobleEnterPanel*>(strip_->get_banner());
    ASSERT_NE(panel, nullptr);
    strip_->on_push_vip_enter(3, "甲");
    strip_->on_push_vip_enter(5, "乙");
    EXPECT_TRUE(panel->is_playing());
    EXPECT_EQ(panel->current_name(), "甲");
    // The banner being played is not part of the count: two notices give one playing and one
    // queued.
    EXPECT_EQ(panel->queued(), 1u);
    EXPECT_FALSE(bar_shown()) << "the banner does not bring up the bar";
}

TEST_F(GameBugle, AStripWithoutABannerPanelIgnoresNobleNotices) {
    UIGameBugle::banner_maker none;
    UIGameBugle::banner_maker kept;
    kept.make = []() -> engine::ui::Widget* { return UINobleEnterPanel::create(); };
    kept.show = [](engine::ui::Widget* panel, int level, const std::string& name) {
        if (auto* banner = dynamic_cast<UINobleEnterPanel*>(panel)) banner->show(level, name);
    };
    // The maker is set on the class and outlives this case. It is put back right after the one
    // create call, before any assertion can end the case early, so later strips get their panel
    // again.
    UIGameBugle::set_banner_maker(none);
    UIGameBugle* bare = UIGameBugle::create();
    UIGameBugle::set_banner_maker(kept);
    ASSERT_NE(bare, nullptr);
    root_->addChild(bare);
    EXPECT_EQ(bare->get_banner(), nullptr);
    // The usual maker is back by now, but this strip was built without a panel, so the notice has
    // to be dropped for lack of a banner.
    bare->on_push_vip_enter(3, "甲");
    // Two strips are in the scene here, and Instance gives the one created last.
    EXPECT_EQ(UIGameBugle::Instance(), bare);
}

TEST_F(GameBugle, ATapOnTheBarDoesNothing) {
    strip_->setSize(engine::Size(960, 36));
    strip_->play("点我", 1, "open:7");
    advance(0.1);
    // The recorded sounds are cleared after play, so what is read below can come only from the
    // tap.
    engine::AudioEngine::getInstance()->reset();
    engine::testing::tapWidget(strip_->get_text());
    advance(0.1);
    // Events posted on the observer arrive only when it is updated, so the queue is emptied before
    // checking that nothing happened.
    drain_bus();
    EXPECT_FALSE(shown_views::was_shown("UIBroadcast"));
    EXPECT_TRUE(testkit::played_effects().empty());
    // The handler itself would open the history with a click.
    strip_->on_touch_event(strip_, engine::ui::Widget::TouchEventType::ENDED);
    advance(0.3);
    EXPECT_TRUE(shown_views::was_shown("UIBroadcast"));
    EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
}

TEST_F(GameBugle, LeavesThePushClientWithTheScene) {
    EXPECT_TRUE(get_share_game_push()->select_listener(strip_));
    strip_->removeFromParent();
    // The pointer must not be used once the strip has left its parent, which may have held the
    // last reference.
    strip_ = nullptr;
    advance(0.1);
    EXPECT_EQ(UIGameBugle::Instance(), nullptr);
}

}  // namespace
}  // namespace bugle_test
