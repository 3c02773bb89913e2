// The flop reel: the distance of a roll, the offset after every 0.1 s step,
// the digits the labels show on the way and the final rest on the target.
#include <cmath>
#include <string>
#include <vector>

#include "newbie_fixture.h"

namespace newbietest {
namespace {

struct roll_case {
    int target;
    int start;
    int turns;
    int digits;
};

// Counts the reels' stop messages.
struct stop_ear : engine::Ref {
    int stops = 0;
    void on_stop(engine::Ref*) { ++stops; }
};

class ReelTest : public welfaretest::WelfareSceneTest {
protected:
    void SetUp() override {
        WelfareSceneTest::SetUp();
        get_share_game_observer()->insert_listener(&ear_, &stop_ear::on_stop, "MSG_UI_FLOP_GET_AWARD");
    }
    void TearDown() override {
        get_share_game_observer()->delete_listener(&ear_, "MSG_UI_FLOP_GET_AWARD");
        WelfareSceneTest::TearDown();
    }
    int stops() {
        drain_bus();
        return ear_.stops;
    }
    stop_ear ear_;
};

TEST_F(ReelTest, ARollCoversItsDigitsInSlowingStepsAndRestsOnTheTarget) {
    const roll_case cases[] = {
        {3, 7, 0, 16}, {7, 3, 0, 14}, {7, 3, 1, 14}, {7, 3, 5, 54}, {0, 0, 0, 10},
    };
    for (const roll_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.target) + " turns " +
                     std::to_string(c.turns));
        EXPECT_EQ(UIFlopItemEx::roll_digits(c.target, c.start, c.turns), c.digits);
        UIFlopItemEx* reel = UIFlopItemEx::create();
        ASSERT_NE(reel, nullptr);
        root_->addChild(reel);
        reel->set_m_ptr_nub_label_new_text("?");
        ear_.stops = 0;
        reel->roll(c.target, c.start, c.turns);
        const double total = 90.0 * c.digits;
        EXPECT_DOUBLE_EQ(reel->get_total_offset(), total);
        EXPECT_EQ(reel->get_label(0)->getString(), "?");
        EXPECT_EQ(reel->get_label(1)->getString(), std::to_string((c.start + 1) % 10));
        EXPECT_EQ(reel->get_label(2)->getString(), std::to_string((c.start + 2) % 10));
        // Step s ends at D - (s - sqrt(D))^2 until one lies within 2 px of D.
        std::vector<double> expected;
        for (int s = 0;; ++s) {
            const double lag = s - std::sqrt(total);
            const double p = total - lag * lag;
            if (p > total - 2) break;
            expected.push_back(p);
        }
        std::vector<double> seen;
        for (size_t step = 0; step < expected.size() && reel->is_rolling(); ++step) {
            engine::testing::advance(0.1);
            seen.push_back(-reel->get_strip()->getPosition().y);
            // The three labels keep their tape indices: k mod 3 at 52 + 90k,
            // each showing (start + k) mod 10.
            const double offset = seen.back();
            const int m = static_cast<int>(offset) / 90;
            for (int j = 0; j < 3; ++j) {
                const float y = reel->get_label(j)->getPosition().y;
                const int k = static_cast<int>(std::lround((y - 52) / 90));
                EXPECT_EQ(k % 3, j);
                EXPECT_GE(k, m);
                EXPECT_LE(k, m + 2);
            }
            EXPECT_EQ(stops(), step + 1 < expected.size() ? 0 : 1);
            const int k2 = m + 2;
            EXPECT_EQ(reel->get_label(k2 % 3)->getString(), std::to_string((c.start + k2) % 10));
        }
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 0.01) << "step " << i;
        // The last step's end jumps onto the target and says so.
        engine::testing::advance(0.1);
        EXPECT_FALSE(reel->is_rolling());
        EXPECT_EQ(reel->get_strip()->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(reel->get_label(0)->getString(), std::to_string(c.target));
        EXPECT_EQ(reel->get_label(0)->getPosition(), engine::Vec2(52, 55));
        EXPECT_EQ(reel->get_label(2)->getPosition(), engine::Vec2(52, 235));
        engine::testing::advance(1);
        EXPECT_EQ(stops(), 1);
        reel->removeFromParent();
    }
}

TEST_F(ReelTest, ARollDiesWithItsReel) {
    UIFlopItemEx* reel = UIFlopItemEx::create();
    ASSERT_NE(reel, nullptr);
    root_->addChild(reel);
    reel->roll(3, 7, 5);
    engine::testing::advance(0.3);
    reel->removeFromParent();
    engine::testing::advance(10);
    EXPECT_EQ(stops(), 0);
}

}  // namespace
}  // namespace newbietest
