// The sample game 106 "比大小" from its package, played against the bundled
// room server's card duel: logon and seat, the robot at the table, ready,
// deal, open, scores and the game end, a chat answered by the robot, then the
// player leaves for the lobby. Every tap goes through the touch dispatch.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "engine/ui/widget.h"
#include "game/game_test_support.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "kit/game_table.h"
#include "kit/polling.h"
#include "net/class_game_room.h"
#include "room_server.h"
#include "script_api/script_api_test_support.h"
#include "web/scene_update.h"

namespace {

constexpr int kGame = devserver::RoomServer::kCardDuelGame;
constexpr int kRoom = 101;
constexpr int32_t kSelf = 1001;
constexpr int64_t kGold = 100000;
// Generous real-time bounds: the waits end as soon as their condition holds.
constexpr int kWaitMs = 30000;

class SampleGame : public scripttest::ScriptTest {
protected:
    // Won, lost, drawn: the rounds' cards in turn (empty: dealt at random).
    std::vector<std::pair<int, int>> duel_cards_ = {{12, 5}, {3, 9}, {7, 7}};

    void SetUp() override {
        ScriptTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path to = g()->get_game_install_path(kGame);
        fs::create_directories(to);
        fs::copy(fs::path(HALL_SOURCE_DIR) / "assets/packages/106", to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        g()->self_user_data.user_id = kSelf;
        g()->self_user_data.session = "0123456789abcdef0123456789abcdef";
        class_game_room::set_push_action_sink([](unsigned, int, int, int, int) {});

        devserver::RoomServerOptions options;
        options.keepalive_interval_ms = 0;
        devserver::RoomListener listener;
        listener.game_id = kGame;
        listener.chair_count = 2;
        listener.table_count = 10;
        listener.card_duel = true;
        options.listeners.push_back(listener);
        options.players = devserver::RoomServer::sample_players();
        options.default_gold = kGold;
        options.duel_cards = duel_cards_;
        server_ = std::make_unique<devserver::RoomServer>(std::move(options));
        ASSERT_TRUE(server_->start()) << server_->error();

        struct_game_data game;
        game.id = kGame;
        game.name = "比大小";
        g()->game_list = {game};
        struct_room_data room;
        room.id = 9;
        room.roomid = kRoom;
        room.gameid = kGame;
        room.name = "比大小场";
        room.address = "127.0.0.1";
        room.port = server_->port();
        room.mode = 1;
        room.chaircount = 2;
        g()->room_list = {room};
        g()->route_list.clear();

        // A stand-in lobby whose tick runs the periodic driver, as the
        // lobby's own does.
        engine::Scene* lobby = engine::Scene::create();
        lobby->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");
        engine::Director::getInstance()->runWithScene(lobby);
        engine::testing::advanceFrames(1);
    }
    void TearDown() override {
        get_share_game_room()->stop_server();
        engine::Director::getInstance()->removeRunningScene();
        engine::testing::advanceFrames(1);
        if (server_) server_->stop();
        class_game_room::set_push_action_sink(nullptr);
        g()->game_list.clear();
        g()->room_list.clear();
        ScriptTest::TearDown();
    }

    // Runs frames until done() holds; false when kWaitMs of real time passed.
    static bool frames_until(const std::function<bool()>& done) { return testkit::frames_until(done, kWaitMs); }
    static scene_game* game_scene() { return testkit::game_scene(); }
    static layer_game* layer() { return testkit::game_layer(); }
    static engine::ui::Widget* find(engine::Node* node, const std::string& name) {
        return testkit::find_widget(node, name);
    }
    // Taps a visible button of the game's layout.
    static void tap(const std::string& name) { testkit::tap_game_widget(name); }
    std::string state() { return layer() != nullptr ? eval("duel.state") : std::string(); }
    bool server_saw(int main, int sub) {
        for (const auto& p : server_->peer().packets()) {
            if (p.main == main && p.sub == sub) return true;
        }
        return false;
    }
    static void shot(const std::string& name) {
        const std::filesystem::path out = std::filesystem::path(HALL_BINARY_DIR) / "sample_game";
        std::filesystem::create_directories(out);
        EXPECT_TRUE(engine::Renderer::captureScene((out / name).string()));
    }

    std::unique_ptr<devserver::RoomServer> server_;
};

TEST_F(SampleGame, PlaysARoundAgainstTheRobotThenLeavesForTheLobby) {
    gametest::lobby_scene_count lobbies;
    get_share_game_room()->start_server(kGame, kRoom, "");

    // Seated with the robot; the table's scene message asks for readiness.
    ASSERT_TRUE(frames_until([&] { return layer() != nullptr && eval("duel.status") == "点击准备开始"; }))
        << state();
    EXPECT_EQ(eval("get_self_chair_id()"), "0");
    EXPECT_EQ(eval("switch_to_view_id(0)"), "1");
    const std::string robot = eval("get_user_data(1)");
    EXPECT_NE(robot.find(class_tools::utf2gbk("小明")), std::string::npos) << robot;
    EXPECT_TRUE(server_saw(101, 1));

    tap("ready");
    ASSERT_TRUE(frames_until([&] { return state() == "dealt"; })) << state();
    EXPECT_EQ(eval("duel.own_card"), "12");
    EXPECT_TRUE(layer()->is_game_running());
    engine::testing::advanceFrames(2);
    shot("dealt.png");

    tap("open");
    ASSERT_TRUE(frames_until([&] { return state() == "result" && g()->get_self_gold() == kGold + 100; }))
        << state() << " " << g()->get_self_gold();
    EXPECT_EQ(eval("duel.other_card"), "5");
    EXPECT_EQ(eval("duel.change"), "100");
    EXPECT_EQ(eval("duel.status"), "你赢了！金币 +100");
    // The scores reached the table's records; the game end follows them.
    ASSERT_TRUE(frames_until([&] { return !layer()->is_game_running(); }));
    EXPECT_NE(eval("get_self_user_data()").find("\"gold\" : 100100"), std::string::npos);
    EXPECT_NE(eval("get_user_data(1)").find("\"lose_count\" : 1"), std::string::npos);
    engine::testing::advanceFrames(2);
    shot("result.png");

    // Not playing: a seat request goes out; a text is no table number, so
    // sit_down("3") asks for any seat like sit_down() does.
    auto seat_requests = [&] {
        std::vector<std::pair<int, std::vector<uint8_t>>> requests;
        for (const auto& p : server_->peer().packets()) {
            if (p.main == 2 && (p.sub == 1 || p.sub == 5)) requests.emplace_back(p.sub, p.body);
        }
        return requests;
    };
    ASSERT_EQ(seat_requests().size(), 1u);  // the logon's
    ASSERT_TRUE(run("sit_down('3')"));
    ASSERT_TRUE(frames_until([&] { return seat_requests().size() == 2; }));
    EXPECT_EQ(seat_requests().back().first, 1);  // any seat
    const std::vector<uint8_t> request = seat_requests().back().second;
    ASSERT_EQ(request.size(), 7u);
    EXPECT_EQ(request[2] | (request[3] << 8), 0xFFFF);  // chair -1
    // The server seats again at the same chair: the robot comes once more.
    ASSERT_TRUE(frames_until([&] { return eval("get_user_data(1) ~= ''") == "true"; }));

    tap("chat");
    ASSERT_TRUE(frames_until([&] { return eval("#duel.chats") == "2"; }));
    EXPECT_EQ(eval("duel.chats[1]"), "你好！");
    EXPECT_EQ(eval("duel.chats[2]"), devserver::RoomServer::kRobotReply);

    scene_game* scene = game_scene();
    tap("leave");
    ASSERT_TRUE(frames_until([&] { return game_scene() != scene; }));
    EXPECT_EQ(lobbies.built(), 1);
    EXPECT_EQ(g()->get_game_frame(), nullptr);
    ASSERT_TRUE(server_->peer().wait_closed(1, kWaitMs));

    // What the script sent, in order, with the leave last.
    std::vector<int> sends;
    for (const auto& p : server_->peer().packets()) {
        if (p.main == 100 || p.main == 101) sends.push_back(p.main * 1000 + p.sub);
    }
    EXPECT_EQ(sends, (std::vector<int>{101001, 101002, 100002, 101200, 101620}));
}

// Three rounds in a row: the higher card takes the stake, an equal pair
// changes nothing; the scores follow on both sides of the table.
TEST_F(SampleGame, RoundsAreWonLostAndDrawn) {
    get_share_game_room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(frames_until([&] { return layer() != nullptr && eval("duel.status") == "点击准备开始"; }));
    struct Row {
        const char* cards;
        int change;
        int64_t gold;
        const char* status;
    };
    const Row rows[] = {
        {"12,5", 100, kGold + 100, "你赢了！金币 +100"},
        {"3,9", -100, kGold, "你输了，金币 -100"},
        {"7,7", 0, kGold, "平局"},
    };
    int round = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cards);
        ++round;
        tap("ready");
        ASSERT_TRUE(frames_until([&] { return state() == "dealt"; })) << state();
        tap("open");
        ASSERT_TRUE(frames_until([&] { return eval("duel.rounds") == std::to_string(round); }));
        EXPECT_EQ(eval("duel.own_card .. ',' .. duel.other_card"), row.cards);
        EXPECT_EQ(eval("duel.change"), std::to_string(row.change));
        EXPECT_EQ(eval("duel.status"), row.status);
        ASSERT_TRUE(frames_until([&] { return !layer()->is_game_running(); }));
        EXPECT_EQ(g()->get_self_gold(), row.gold);
    }
    const std::string robot = eval("get_user_data(1)");
    EXPECT_NE(robot.find("\"win_count\" : 1"), std::string::npos) << robot;
    EXPECT_NE(robot.find("\"lose_count\" : 1"), std::string::npos) << robot;
}

