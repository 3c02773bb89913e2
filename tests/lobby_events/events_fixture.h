// Fixture of the lobby event tests: the lobby fixture with a fixed time
// zone, a fixed server time, an own user, a clean web cache and readers of
// what the lobby showed (boxes, toasts, queued popups).
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>

#include "core/hall_json.h"
#include "kit/polling.h"
#include "lobby/lobby_fixture.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "push_server.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIAward.h"
#include "web/class_global_web_data.h"

namespace lobby_events_test {

// 2026-12-05 10:00:00 in Asia/Shanghai (UTC+8, no daylight saving).
constexpr int32_t kServerTime = 1796436000;
constexpr uint32_t kUser = 10001;

class EventsTest : public lobby_test::LobbyTest {
protected:
    void SetUp() override {
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        LobbyTest::SetUp();
        class_global_data* global = get_share_global_data();
        global->open_database(folder_.string() + "/database.db");
        global->set_server_time(kServerTime);
        global->self_user_data = struct_global_user_data();
        global->self_user_data.user_id = kUser;
        global->self_user_data.nickname = "player";
        global->prop_map.clear();
        global->logon_award = struct_award_data();
        global->push_services.clear();
        class_global_web_data* web = get_share_global_web_data();
        web->check_user(kUser);
        web->task_list.clear();
        web->task_loaded = false;
        web->can_draw = false;
        UIHinting::clear_shown();
        get_share_game_push()->stop_server(true);
        get_share_game_push()->message_history.clear();
        class_game_room* room = get_share_game_room();
        room->win_streak = 0;
        room->lose_streak = 0;
        room->gold_change = 0;
        room->self_status = 0;
    }

    void TearDown() override {
        get_share_game_push()->stop_server(true);
        get_share_game_push()->message_history.clear();
        get_share_global_data()->push_services.clear();
        get_share_global_data()->prop_map.clear();
        get_share_global_data()->load_build_parameters("<configs><config name=\"channelid\" value=\"0\"/></configs>");
        get_share_global_data()->set_local_module();
        LobbyTest::TearDown();
    }

    // Module words: the server's word ANDed with the local one.
    static void words(uint32_t module, uint32_t module2 = 0, uint32_t auth = 0) {
        get_share_global_data()->set_server_words(auth, module, module2, 0);
    }

    // A group prop that is active (state 1), with an end time (0: never).
    static void hold(uint32_t id, int64_t end_time = 0, int64_t value = 1) {
        struct_prop_info prop;
        prop.id = id;
        prop.value = value;
        prop.end_time = end_time;
        get_share_global_data()->prop_map[id] = prop;
    }

    static std::vector<std::string> queued() {
        std::vector<std::string> names;
        for (UIBaseView* view : UIBaseView::wait_visible()) names.push_back(view->getDescription());
        return names;
    }

    static std::vector<std::string> toasts() { return testkit::toast_texts(); }

    // The visible message boxes, oldest first.
    static std::vector<UIMessageBox*> boxes() {
        std::vector<UIMessageBox*> out;
        engine::Node* main = UIBaseView::main_root();
        if (main == nullptr) return out;
        for (engine::Node* child : main->getChildren()) {
            if (auto* box = dynamic_cast<UIMessageBox*>(child)) {
                if (box->isVisible()) out.push_back(box);
            }
        }
        return out;
    }
    static std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (UIMessageBox* box : boxes()) out.push_back(box->get_message_label()->getString());
        return out;
    }

    // Builds the lobby as open_lobby does and returns the wait queue as the
    // layer's init left it (before the first frame shows its first view).
    std::vector<std::string> open_lobby_queue(int last_scene) {
        get_share_global_data()->set_curr_scene(last_scene);
        scene_room* scene = new scene_room();
        EXPECT_TRUE(scene->init());
        scene->autorelease();
        const std::vector<std::string> names = queued();
        testkit::run_scene(scene);
        engine::testing::advanceFrames(1);
        scene_ = scene;
        layer_ = scene->get_room_layer();
        return names;
    }

    static void send(const char* name, engine::Ref* object = nullptr) {
        get_share_game_observer()->send(name, object);
    }

    // The bundled push server on an ephemeral port as the only push address.
    static void start_push_server(std::unique_ptr<devserver::PushServer>& server) {
        devserver::PushServerOptions options;
        options.keepalive_interval_ms = 0;
        server = std::make_unique<devserver::PushServer>(options);
        ASSERT_TRUE(server->start()) << server->error();
        struct_pushservices_data entry;
        entry.address = "127.0.0.1";
        entry.port = server->port();
        get_share_global_data()->push_services = {entry};
    }
};

}  // namespace lobby_events_test
