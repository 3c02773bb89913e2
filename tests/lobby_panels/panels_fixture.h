// Shared fixture of the lobby page tests (variant tiles, site list, node
// page, mascot): a fresh engine in virtual time at a chosen design size, a
// writable folder holding the common package 7000 (copied from
// assets/packages/7000), a running scene with the driver's 0.02 s tick, the
// configuration records the panels read (set by each test), a sink of the
// posted task commands and, when a test asks, the bundled web server on a
// free port serving packages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/class_action_manager.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/audio_engine.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/ui_testing.h"
#include "engine/value.h"
#include "kit/engine_scene.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIRootLayer.h"
#include "web/class_game_download.h"
#include "web/class_game_update.h"
#include "web/class_global_web_data.h"
#include "web_server.h"

namespace panels_test {

using testkit::task_sink;

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clock texts are checked in one fixed zone (UTC+8, no summer time).
        setenv("TZ", "CST-8", 1);
        tzset();
        testkit::reset_engine(1280, 720);
        folder_ = testkit::fresh_test_folder("lobby_panels");
        testkit::install_sample_packages(folder_, {"7000"});
        engine::FileUtils::getInstance()->setWritablePath(folder_.string() + "/");
        engine::network::HttpClient::getInstance()->setSslCaFilename("");
        class_action_manager::reset();
        UIBaseView::clearWaitVisible();
        UIHinting::clear_shown();
        shown_views::clear();
        clear_records();
        tasks_ = new task_sink();
        get_share_game_observer()->insert_listener(tasks_, &task_sink::on_task, "MSG_DO_TASK");
        build_scene();
    }

    void TearDown() override {
        server_.stop();
        testkit::frames_until([] { return get_share_game_download()->is_idle(); }, 20000);
        get_share_game_observer()->delete_listener(tasks_, "MSG_DO_TASK");
        tasks_->release();
        engine::TouchDispatcher::getInstance()->reset();
        get_share_global_data()->set_main_layer(nullptr);
        engine::testing::reset();
        get_share_game_download()->destroy();
        UIBaseView::clearWaitVisible();
        class_action_manager::reset();
        clear_records();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static void clear_records() {
        class_global_data* global = get_share_global_data();
        global->game_items.clear();
        global->game_list.clear();
        global->room_list.clear();
        global->node_list.clear();
        global->guide_list.clear();
        global->prop_map.clear();
        global->game_versions.clear();
        global->url_map.clear();
        global->set_local_module();
        global->set_server_words(0, 0, 0, 0);
        class_global_web_data* web = get_share_global_web_data();
        web->match_lists.clear();
        web->task_list.clear();
    }

    static void set_size(float w, float h) { testkit::set_design_size(w, h); }

    // A new running scene whose root layer is the main layer.
    void build_scene() {
        const testkit::root_scene made = testkit::make_root_scene();
        scene_ = made.scene;
        root_ = made.root;
        testkit::run_scene(scene_);
        engine::testing::advanceFrames(1);
    }

    // A game group with its variants; each variant is a game of the type.
    static void add_group(int group, const std::vector<int>& variants, int type = 1) {
        class_global_data* global = get_share_global_data();
        struct_game_item item;
        item.id = group;
        item.list = variants;
        global->game_items.push_back(item);
        for (int id : variants) {
            struct_game_data game;
            game.id = id;
            game.name = "游戏" + std::to_string(id);
            game.type = type;
            global->game_list.push_back(game);
        }
    }

    static void add_room(int game, int roomid, int mode, const std::string& rule) {
        struct_room_data room;
        room.id = static_cast<int32_t>(get_share_global_data()->room_list.size() + 1);
        room.roomid = roomid;
        room.gameid = game;
        room.mode = mode;
        room.rule = rule;
        room.address = "127.0.0.1";
        get_share_global_data()->room_list.push_back(room);
    }

    static void newest(int game, int version) { testkit::set_newest_version(game, version); }

    // Adds a panel to the root at a place and lets a frame pass.
    template <typename T>
    T* place(T* panel, float x, float y) {
        EXPECT_NE(panel, nullptr);
        if (panel == nullptr) return nullptr;
        panel->setPosition(engine::Vec2(x, y));
        root_->addChild(panel);
        engine::testing::advanceFrames(1);
        return panel;
    }

    static void tap(engine::ui::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        engine::testing::tapWidget(widget);
        engine::testing::advanceFrames(2);
    }

    static std::vector<std::string> sounds() { return testkit::played_effects(); }
    static std::vector<std::string> toasts() { return testkit::toast_texts(); }

    // The package listener alone, serving only the packages the test adds,
    // as the games' download address (server_ after it).
    void start_server() {
        testkit::sample_web_setup setup;
        setup.server.data_folder.clear();
        setup.server.api_port = -1;
        setup.server.package_port = 0;
        setup.point_urls = false;
        std::string error;
        ASSERT_TRUE(server_.start(setup, error)) << error;
        get_share_global_data()->set_game_download_url(server_->package_base());
    }

    void serve_package(int id, int version) {
        std::string error;
        ASSERT_TRUE(server_->add_package(id, version, {{"main.lua", "return " + std::to_string(id)}}, error))
            << error;
    }

    // Unix time of a local clock time on 2026-12-28 (the fixed zone).
    static int64_t local_time(int hour, int minute) {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 11;
        tm.tm_mday = 28;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_isdst = 0;
        return static_cast<int64_t>(std::mktime(&tm));
    }
    static void set_now(int64_t unix_time) {
        get_share_global_data()->set_server_time(static_cast<int32_t>(static_cast<uint32_t>(unix_time)));
    }

    static std::filesystem::path picture_folder() {
        const std::filesystem::path out = std::filesystem::path(HALL_BINARY_DIR) / "lobby_panels";
        std::filesystem::create_directories(out);
        return out;
    }

    std::filesystem::path folder_;
    engine::Scene* scene_ = nullptr;
    UIRootLayer* root_ = nullptr;
    task_sink* tasks_ = nullptr;
    testkit::sample_web server_;
};

}  // namespace panels_test
