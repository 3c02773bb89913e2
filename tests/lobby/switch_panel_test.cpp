// The more-games panel: the wall's places and width, the balances, the
// entrance, and the taps (switch at once, download first, cancel, stop).
#include "lobby_fixture.h"
#include "ui/kit/UIProgressBar.h"
#include "web/class_game_update.h"

namespace lobby_test {
namespace {

// Exercises the more-games panel, from the layout of its wall to what a tap on a game does. The
// generated items count up from the first id, and each has two variants, its own id and that id
// plus 50, so 101 comes with 151. The layout tests open a lobby with such a list and read
// positions from the panel; the tap test uses its own list, since whether a game switches at once
// depends on its variant count and version. Download state passes through a pending game shared by
// all items, and finished choices arrive as posted task texts.
std::vector<struct_game_item> games(int n, int first_id = 101) {
    std::vector<struct_game_item> out;
    for (int i = 0; i < n; ++i) out.push_back({first_id + i, {first_id + i, first_id + 50 + i}});
    return out;
}

// Five games fit on the screen, so the wall is centred and its visible width equals its content
// width.
TEST_F(LobbyTest, MoreGamesWallPlaces) {
    set_items(games(5));
    get_share_global_data()->set_server_words(0, 256 | 1024, 0, 0);
    open_lobby(2);
    UISwitchPanel* panel = layer_->switch_panel();
    ASSERT_EQ(panel->get_items().size(), 5u);
    struct place {
        float x, y, w, h;
    };
    // The first game is a large tile centred at (122, 180), half its size. The rest fill columns
    // of two, upper place first: 352 is 244 + 108, and the next column is 216 further. The lower
    // row sits 8 to the left.
    const std::vector<place> places = {{122, 180, 244, 360}, {352, 270, 216, 180}, {344, 90, 216, 180},
                                       {568, 270, 216, 180}, {560, 90, 216, 180}};
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        UISwitchItem* item = panel->get_items()[i];
        EXPECT_FLOAT_EQ(item->getPositionX(), places[i].x);
        EXPECT_FLOAT_EQ(item->getPositionY(), places[i].y);
        EXPECT_FLOAT_EQ(item->getSize().width, places[i].w);
        EXPECT_FLOAT_EQ(item->getSize().height, places[i].h);
        EXPECT_EQ(item->getTag(), 101 + static_cast<int>(i));
    }
    // One large tile and two columns of small ones: 244 + 2 * 216 = 676.
    EXPECT_FLOAT_EQ(panel->get_scroll()->getInnerContainerSize().width, 676);
    EXPECT_FLOAT_EQ(panel->get_scroll()->getSize().width, 676);
    EXPECT_FLOAT_EQ(panel->get_scroll()->getPositionX(), 1280 / 2 - 676 / 2);
    EXPECT_FLOAT_EQ(panel->get_scroll()->getPositionY(), 133);
    // Balances: lottery at W - 110, gold 180 to its left.
    EXPECT_TRUE(panel->get_lottery_button()->isVisible());
    EXPECT_FLOAT_EQ(panel->get_lottery_button()->getPositionX(), 1280 - 110);
    EXPECT_FLOAT_EQ(panel->get_gold_button()->getPositionX(), 1280 - 290);
    EXPECT_FLOAT_EQ(panel->get_gold_button()->getPositionY(), 720 - 40);
}

TEST_F(LobbyTest, MoreGamesWideWallAndNoLotteryBit) {
    set_items(games(12));
    get_share_global_data()->set_server_words(0, 0, 0, 0);
    open_lobby(2);
    UISwitchPanel* panel = layer_->switch_panel();
    const float inner = 244 + 216 * 6;  // 12 games: 11 small ones in 6 columns
    EXPECT_FLOAT_EQ(panel->get_scroll()->getInnerContainerSize().width, inner);
    // Makes sure this case really is too wide: 244 + 216 * 6 = 1540 against the 1210 available.
    // Otherwise the two checks below would test the wrong layout.
    ASSERT_GT(inner, 1280 - 70);
    EXPECT_FLOAT_EQ(panel->get_scroll()->getSize().width, 1280 - 70);
    EXPECT_FLOAT_EQ(panel->get_scroll()->getPositionX(), 70);
    EXPECT_FALSE(panel->get_lottery_button()->isVisible());
    // With the lottery balance hidden, the gold balance takes its place at the right edge.
    EXPECT_FLOAT_EQ(panel->get_gold_button()->getPositionX(), 1280 - 110);
    EXPECT_FALSE(panel->get_gold_button()->isTouchEnabled());
    // Without bit 0x400 a gold tap plays nothing.
    engine::AudioEngine::getInstance()->clearCalls();
    // Calling the handler directly bypasses the disabled touch, so this tests the handler's own
    // check of the bit.
    panel->on_btn_gold(panel->get_gold_button(), engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(sounds().empty());
}

// Follows the entrance and then three kinds of game through their taps. Handlers are called
// directly, and the posted texts are compared as a running list.
TEST_F(LobbyTest, MoreGamesEntranceAndTaps) {
    class_global_data* global = get_share_global_data();
    set_items({{101, {101, 151}}, {102, {102}}, {103, {103}}});
    struct_version_data newer;
    newer.id = 103;
    newer.version = 5;
    // Game 103 alone gets a newer version; 101 and 102 have none recorded here, and the single
    // variant 102 is treated as current.
    global->game_versions[103] = newer;
    global->set_server_words(0, 0, 0, 0);
    open_lobby(2);
    press(layer_->button("more_game"));
    UISwitchPanel* panel = layer_->switch_panel();
    EXPECT_TRUE(panel->isVisible());
    engine::testing::advance(0.1);
    // Items refuse touches while the entrance plays, and accept them once it has settled at full
    // scale.
    EXPECT_FALSE(panel->get_items()[0]->isTouchEnabled());
    engine::testing::advance(0.5);
    EXPECT_TRUE(panel->get_items()[0]->isTouchEnabled());
    EXPECT_FLOAT_EQ(panel->get_items()[0]->getScale(), 1.0f);

    // Two variants and a current single variant: "switch:" at once.
    UISwitchItem* several = panel->get_items()[0];
    UISwitchItem* current = panel->get_items()[1];
    UISwitchItem* outdated = panel->get_items()[2];
    several->on_btn_item(several, engine::ui::Widget::TouchEventType::ENDED);
    current->on_btn_item(current, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts, (std::vector<std::string>{"switch:101", "switch:102"}));
    // A switch made at once must leave no pending game behind.
    EXPECT_EQ(UISwitchItem::get_pending_game(), 0);

    // An outdated single variant downloads first; a second tap cancels.
    outdated->on_btn_item(outdated, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_NE(outdated->get_download_id(), 0);
    EXPECT_EQ(UISwitchItem::get_pending_game(), 103);
    EXPECT_TRUE(outdated->get_mask()->isVisible());
    const std::string status = outdated->get_status()->getString();
    // Whether the download starts or waits in the queue is not fixed at this point, so either text
    // is accepted.
    EXPECT_TRUE(status == "正在下载..." || status == "正在排队...") << status;
    ASSERT_NE(outdated->get_progress(), nullptr);
    // Over 21 MB: done x 100 needs 64 bits.
    outdated->on_update_progress(30000000, 31000000);
    EXPECT_EQ(outdated->get_status()->getString(), "正在下载...");
    // 30000000 * 100 is 3000000000, above the 32-bit signed limit of 2147483647. Divided by
    // 31000000 it gives 96.77, and the fraction is dropped.
    EXPECT_FLOAT_EQ(outdated->get_progress()->getPercent(), 96);
    engine::AudioEngine::getInstance()->clearCalls();
    outdated->on_btn_item(outdated, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(sounds(), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(outdated->get_download_id(), 0);
    EXPECT_EQ(UISwitchItem::get_pending_game(), 0);
    EXPECT_FALSE(outdated->get_mask()->isVisible());

    // Again, then "MSG_STOP_DOWNLOAD" ends it without a command.
    outdated->on_btn_item(outdated, engine::ui::Widget::TouchEventType::ENDED);
    // Confirms that a cancelled game can be started again; without a running download the stop
    // message would prove nothing.
    ASSERT_NE(outdated->get_download_id(), 0);
    get_share_game_observer()->send("MSG_STOP_DOWNLOAD", nullptr);
    EXPECT_EQ(outdated->get_download_id(), 0);
    EXPECT_EQ(UISwitchItem::get_pending_game(), 0);

    // Results: a failure posts nothing; success posts for the pending game.
    UISwitchItem::set_pending_game(103);
    outdated->on_update_result(7, nullptr);
    // Set again so that the success case does not depend on what the failure left behind.
    UISwitchItem::set_pending_game(103);
    outdated->on_update_result(0, nullptr);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts.back(), "switch:103");
    // Two immediate switches and this success make three, so the cancelled, stopped and failed
    // downloads posted nothing.
    EXPECT_EQ(tasks_->texts.size(), 3u);

    // The back key closes the panel.
    engine::testing::pressBack();
    EXPECT_FALSE(panel->isVisible());
    // The version table is shared; without this, later tests would find 103 outdated.
    global->game_versions.erase(103);
}

}  // namespace
}  // namespace lobby_test
