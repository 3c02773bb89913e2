// The sample player's session for the frame benchmarks: the lobby as the
// runner shows it after demo1's login, built from the replies of the
// bundled servers rather than from a copy of their data.
//
// The engine runs in virtual time on the runner's 1280 x 720 frame with the
// hall's 1136 x 640 design area. A writable folder of the benchmark's own
// holds the database and the sample packages as a launch installs them;
// the bundled web server (API and packages, the sample data of
// devserver/data) and the login server (the sample configuration, its web
// addresses pointed at that web server) listen on free loopback ports; the
// launch's init host is a port held closed. The login scene is driven as a
// player does it (the account button, the account popup, OK) and the lobby
// that the login reply and the web replies build is left running with the
// popups its hints bring closed.
//
// Thread safety: main thread only.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "kit/engine_scene.h"
#include "kit/lobby_popups.h"
#include "kit/polling.h"
#include "kit/sample_config.h"
#include "kit/served_packages.h"
#include "login_server.h"
#include "loopback_ports.h"
#include "net/class_game_lobby.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/logon/UILogon.h"
#include "scenes/logon/layer_logon.h"
#include "scenes/logon/scene_logon.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "web/class_game_download.h"
#include "web/layer_update.h"
#include "web_server.h"

namespace bench {

class HallSession {
public:
    static constexpr float kDesignWidth = 1136;
    static constexpr float kDesignHeight = 640;
    static constexpr float kFrameWidth = 1280;
    static constexpr float kFrameHeight = 720;
    // Bounds of the road, in real milliseconds.
    static constexpr int kRoadMs = 60000;
    static constexpr int kQuietMs = 30000;
    static constexpr int kWebThreads = 4;
    // The sample player of the runner.
    static constexpr const char* kAccount = "demo1";
    static constexpr const char* kPassword = "hall-demo-1";

    HallSession() = default;
    HallSession(const HallSession&) = delete;
    HallSession& operator=(const HallSession&) = delete;
    ~HallSession() { stop(); }

    // The lobby running after the login; false with the reason in error.
    bool start(const std::string& name, std::string& error) {
        engine::setLogSink([](const std::string&) {});
        testkit::reset_engine(kDesignWidth, kDesignHeight);
        engine::Clock::instance().setVirtual(static_cast<int64_t>(std::time(nullptr)));
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(kFrameWidth, kFrameHeight);
        testkit::set_design_size(kDesignWidth, kDesignHeight);

        folder_ = std::filesystem::temp_directory_path() / ("bench_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        testkit::install_served_packages(folder_);
        const std::string writable = folder_.string() + "/";
        engine::FileUtils::getInstance()->setWritablePath(writable);
        class_global_data* g = get_share_global_data();
        g->open_database(writable + "database.db");
        g->load_build_parameters(
            "<root><config name=\"gameid\" value=\"107\"/><config name=\"channelid\" value=\"1\"/>"
            "<config name=\"version\" value=\"120\"/><config name=\"keyword\" value=\"gamehall\"/></root>");
        g->set_local_module();
        g->set_server_words(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFBu, 0xFFFFFFFFu);
        g->set_temp_value("tempThridinit", 0);
        g->set_temp_value("temp_permissions_fail", 0);
        g->set_temp_value("auth_auto", 0);
        g->set_config_value("agreement", 1LL);
        g->game_items.clear();
        class_action_manager::reset();
        UIBaseView::clearWaitVisible();
        UIHinting::clear_shown();
        layer_logon::set_channel_log_host("");
        if (closed_.port() == 0) return fail(error, "no closed port for the init host");
        layer_update::set_init_host("127.0.0.1:" + std::to_string(closed_.port()));

        devserver::WebServerOptions web;
        web.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        web.api_port = 0;
        web.package_port = 0;
        web.https_port = -1;
        web.threads = kWebThreads;
        web_ = std::make_unique<devserver::WebServer>(web);
        if (!web_->start()) return fail(error, "web server: " + web_->error());
        devserver::LoginServerOptions options;
        if (!devserver::LoginServer::bundled_options(std::string(HALL_SOURCE_DIR) + "/devserver/data", options,
                                                     error)) {
            return false;
        }
        options.config_folder = writable + "config";
        if (!testkit::write_isolated_sample_config(options.config_folder,
                                                   "127.0.0.1:" + std::to_string(web_->api_port()), error,
                                                   "127.0.0.1:" + std::to_string(web_->package_port()))) {
            return false;
        }
        options.port = 0;
        options.keepalive_interval_ms = 0;
        login_ = std::make_unique<devserver::LoginServer>(options);
        if (!login_->start()) return fail(error, "login server: " + login_->error());
        class_game_lobby::set_login_hosts("127.0.0.1", login_->port());
        g->set_lobby_address("127.0.0.1", login_->port());
        devserver::connect_login_accounts(*web_, *login_);

        scene_logon* scene = new scene_logon();
        if (!scene->init()) {
            scene->release();
            return fail(error, "the login scene was not built");
        }
        scene->autorelease();
        testkit::run_scene(scene);
        engine::testing::advanceFrames(1);
        layer_logon* layer = scene->get_layer();
        const auto shown = [](engine::Node* node) {
            for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
                if (!n->isVisible()) return false;
            }
            return node != nullptr;
        };
        if (!testkit::frames_until([&] { return shown(layer->get_login_button(layer_logon::kAccount)); }, kRoadMs)) {
            return fail(error, "the login scene showed no account button");
        }
        engine::testing::advance(1.5);
        if (!engine::testing::tapWidget(layer->get_login_button(layer_logon::kAccount))) {
            return fail(error, "the account button took no tap");
        }
        engine::testing::advance(0.5);
        UILogon* popup = UILogon::Instance();
        if (popup == nullptr || !popup->isVisible()) return fail(error, "the account popup did not open");
        popup->get_account_box()->setText(kAccount);
        popup->get_password_box()->setText(kPassword);
        if (!engine::testing::tapWidget(popup->get_ok())) return fail(error, "the account popup's OK took no tap");
        if (!testkit::frames_until([] { return running() == "scene_room"; }, kRoadMs)) {
            return fail(error, "the login did not reach the lobby");
        }
        engine::testing::advance(2.0);
        if (!testkit::set_lobby_popups_aside(kQuietMs)) return fail(error, "the lobby's popups did not settle");
        return true;
    }

