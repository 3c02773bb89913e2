// Shared fixture of the lobby tests: a fresh engine in virtual time at a
// chosen design size, a writable folder holding the common package 7000
// (copied from assets/packages/7000), hall game items and games set by the
// test, the feature words, and a lobby scene built as the director would
// after a login or a game.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_action_manager.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/testing.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/ui_testing.h"
#include "engine/value.h"
#include "kit/closed_port.h"
#include "kit/engine_scene.h"
#include "kit/shown_views.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/lobby/lobby_panels.h"
#include "scenes/lobby/lobby_switch_panel.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"

namespace lobby_test {

using testkit::task_sink;

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_engine(1280, 720);
        folder_ = testkit::fresh_test_folder("lobby");
        testkit::install_sample_packages(folder_, {"7000"});
        engine::FileUtils::getInstance()->setWritablePath(folder_.string() + "/");
        class_action_manager::reset();
        UIBaseView::clearWaitVisible();
        shown_views::clear();
        class_global_data* global = get_share_global_data();
        global->game_items.clear();
        global->game_list.clear();
        global->clear_operation();
        global->set_local_module();
        global->set_server_words(0, 0, 0, 0);
        tasks_ = new task_sink();
        get_share_game_observer()->insert_listener(tasks_, &task_sink::on_task, "MSG_DO_TASK");
    }

    void TearDown() override {
        get_share_game_observer()->delete_listener(tasks_, "MSG_DO_TASK");
        tasks_->release();
        engine::TouchDispatcher::getInstance()->reset();
        get_share_global_data()->set_main_layer(nullptr);
        engine::testing::reset();
        UIBaseView::clearWaitVisible();
        class_action_manager::reset();
        class_global_data* global = get_share_global_data();
        global->game_items.clear();
        global->game_list.clear();
        global->clear_operation();
        global->set_server_words(0, 0, 0, 0);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static void set_size(float w, float h) { testkit::set_design_size(w, h); }

    // Game items: id -> rule ids; every rule becomes a game record of type 1.
    static void set_items(const std::vector<struct_game_item>& items) {
        class_global_data* global = get_share_global_data();
        global->game_items = items;
        global->game_list.clear();
        for (const struct_game_item& item : items) {
            for (int rule : item.list) {
                struct_game_data game;
                game.id = rule;
                game.name = "规则" + std::to_string(rule);
                game.desc = game.name;
                game.type = 1;
                global->game_list.push_back(game);
            }
        }
    }

    // The newest version of a game's package, as the configuration gives it.
    static void newest(int game, int version) { testkit::set_newest_version(game, version); }

    // Builds the lobby as arriving from scene last_scene and lets it settle.
    scene_room* open_lobby(int last_scene, double settle = 1.0) {
        get_share_global_data()->set_curr_scene(last_scene);
        scene_room* scene = new scene_room();
        EXPECT_TRUE(scene->init());
        scene->autorelease();
        testkit::run_scene(scene);
        engine::testing::advanceFrames(1);
        engine::testing::advance(settle);
        scene_ = scene;
        layer_ = scene->get_room_layer();
        return scene;
    }

    std::vector<int> stack() const {
        std::vector<int> out;
        class_global_data* global = get_share_global_data();
        // The stack is read through pops on a copy of its operations.
        std::vector<layer_room::view_op> ops;
        layer_room::view_op op;
        while (global->pop_operation(op.view, op.param1, op.param2)) ops.push_back(op);
        for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
            global->push_operation(it->view, it->param1, it->param2);
            out.push_back(it->view * 10000 + it->param1 * 100 + it->param2);
        }
        return out;
    }

    static std::vector<std::string> sounds() { return testkit::played_effects(); }

    static void press(engine::ui::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        widget->setTouchEnabled(true);
        widget->setVisible(true);
        engine::testing::tapWidget(widget);
        engine::testing::advanceFrames(1);
    }

    // A launch scene (after a log-out) asks a port held closed for its init
    // reply, never the built-in init host.
    testkit::closed_init_host init_host_;
    std::filesystem::path folder_;
    scene_room* scene_ = nullptr;
    layer_room* layer_ = nullptr;
    task_sink* tasks_ = nullptr;
};

}  // namespace lobby_test
