// The guide row: which guides show and in which order, the entries' scale
// and places, the automatic scroll and what stops it, conditions that fail,
// the re-evaluation on the own data, and an entry's tap.
#include <filesystem>
#include <string>
#include <vector>

#include "core/class_tools.h"
#include "engine/ui/ui_testing.h"
#include "features/activity/UIGuidePanel.h"
#include "welfare_fixture.h"

namespace welfaretest {
namespace {

// Copies of sample guide pictures of known sizes.
constexpr const char* kWide = "wide.png";  // 100 x 96, from 2.png
constexpr const char* kLow = "low.png";    // 100 x 50, from 3.png

// A shown entry: its guide, its x and its red dot.
struct placed {
    int id;
    float x;
    bool dot;
    bool operator==(const placed& o) const { return id == o.id && x == o.x && dot == o.dot; }
};
std::ostream& operator<<(std::ostream& out, const placed& p) { return out << p.id << "@" << p.x << (p.dot ? "*" : ""); }

class GuideRowTest : public WelfareSceneTest {
protected:
    void SetUp() override {
        WelfareSceneTest::SetUp();
        g()->guide_list.clear();
        g()->prop_map[1] = {1, 500, 0, 0};  // gold
        const std::filesystem::path folder = folder_ / "games/7000/common/guide";
        std::filesystem::copy_file(folder / "2.png", folder / kWide);
        std::filesystem::copy_file(folder / "3.png", folder / kLow);
    }
    void TearDown() override {
        g()->guide_list.clear();
        WelfareSceneTest::TearDown();
    }
    // A guide record; its picture is a copy of a sample picture, or none.
    void add_guide(int id, const std::string& show, const std::string& operation, const char* picture = kWide,
                   const std::string& action = "") {
        struct_guide_data guide;
        guide.id = id;
        guide.show_condition = show;
        guide.operation_condition = operation;
        guide.action = action;
        g()->guide_list.push_back(guide);
        const std::filesystem::path folder = folder_ / "games/7000/common/guide";
        const std::filesystem::path target = folder / (std::to_string(id) + ".png");
        std::filesystem::remove(target);
        if (picture != nullptr) std::filesystem::copy_file(folder / picture, target);
    }
    UIGuidePanel* make(int width, std::vector<int> ids, const std::string& owner = "UINodePanel") {
        UIGuidePanel* row = UIGuidePanel::create(width, 112, std::move(ids), owner);
        if (row != nullptr) {
            row->setPosition(engine::Vec2(100, 100));
            root_->addChild(row);
        }
        return row;
    }
    static std::vector<placed> entries(const UIGuidePanel* row) {
        std::vector<placed> out;
        for (const UIGuideItem* item : row->get_items()) {
            if (item->isVisible()) out.push_back({item->get_guide_id(), item->getPosition().x, item->get_tips()});
        }
        return out;
    }
};

TEST_F(GuideRowTest, NoGuideShownLeavesTheHintAlone) {
    add_guide(1, "result = gold > 1000", "result = true");
    add_guide(2, "result = false", "result = true");
    UIGuidePanel* row = make(346, {1, 2, 99});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_guide_ids(), (std::vector<int>{1, 2}));  // 99 has no record
    EXPECT_EQ(row->get_items().size(), 2u);
    EXPECT_EQ(row->get_visible_count(), 0);
    EXPECT_TRUE(entries(row).empty());
    EXPECT_TRUE(row->get_hint()->isVisible());
    EXPECT_EQ(row->get_hint()->getPosition(), engine::Vec2(173, 56));
    // The own data changes: the row looks again.
    g()->prop_map[1] = {1, 5000, 0, 0};
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
    engine::testing::advance(0.1);
    EXPECT_EQ(row->get_visible_count(), 1);
    EXPECT_FALSE(row->get_hint()->isVisible());
    EXPECT_EQ(entries(row), (std::vector<placed>{{1, 0, true}}));
}

TEST_F(GuideRowTest, HighlightedGuidesComeFirstWithTheirDot) {
    add_guide(3, "result = true", "result = false");
    add_guide(5, "result = true", "result = gold < 100");
    add_guide(7, "result = true", "result = gold >= 100");
    UIGuidePanel* row = make(1000, {3, 5, 7});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_visible_count(), 3);
    EXPECT_EQ(entries(row), (std::vector<placed>{{7, 0, true}, {3, 100, false}, {5, 200, false}}));
    for (const UIGuideItem* item : row->get_items()) EXPECT_EQ(item->get_btn_name(), "BtnGuideNode");
}