    void stop() {
        if (!login_ && !web_) return;
        get_share_game_lobby()->stop();
        testkit::frames_until([] { return settled(); }, kQuietMs);
        engine::testing::reset();
        class_game_lobby::set_login_hosts("", 0);
        get_share_global_data()->set_lobby_address("", 0);
        if (login_) login_->stop();
        if (web_) web_->stop();
        login_.reset();
        web_.reset();
        layer_update::set_init_host("");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // No web request and no file transfer is on its way.
    static bool settled() {
        return engine::network::HttpClient::getInstance()->pendingCount() == 0 &&
               get_share_game_download()->get_running_jobs().empty();
    }

    static std::string running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene != nullptr ? scene->getDescription() : std::string();
    }

private:
    static bool fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }

    std::filesystem::path folder_;
    devserver::RefusingPort closed_;
    std::unique_ptr<devserver::WebServer> web_;
    std::unique_ptr<devserver::LoginServer> login_;
};

inline UIGamePanel* find_game_panel(engine::Node* node) {
    if (auto* panel = dynamic_cast<UIGamePanel*>(node)) return panel;
    for (engine::Node* child : node->getChildren()) {
        if (UIGamePanel* panel = find_game_panel(child)) return panel;
    }
    return nullptr;
}

// Shows the notice page BENCH_NOTICE_PAGE names, when it names one. The
// lobby's notice pages turn every 10 s of the wall clock, so without it a
// frame bench measures whichever page the run reaches; the page with the
// game notice's armature (a turning glow) is the heaviest.
inline void hold_notice_page() {
    static const char* const page = std::getenv("BENCH_NOTICE_PAGE");
    if (page == nullptr) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    UIGamePanel* panel = scene != nullptr ? find_game_panel(scene) : nullptr;
    if (panel == nullptr || panel->get_pages() == nullptr) return;
    engine::ui::PageView* pages = panel->get_pages();
    const ssize_t index = std::atoi(page);
    if (index >= 0 && index < ssize_t(pages->getPages().size()) && pages->getCurPageIndex() != index) {
        pages->setCurPageIndex(index);
    }
}

}  // namespace bench
