// Shared fixture of the login-scene tests: a fresh engine in virtual time on
// a 1136 x 640 design area, an own writable folder and database with the
// sample packages 7000 and 7107 installed, build parameters of app 107 (the
// channel as asked), server feature words with every bit, and the bundled
// login server on an ephemeral loopback port as the client's host (its
// sample configuration's other addresses on a port the test holds closed).
// No Java host runs here: the bridge's calls answer as on a host without them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "login_server.h"
#include "web_server.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/testing.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/ui_testing.h"
#include "kit/engine_scene.h"
#include "kit/files.h"
#include "kit/polling.h"
#include "kit/sample_config.h"
#include "kit/sample_web_server.h"
#include "loopback_ports.h"
#include "net/class_game_lobby.h"
#include "scenes/logon/layer_logon.h"
#include "scenes/lobby/scene_room.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/scene_logon.h"
#include "web/layer_update.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"

namespace logon_test {

using testkit::read_file;

class LogonTest : public ::testing::Test {
protected:
    static constexpr int kPumpMs = 60000;

    void SetUp() override {
        testkit::reset_engine(1136, 640);
        const std::filesystem::path folder = testkit::fresh_test_folder("logon");
        testkit::install_sample_packages(folder, {"7000", "7107"});
        folder_ = folder.string() + "/";
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        g()->open_database(folder_ + "database.db");
        set_build(1);
        g()->set_temp_value("auth_auto", 1);
        g()->set_temp_value("tempThridinit", 0);
        g()->set_temp_value("temp_permissions_fail", 0);
        g()->game_items.clear();
        class_action_manager::reset();
        UIBaseView::clearWaitVisible();
        UIHinting::clear_shown();
        layer_logon::set_channel_log_host("");
        // Every address the hall could reach beyond the login server is a
        // port this test holds closed: a fresh launch scene asks it for the
        // init reply, and the lobby after a login sends its web requests
        // there (its push list is empty), never to a server of another run.
        ASSERT_NE(closed_.port(), 0);
        const std::string closed_host = "127.0.0.1:" + std::to_string(closed_.port());
        layer_update::set_init_host(closed_host);

        devserver::LoginServerOptions options;
        std::string error;
        ASSERT_TRUE(devserver::LoginServer::bundled_options(std::string(HALL_SOURCE_DIR) + "/devserver/data",
                                                            options, error))
            << error;
        options.config_folder = folder_ + "config";
        ASSERT_TRUE(testkit::write_isolated_sample_config(options.config_folder, closed_host, error)) << error;
        options.port = 0;
        options.keepalive_interval_ms = 0;
        options_ = options;
        restart_server(options);
    }

    // A login server with these options in place of the running one.
    void restart_server(const devserver::LoginServerOptions& options) {
        if (server_) server_->stop();
        server_ = std::make_unique<devserver::LoginServer>(options);
        ASSERT_TRUE(server_->start()) << server_->error();
        class_game_lobby::set_login_hosts("127.0.0.1", server_->port());
        g()->set_lobby_address("127.0.0.1", server_->port());
    }
    // The bundled web server on the sample data at a free port (its package
    // server too when asked), the login server restarted with the isolated
    // sample configuration pointing at it, and the two sharing the accounts
    // and their sessions. Null, with a failure, when it cannot start.
    std::unique_ptr<devserver::WebServer> start_sample_web(bool with_packages = false) {
        devserver::WebServerOptions web = testkit::sample_web_options();
        web.package_port = with_packages ? 0 : -1;
        std::string error;
        std::unique_ptr<devserver::WebServer> server = testkit::start_sample_web_server(web, error);
        if (server == nullptr) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        // The server makes its package archives after it starts; a test
        // that downloads waits for them here, so that its first download is
        // not held back by them while the test's clock stands still.
        if (with_packages && server->package_ids().empty()) {
            ADD_FAILURE() << "the web server serves no package";
            return nullptr;
        }
        devserver::LoginServerOptions options = options_;
        const std::string packages =
            with_packages ? "127.0.0.1:" + std::to_string(server->package_port()) : std::string();
        if (!testkit::write_isolated_sample_config(options.config_folder,
                                                   "127.0.0.1:" + std::to_string(server->api_port()), error,
                                                   packages)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        restart_server(options);
        devserver::connect_login_accounts(*server, *server_);
        return server;
    }

    // The bundled server with other feature words.
    void restart_with_words(uint32_t auth, uint32_t module2) {
        devserver::LoginServerOptions options = options_;
        options.auth_word = auth;
        options.module2_word = module2;
        restart_server(options);
    }

    void TearDown() override {
        get_share_game_lobby()->stop();
        engine::testing::reset();
        class_game_lobby::set_login_hosts("", 0);
        // The database stays open after the test (its file goes): the login
        // address stored for this test's servers must not lead the next
        // test's clients to them.
        g()->set_lobby_address("", 0);
        if (server_) server_->stop();
        g()->set_main_layer(nullptr);
        g()->game_items.clear();
        UIBaseView::clearWaitVisible();
        class_action_manager::reset();
        layer_logon::set_channel_log_host("");
        layer_update::set_init_host("");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }

    // Build parameters of an app and channel, local words from the build and
    // server words with every bit (or those given).
    static void set_build(int channel, int app = 107, uint32_t auth = 0xFFFFFFFFu, uint32_t module2 = 0xFFFFFFFBu) {
        g()->load_build_parameters("<root><config name=\"gameid\" value=\"" + std::to_string(app) +
                                   "\"/><config name=\"channelid\" value=\"" + std::to_string(channel) +
                                   "\"/><config name=\"version\" value=\"120\"/></root>");
        g()->set_local_module();
        g()->set_server_words(auth, 0xFFFFFFFFu, module2, 0xFFFFFFFFu);
    }

    // Builds the login scene and makes it the running one.
    layer_logon* start() {
        scene_logon* scene = new scene_logon();
        EXPECT_TRUE(scene->init());
        scene->autorelease();
        testkit::run_scene(scene);
        engine::testing::advanceFrames(1);
        scene_ = scene;
        return scene->get_layer();
    }

    // Frames of virtual time (one per real millisecond) until done() holds.
    // The bound is a minute of real time: the roads built on this fixture
    // wait on virtual time too (pop-ins, overlays), and a machine loaded by
    // a parallel sanitizer run gets through far fewer frames a second.
    static bool pump(const std::function<bool()>& done, int timeout_ms = kPumpMs) {
        return testkit::frames_until(done, timeout_ms);
    }

    static std::string running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene != nullptr ? scene->getDescription() : std::string();
    }