TEST_F(GuideRowTest, ALowPictureIsScaledToTheRowAndAMissingOneLeavesNoGap) {
    add_guide(1, "result = true", "", kLow);
    add_guide(2, "result = true", "", nullptr);
    add_guide(3, "result = true", "");
    UIGuidePanel* row = make(1000, {1, 2, 3});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_scroll()->getSize(), engine::Size(980, 96));
    EXPECT_EQ(row->get_visible_count(), 3);  // the missing picture still counted
    EXPECT_EQ(entries(row), (std::vector<placed>{{1, 0, false}, {3, 192, false}}));
    const UIGuideItem* low = row->get_items()[0];
    EXPECT_FLOAT_EQ(low->getScale(), 1.92f);
    EXPECT_FLOAT_EQ(low->getPosition().y, 0);
    EXPECT_FLOAT_EQ(row->get_items()[1]->getScale(), 1.0f);
}

TEST_F(GuideRowTest, EntriesWiderThanTheRowScrollBackAndForth) {
    for (int id : {1, 2, 3, 4}) add_guide(id, "result = true", "");
    UIGuidePanel* three = make(346, {1, 2, 3});
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->get_scroll()->getInnerContainerSize().width, 326);
    EXPECT_FALSE(three->is_auto_scrolling());

    UIGuidePanel* four = make(346, {1, 2, 3, 4});
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->get_scroll()->getInnerContainerSize().width, 400);
    EXPECT_TRUE(four->is_auto_scrolling());
    auto x = [four] { return four->get_scroll()->getInnerContainerPosition().x; };
    // 74 units at 30 a second: 2.47 s each way, with 2 s pauses.
    const float travel = 74.0f / 30.0f;
    struct step {
        float at;  // seconds since the start
        float x;
    };
    float now = 0;
    for (const step& s : std::vector<step>{{1.9f, 0},
                                           {2 + travel / 2, -37},
                                           {2 + travel + 0.1f, -74},
                                           {4 + travel - 0.1f, -74},
                                           {4 + travel * 1.5f, -37},
                                           {4 + travel * 2 + 0.1f, 0},
                                           {6 + travel * 2 + travel / 2, -37}}) {
        SCOPED_TRACE(s.at);
        engine::testing::advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(x(), s.x, 1.0f);
    }
    EXPECT_EQ(three->get_scroll()->getInnerContainerPosition().x, 0);
}

// Entries wider than the row at first (all guides laid out at creation)
// that fit once the conditions leave some out: the row stands still at its
// start, its first entry whole, instead of scrolling past it.
TEST_F(GuideRowTest, ARowWhoseShownEntriesFitStopsScrolling) {
    for (int id : {1, 2, 3}) add_guide(id, "result = true", "");
    add_guide(4, "result = gold > 1000", "");
    UIGuidePanel* row = make(346, {1, 2, 3, 4});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_visible_count(), 3);
    EXPECT_EQ(row->get_scroll()->getInnerContainerSize().width, 326);
    for (float at : {1.0f, 3.0f, 5.0f, 7.0f, 9.0f}) {
        SCOPED_TRACE(at);
        engine::testing::advance(at == 1.0f ? 1.0f : 2.0f);
        EXPECT_EQ(row->get_scroll()->getInnerContainerPosition().x, 0);
    }
    // The guide shows again: the row scrolls again.
    g()->prop_map[1] = {1, 5000, 0, 0};
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
    engine::testing::advance(2 + 37.0f / 30.0f);
    EXPECT_NEAR(row->get_scroll()->getInnerContainerPosition().x, -37, 1.0f);
}

