// Fixture of the activity tests: a writable folder with its database and the
// common package 7000, the bundled package server on a free loopback port, a
// running lobby-like scene whose root layer is the main layer and hands the
// back key to the views, and readers of the script trace and the overlay.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "connections/connections_test_support.h"
#include "core/class_game_observer.h"
#include "engine/main_queue.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "kit/engine_scene.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIRootLayer.h"

namespace activity_test {

// The activity package of the test build's app (3000 + app id 107).
constexpr int kActivityPackage = 3107;
constexpr int kWheelPackage = 5100;

// A package that writes what reaches it into the setting "script_trace":
// init with its layout's type and text, messages, the back key, destroy.
// The message "close" calls close_game, "hide"/"show" the close button.
inline std::string recorder_main() {
    return R"(local function trace(what)
  set_config_value("script_trace", get_config_value("script_trace", "") .. what .. ";")
end
function init(layout, text) trace("init:" .. tolua.type(layout) .. ":" .. text) end
function on_activity_message(name)
  trace("message:" .. name)
  if name == "close" then close_game() end
  if name == "hide" then set_activity_btn_show(0) end
  if name == "show" then set_activity_btn_show(1) end
end
function on_click_back() trace("back") end
function destroy() trace("destroy") end
)";
}

// The scene's key handling: the views take the back key first.
struct back_to_views : engine::ui::KeypadDelegate {
    void keyBackClicked() override { UIBaseView::onKeyBackClicked(); }
};

class ActivityTest : public conntest::ConnectionTest {
protected:
    void SetUp() override {
        testkit::reset_engine(1280, 720);
        ConnectionTest::SetUp();
        testkit::install_sample_packages(folder_, {"7000"});
        g()->set_config_value("script_trace", "");
        UIBaseView::clearWaitVisible();
        start_server("");
        const testkit::root_scene made = testkit::make_root_scene();
        root_ = made.root;
        root_->key_delegate = &keys_;
        testkit::run_scene(made.scene);
        engine::testing::advanceFrames(1);
    }
    // The package server with the sample packages of data_folder (none for
    // ""); the URL map stays as it is.
    void start_server(const std::string& data_folder) {
        testkit::sample_web_setup setup;
        setup.server.data_folder = data_folder;
        setup.server.api_port = -1;
        setup.server.package_port = 0;
        setup.point_urls = false;
        std::string error;
        ASSERT_TRUE(server_.start(setup, error)) << error;
        g()->set_game_download_url(server_->package_base());
    }
    void TearDown() override {
        g()->stop_script_engine(0);
        engine::MainQueue::instance().drain();
        server_.stop();
        g()->set_main_layer(nullptr);
        engine::testing::reset();
        UIBaseView::clearWaitVisible();
        g()->game_versions.clear();
        ConnectionTest::TearDown();
    }

    // Serves a package and names its version as the newest.
    void serve(int id, int version, const std::string& main) {
        std::string error;
        ASSERT_TRUE(server_->add_package(id, version, {{"main.lua", main}}, error)) << error;
        testkit::set_newest_version(id, version);
    }
    std::string trace() { return g()->get_config_value("script_trace", std::string()); }
    void clear_trace() { g()->set_config_value("script_trace", ""); }
    static bool overlay_shown() {
        UILoading* overlay = UILoading::Instance();
        return overlay != nullptr && overlay->isVisible();
    }
    static std::string overlay_text() {
        UILoading* overlay = UILoading::Instance();
        return overlay != nullptr && overlay->get_text() != nullptr ? overlay->get_text()->getString() : "";
    }
    // The opening or closing animation and a frame more.
    static void settle() { engine::testing::advance(0.4); }

    testkit::sample_web server_;
    UIRootLayer* root_ = nullptr;
    back_to_views keys_;
};

}  // namespace activity_test
