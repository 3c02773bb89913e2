// The sample game's round ends in a share, end to end: the game "比大小" from
// its package against the bundled room server's card duel, the desktop Java
// host answering the WeChat share, and the bundled web server giving the
// day's share reward by its rule table. A second round the same day finds
// the reward taken: "sceenshot:1" with no request.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/web_api.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "engine/ui/widget.h"
#include "features/social/UIBarrage.h"
#include "features/social/UIScreenshot.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "kit/game_table.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "net/class_game_room.h"
#include "room_server.h"
#include "ui/kit/UIHinting.h"
#include "script_api/script_api_test_support.h"
#include "web/class_global_web_data.h"
#include "web_server.h"

namespace {

constexpr int kGame = devserver::RoomServer::kCardDuelGame;
constexpr int kRoom = 101;
constexpr int32_t kSelf = 1001;
// The sample game's share prop, a daily rule of the bundled web server.
constexpr uint32_t kShareProp = 220061;
constexpr int kWaitMs = 30000;

class ShareRound : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        if (!testkit::java_host_running()) GTEST_SKIP() << "no Java host";
        bridge_test::sandbox_reset();
        bridge_test::sandbox_clear_log();
        namespace fs = std::filesystem;
        const fs::path to = g()->get_game_install_path(kGame);
        fs::create_directories(to);
        fs::copy(fs::path(HALL_SOURCE_DIR) / "assets/packages/106", to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        g()->set_local_module();
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF);
        g()->self_user_data.user_id = kSelf;
        g()->self_user_data.session = "0123456789abcdef0123456789abcdef";
        g()->prop_map.clear();
        g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));
        class_global_web_data::clear_award_calls();
        class_game_room::set_push_action_sink([](unsigned, int, int, int, int) {});

        // The sample configuration's templates, the rule request among them,
        // lead to this server.
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        ASSERT_EQ(g()->url_map.count(web_api::kRule), 1u);
        web_.log_in(kSelf, g()->self_user_data.session);

        devserver::RoomServerOptions options;
        options.keepalive_interval_ms = 0;
        devserver::RoomListener listener;
        listener.game_id = kGame;
        listener.chair_count = 2;
        listener.table_count = 10;
        listener.card_duel = true;
        options.listeners.push_back(listener);
        options.players = devserver::RoomServer::sample_players();
        options.default_gold = 100000;
        options.duel_cards = {{12, 5}, {3, 9}};
        room_ = std::make_unique<devserver::RoomServer>(std::move(options));
        ASSERT_TRUE(room_->start()) << room_->error();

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
        room.port = room_->port();
        room.mode = 1;
        room.chaircount = 2;
        g()->room_list = {room};
        g()->route_list.clear();

        // A stand-in lobby whose tick runs the periodic driver.
        engine::Scene* lobby = engine::Scene::create();
        lobby->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");
        engine::Director::getInstance()->runWithScene(lobby);
        engine::testing::advanceFrames(1);
    }
    void TearDown() override {
        if (room_) {
            get_share_game_room()->stop_server();
            engine::Director::getInstance()->removeRunningScene();
            engine::testing::advanceFrames(1);
            testkit::frames_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; },
                                  kWaitMs);
            room_->stop();
        }
        web_.stop();
        class_game_room::set_push_action_sink(nullptr);
        g()->game_list.clear();
        g()->room_list.clear();
        g()->url_map.clear();
        g()->prop_map.clear();
        class_global_web_data::clear_award_calls();
        if (testkit::java_host_running()) bridge_test::sandbox_reset();
        ScriptTest::TearDown();
    }

    static bool frames_until(const std::function<bool()>& done) { return testkit::frames_until(done, kWaitMs); }
    static scene_game* game_scene() { return testkit::game_scene(); }
    static layer_game* layer() { return testkit::game_layer(); }
    static engine::ui::Widget* find(engine::Node* node, const std::string& name) {
        return testkit::find_widget(node, name);
    }
    // Taps a visible button of the game's layout.
    static void tap(const std::string& name) { testkit::tap_game_widget(name); }
    std::string state() { return layer() != nullptr ? eval("duel.state") : std::string(); }
    // One round: ready, open, its result.
    void play_round(int round) {
        tap("ready");
        ASSERT_TRUE(frames_until([&] { return state() == "dealt"; })) << state();
        tap("open");
        ASSERT_TRUE(frames_until([&] { return eval("duel.rounds") == std::to_string(round); })) << state();
    }
    // The host's WeChat picture shares since the log was cleared.
    static int shares() {
        int count = 0;
        for (const std::string& method : bridge_test::sandbox_methods()) count += method == "share_wechat_image";
        return count;
    }

    testkit::sample_web web_;
    std::unique_ptr<devserver::RoomServer> room_;
};

TEST_F(ShareRound, TheRoundEndsInAShareAndTheDaysRewardThenTheRewardIsTaken) {
    get_share_game_room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(frames_until([&] { return layer() != nullptr && eval("duel.status") == "点击准备开始"; }))
        << state();

    play_round(1);
    // The host shared the picture; the web server gave the reward.
    ASSERT_TRUE(frames_until([&] { return eval("#duel.shares") == "1"; }));
    EXPECT_EQ(eval("duel.shares[1]"), "sceenshot:0");
    const auto calls = bridge_test::sandbox_calls();
    ASSERT_EQ(shares(), 1);
    std::string picture;
    for (const auto& call : calls) {
        if (call[0] == "share_wechat_image") picture = call[1];
    }
    EXPECT_EQ(picture, UIScreenshot::Instance()->get_picture_path());
    EXPECT_TRUE(std::filesystem::exists(picture));
    ASSERT_EQ(class_global_web_data::award_calls().size(), 1u);
    const Json::Value changes = class_global_web_data::award_calls()[0].value;
    ASSERT_TRUE(changes.isArray());
    bool gold_given = false;
    for (const Json::Value& change : changes) {
        if (change["propid"].asInt() == 1) gold_given = change["endvalue"].asInt64() > change["startvalue"].asInt64();
    }
    EXPECT_TRUE(gold_given) << changes.toStyledString();
    EXPECT_EQ(g()->get_group_prop_state_by_id(kShareProp), 1) << "the reward's prop runs until midnight";
    // The table's notices after the result: bullet comments fly, the win is toasted.
    ASSERT_TRUE(frames_until([] { return UIBarrage::Instance() != nullptr && UIBarrage::Instance()->get_flying() == 2; }));
    bool toasted = false;
    for (const auto& toast : UIHinting::shown()) toasted = toasted || toast.text == "恭喜你赢得本局！";
    EXPECT_TRUE(toasted);

    // The second round of the day: the prop is active, nothing is asked.
    bridge_test::sandbox_clear_log();
    play_round(2);
    ASSERT_TRUE(frames_until([&] { return eval("#duel.shares") == "2"; }));
    EXPECT_EQ(eval("duel.shares[2]"), "sceenshot:1");
    EXPECT_EQ(shares(), 1);
    // A request would have ended in "sceenshot:0" after its reply.
    engine::testing::advance(1.0);
    EXPECT_EQ(eval("#duel.shares"), "2");
    EXPECT_EQ(class_global_web_data::award_calls().size(), 1u) << "no second reward";
}

}  // namespace