TEST_F(GuideRowTest, ADragStopsTheScrollForGood) {
    for (int id : {1, 2, 3, 4}) add_guide(id, "result = true", "");
    UIGuidePanel* row = make(346, {1, 2, 3, 4});
    ASSERT_NE(row, nullptr);
    engine::testing::advance(3);
    ASSERT_TRUE(row->is_auto_scrolling());
    const engine::Vec2 centre = engine::testing::widgetCenter(row->get_scroll());
    engine::testing::drag(centre, centre + engine::Vec2(-20, 0));
    EXPECT_FALSE(row->is_auto_scrolling());
    const float stopped = row->get_scroll()->getInnerContainerPosition().x;
    engine::testing::advance(10);
    EXPECT_NEAR(row->get_scroll()->getInnerContainerPosition().x, stopped, 30);  // only the bounce back, if any
    engine::testing::advance(10);
    const float later = row->get_scroll()->getInnerContainerPosition().x;
    engine::testing::advance(5);
    EXPECT_EQ(row->get_scroll()->getInnerContainerPosition().x, later);
    // A re-layout does not start it again.
    row->enter();
    engine::testing::advance(5);
    EXPECT_FALSE(row->is_auto_scrolling());
}

TEST_F(GuideRowTest, AConditionThatFailsCountsAsFalseRightAfterATrueOne) {
    add_guide(1, "result = true", "result = true");
    add_guide(2, "result = true error('stopped')", "");
    add_guide(3, "result = (", "");
    add_guide(4, "", "");
    add_guide(5, "result = true", "result = true error('stopped')");
    UIGuidePanel* row = make(1000, {1, 2, 3, 4, 5});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_visible_count(), 2);
    EXPECT_EQ(entries(row), (std::vector<placed>{{1, 0, true}, {5, 100, false}}));
}

TEST_F(GuideRowTest, ATapPostsTheGuidesActionAndTheBackgroundCanGo) {
    add_guide(1, "result = true", "", kWide, "open:5");
    add_guide(2, "result = true", "", kWide, "");
    UIGuidePanel* row = make(1000, {1, 2}, "UITask");
    ASSERT_NE(row, nullptr);
    testkit::task_sink sink;
    get_share_game_observer()->insert_listener(&sink, &testkit::task_sink::on_task, "MSG_DO_TASK");
    ASSERT_TRUE(engine::testing::tapWidget(row->get_items()[0]));
    ASSERT_TRUE(engine::testing::tapWidget(row->get_items()[1]));
    engine::testing::advance(0.1);
    get_share_game_observer()->delete_listener(&sink, "MSG_DO_TASK");
    EXPECT_EQ(sink.texts, std::vector<std::string>{"open:5"});
    EXPECT_EQ(row->get_items()[0]->get_btn_name(), "BtnGuideTask");
    EXPECT_EQ(testkit::played_effects(), (std::vector<std::string>{"click.mp3", "click.mp3"}));
    row->set_bgtype(0);
    EXPECT_TRUE(row->get_background()->isVisible());
    row->set_bgtype(1);
    EXPECT_FALSE(row->get_background()->isVisible());
}

}  // namespace
}  // namespace welfaretest

namespace welfaretest {
namespace {

// The condition the guide row evaluates: "result" cleared first, a rule that
// fails counts as false; the older reading keeps what a failing rule set.
TEST(GuideCondition, AFailingRuleIsFalseAndNoAnswerLeaksIntoTheNext) {
    struct row {
        const char* rule;
        bool condition;
        bool older;  // get_rule_value_bool with the key "result"
    };
    const std::vector<row> rows = {
        {"result = gold > 100", true, true},
        {"result = gold > 1000", false, false},
        {"x = 1", false, false},  // right after a true one: no answer left over
        {"result = true error('stopped')", false, true},
        {"result = (", false, false},
        {"", false, false},
        {"result = 0", true, true},  // Lua's truth: 0 is true
        {"result = nil", false, false},
    };
    const std::string values = R"({"gold":500})";
    for (const row& r : rows) {
        SCOPED_TRACE(r.rule);
        EXPECT_TRUE(class_tools::get_rule_condition("result = true", values));
        EXPECT_EQ(class_tools::get_rule_condition(r.rule, values), r.condition);
        EXPECT_EQ(class_tools::get_rule_value_bool(r.rule, "result", values), r.older);
    }
}

}  // namespace
}  // namespace welfaretest
