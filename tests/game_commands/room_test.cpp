// The game's "enter" and its lost connection against the bundled room
// server (started by the tests on an ephemeral port): leaving the room at
// once and entering 2.0 s later on the virtual clock, a scene that goes away
// before that, and a reconnection behind the busy overlay that ends in a new
// game scene.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/value.h"
#include "game/game_commands.h"
#include "game/layer_game.h"
#include "game/scene_game.h"
#include "kit/engine_scene.h"
#include "kit/polling.h"
#include "room/room_test_support.h"
#include "ui/kit/UILoading.h"

namespace {

using namespace roomtest;

// Frames of 1/60 s that make up a span of virtual time.
int frames_of(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

class GameRoom : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        engine::Director::getInstance()->runWithScene(lobby_scene());
        engine::testing::advanceFrames(1);
        g()->set_curr_scene(3);
        g()->set_local_module();
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        struct_game_item item;
        item.id = 1;
        item.list = {kGame};
        g()->game_items.push_back(item);
        struct_prop_info gold;
        gold.id = 1;
        gold.value = 100000;
        g()->prop_map[1] = gold;
    }
    void TearDown() override {
        g()->set_server_words(0, 0, 0, 0);
        g()->prop_map.clear();
        RoomTest::TearDown();
    }
    // A lobby stand-in: its root is the main layer, its tick the driver.
    static engine::Scene* lobby_scene() { return testkit::make_root_scene().scene; }
    // Runs frames (whose ticks run the driver) until done() holds.
    static bool frames_until(const std::function<bool()>& done, int timeout_ms = 8000) {
        return testkit::frames_until(done, timeout_ms);
    }
    static scene_game* running_game() {
        return dynamic_cast<scene_game*>(engine::Director::getInstance()->getRunningScene());
    }
    static bool overlay_shown() {
        UILoading* overlay = UILoading::Instance();
        return overlay != nullptr && overlay->isVisible();
    }
    size_t logons() {
        size_t count = 0;
        for (const auto& p : server_->peer().packets()) count += p.main == 1 && p.sub == 4 ? 1 : 0;
        return count;
    }
    size_t heard(int main, int sub) {
        size_t count = 0;
        for (const auto& p : server_->peer().packets()) count += p.main == main && p.sub == sub ? 1 : 0;
        return count;
    }
    // Waits until a game scene other than `old` runs and the round the
    // server plays there has ended; its layer, or null.
    static layer_game* round_ended(scene_game* old = nullptr) {
        const bool ended = frames_until([&] {
            scene_game* scene = running_game();
            if (scene == nullptr || scene == old) return false;
            struct_user_data* self = scene->get_game_layer()->get_self_user_data();
            return scene->get_game_layer()->get_messages().size() >= 12 && self != nullptr && self->user_status != 5;
        });
        EXPECT_TRUE(ended);
        return ended ? running_game()->get_game_layer() : nullptr;
    }
    // Enters the room through the bundled server and waits for the end of
    // the first round.
    layer_game* play_one_round() {
        room()->start_server(kGame, kRoom, "");
        return round_ended();
    }
};

// A game id and a site code (game 101, site 100 of kind 1, enterable).
TEST_F(GameRoom, EnterWhileSeatedLeavesAtOnceAndEntersTwoSecondsLater) {
    layer_game* layer = play_one_round();
    size_t connections = 1;
    for (const char* command : {"enter:101", "enter:101100"}) {
        SCOPED_TRACE(command);
        ASSERT_NE(layer, nullptr);
        scene_game* old_scene = running_game();
        ASSERT_TRUE(room()->socket_active());
        ASSERT_EQ(logons(), connections);
        // The layer is kept for the count of its runs, whatever replaces it.
        layer->retain();
        auto runs = [layer] {
            const auto& bus = layer->get_bus_log();
            return std::count(bus.begin(), bus.end(), std::string("MSG_DO_TASK"));
        };
        layer->on_do_task(engine::String::create(command));
        EXPECT_TRUE(overlay_shown());
        EXPECT_FALSE(room()->socket_active());
        EXPECT_TRUE(server_->peer().wait_until([&] { return heard(101, 620) == connections; }, 5000));

        // Just before the 2.0 s: no second run, no new connection, the same scene.
        engine::testing::advanceFrames(frames_of(game_commands::kEnterRerunSeconds) - 3);
        EXPECT_EQ(runs(), 1);
        EXPECT_FALSE(room()->socket_active());
        EXPECT_EQ(server_->peer().accepted_count(), connections);
        EXPECT_EQ(running_game(), old_scene);
        engine::testing::advanceFrames(6);
        EXPECT_EQ(runs(), 2);
        layer->release();

        // The second run found the connection down and entered: a new scene.
        ++connections;
        layer = round_ended(old_scene);
        EXPECT_EQ(logons(), connections);
        EXPECT_EQ(server_->peer().accepted_count(), connections);
    }
}

TEST_F(GameRoom, AReRunWhoseSceneWentAwayNeverFires) {
    layer_game* layer = play_one_round();
    ASSERT_NE(layer, nullptr);
    layer->on_do_task(engine::String::create("enter:101"));
    ASSERT_FALSE(room()->socket_active());
    // The player is taken elsewhere before the re-run: its scene goes.
    engine::Director::getInstance()->replaceScene(lobby_scene());
    engine::testing::advanceFrames(1);
    engine::AutoreleasePool::instance().clear();
    engine::testing::advanceFrames(frames_of(3 * game_commands::kEnterRerunSeconds));
    // An entry would have shown the busy overlay on the new scene at once.
    EXPECT_FALSE(overlay_shown());
    EXPECT_FALSE(frames_until([&] { return server_->peer().accepted_count() > 1; }, 300));
    EXPECT_FALSE(room()->socket_active());
    EXPECT_EQ(running_game(), nullptr);
}

TEST_F(GameRoom, ALostConnectionReconnectsBehindTheOverlayAndANewSceneTakesOver) {
    layer_game* layer = play_one_round();
    ASSERT_NE(layer, nullptr);
    scene_game* old_scene = running_game();
    std::vector<int> codes;
    bool overlay_at_seat = false;
    layer->notice_hook = [&](const layer_game::received_notice& n) {
        codes.push_back(n.code);
        if (n.code == 0) overlay_at_seat = overlay_shown();
    };
    const std::vector<devserver::ConnId> open = server_->peer().connections();
    ASSERT_EQ(open.size(), 1u);
    server_->peer().close(open[0]);
    ASSERT_TRUE(frames_until([&] { return !codes.empty(); }));
    EXPECT_EQ(codes[0], 102);
    EXPECT_TRUE(overlay_shown());  // no box: the overlay while it reconnects
    ASSERT_TRUE(frames_until([&] { return running_game() != nullptr && running_game() != old_scene; }));
    // The old layer heard the new seat, with its overlay still up, before
    // the room client replaced its scene.
    EXPECT_EQ(codes, (std::vector<int>{102, 0}));
    EXPECT_TRUE(overlay_at_seat);
    EXPECT_EQ(logons(), 2u);
    EXPECT_EQ(running_game()->get_game_layer()->get_table_info().user_id, kSelf);
}

}  // namespace