// The table sends as the bundled server receives them: chats and reports at
// their limits, kicks and praises of oneself, a seat request while playing,
// and in the direct-game mode the leave that leads to the launch scene.
TEST_F(SampleGame, TableSendsAsTheServerReceivesThem) {
    g()->set_local_module();
    g()->set_server_module2(4);
    g()->set_temp_value("auth_auto", 1);
    get_share_game_room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(frames_until([&] { return layer() != nullptr && eval("duel.status") == "点击准备开始"; }))
        << state();
    ASSERT_TRUE(run("send_user_chat(string.rep('a', 500))"));
    ASSERT_TRUE(run("send_user_chat(string.rep('b', 501))"));
    ASSERT_TRUE(run("send_user_report('{\"report_kind\":3,\"user_count\":7,\"user_id\":[1,2,3,4,5,6,7]}')"));
    ASSERT_TRUE(run("send_user_report('{\"report_kind\":3,\"user_count\":8,\"user_id\":[1,2,3,4,5,6,7,8]}')"));
    EXPECT_TRUE(layer()->send_user_kickout(kSelf, kSelf));
    EXPECT_TRUE(layer()->send_user_praise(kSelf, kSelf));
    tap("ready");
    ASSERT_TRUE(frames_until([&] { return state() == "dealt"; })) << state();
    ASSERT_TRUE(frames_until([&] { return layer()->get_self_user_data()->user_status == 5; }));
    ASSERT_TRUE(run("sit_down()"));  // playing: no request
    scene_game* scene = game_scene();
    ASSERT_TRUE(run("leave_game()"));
    ASSERT_TRUE(frames_until([&] { return game_scene() != scene; }));
    EXPECT_NE(dynamic_cast<scene_update*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(g()->get_temp_value("auth_auto", 1), 0);
    ASSERT_TRUE(server_->peer().wait_closed(1, kWaitMs));
    g()->set_server_module2(0);

    struct Seen {
        int main, sub;
        size_t size;
    };
    std::vector<Seen> seen;
    std::vector<uint8_t> report;
    for (const auto& p : server_->peer().packets()) {
        if (p.main == 1) continue;
        seen.push_back({p.main, p.sub, p.body.size()});
        if (p.main == 101 && p.sub == 600) report = p.body;
    }
    // The logon's any-seat request, the option, one chat of 500 bytes (517
    // with its head and zero), one report, the ready, the leave last.
    const std::vector<Seen> expected = {{2, 1, 7}, {101, 1, 1}, {101, 200, 517}, {101, 600, 40},
                                        {101, 2, 0}, {101, 620, 4}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].main, expected[i].main);
        EXPECT_EQ(seen[i].sub, expected[i].sub);
        EXPECT_EQ(seen[i].size, expected[i].size);
    }
    ASSERT_EQ(report.size(), 40u);
    EXPECT_EQ(report[24], 7);  // the seventh id
    EXPECT_EQ(report[28], 0);  // no eighth
    EXPECT_EQ(report[32], 7);  // the count
    EXPECT_EQ(report[36], 3);  // the kind
}

