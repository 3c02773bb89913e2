// What a running game does with the room's notices, the pushes and the bus
// messages of payments, the screenshot share and the own data.
#include <cstring>
#include <string>
#include <vector>

#include "features/activity/UIActionGuide.h"
#include "game/game_notices.h"
#include "game_commands_support.h"
#include "net/class_game_room.h"
#include "ui/kit/UILoading.h"

namespace {

using namespace commandtest;

// Feeds room notices, pushes and bus messages to the running layer and checks what comes out:
// lines the package's script logs in calls and pushed, views on screen, or packets kept in sent_.
// Pushes and notices are called straight on layer_ and the script's log can be read at once, while
// bus messages are queued and need time to advance before any check. The lobby factory is swapped
// for one that counts, so leaving the game shows up as a number in lobbies_ without building a
// real lobby.
class Notices : public CommandScene {
protected:
    void SetUp() override {
        CommandScene::SetUp();
        // The factory is reached by reference and outlives the test, so the old one is kept for
        // TearDown. The replacement captures this and must not stay installed once the fixture is
        // gone.
        saved_factory_ = layer_game::lobby_scene_factory();
        layer_game::lobby_scene_factory() = [this]() -> engine::Scene* {
            ++lobbies_;
            return engine::Scene::create();
        };
    }
    void TearDown() override {
        layer_game::lobby_scene_factory() = saved_factory_;
        CommandScene::TearDown();
    }
    static bool overlay_shown() {
        UILoading* overlay = UILoading::Instance();
        // With no overlay instance this reads as not shown, so a caller need not create one first.
        return overlay != nullptr && overlay->isVisible();
    }
    // Lua counts from 1: pushed(1) is the first push since clear_logs last emptied the table.
    std::string pushed(int i) { return eval("pushed[" + std::to_string(i) + "]"); }

