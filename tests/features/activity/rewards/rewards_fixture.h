// Fixture of the activity and reward popup tests: the popup test's main
// layer on a 1136 x 640 design area with the common package 7000, taken for
// the lobby (scene id 3), every feature bit, an own user and a clean
// web-data record, and the task commands posted; the bundled web server
// when a test asks for it (start_web_server()).
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/render_texture.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "kit/engine_scene.h"
#include "kit/popup_fixture.h"
#include "kit/scene_shot.h"
#include "kit/shown_views.h"
#include "kit/web_session.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"

namespace rewards_test {

constexpr uint32_t kUser = 10001;
constexpr int kLobbyScene = 3;
constexpr int32_t kServerTime = 1796436000;

class RewardsTest : public testkit::PopupTest {
protected:
    RewardsTest() {
        setup_.width = 1136;
        setup_.height = 640;
        setup_.packages = {"7000"};
        setup_.web = false;
    }

    void SetUp() override {
        PopupTest::SetUp();
        folder_ = scene_.folder();
        class_global_data* global = g();
        global->set_local_module();
        global->set_server_words(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
        global->set_server_time(kServerTime);
        global->prop_map.clear();
        global->url_map.clear();
        global->self_user_data.user_id = kUser;
        global->self_user_data.session = "s3cr3t";
        class_global_web_data* web = get_share_global_web_data();
        web->logout();
        web->check_user(kUser);
        web->sign_signed = false;
        web->sign_times = 0;
        web->sign_awards.clear();
        global->set_curr_scene(kLobbyScene);
        engine::testing::advanceFrames(1);
        drain_bus();
        shown_views::clear();
        UIHinting::clear_shown();
        tasks_ = new testkit::task_sink();
        get_share_game_observer()->insert_listener(tasks_, &testkit::task_sink::on_task, "MSG_DO_TASK");
    }

    void TearDown() override {
        PopupTest::TearDown();
        drain_bus();
        get_share_game_observer()->delete_listener(tasks_, "MSG_DO_TASK");
        tasks_->release();
        g()->set_curr_scene(0);
        g()->url_map.clear();
        g()->prop_map.clear();
        get_share_global_web_data()->logout();
    }

    static void drain_bus() {
        for (int i = 0; i < 100 && get_share_game_observer()->pending_count() > 0; ++i) get_share_game_observer()->update();
    }

    // The bundled web server with the sample data on a free port, the
    // sample configuration's URL templates pointed at it, and the user's
    // login session opened on it.
    void start_web_server() {
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        testkit::log_in_client(server());
    }

    static void hold(uint32_t id, int64_t value, int64_t start_time, int64_t end_time) {
        struct_prop_info prop;
        prop.id = id;
        prop.value = value;
        prop.start_time = start_time;
        prop.end_time = end_time;
        g()->prop_map[id] = prop;
    }

    // Saves the screen as build/tests/features/activity/rewards/shots/<name>.png for a
    // person to look at; gives back the file's bytes ("" when none).
    std::string save_shot(const std::string& name) const {
        const std::string path = testkit::save_scene_shot(scene_.scene(), "tests/features/activity/rewards/shots", name);
        if (path.empty()) return "";
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The task commands posted, delivered by drain_bus() or the frames.
    std::vector<std::string>& posted() { return tasks_->texts; }

    std::filesystem::path folder_;
    testkit::task_sink* tasks_ = nullptr;
};

}  // namespace rewards_test
