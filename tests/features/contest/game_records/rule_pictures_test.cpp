// The rule-picture viewer: which games the column lists in its two modes
// (and the fallback for a game id that is no entry id), the pictures of a
// game up to the first gap stacked by their heights, the button chosen at
// each opening, a column built once per viewer, and a tap on a button.
#include <filesystem>

#include "features/contest/popups/contest_fixture.h"
#include "features/contest/UIGameHelp.h"
#include "kit/shown_views.h"

namespace contest_test {
namespace {

class RulePictures : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // 901: rule_1, rule_2 and rule_4, 150 high (a gap at rule_3);
        // 902: rule_1 to rule_12, 100 high; 905, 907, 909: one picture;
        // 903 and 904: none.
        for (int n : {1, 2, 4}) picture(901, n, 150);
        for (int n = 1; n <= 12; ++n) picture(902, n, 100);
        for (int game : {905, 907, 909}) picture(game, 1, 200);
        saved_items_ = g()->game_items;
        g()->game_items = {item(1, {901, 902, 903}), item(2, {904, 902}), item(3, {907}), item(4, {905, 907, 909}),
                           item(5, {909})};
        modules(0);
    }
    void TearDown() override {
        g()->game_items = saved_items_;
        ContestTest::TearDown();
    }
    void picture(int game, int n, int height) {
        const std::string path = package_file(UIGameHelp::rule_picture(game, n));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        engine::RenderTexture* rt = engine::RenderTexture::create(680, height);
        ASSERT_NE(rt, nullptr);
        rt->beginWithClear(0.9f, 0.8f, 0.6f, 1.0f);
        rt->end();
        ASSERT_TRUE(rt->saveToFile(path));
    }
    static struct_game_item item(int id, std::vector<int32_t> list) {
        struct_game_item out;
        out.id = id;
        out.list = std::move(list);
        return out;
    }
    static UIGameHelp* open(int game) {
        UIGameHelp::ShowGameHelp(game);
        advance(0.2);
        return UIGameHelp::Instance();
    }
    static std::vector<int> column(const UIGameHelp* help) {
        std::vector<int> out;
        for (const UIControlBtn* button : help->get_items()) out.push_back(button->getTag());
        return out;
    }
    std::vector<struct_game_item> saved_items_;
};

TEST_F(RulePictures, TheColumnListsTheGamesOfItsMode) {
    struct mode_case {
        const char* name;
        uint32_t module;
        uint32_t module2;
        int asked;
        std::vector<int> listed;
        int chosen;  // 0: none
    };
    const mode_case cases[] = {
        // Every entry: 907 ends the fourth entry, so 909 comes from the fifth.
        {"every entry by the module word", 0x20, 0, 902, {901, 902, 907, 905, 909}, 902},
        {"every entry by the second word", 0, 0x200, 909, {901, 902, 907, 905, 909}, 909},
        {"the entry of that id", 0, 0, 1, {901, 902}, 901},
        {"no entry id: the first entry listing the game", 0, 0, 902, {901, 902}, 902},
        {"neither", 0, 0, 77, {}, 0},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();  // a new viewer builds its column again
        g()->set_server_words(0, c.module, c.module2, 0);
        UIGameHelp* help = open(c.asked);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(column(help), c.listed);
        EXPECT_EQ(help->get_current() ? help->get_current()->getTag() : 0, c.chosen);
        const float height = help->get_column()->getInnerContainerSize().height;
        EXPECT_FLOAT_EQ(height, 498);
        for (size_t k = 0; k < help->get_items().size(); ++k) {
            const UIControlBtn* button = help->get_items()[k];
            EXPECT_FLOAT_EQ(button->getPositionY(), height - 40 - 80 * static_cast<float>(k));
            EXPECT_EQ(button->isBright(), button != help->get_current());
        }
        if (c.chosen == 0) {
            EXPECT_TRUE(help->get_rule_view()->getInnerContainer()->getChildren().empty());
        }
    }
}

TEST_F(RulePictures, PicturesStopAtTheFirstGapAndStackByHeight) {
    struct picture_case {
        int game;
        size_t shown;
        float total;
    };
    const picture_case cases[] = {{901, 2, 300}, {902, 9, 900}, {905, 1, 200}};
    g()->set_server_words(0, 0x20, 0, 0);
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.game);
        UIGameHelp* help = open(c.game);
        ASSERT_NE(help, nullptr);
        ASSERT_EQ(help->get_current()->getTag(), c.game);
        const auto& pictures = help->get_rule_view()->getInnerContainer()->getChildren();
        ASSERT_EQ(pictures.size(), c.shown);
        EXPECT_FLOAT_EQ(help->get_rule_view()->getInnerContainerSize().height, std::max(494.0f, c.total));
        float top = c.total;
        for (engine::Node* picture : pictures) {
            EXPECT_FLOAT_EQ(picture->getPositionX(), 350);
            EXPECT_FLOAT_EQ(picture->getPositionY(), top) << "each top at the bottom of the one before";
            top -= picture->getContentSize().height;
        }
    }
    save_shot("rule_pictures");
}

TEST_F(RulePictures, LaterOpeningsOnlyChooseAButton) {
    UIGameHelp* help = open(1);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->get_build_count(), 1);
    EXPECT_EQ(help->get_current()->getTag(), 901);
    // A game of the column: its button, the column as it was.
    picture(903, 1, 100);  // present now, but the column is built already
    help = open(902);
    EXPECT_EQ(help->get_build_count(), 1);
    EXPECT_EQ(column(help), (std::vector<int>{901, 902}));
    EXPECT_EQ(help->get_current()->getTag(), 902);
    // The same game again: nothing changes.
    const engine::Node* first = help->get_rule_view()->getInnerContainer()->getChildren().front();
    help = open(902);
    EXPECT_EQ(help->get_rule_view()->getInnerContainer()->getChildren().front(), first);
    // A game not in the column: the first button.
    help = open(905);
    EXPECT_EQ(help->get_current()->getTag(), 901);
    EXPECT_EQ(help->get_build_count(), 1);
}

TEST_F(RulePictures, ATapOnAnotherButtonShowsItsRules) {
    UIGameHelp* help = open(1);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->get_items().size(), 2u);
    engine::AudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(tap(help->get_items()[1]));
    EXPECT_EQ(help->get_current()->getTag(), 902);
    EXPECT_EQ(help->get_rule_view()->getInnerContainer()->getChildren().size(), 9u);
    EXPECT_EQ(testkit::played_effects(), std::vector<std::string>{"click.mp3"});
    // The chosen button again: nothing, no sound.
    ASSERT_TRUE(tap(help->get_items()[1]));
    EXPECT_EQ(testkit::played_effects(), std::vector<std::string>{"click.mp3"});
}

}  // namespace
}  // namespace contest_test
