// The month token's help (the game its play button enters) and its unlock
// hint (the grid, the recharge text, the texts of the items, the pay button).
#include <map>
#include <string>
#include <vector>

#include "core/class_tools.h"
#include "engine/ui/ui_testing.h"
#include "features/welfare/UIMonthTokenHelp.h"
#include "features/welfare/UITokenHint.h"
#include "ui/kit/UIButtonEx.h"
#include "welfare_fixture.h"

namespace welfaretest {
namespace {

// Checks the month token's help and its unlock hint through what they show and what their buttons
// post. SetUp adds names for one status and one prop and a sink that collects the texts of
// MSG_DO_TASK, so a tap can be checked without entering a game or a shop. Both popups are single
// instances: the help stays open while a test changes the data under it, and each ShowTokenHint
// call fills the same hint again.
constexpr int kStatusId = 100001;

class TokenPopupsTest : public WelfareSceneTest {
protected:
    void SetUp() override {
        WelfareSceneTest::SetUp();
        struct_status_describe vip;
        vip.id = kStatusId;
        vip.name = "VIP";
        g()->status_describes = {vip};
        struct_prop_describe ticket;
        ticket.id = 1002;
        ticket.name = "奖券";
        g()->prop_describes[1002] = ticket;
        sink_ = new testkit::task_sink();
        get_share_game_observer()->insert_listener(sink_, &testkit::task_sink::on_task, "MSG_DO_TASK");
    }
    void TearDown() override {
        // The listener goes before the release, so that the observer is not left with a sink that
        // may be gone.
        get_share_game_observer()->delete_listener(sink_, "MSG_DO_TASK");
        sink_->release();
        g()->status_describes.clear();
        g()->prop_describes.clear();
        g()->game_items.clear();
        g()->set_config_value("last_game_location", "");
        WelfareSceneTest::TearDown();
    }
    // The ids rise from 2000, and a map is walked in key order, so an item's place in the grid is
    // known from its number.
    static std::map<int, int> props(int count) {
        std::map<int, int> out;
        for (int i = 0; i < count; ++i) out[2000 + i] = i + 1;
        return out;
    }
    static std::vector<engine::Vec2> places(const UITokenHint* hint) {
        std::vector<engine::Vec2> out;
        for (const UITokenHintItem* item : hint->get_items()) out.push_back(item->getPosition());
        return out;
    }
    testkit::task_sink* sink_ = nullptr;
};

TEST_F(TokenPopupsTest, PlayEntersTheLastGameOrTheFirstGroupsFirstGame) {
    struct row {
        const char* what;
        const char* location;  // "" none
        std::vector<struct_game_item> groups;
        int game;
    };
    // The game is the location divided by 1000, cut towards zero: 106003 gives 106 and -106003
    // gives -106. Both 999 and -999 give 0, which means no last game, and the first group's first
    // listed game is taken. If that group is empty the result is 0; later groups are not tried.
    const std::vector<row> rows = {
        {"game and room", "106003", {{101, {101}}}, 106},
        {"a negative location", "-106003", {{101, {101}}}, -106},
        {"1000 is game 1", "1000", {{101, {101}}}, 1},
        {"999: the first group's first game", "999", {{102, {103, 102}}, {101, {101}}}, 103},
        {"-999 alike", "-999", {{102, {103}}}, 103},
        {"none: the first group", "", {{104, {104}}}, 104},
        {"no group", "", {}, 0},
        {"a first group without games", "5", {{102, {}}, {101, {101}}}, 0},
    };
    UIMonthTokenHelp::ShowTokenHelp();
    engine::testing::advance(0.3);
    UIMonthTokenHelp* help = UIMonthTokenHelp::Instance();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIMonthTokenHelp shown"});
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->set_config_value("last_game_location", r.location);
        g()->game_items = r.groups;
        EXPECT_EQ(UIMonthTokenHelp::game_to_play(), r.game);
        // The help is not opened anew for each row, so the texts of the previous tap have to be
        // dropped.
        sink_->texts.clear();
        ASSERT_TRUE(engine::testing::tapWidget(help->get_play_button()));
        engine::testing::advance(0.1);
        // The button posts in every case, also "enter:0" when there is no game to play.
        EXPECT_EQ(sink_->texts, std::vector<std::string>{"enter:" + std::to_string(r.game)});
        EXPECT_TRUE(help->isVisible());  // the help stays open
    }
}

TEST_F(TokenPopupsTest, TheHintGridHasThreeColumnsAndGrowsPastSixItems) {
    UITokenHint::ShowTokenHint(props(6), {}, 10);
    UITokenHint* hint = UITokenHint::Instance();
    ASSERT_NE(hint, nullptr);
    // The columns stand 155 apart and the rows 126. Six items keep the height of 250, with the
    // first row at 250 - 63 = 187 and the second at 61. Seven need a third row, so the height
    // becomes 3 x 126 = 378 and the first row stands at 315.
    EXPECT_EQ(hint->get_list()->getInnerContainerSize(), engine::Size(470, 250));
    EXPECT_EQ(places(hint), (std::vector<engine::Vec2>{{80, 187}, {235, 187}, {390, 187}, {80, 61}, {235, 61},
                                                       {390, 61}}));
    UITokenHint::ShowTokenHint(props(7), {}, 10);
    EXPECT_EQ(UITokenHint::Instance(), hint);
    EXPECT_EQ(hint->get_list()->getInnerContainerSize(), engine::Size(470, 378));
    EXPECT_EQ(places(hint), (std::vector<engine::Vec2>{{80, 315}, {235, 315}, {390, 315}, {80, 189}, {235, 189},
                                                       {390, 189}, {80, 63}}));
    // Pooled: seven items made, three in use after a smaller fill.
    UITokenHint::ShowTokenHint(props(3), {}, 10);
    EXPECT_EQ(hint->get_items().size(), 3u);
    EXPECT_EQ(hint->get_list()->getInnerContainer()->getChildrenCount(), 7u);
}

TEST_F(TokenPopupsTest, TheRechargeTextShowsFromOneYuan) {
    struct row {
        int amount;
        bool shown;
    };
    for (const row& r : std::vector<row>{{-3, false}, {0, false}, {1, true}, {24, true}}) {
        SCOPED_TRACE(r.amount);
        UITokenHint::ShowTokenHint({}, {}, r.amount);
        UITokenHint* hint = UITokenHint::Instance();
        EXPECT_EQ(hint->get_recharge_label()->isVisible(), r.shown);
        if (r.shown) {
            EXPECT_EQ(hint->get_recharge_label()->getString(), "再充值" + std::to_string(r.amount) + "元即可解锁");
        }
        EXPECT_TRUE(hint->get_items().empty());
    }
}

TEST_F(TokenPopupsTest, ItemTextsAndThePayButton) {
    // Props come first in id order, then the statuses. Prop 3000 has no description, so its item
    // stays with an empty text. The status time is in seconds: 2592000 / 86400 = 30 days.
    UITokenHint::ShowTokenHint({{1, 150000}, {2, 45}, {1002, 8}, {3000, 1}}, {{kStatusId, 2592000}}, 5);
    engine::testing::advance(0.3);
    UITokenHint* hint = UITokenHint::Instance();
    std::vector<std::string> texts;
    for (const UITokenHintItem* item : hint->get_items()) texts.push_back(item->get_count_label()->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"金币x" + class_tools::format_gold_string(150000), "元宝x45", "奖券x8",
                                               "", "VIPx30天"}));
    ASSERT_TRUE(engine::testing::tapWidget(hint->get_pay_button()));
    // Gives the hint time to close; the tap both posts the command and hides the popup.
    engine::testing::advance(0.5);
    EXPECT_EQ(sink_->texts, std::vector<std::string>{"open:1"});
    EXPECT_FALSE(hint->isVisible());
}

}  // namespace
}  // namespace welfaretest