    std::function<engine::Scene*()> saved_factory_;
    int lobbies_ = 0;
};

// Known answers written out by hand: members in the documented order, the
// masks unsigned, texts byte for byte.
TEST(PushRecords, JsonTextsKeepTheirMembersInOrder) {
    // The negative and high-bit values are the point here. An authmask of -1 must print as
    // 4294967295 and a paymask of 0x80000000 as 2147483648, while type and the two params keep
    // their sign.
    CMD_PUSH_TASK task;
    task.taskid = 7;
    task.gameid = 106;
    task.type = -2;
    task.location = 0;
    task.authmask = -1;
    task.modulemask1 = 1024;
    task.modulemask2 = 0;
    task.paymask = static_cast<int32_t>(0x80000000u);
    task.param1 = -30;
    task.param2 = 5;
    // The GBK bytes must come out unconverted; only the quotes gain a backslash.
    std::strcpy(task.message, "\xc8\xce\xce\xf1 \"ok\"");  // GBK "任务"
    EXPECT_EQ(game_notices::task_json(task),
              "{\n"
              "   \"taskid\" : 7,\n"
              "   \"gameid\" : 106,\n"
              "   \"type\" : -2,\n"
              "   \"location\" : 0,\n"
              "   \"authmask\" : 4294967295,\n"
              "   \"modulemask1\" : 1024,\n"
              "   \"modulemask2\" : 0,\n"
              "   \"paymask\" : 2147483648,\n"
              "   \"param1\" : -30,\n"
              "   \"param2\" : 5,\n"
              "   \"message\" : \"\xc8\xce\xce\xf1 \\\"ok\\\"\"\n"
              "}\n");
    EXPECT_EQ(game_notices::redpacket_status_json(3, 0, 1, 1700000000, "红包来了"),
              "{\n"
              "   \"redpacketid\" : 3,\n"
              "   \"gameid\" : 0,\n"
              "   \"status\" : 1,\n"
              "   \"start_time\" : 1700000000,\n"
              "   \"message\" : \"红包来了\"\n"
              "}\n");
    // A line break inside the message must become the two characters \n, and the result keeps its
    // sign.
    EXPECT_EQ(game_notices::redpacket_result_json(3, -1, "a\nb"),
              "{\n"
              "   \"redpacketid\" : 3,\n"
              "   \"result\" : -1,\n"
              "   \"message\" : \"a\\nb\"\n"
              "}\n");
}

TEST_F(Notices, PushesReachTheScriptAndRedPacketsOnlyOfThisGame) {
    CMD_PUSH_TASK task;
    task.taskid = 9;
    std::strcpy(task.message, "m");
    layer_->on_push_task(task);
    layer_->on_push_redpacket_status(1, 0, 1, 100, "all games");
    // Game 107 is not the table's game, so this one is dropped, while game id 0 above counts as
    // every game.
    layer_->on_push_redpacket_status(2, kOtherGame, 1, 100, "another game");
    layer_->on_push_redpacket_status(3, kGame, 2, 100, "this game");
    layer_->on_push_redpacket_result(3, 1, "done");
    // The other pushes keep the listener's empty slots.
    layer_->on_push_mail();
    layer_->on_push_bugle("x", "y");
    layer_->on_push_contest_data(1, 2, 3, 4, "z");
    EXPECT_EQ(calls(), "push|1004;push|1008;push|1008;push|1009");
    EXPECT_EQ(pushed(1), game_notices::task_json(task));
    EXPECT_EQ(pushed(2), game_notices::redpacket_status_json(1, 0, 1, 100, "all games"));
    // The dropped status takes no slot, so red packet 3 is the third entry. The expected texts
    // come from the same functions the PushRecords test pins down literally.
    EXPECT_EQ(pushed(3), game_notices::redpacket_status_json(3, kGame, 2, 100, "this game"));
    EXPECT_EQ(pushed(4), game_notices::redpacket_result_json(3, 1, "done"));
}

// Action pictures: strings "url" and "command", a non-zero "scene"; "delay"
// 0 and "close" 1 by default; anything else of the wrong type reads as absent.
TEST_F(Notices, ActionPushesNeedUrlCommandAndAScene) {
    struct Row {
        const char* json;
        const char* call;  // empty: nothing shown
    };
    // Defaults replace wrong types, not odd values: a "close" of "0" is a string and reads as 1,
    // but the number 2 is kept as a number and ends as 0. An empty url still shows, since only its
    // type counts. The GBK command arrives as UTF-8.
    const std::vector<Row> rows = {
        {R"({"url":"http://p/a.png","command":"open:7","scene":3})",
         "UIActionGuide: ShowActionGuide(12,http://p/a.png,open:7,3,0,1)"},
        {R"({"url":"u","command":"c","scene":4,"delay":5,"close":0})", "UIActionGuide: ShowActionGuide(12,u,c,4,5,0)"},
        {R"({"url":"u","command":"c","scene":4,"delay":"5","close":"0"})", "UIActionGuide: ShowActionGuide(12,u,c,4,0,1)"},
        {R"({"url":"u","command":"c","scene":4,"close":2})", "UIActionGuide: ShowActionGuide(12,u,c,4,0,0)"},
        {"{\"url\":\"\",\"command\":\"\xb4\xf2\xbf\xaa\",\"scene\":1}", "UIActionGuide: ShowActionGuide(12,,打开,1,0,1)"},
        {R"({"url":"u","command":"c","scene":0})", ""},
        {R"({"url":"u","command":"c"})", ""},
        {R"({"url":"u","command":"c","scene":"3"})", ""},
        {R"({"url":5,"command":"c","scene":3})", ""},
        {R"({"url":"u","scene":3})", ""},
        {R"([1,2])", ""},
        {"not json", ""},
        {"", ""},
    };
    // Nested beyond the reader's limit: dropped, nothing thrown.
    shown_views::clear();
    layer_->on_push_action(12, std::string(5000, '[') + R"({"url":"u","command":"c","scene":3})");
    EXPECT_TRUE(shown_views::screen().empty());
    EXPECT_FALSE(shown_views::exists("UIActionGuide"));
    // What the newest action picture was asked for, as its call; "" none.
    const auto newest_guide = [] {
        UIActionGuide* guide = nullptr;
        for (UIBaseView* view : UIBaseView::live_views()) {
            if (auto* g = dynamic_cast<UIActionGuide*>(view)) {
                // Views no longer attached to the main scene are skipped, and the last match in
                // the list wins.
                if (UIBaseView::is_under_main(g)) guide = g;
            }
        }
        if (guide == nullptr) return std::string();
        const std::string call =
            "UIActionGuide: " + shown_views::call_text("ShowActionGuide", guide->get_push_id(), guide->get_url(),
                                                            guide->get_action(), guide->get_scene(),
                                                            guide->get_delay(), guide->get_close_on_tap());
        // Taken down only after its values are read. Left up, it would be found again by a
        // following row that expects nothing.
        guide->removeFromParent();
        return call;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        shown_views::clear();
        layer_->on_push_action(12, row.json);
        // Stays empty even for rows that do show a picture, which is why the picture is looked up
        // among the live views instead.
        EXPECT_TRUE(shown_views::screen().empty());
        EXPECT_EQ(newest_guide(), row.call);
    }
}

TEST_F(Notices, PaymentsAndTheShareResultReachTheScriptThroughTheBus) {
    const char* names[] = {"MSG_PAY_SUCCESS",       "MSG_PAY_FAIL",       "MSG_PAY_CANCEL",
                           "MSG_INGOT_PAY_SUCCESS", "MSG_INGOT_PAY_FAIL", "MSG_INGOT_PAY_CANCEL"};
    std::string expected;
    for (const char* name : names) {
        get_share_game_observer()->post(name, nullptr);
        // A null payload leaves the last field empty, hence the closing bar.
        expected += std::string(expected.empty() ? "" : ";") + "lobby|" + name + "|1001|";
    }
    get_share_game_observer()->post("MSM_CALLBACK_SHARE", engine::String::create("sceenshot:-2"));
    // Without a colon and a result the message adds nothing to the script's log, and neither does
    // the null payload after it.
    get_share_game_observer()->post("MSM_CALLBACK_SHARE", engine::String::create("sceenshot"));
    get_share_game_observer()->post("MSM_CALLBACK_SHARE", nullptr);
    expected += ";lobby|MSM_CALLBACK_SHARE|1001|sceenshot:-2";
    EXPECT_EQ(calls(), "");  // queued
    engine::testing::advance(0.2);
    EXPECT_EQ(calls(), expected);
}

TEST_F(Notices, OwnDataKeepsTheScoreGoldWhileTheTablePlays) {
    class_game_room* room = get_share_game_room();
    struct_prop_info gold;
    gold.id = 1;
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        // The pass before left 7777 in the hall's record, so each pass starts again from 500 in
        // both places.
        gold.value = 500;
        g()->prop_map[1] = gold;
        seat(2, 500);  // the record's gold is the hall's: nothing posted
        // Changed only after seating, so the two amounts differ: 500 must survive while playing,
        // and 7777 must be taken over otherwise.
        g()->prop_map[1].value = 7777;
        clear_logs();
        room->self_status = playing ? class_game_room::kStatusPlaying : 0;
        get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
        engine::testing::advance(0.1);
        EXPECT_EQ(layer_->get_self_user_data()->gold, playing ? 500 : 7777);
        EXPECT_EQ(calls(), "data|1001|0|false");
    }
    // The room and the property map are shared beyond this test, so both are put back.
    room->self_status = 0;
    g()->prop_map.clear();
}

