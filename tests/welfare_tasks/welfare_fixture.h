// The fixture of the task views' tests: a fresh engine in virtual time, a
// writable folder with the common package 7000 and the prop package 5000,
// a running scene whose root layer is the main layer, every feature bit on,
// and small task records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/file_utils.h"
#include "engine/testing.h"
#include "kit/engine_scene.h"
#include "kit/shown_views.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"

namespace welfaretest {

inline struct_task_data task(int id, uint32_t label, int status, int current = 0, int target = 1) {
    struct_task_data t;
    t.task_id = id;
    t.label = label;
    t.status = status;
    t.curr_count = current;
    t.complete_count = target;
    t.task_name = "task " + std::to_string(id);
    return t;
}

class WelfareSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_engine(1280, 720);
        folder_ = testkit::fresh_test_folder("welfare");
        testkit::install_sample_packages(folder_, {"7000", "5000"});
        engine::FileUtils::getInstance()->setWritablePath(folder_.string() + "/");
        UIBaseView::clearWaitVisible();
        g()->set_local_module();
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        w()->task_list.clear();
        g()->prop_map.clear();
        const testkit::root_scene made = testkit::make_root_scene();
        root_ = made.root;
        testkit::run_scene(made.scene);
        engine::testing::advanceFrames(1);
        shown_views::clear();
        UIHinting::clear_shown();
    }
    void TearDown() override {
        g()->set_main_layer(nullptr);
        engine::testing::reset();
        UIBaseView::clearWaitVisible();
        shown_views::clear();
        drain_bus();
        w()->task_list.clear();
        g()->prop_map.clear();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }
    static class_global_web_data* w() { return get_share_global_web_data(); }
    static void drain_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // Posts the task list's change and lets the views hear it.
    static void tasks_changed() {
        get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", nullptr);
        engine::testing::advance(0.1);
    }

    std::filesystem::path folder_;
    UIRootLayer* root_ = nullptr;
};

}  // namespace welfaretest