    static bool shown(engine::Node* node) {
        for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
            if (!n->isVisible()) return false;
        }
        return node != nullptr;
    }

    // Start with consent given, through the fetch, to the button screen.
    layer_logon* start_to_buttons(layer_logon::login_button wait_for = layer_logon::kAccount) {
        g()->set_config_value("agreement", 1LL);
        g()->set_temp_value("auth_auto", 0);
        layer_logon* layer = start();
        EXPECT_TRUE(pump([&] { return shown(layer->get_login_button(wait_for)); }));
        engine::testing::advance(1.5);
        return layer;
    }

    // The account button, the account and password typed into its popup,
    // and the popup's OK.
    static void log_in_through_the_popup(layer_logon* layer, const char* account, const char* password) {
        ASSERT_TRUE(engine::testing::tapWidget(layer->get_login_button(layer_logon::kAccount)));
        engine::testing::advance(0.5);
        UILogon* popup = UILogon::Instance();
        ASSERT_TRUE(popup->isVisible());
        popup->get_account_box()->setText(account);
        popup->get_password_box()->setText(password);
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_ok()));
    }

    // From the button screen through the account popup to the lobby, with
    // the popups the after-login hints brought set aside 2 s in; the lobby's
    // scene, null (with the failure recorded) when it did not come.
    scene_room* log_in_to_lobby(const char* account, const char* password) {
        layer_logon* layer = start_to_buttons();
        log_in_through_the_popup(layer, account, password);
        if (::testing::Test::HasFatalFailure()) return nullptr;
        EXPECT_TRUE(pump([] { return running() == "scene_room"; }));
        auto* room = dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene());
        EXPECT_NE(room, nullptr);
        if (room == nullptr) return nullptr;
        engine::testing::advance(2.0);
        set_boxes_aside();
        return room;
    }
    // Hides the busy overlay and every open message box.
    static void set_boxes_aside() {
        UIBaseView::clearWaitVisible();
        for (UIMessageBox* box : boxes()) box->setVisible(false);
    }

    // The open message boxes under the current main layer, oldest first.
    static std::vector<UIMessageBox*> boxes() { return testkit::main_root_boxes(); }
    static UIMessageBox* last_box() {
        std::vector<UIMessageBox*> open = boxes();
        return open.empty() ? nullptr : open.back();
    }
    static std::string last_toast() {
        const auto& calls = UIHinting::shown();
        return calls.empty() ? std::string() : calls.back().text;
    }

    std::string folder_;
    devserver::RefusingPort closed_;
    std::unique_ptr<devserver::LoginServer> server_;
    devserver::LoginServerOptions options_;
    scene_logon* scene_ = nullptr;
};

}  // namespace logon_test
