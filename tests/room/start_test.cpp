// The start of the game client: the game scene replaces the running scene,
// its layer becomes the game frame and receives the table, the users and
// the start message; and the whole road against the bundled room server.
#include "core/class_action_manager.h"
#include "engine/scene.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "room_test_support.h"

using namespace roomtest;

namespace {

// A stand-in for the lobby: a scene whose tick runs the periodic driver.
engine::Scene* driver_scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");
    return scene;
}

class StartTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        engine::Director::getInstance()->runWithScene(driver_scene());
        engine::testing::advanceFrames(1);
        g()->set_curr_scene(3);
    }
    // Runs frames (whose ticks run the driver) until done() holds.
    bool frames_until(const std::function<bool()>& done, int timeout_ms = 5000) {
        return testkit::frames_until(done, timeout_ms);
    }
    scene_game* running_game() {
        return dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
    }
    layer_game* game_layer() {
        scene_game* scene = running_game();
        return scene != nullptr ? scene->get_game_layer() : nullptr;
    }
    // Logs on through the scripted server and waits for the logon.
    void scripted_logon() {
        script_server();
        room()->start_server(kGame, kRoom, "");
        ASSERT_TRUE(frames_until([&] { return conn_ != 0; }));
    }
};

// Message of a user record: main 3 sub 1 and its user id.
int32_t user_of(const layer_game::received_message& m) {
    EXPECT_EQ(m.head.main_cmd, 3);
    EXPECT_EQ(m.head.sub_cmd, 1);
    EXPECT_EQ(m.data.size(), 152u);
    return m.data.size() >= 4 ? get32(m.data, 0) : 0;
}

}  // namespace

TEST_F(StartTest, StartQueuesTableOwnRecordPlayersLookersOnAndStart) {
    scripted_logon();
    push(2, 100, user_come(kSelf, -1, -1, 2));
    push(2, 100, user_come(2003, 3, 2, 5));
    push(2, 100, user_come(2002, 3, 9, 4));  // looking on
    push(2, 100, user_come(2001, 3, 1, 2));
    push(2, 100, user_come(2004, 4, 0, 2));  // another table
    push(4, 101, table_state(3, 1));          // queued before the start: dropped
    engine::Scene* lobby = engine::Director::getInstance()->getRunningScene();
    bool lobby_ran_at_notice = false;
    notices_.hook = [&](int code) {
        if (code == 0) lobby_ran_at_notice = engine::Director::getInstance()->getRunningScene() == lobby;
    };
    push(2, 101, user_status(kSelf, 3, 0, 0, 2));
    ASSERT_TRUE(frames_until([&] { return !notices_.notices.empty(); }));
    notices_.hook = nullptr;
    EXPECT_TRUE(lobby_ran_at_notice);
    EXPECT_EQ(notices_.notices.back().code, 0);
    EXPECT_EQ(notices_.notices.back().text, "");
    // The game scene runs from the frame after the one that seated the user.
    ASSERT_NE(running_game(), nullptr);
    layer_game* layer = game_layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(g()->get_game_frame(), layer);
    EXPECT_EQ(room()->get_frame_callback(), static_cast<class_frame_callback*>(layer));
    EXPECT_EQ(g()->get_curr_scene(), 4);
    int first = 0, second = 0;
    g()->get_curr_scene_param(first, second);
    EXPECT_EQ(first, kGame);
    EXPECT_EQ(second, kRoom);
    ASSERT_FALSE(class_action_manager::path().empty());
    EXPECT_EQ(class_action_manager::path().back().name, "scene_game");
    ASSERT_EQ(push_reports().size(), 1u);
    EXPECT_EQ(push_reports()[0].action, 2u);
    EXPECT_EQ(push_reports()[0].a, kGame);
    EXPECT_EQ(push_reports()[0].b, kRoom);

    ASSERT_TRUE(frames_until([&] { return layer->get_messages().size() >= 6; }));
    engine::testing::advanceFrames(5);
    const auto& m = layer->get_messages();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].head.main_cmd, 4);
    EXPECT_EQ(m[0].head.sub_cmd, 1);
    ASSERT_EQ(m[0].data.size(), 24u);
    const int32_t table[] = {kSelf, kGame, kRoom, 3, 0, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(get32(m[0].data, static_cast<size_t>(4 * i)), table[i]) << i;
    EXPECT_EQ(user_of(m[1]), kSelf);
    EXPECT_EQ(user_of(m[2]), 2001);
    EXPECT_EQ(user_of(m[3]), 2003);
    EXPECT_EQ(user_of(m[4]), 2002);
    EXPECT_EQ(m[5].head.main_cmd, 4);
    EXPECT_EQ(m[5].head.sub_cmd, 2);
    EXPECT_TRUE(m[5].data.empty());
}

