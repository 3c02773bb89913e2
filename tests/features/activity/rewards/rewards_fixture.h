// Fixture of the activity and reward popup tests: a fresh engine in virtual
// time on a 1136 x 640 design area, an own writable folder with the common
// package 7000 installed, a running root scene taken for the lobby (scene
// id 3), every feature bit, an own user and a clean web-data record; the
// bundled web server on a free loopback port when a test asks for it, with
// the sample configuration's URL templates pointed at it.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/tools_json.h"
#include "engine/file_utils.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/render_texture.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "kit/engine_scene.h"
#include "kit/polling.h"
#include "kit/shown_views.h"
#include "kit/web_session.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"
#include "web_server.h"

namespace rewards_test {

constexpr uint32_t kUser = 10001;
constexpr int kLobbyScene = 3;
constexpr int32_t kServerTime = 1796436000;

class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_engine(1136, 640);
        folder_ = testkit::fresh_test_folder("rewards");
        testkit::install_sample_packages(folder_, {"7000"});
        engine::FileUtils::getInstance()->setWritablePath(folder_.string() + "/");
        class_global_data* global = g();
        global->set_local_module();
        global->set_server_words(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
        global->set_server_time(kServerTime);
        global->prop_map.clear();
        global->url_map.clear();
        global->self_user_data = struct_global_user_data();
        global->self_user_data.user_id = kUser;
        global->self_user_data.session = "s3cr3t";
        class_global_web_data* web = get_share_global_web_data();
        web->logout();
        web->check_user(kUser);
        web->sign_signed = false;
        web->sign_times = 0;
        web->sign_awards.clear();
        UIBaseView::clearWaitVisible();
        UIHinting::clear_shown();
        scene_ = testkit::make_root_scene();
        testkit::run_scene(scene_.scene);
        global->set_curr_scene(kLobbyScene);
        engine::testing::advanceFrames(1);
        drain_bus();
        shown_views::clear();
        tasks_ = new testkit::task_sink();
        get_share_game_observer()->insert_listener(tasks_, &testkit::task_sink::on_task, "MSG_DO_TASK");
    }

    void TearDown() override {
        testkit::frames_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, 10000);
        if (server_) server_->stop();
        engine::testing::reset();
        drain_bus();
        get_share_game_observer()->delete_listener(tasks_, "MSG_DO_TASK");
        tasks_->release();
        g()->set_main_layer(nullptr);
        g()->set_curr_scene(0);
        g()->url_map.clear();
        g()->prop_map.clear();
        get_share_global_web_data()->logout();
        UIBaseView::clearWaitVisible();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }

    static void drain_bus() {
        for (int i = 0; i < 100 && get_share_game_observer()->pending_count() > 0; ++i) get_share_game_observer()->update();
    }

    // The bundled web server with the sample data on a free port, and the
    // sample configuration's URL templates pointed at it.
    void start_web_server() {
        devserver::WebServerOptions options;
        options.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        options.api_port = 0;
        options.package_port = -1;
        options.https_port = -1;
        options.threads = 2;
        options.keep_alive_requests = 1;
        server_ = std::make_unique<devserver::WebServer>(options);
        ASSERT_TRUE(server_->start()) << server_->error();
        std::ifstream in(std::string(HALL_SOURCE_DIR) + "/devserver/data/config/0/1.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Json::Value config;
        ASSERT_TRUE(parse_json_text(text.str(), config));
        const std::string sample = "http://127.0.0.1:8080";
        for (const Json::Value& entry : config["http_address"]) {
            std::string address = entry["address"].asString();
            if (address.compare(0, sample.size(), sample) == 0) address = server_->api_base() + address.substr(sample.size());
            g()->url_map[entry["id"].asInt()] = address;
        }
        // The user's routes answer under its login session.
        testkit::open_web_session(*server_, g()->self_user_data.user_id, g()->self_user_data.session);
    }

    // Frames until every request has been answered and the bus is empty.
    static bool settle() {
        const bool done = testkit::frames_until(
            [] {
                return engine::network::HttpClient::getInstance()->pendingCount() == 0 &&
                       get_share_game_observer()->pending_count() == 0;
            },
            20000);
        engine::testing::advanceFrames(2);
        return done;
    }

    static void hold(uint32_t id, int64_t value, int64_t start_time, int64_t end_time) {
        struct_prop_info prop;
        prop.id = id;
        prop.value = value;
        prop.start_time = start_time;
        prop.end_time = end_time;
        g()->prop_map[id] = prop;
    }

    static std::vector<std::string> toasts() { return testkit::toast_texts(); }

    // Saves the screen as build/tests/features/activity/rewards/shots/<name>.png for a
    // person to look at; gives back the file's bytes ("" when none).
    std::string save_shot(const std::string& name) const {
        const std::filesystem::path dir = std::filesystem::path(HALL_BINARY_DIR) / "tests/features/activity/rewards/shots";
        std::filesystem::create_directories(dir);
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        engine::RenderTexture* rt =
            engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (rt == nullptr) return "";
        rt->beginWithClear(0.2f, 0.3f, 0.4f, 1.0f);
        rt->visit(scene_.scene);
        rt->end();
        const std::string path = (dir / (name + ".png")).string();
        if (!rt->saveToFile(path)) return "";
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The task commands posted, delivered by drain_bus() or the frames.
    std::vector<std::string>& posted() { return tasks_->texts; }

    std::filesystem::path folder_;
    testkit::root_scene scene_;
    testkit::task_sink* tasks_ = nullptr;
    std::unique_ptr<devserver::WebServer> server_;
};

}  // namespace rewards_test
