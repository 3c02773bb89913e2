// The broadcast history: lines stacked from the top of the inner area with
// their gaps, the jump to the newest line once the lines fill the view, a
// hidden popup collecting pushed lines, taps posting a line's action (none
// for an empty one, none for the lobby-only actions in a game), and a new
// scene's popup copying the push history again.
#include "features/social/UIBroadcast.h"

#include "bugle_fixture.h"
#include "net/class_game_push.h"

namespace bugle_test {
namespace {

class Broadcast : public BugleTest {
protected:
    void SetUp() override {
        BugleTest::SetUp();
        get_share_game_push()->message_history.clear();
        get_share_game_observer()->insert_listener(&tasks_, &testkit::task_sink::on_task, "MSG_DO_TASK");
    }
    void TearDown() override {
        get_share_game_observer()->delete_listener(&tasks_, "MSG_DO_TASK");
        get_share_game_push()->message_history.clear();
        g()->set_curr_scene(0);
        BugleTest::TearDown();
    }
    static UIBroadcast* open() {
        UIBroadcast::ShowBroadcast();
        advance(0.3);
        return UIBroadcast::Instance();
    }
    static std::vector<float> tops(UIBroadcast* popup) {
        std::vector<float> out;
        for (engine::ui::ImageView* line : popup->get_lines()) out.push_back(line->getPositionY());
        return out;
    }
    // The inner area sits with its bottom at the view's bottom.
    static bool at_bottom(UIBroadcast* popup) {
        return popup->get_scroll_view()->getInnerContainer()->getPositionY() == 0;
    }
    testkit::task_sink tasks_;
};

TEST_F(Broadcast, BuildsTheFrameAndTheScrollView) {
    UIBroadcast* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    engine::ui::ScrollView* view = popup->get_scroll_view();
    EXPECT_EQ(view->getContentSize(), engine::Size(794, 434));
    EXPECT_EQ(view->getPosition(), engine::Vec2(-397, -241));
    EXPECT_EQ(view->getDirection(), engine::ui::ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(view->isBounceEnabled());
    EXPECT_TRUE(get_share_game_push()->select_listener(popup));
    int code = -1;
    std::string text = "x";
    EXPECT_TRUE(popup->page_context(code, text));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(popup->page_name(), "UIBroadcast");
}

TEST_F(Broadcast, StacksLinesFromTheTopWithTwentyPointGapsAndJumpsOnceFull) {
    UIBroadcast* popup = open();
    // A one-line text and one that wraps at the 794-point width.
    const std::string one = "一行";
    const std::string two(60, 'W');
    popup->insert_message(one, "");
    popup->insert_message(two, "");
    popup->insert_message(one, "");
    std::vector<int> heights;
    for (engine::ui::ImageView* line : popup->get_lines()) heights.push_back(line->getTag());
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_EQ(heights[1], 2 * heights[0]) << "the long line wraps once";
    EXPECT_EQ(popup->get_total_height(), heights[0] + heights[1] + heights[2] + 3 * 20);
    const float top = 432;
    EXPECT_EQ(tops(popup), (std::vector<float>{top, top - heights[0] - 20, top - heights[0] - heights[1] - 40}));
    EXPECT_EQ(popup->get_scroll_view()->getInnerContainerSize().height, 434) << "raised to the view's height";

    // Lines until the total passes the view's height: the view jumps to the newest.
    while (popup->get_total_height() < 434) popup->insert_message(one, "");
    EXPECT_EQ(popup->get_scroll_view()->getInnerContainerSize().height, popup->get_total_height());
    EXPECT_TRUE(at_bottom(popup));
    EXPECT_EQ(tops(popup).front(), popup->get_total_height() - 2);
}

TEST_F(Broadcast, TheSpecimenHeightsGiveTheirTotalAndTops) {
    // Lines whose holders say their texts are 24, 48 and 24 points high
    // (a line of this font is 25 high; the layout reads only the holders).
    UIBroadcast* popup = open();
    for (int height : {24, 48, 24}) {
        popup->insert_message("x", "");
        popup->get_lines().back()->setTag(height);
    }
    popup->layout();
    std::vector<float> y;
    for (engine::ui::ImageView* line : popup->get_lines()) y.push_back(line->getPositionY());
    EXPECT_EQ(y, (std::vector<float>{432, 388, 320}));
}

TEST_F(Broadcast, AHiddenPopupCollectsPushedLinesAndLaysThemOutWhenShown) {
    get_share_game_push()->message_history = {{0, "旧一", ""}, {0, "旧二", "open:7"}};
    UIBroadcast* popup = open();
    ASSERT_EQ(popup->get_lines().size(), 2u);
    popup->setVisible(false);
    advance(0.3);
    ASSERT_FALSE(popup->isVisible());
    popup->on_push_message("新", "");
    popup->on_push_bugle("喇叭", "");
    ASSERT_EQ(popup->get_lines().size(), 4u);
    EXPECT_EQ(popup->get_lines()[2]->getPositionY(), 0) << "not laid out while hidden";
    open();
    EXPECT_GT(popup->get_lines()[3]->getPositionY(), 0);
    EXPECT_EQ(UIBroadcast::Instance(), popup) << "the same popup opens again";
}

TEST_F(Broadcast, ATapPostsTheLinesActionAndClicksUnlessItIsEmptyOrLobbyOnlyInAGame) {
    struct tap_case {
        const char* name;
        int scene;
        const char* action;
        bool posts;
    };
    const tap_case cases[] = {
        {"lobby action", 2, "open:7", true},
        {"empty action", 2, "", false},
        {"lobby-only verb in the lobby", 2, "opend:4", true},
        {"opend:4 in a game", 4, "opend:4", false},
        {"opend:22 in a game", 4, "opend:22", false},
        {"other action in a game", 4, "open:22", true},
    };
    for (const tap_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        g()->set_curr_scene(c.scene);
        get_share_game_push()->message_history = {{0, "点我", c.action}};
        UIBroadcast* popup = open();
        ASSERT_EQ(popup->get_lines().size(), 1u);
        tasks_.texts.clear();
        engine::AudioEngine::getInstance()->reset();
        ASSERT_TRUE(engine::testing::tapWidget(UIBroadcast::text_of(popup->get_lines()[0])));
        EXPECT_TRUE(tasks_.texts.empty()) << "posted, delivered in a later tick";
        drain_bus();
        EXPECT_EQ(tasks_.texts, c.posts ? strings{c.action} : strings{});
        EXPECT_EQ(testkit::played_effects(), c.posts ? strings{"click.mp3"} : strings{});
        EXPECT_TRUE(popup->isVisible());
    }
}

TEST_F(Broadcast, ANewSceneBuildsANewPopupThatCopiesTheHistoryAgain) {
    get_share_game_push()->message_history = {{0, "一", ""}};
    UIBroadcast* first = open();
    first->on_push_message("二", "");
    ASSERT_EQ(first->get_lines().size(), 2u);
    build_scene();
    advance(0.1);
    get_share_game_push()->message_history.push_back({0, "三", ""});
    UIBroadcast* second = open();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->get_lines().size(), 2u) << "the history, not the old popup's lines";
    EXPECT_TRUE(UIBaseView::is_under_main(second));
}

}  // namespace
}  // namespace bugle_test