// Rounds dealt from the server's deck: two different cards of 52, the
// higher rank taking the stake, both cards shown with their suits for at
// least two seconds before the result.
class SampleGameDealt : public SampleGame {
protected:
    SampleGameDealt() { duel_cards_.clear(); }
};

TEST_F(SampleGameDealt, RoundsShowTwoDifferentCardsOfTheDeckBeforeTheResult) {
    constexpr int kRounds = 6;
    constexpr int kRevealFrames = 2 * 60;  // two seconds of frames at 60 a second
    const char* const suits[] = {"♠", "♥", "♣", "♦"};
    const char* const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    auto name = [&](int card) { return std::string(suits[(card - 1) / 13]) + ranks[(card - 1) % 13]; };
    get_share_game_room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(frames_until([&] { return layer() != nullptr && eval("duel.status") == "点击准备开始"; }));
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        tap("ready");
        ASSERT_TRUE(frames_until([&] { return state() == "dealt"; })) << state();
        tap("open");
        ASSERT_TRUE(frames_until([&] { return state() == "shown"; })) << state();
        const int own = std::stoi(eval("duel.own_card"));
        const int other = std::stoi(eval("duel.other_card"));
        ASSERT_TRUE(own >= 1 && own <= 52 && other >= 1 && other <= 52) << own << " " << other;
        EXPECT_NE(own, other);
        EXPECT_EQ(eval("duel.status"), name(own) + " 对 " + name(other));
        const int own_rank = (own - 1) % 13;
        const int other_rank = (other - 1) % 13;
        const int change = own_rank > other_rank ? 100 : own_rank < other_rank ? -100 : 0;
        EXPECT_EQ(eval("duel.change"), std::to_string(change));
        int frames = 0;
        while (state() == "shown" && frames <= 4 * kRevealFrames) {
            engine::testing::advanceFrames(1);
            ++frames;
        }
        EXPECT_EQ(state(), "result");
        EXPECT_GE(frames, kRevealFrames - 1);
        EXPECT_EQ(eval("duel.rounds"), std::to_string(round));
        ASSERT_TRUE(frames_until([&] { return !layer()->is_game_running(); }));
    }
}

}  // namespace
