// Rolling digits, the progress bar and the clipping node.
#include <gtest/gtest.h>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "kit_fixture.h"
#include "ui/kit/UIClippingNode.h"
#include "ui/kit/UICustomRoll.h"
#include "ui/kit/UIProgressBar.h"

namespace kit_test {
namespace {

class RollTest : public KitTest {
protected:
    UICustomRoll* roll() {
        UICustomRoll* r = UICustomRoll::create();
        root_->addWidget(r);
        return r;
    }
    // The label that sits in the window (lowest above the bottom edge).
    static std::string in_window(UICustomRoll* r) {
        // The container moves down as it rolls, so its negated height is the distance covered.
        // Taking that from a label's own height gives its place in the window.
        const float moved = -r->get_container()->getPosition().y;
        std::string best;
        float best_y = 1e9f;
        for (int i = 0; i < 3; ++i) {
            const float y = r->get_label(i)->getPosition().y - moved;
            // The lowest label at or above 50 counts as the one shown. If none qualifies, the text
            // stays empty.
            if (y >= 50 && y < best_y) {
                best_y = y;
                best = r->get_label(i)->getText();
            }
        }
        return best;
    }
};

TEST_F(RollTest, RollsThroughItsStepsToTheTarget) {
    struct roll_case {
        int from, to, extra;
        std::vector<std::string> shown;  // the window after each step but the last
    };
    const roll_case cases[] = {
        {7, 3, 0, {"8", "9", "0", "1", "2"}},
        {3, 3, 0, {}},
        {3, 3, 30, {}},  // thirty steps: only the count is checked
    };
    for (const roll_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to) + "+" + std::to_string(c.extra));
        UICustomRoll* r = roll();
        r->set_cur_nub(c.from);
        r->set_target_nub(c.to);
        r->set_roll_time(0.1f);
        r->set_roll_extral_turn(c.extra);
        r->start_roll(0);
        std::vector<std::string> shown;
        int steps = 0;
        // The guard ends a roll that does not finish after 100 rounds, ten seconds in all, so the
        // status check fails instead of the test hanging. Thirty steps of 0.1 seconds fit well
        // within that.
        for (int guard = 0; guard < 100 && r->get_cur_status() == UICustomRoll::kRolling; ++guard) {
            advance(0.1);
            if (r->get_step() != steps) {
                steps = r->get_step();
                shown.push_back(in_window(r));
            }
        }
        EXPECT_EQ(r->get_cur_status(), UICustomRoll::kFinished);
        // The digits only count upwards and wrap after 9. From 7 to 3 that is (3 - 7 + 10) % 10 =
        // 6 steps; the added 10 keeps the remainder from going negative. The extra value is added
        // as single steps, not as full turns.
        EXPECT_EQ(r->get_step(), c.extra + (c.to - c.from + 10) % 10);
        if (c.extra == 0) {
            EXPECT_EQ(shown, c.shown);
        }
        EXPECT_EQ(in_window(r), std::to_string(c.to));  // at rest
        EXPECT_EQ(r->get_cur_nub(), c.to);
        // At rest the target sits in the first label and the container is back at its origin, so
        // another roll can start from the same layout.
        EXPECT_EQ(r->get_label(0)->getText(), std::to_string(c.to));
        EXPECT_EQ(r->get_container()->getPosition(), Vec2(0, 0));
    }
}

TEST_F(RollTest, LabelsAndOtherRollTypes) {
    UICustomRoll* r = roll();
    EXPECT_EQ(r->getContentSize(), Size(100, 110));
    EXPECT_EQ(r->get_label(2)->getPosition(), Vec2(52, 154));
    r->set_label_interval(100);
    // Labels are stacked upwards from 52, so the third one lies at 52 + 2 * 100 = 252. The 154
    // before matches a spacing of 51.
    EXPECT_EQ(r->get_label(2)->getPosition(), Vec2(52, 252));
    EXPECT_EQ(r->get_label(2)->getText(), "2");
    r->set_target_nub(5);
    // A roll of type 1 reports that it is rolling but takes no steps, even after a full second.
    r->start_roll(1);
    advance(1);
    EXPECT_EQ(r->get_cur_status(), UICustomRoll::kRolling);
    EXPECT_EQ(r->get_step(), 0);
}

TEST_F(RollTest, ProgressBarShowsTheTruncatedPercentAndRefusesMissingPictures) {
    UIProgressBar* bar = UIProgressBar::create(package_file("common/messagebox/btn_ok.png").c_str(),
                                               package_file("common/award/prop_bg.png").c_str());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(216, 78));
    // The label cuts the fraction off, so 99.9 shows as "99%" and does not claim to be full; the
    // stored value keeps its fraction.
    bar->setPercent(99.9f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 99.9f);
    EXPECT_EQ(bar->get_label()->getText(), "99%");
    // Either picture missing is enough for create to give null.
    EXPECT_EQ(UIProgressBar::create(package_file("common/messagebox/btn_ok.png").c_str(),
                                    package_file("common/none.png").c_str()),
              nullptr);
    EXPECT_EQ(UIProgressBar::create(package_file("common/none.png").c_str(),
                                    package_file("common/award/prop_bg.png").c_str()),
              nullptr);
}

// The highest alpha drawn by a node into a canvas of its size.
int drawn_alpha(engine::Node* node, int w, int h) {
    engine::RenderTexture* canvas = engine::RenderTexture::create(w, h);
    // The canvas starts fully transparent, so any alpha found later was drawn by the node. Pixels
    // are read after end(), when the drawing is complete.
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visit(node);
    canvas->end();
    int best = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) best = std::max<int>(best, canvas->getRenderer()->getPixel(x, y).a);
    return best;
}

TEST_F(RollTest, ClippingNodeShowsItsBaseOnlyThroughHoles) {
    engine::Sprite* base = engine::Sprite::create(package_file("common/messagebox/btn_ok.png"));
    ASSERT_NE(base, nullptr);
    UIClippingNode* clip = UIClippingNode::create(base);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(UIClippingNode::create(nullptr), nullptr);
    root_->addWidget(clip);
    clip->setPosition(Vec2(0, 0));
    // Touch and anchor settings are ignored: the node stays untouchable and anchored at its lower
    // left corner.
    clip->setTouchEnabled(true);
    EXPECT_FALSE(clip->isTouchEnabled());
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    EXPECT_EQ(clip->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(clip->getContentSize(), Size(216, 78));
    EXPECT_EQ(drawn_alpha(clip, 216, 78), 0);  // no holes: nothing
    engine::Sprite* hole = engine::Sprite::create(package_file("common/tips.png"));
    hole->setPosition(Vec2(100, 30));
    // Children become holes: they are put under the hole node and their anchor is set to the lower
    // left corner, so a position given to a hole means that corner.
    clip->addChild(hole);
    EXPECT_EQ(hole->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(hole->getParent(), clip->getHoleNode());
    EXPECT_GT(drawn_alpha(clip, 216, 78), 0);
    // Opacity is passed on to the base picture.
    clip->setOpacity(100);
    EXPECT_EQ(base->getOpacity(), 100);
}

}  // namespace
}  // namespace kit_test
