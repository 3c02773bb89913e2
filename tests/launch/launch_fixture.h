// Shared fixture of the launch tests: a fresh engine in virtual time with a
// 960 x 640 design area, an own writable folder and database, build
// parameters of app 107 (channel as asked), the bundled web server on free
// loopback ports (HTTPS only, a testkit::sample_web) whose init reply each
// test scripts, and helpers that build the launch scene, deliver the init
// reply and find the message boxes of the current scene.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "engine/testing.h"
#include "engine/text_renderer.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "kit/engine_scene.h"
#include "kit/files.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "scenes/logon/scene_logon.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIMessageBox.h"
#include "web/class_game_download.h"
#include "web/class_game_update.h"
#include "web/layer_update.h"
#include "web/scene_update.h"
#include "web_server.h"

namespace launch_test {

using testkit::read_file;
using testkit::write_file;

// A reply envelope around resdata.
inline std::string envelope(const std::string& resdata, int code = 1) {
    return "{\"rescode\":" + std::to_string(code) + ",\"resmsg\":\"\",\"resdata\":" + resdata + "}";
}

// "version" entries of every required package of app 107 at version v.
inline std::string all_versions(int v) {
    const std::string s = std::to_string(v);
    return "[{\"id\":4107,\"ver\":" + s + "},{\"id\":5000,\"ver\":" + s + "},{\"id\":7000,\"ver\":" + s +
           "},{\"id\":7107,\"ver\":" + s + "}]";
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_engine(960, 640);
        folder_ = testkit::fresh_test_folder("launch").string() + "/";
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        g()->open_database(folder_ + "database.db");
        set_channel(1);
        g()->set_curr_scene(0);
        g()->set_curr_scene(0);
        class_action_manager::reset();
        UIBaseView::clearWaitVisible();

        // HTTPS alone, without sample data: the tests add their packages.
        testkit::sample_web_setup setup;
        setup.server = devserver::WebServerOptions();
        setup.server.api_port = -1;
        setup.server.package_port = -1;
        setup.server.https_port = 0;
        setup.server.keep_alive_requests = 1;
        setup.point_urls = false;
        std::string error;
        ASSERT_TRUE(server_.start(setup, error)) << error;
        server_->add_api_route("GET", "/mobile/init\\.php", [this](const httplib::Request& q, httplib::Response& r) {
            std::string body;
            int status = 200;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                body = reply_;
                status = status_;
                queries_.push_back(q.target);
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (hold_.load() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            r.status = status;
            r.set_content(body, "application/json");
        });
        layer_update::set_init_host("127.0.0.1:" + std::to_string(server_->https_port()));
        engine::network::HttpClient::getInstance()->setSslCaFilename(server_->ca_file());
    }

    void TearDown() override {
        hold_ = false;
        scene_.reset();
        // The scenes go (their popups stop their updates); updates still
        // queued run to their end against the server, driven here.
        engine::testing::reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int quiet = 0;
        while (quiet < 20 && std::chrono::steady_clock::now() < deadline) {
            g()->update(0.02f);
            engine::MainQueue::instance().drain();
            const bool idle = get_share_game_download()->is_idle() && get_share_game_update()->get_pending_count() == 0;
            quiet = idle ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server_.stop();
        get_share_game_download()->destroy();
        engine::network::HttpClient::getInstance()->setSslCaFilename("");
        layer_update::set_init_host("");
        engine::TextRenderer::getInstance().setForcedFontFile("");
        g()->set_main_layer(nullptr);
        UIBaseView::clearWaitVisible();
        class_action_manager::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }

    static void set_channel(int channel, int app = 107) {
        g()->load_build_parameters("<root><config name=\"gameid\" value=\"" + std::to_string(app) +
                                   "\"/><config name=\"channelid\" value=\"" + std::to_string(channel) +
                                   "\"/></root>");
        g()->set_local_module();
    }

    void script(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = body;
        status_ = status;
    }
    std::vector<std::string> queries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queries_;
    }

    // Builds the launch scene and makes it the running one.
    scene_update* launch() {
        scene_update* scene = new scene_update();
        EXPECT_TRUE(scene->init());
        scene->autorelease();
        testkit::run_scene(scene);
        scene_ = scene;
        return scene;
    }
    layer_update* layer() const { return scene_ ? scene_->get_layer() : nullptr; }

    // Waits in real time, without moving the virtual clock, until a reply
    // waits for the main thread, then runs one frame to deliver it.
    bool deliver() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::MainQueue::instance().pending() == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::testing::advanceFrames(1);
        return true;
    }

    // Frames of virtual time (one per real millisecond) until done() holds.
    static bool pump_real(const std::function<bool()>& done, int timeout_ms = 15000) {
        return testkit::frames_until(done, timeout_ms);
    }

    static bool on_login() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running != nullptr && running->getDescription() == "scene_logon";
    }

    // The open message boxes under the current main layer, oldest first.
    static std::vector<UIMessageBox*> boxes() { return testkit::main_root_boxes(); }
    static std::string box_text() {
        std::vector<UIMessageBox*> open = boxes();
        return open.empty() ? std::string() : open.back()->get_message_label()->getString();
    }

    std::string folder_;
    testkit::sample_web server_;
    // Held, so that the test can still read the launch layer after the
    // director replaced the scene.
    engine::RefPtr<scene_update> scene_;
    std::mutex mutex_;
    std::string reply_ = envelope("{\"version\":" + all_versions(0) + "}");
    int status_ = 200;
    std::vector<std::string> queries_;
    std::atomic<bool> hold_{false};
};

}  // namespace launch_test