// 0 hides the overlay; 6 shows a box and the game goes on; any other code
// but 102 shows a box whose OK leaves to the lobby once its call returned.
TEST_F(Notices, RoomNoticesShowTheirBoxes) {
    // SetUp switched every bit on, so this one has to be cleared here.
    g()->set_server_module2(0xFFFFFFFF & ~4u);  // not the direct-game mode: back to the lobby
    UILoading::ShowLoading(true, "", true);
    layer_->on_room_notice(0, "", kGame, 1, "");
    EXPECT_FALSE(overlay_shown());

    layer_->on_room_notice(6, "这个座位已经有人了", kGame, 1, "");
    engine::testing::advance(0.3);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->get_message_label()->getString(), "这个座位已经有人了");
    EXPECT_EQ(boxes()[0]->get_title(), "提示");
    EXPECT_EQ(boxes()[0]->get_ok_label()->getString(), "我知道了");
    press_ok(boxes()[0]);
    // Gives a queued leave the chance to run; without this the two checks below would pass even if
    // one were waiting.
    engine::MainQueue::instance().drain();
    engine::testing::advanceFrames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene_);
    EXPECT_EQ(lobbies_, 0);

    layer_->on_room_notice(3, "用户信息不存在", kGame, 1, "");
    engine::testing::advance(0.3);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->get_ok_label()->getString(), "我知道了");
    press_ok(boxes()[0]);
    // The packet goes out during the press itself, before the queue is drained: main 101 and sub
    // 620 give 101 * 1000 + 620 = 101620. The scene changes only after the drain and the frames
    // below.
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].main * 1000 + sent_[0].sub, 101620);
    engine::MainQueue::instance().drain();
    engine::testing::advanceFrames(2);
    EXPECT_EQ(lobbies_, 1);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), scene_);
}

}  // namespace