// A second seat inside the running game's own tick replaces that scene: the
// old scene and layer live until the tick returns (shown under ASan); the
// new scene reports push action 64.
TEST_F(StartTest, ReseatInsideTheGameTickReplacesTheGameScene) {
    scripted_logon();
    push(2, 100, user_come(kSelf, -1, -1, 2));
    push(2, 101, user_status(kSelf, 3, 0, 0, 2));
    ASSERT_TRUE(frames_until([&] { return game_layer() != nullptr; }));
    scene_game* first = running_game();
    push(2, 101, user_status(kSelf, 5, 1, 0, 2));
    ASSERT_TRUE(frames_until([&] { return running_game() != nullptr && running_game() != first; }));
    layer_game* layer = game_layer();
    EXPECT_EQ(g()->get_game_frame(), layer);
    EXPECT_EQ(room()->get_frame_callback(), static_cast<class_frame_callback*>(layer));
    const auto& reports = push_reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].action, 64u);
    ASSERT_TRUE(frames_until([&] { return !layer->get_messages().empty(); }));
    EXPECT_EQ(get32(layer->get_messages()[0].data, 12), 5);
}

// The game leaves the room inside a delivery: nothing more arrives and
// nothing breaks; the layer keeps what it had.
TEST_F(StartTest, GameThatLeavesTheRoomInsideADeliveryIsSafe) {
    scripted_logon();
    push(2, 100, user_come(kSelf, -1, -1, 2));
    push(2, 101, user_status(kSelf, 3, 0, 0, 2));
    ASSERT_TRUE(frames_until([&] { return game_layer() != nullptr; }));
    layer_game* layer = game_layer();
    layer->message_hook = [&](const GF_COMMAND* head, unsigned char*, int) {
        if (head->main_cmd == 3) {
            room()->stop_server();
            room()->delete_listener(layer);
        }
    };
    engine::testing::advanceFrames(20);
    EXPECT_EQ(layer->get_messages().size(), 2u);
    EXPECT_EQ(room()->get_frame_callback(), nullptr);
    EXPECT_EQ(room()->count_queued_message(), 0u);
}

// The road against the bundled server: logon, auto-seat, the table filled
// with sample players, the round's messages one per tick in order.
TEST_F(StartTest, EndToEndAgainstTheBundledRoomServer) {
    room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(frames_until([&] { return game_layer() != nullptr && game_layer()->get_messages().size() >= 12; }));
    layer_game* layer = game_layer();
    engine::testing::advanceFrames(10);
    std::vector<int> kinds;
    for (const auto& m : layer->get_messages()) kinds.push_back(m.head.main_cmd * 10 + m.head.sub_cmd);
    const std::vector<int> expected = {41, 31, 31, 31, 42, 34, 11, 11, 11, 33, 33, 35};
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 12), expected);
    ASSERT_GE(layer->get_messages().size(), 3u);
    const auto& own = layer->get_messages()[1];
    EXPECT_EQ(get32(own.data, 0), kSelf);
    const auto& mate = layer->get_messages()[2];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&mate.data[28])), "小明");
    ASSERT_FALSE(notices_.notices.empty());
    EXPECT_EQ(notices_.notices.back().code, 0);
    EXPECT_EQ(room()->lose_streak, 1);
    EXPECT_EQ(room()->gold_change, -devserver::RoomServer::kRoundStake);
    const auto packets = server_->peer().packets();
    ASSERT_GE(packets.size(), 2u);
    EXPECT_EQ(packets[1].main * 10 + packets[1].sub, 21);  // the auto-seat request
    int table = -1, chair = -1;
    EXPECT_TRUE(server_->seat_of(server_->peer(), packets[1].conn, table, chair));
    EXPECT_EQ(table, 0);
}
