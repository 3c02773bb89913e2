// Shared fixture of the widget-kit tests: a fresh engine in virtual time with
// a 960 x 640 design area, a writable folder holding the sample common
// package 7000 (copied from assets/packages/7000 into games/7000/), a running
// scene whose root is a UIRootLayer registered as the main layer, a top
// layer that hands the back key to the view base the way the scenes do, and
// the driver's 0.02 s tick.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "engine/audio_engine.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/ui_testing.h"
#include "kit/closed_port.h"
#include "kit/engine_scene.h"
#include "net/class_game_action.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIRootLayer.h"

namespace kit_test {

using engine::Size;
using engine::Vec2;

// The scene's top layer: the back key goes to the view base first and the
// scene's own handling runs only when no view consumed it.
struct top_layer : engine::ui::KeypadDelegate {
    std::vector<bool> results;  // what onKeyBackClicked returned, per key
    int scene_handled = 0;
    void keyBackClicked() override {
        bool passed = UIBaseView::onKeyBackClicked();
        results.push_back(passed);
        if (passed) {
            ++scene_handled;
        }
    }
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_engine(960, 640);
        folder_ = testkit::fresh_test_folder("ui_kit");
        testkit::install_sample_packages(folder_, {"7000"});
        engine::FileUtils::getInstance()->setWritablePath(folder_.string() + "/");
        class_action_manager::reset();
        UIBaseView::clearWaitVisible();
        get_share_game_action()->set_report_listener(
            [this](const class_game_action::page_report& r) { reports.push_back(r); });
        build_scene();
    }

    void TearDown() override {
        get_share_game_action()->set_report_listener({});
        engine::TouchDispatcher::getInstance()->reset();
        get_share_global_data()->set_main_layer(nullptr);
        engine::testing::reset();
        UIBaseView::clearWaitVisible();
        class_action_manager::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // A new running scene with its root layer as the main layer (the old
    // scene, if any, is taken down at the next frame).
    void build_scene() {
        const testkit::root_scene made = testkit::make_root_scene();
        scene_ = made.scene;
        root_ = made.root;
        root_->key_delegate = &top_;
        testkit::run_scene(scene_);
        engine::testing::advanceFrames(1);
    }

    static void advance(double seconds) { engine::testing::advance(seconds); }
    static void touchDown(const Vec2& p) { engine::TouchDispatcher::getInstance()->touchBegan(p.x, p.y); }
    static void touchUp(const Vec2& p) { engine::TouchDispatcher::getInstance()->touchEnded(p.x, p.y); }

    std::string package_file(const std::string& name) const {
        return (folder_ / "games/7000" / name).string();
    }
    std::string writable() const { return folder_.string() + "/"; }

    // A launch scene asks a port held closed for its init reply.
    testkit::closed_init_host init_host_;
    std::filesystem::path folder_;
    engine::Scene* scene_ = nullptr;
    UIRootLayer* root_ = nullptr;
    top_layer top_;
    std::vector<class_game_action::page_report> reports;
};

}  // namespace kit_test
