// The lobby bugle strip: its widget tree, the queue in arrival order, counts
// of copies, the scroll time of texts of several widths, the blinking horn
// and its rest, the action riding on the text, and the tap's feature bit.
#include "features/social/UIBugle.h"

#include "bugle_fixture.h"

namespace bugle_test {
namespace {

// Each case gets its own strip, placed in the upper middle of the 960 by 640 screen. The helpers
// read what the widgets show, and scroll_all keeps the last text position in last_x_ to notice
// where one message ends and the next begins.
class LobbyBugle : public BugleTest {
protected:
    void SetUp() override {
        BugleTest::SetUp();
        strip_ = UIBugle::create();
        ASSERT_NE(strip_, nullptr);
        // The strip already has its content size after create, so it can be centred before it
        // joins the scene: 480 - 280 = 200.
        strip_->setPosition(engine::Vec2(960 / 2 - strip_->getContentSize().width / 2, 640 - 120));
        root_->addChild(strip_);
    }
    // The texts the strip scrolled, in order, until it stops.
    strings scroll_all(double limit) {
        strings seen;
        std::string last;
        double spent = 0;
        bool was_running = false;
        while (spent < limit) {
            const bool running = strip_->running();
            // A scrolling text only moves left, so a jump to the right means a new message has
            // started. This counts copies of one text separately, which comparing the strings
            // could not do. The first message has no earlier position to compare with and is
            // caught by the change from idle to running.
            if (running && (!was_running || strip_->get_text()->getPositionX() > last_x_)) {
                seen.push_back(shown_text());
            }
            last_x_ = strip_->get_text()->getPositionX();
            was_running = running;
            // The loop ends early only after something was seen; a strip that never starts uses up
            // the whole limit and returns an empty list.
            if (!running && strip_->queued() == 0 && !seen.empty()) break;
            advance(1.0 / 60);
            spent += 1.0 / 60;
        }
        return seen;
    }
    std::string shown_text() const {
        std::string text;
        // The text is laid out as several labels, so the string is put together from the visible
        // ones in order.
        for (UILabelEx* label : strip_->get_text()->text_labels()) {
            if (label->isVisible()) text += label->getString();
        }
        return text;
    }
    std::vector<bool> horns() const {
        return {strip_->get_horn(0)->isVisible(), strip_->get_horn(1)->isVisible(), strip_->get_horn(2)->isVisible()};
    }
    UIBugle* strip_ = nullptr;
    float last_x_ = 0;
};

TEST_F(LobbyBugle, BuildsTheStripItsClippedWindowAndTheRestingHorn) {
    EXPECT_EQ(strip_->getContentSize().width, 560);
    EXPECT_EQ(strip_->getContentSize().height, 40);
    EXPECT_EQ(strip_->getPositionX(), 960 / 2 - 280);
    engine::ui::Layout* window = strip_->get_window();
    EXPECT_TRUE(window->isClippingEnabled());
    EXPECT_EQ(window->getContentSize().width, 460);
    EXPECT_EQ(window->getContentSize().height, 40);
    // The window leaves 50 points free on both sides: 50 + 460 + 50 = 560.
    EXPECT_EQ(window->getPositionX(), 50);
    EXPECT_TRUE(strip_->get_background()->isTouchEnabled());
    EXPECT_EQ(strip_->get_horn(1)->getPosition(), engine::Vec2(10, 18));
    // At rest the horn shows its third picture, the one at index 2.
    EXPECT_EQ(horns(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(strip_->running());
}

TEST_F(LobbyBugle, PlaysCopiesAndLaterMessagesInArrivalOrderEachFromTheRightEdge) {
    strip_->play("甲", 3, "open:7");
    strip_->play("乙", 1, "");
    strip_->play("甲", 1, "");
    EXPECT_TRUE(strip_->running());
    // One of the three copies is already scrolling, so 2 copies and the 2 later messages wait.
    EXPECT_EQ(strip_->queued(), 4u);
    EXPECT_EQ(strip_->current_action(), "open:7");
    // Each message starts again just right of the window.
    EXPECT_EQ(strip_->get_text()->getPositionX(), 460);
    // Five messages need at least 5 * 460 / 100 = 23 s, well within the limit of 60 s.
    EXPECT_EQ(scroll_all(60), (strings{"甲", "甲", "甲", "乙", "甲"}));
    EXPECT_FALSE(strip_->running());
    EXPECT_EQ(strip_->current_action(), "");
}

// No message may start or be queued for such a count, and the second pass also shows that the
// first left nothing behind.
TEST_F(LobbyBugle, ACountBelowOneOnAnIdleStripDoesNothing) {
    for (int count : {0, -2}) {
        strip_->play("丙", count, "a");
        EXPECT_FALSE(strip_->running());
        EXPECT_EQ(strip_->queued(), 0u);
    }
}

TEST_F(LobbyBugle, ScrollsAtOneHundredPointsPerSecond) {
    // Texts whose laid-out widths are measured by the engine's labels; the
    // time is (window width + text width) / 100.
    const std::string wide(70, 'W');
    const std::string texts[] = {"", "ab", "一二", wide};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const float width = label_width(text, UIBugle::kFontSize);
        strip_->play(text, 1, "");
        EXPECT_EQ(strip_->get_text()->getContentSize().width, width);
        const double expected = (460 + width) / 100.0;
        // The strip is shared by all the texts, so each must finish before the next play, which
        // would otherwise queue behind it. The two extra seconds let a slow scroll fail on its
        // time instead of hanging.
        const double spent = advance_until([this] { return !strip_->running(); }, expected + 2);
        EXPECT_NEAR(spent, expected, 0.05);
        EXPECT_EQ(strip_->get_text()->getPositionX(), -width);
    }
    // This makes sure that the long sample really is wider than the 460-point window, so a text
    // that never fits whole is covered too.
    EXPECT_GT(label_width(wide, UIBugle::kFontSize), 1000);
    EXPECT_EQ(label_width("", UIBugle::kFontSize), 0);
}

TEST_F(LobbyBugle, TheHornBlinksInTurnWhileRunningAndRestsAfterTheLast) {
    strip_->play("丁", 1, "");
    // The pictures change every 0.3 s. Sampling at 0.15, 0.45, 0.75 and 1.05 s lands in the middle
    // of each step, away from the frame where the picture changes, and the fourth sample shows the
    // round starting over.
    advance(0.15);
    EXPECT_EQ(horns(), (std::vector<bool>{true, false, false}));
    advance(0.3);
    EXPECT_EQ(horns(), (std::vector<bool>{false, true, false}));
    advance(0.3);
    EXPECT_EQ(horns(), (std::vector<bool>{false, false, true}));
    advance(0.3);
    EXPECT_EQ(horns(), (std::vector<bool>{true, false, false}));
    advance_until([this] { return !strip_->running(); }, 10);
    EXPECT_FALSE(strip_->running());
    // The wait is longer than a full round of 0.9 s, to see that the horn stays at rest once the
    // last message is done.
    advance(1.0);
    EXPECT_EQ(horns(), (std::vector<bool>{false, false, true}));
}

TEST_F(LobbyBugle, ATapOpensTheHistoryOnlyWithItsFeatureBitAndPlaysNoSound) {
    struct tap_case {
        uint32_t module2;
        bool opens;
    };
    // The first case sets every bit but the history one and the second sets that bit alone, so the
    // two together show that no other bit of this word matters.
    for (const tap_case& c : {tap_case{~kModuleHistory, false}, tap_case{kModuleHistory, true}}) {
        SCOPED_TRACE(c.opens);
        words(0xffffffffu, c.module2);
        // Recorded views and sounds carry over from one pass to the next, so both are cleared
        // before the tap.
        shown_views::clear();
        engine::AudioEngine::getInstance()->reset();
        strip_->play("戊", 1, "open:7");
        ASSERT_TRUE(engine::testing::tapWidget(strip_->get_background()));
        advance(0.1);
        drain_bus();
        EXPECT_EQ(shown_views::was_shown("UIBroadcast"), c.opens);
        EXPECT_TRUE(testkit::played_effects().empty());
        // The message runs out here so that the next pass starts on an idle strip instead of
        // queueing its text.
        advance_until([this] { return !strip_->running(); }, 10);
    }
}

}  // namespace
}  // namespace bugle_test
