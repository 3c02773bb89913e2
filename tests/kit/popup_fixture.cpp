#include "kit/popup_fixture.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/class_action_manager.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "engine/testing.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/ui_testing.h"
#include "kit/engine_scene.h"
#include "kit/shown_views.h"
#include "kit/web_session.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIHinting.h"
#include "web/class_game_download.h"

namespace testkit {

bool web_idle() {
    return engine::network::HttpClient::getInstance()->pendingCount() == 0 &&
           engine::MainQueue::instance().pending() == 0;
}

bool transfers_idle() { return get_share_game_download()->is_idle(); }

bool settle(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    auto idle = [] { return web_idle() && transfers_idle(); };
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!frames_until(idle, static_cast<int>(std::max<long long>(0, left.count())))) return false;
        // A handler that opened or closed a popup has its animation run; one
        // that sent another request (a chain) is waited for in the next round.
        engine::testing::advance(kSettleSeconds);
        if (idle()) return true;
    }
}

bool tap(engine::ui::Widget* widget) {
    const bool hit = engine::testing::tapWidget(widget);
    engine::testing::advance(kTapSeconds);
    return hit;
}

std::vector<std::string> toasts() { return toast_texts(); }

std::string last_toast() {
    const std::vector<std::string> all = toasts();
    return all.empty() ? std::string() : all.back();
}

bool sample_web::start(const sample_web_setup& setup, std::string& error) {
    stop();
    auto server = std::make_unique<devserver::WebServer>(setup.server);
    if (setup.before_start) setup.before_start(*server);
    if (!server->start()) {
        error = server->error();
        return false;
    }
    server_ = std::move(server);
    if (setup.point_urls) {
        saved_urls_ = get_share_global_data()->url_map;
        urls_saved_ = true;
        if (!point_sample_urls_at(*server_, error)) return false;
    }
    return true;
}

void sample_web::stop() {
    if (server_ != nullptr) {
        server_->clear_faults();
        server_->stop();
        server_.reset();
    }
    if (urls_saved_) {
        get_share_global_data()->url_map = saved_urls_;
        urls_saved_ = false;
    }
}

void sample_web::log_in(uint32_t user, const std::string& session) {
    struct_global_user_data& self = get_share_global_data()->self_user_data;
    self.user_id = user;
    self.session = session.empty() ? test_session(user) : session;
    open_session(user, self.session);
}

void sample_web::open_session(uint32_t user, const std::string& session) {
    open_web_session(*server_, user, session);
}

void popup_scene::set_up(float width, float height, const std::vector<std::string>& packages) {
    reset_engine(width, height);
    folder_ = fresh_test_folder("popup");
    for (const std::string& id : packages) install_sample_packages(folder_, {id.c_str()});
    engine::FileUtils::getInstance()->setWritablePath(writable());
    class_action_manager::reset();
    UIBaseView::clearWaitVisible();
    const root_scene made = make_root_scene();
    scene_ = made.scene;
    root_ = made.root;
    run_scene(scene_);
    engine::testing::advanceFrames(1);
}

void popup_scene::tear_down() {
    engine::TouchDispatcher::getInstance()->reset();
    get_share_global_data()->set_main_layer(nullptr);
    engine::testing::reset();
    UIBaseView::clearWaitVisible();
    class_action_manager::reset();
    scene_ = nullptr;
    root_ = nullptr;
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
}

void PopupTest::SetUp() {
    // An engine reset drops the replies queued for the main thread, and the
    // HTTP client then counts their requests as in flight for ever: requests
    // an earlier test of the process left go with a fresh client, so that
    // settle() sees this test's requests only.
    if (engine::network::HttpClient::getInstance()->pendingCount() != 0) {
        engine::network::HttpClient::destroyInstance();
    }
    scene_.set_up(setup_.width, setup_.height, setup_.packages);
    g()->self_user_data = struct_global_user_data();
    if (setup_.web) {
        std::string error;
        ASSERT_TRUE(web_.start(setup_.web_setup, error)) << error;
        if (setup_.user != 0) web_.log_in(setup_.user, setup_.session);
    }
    UIHinting::clear_shown();
    shown_views::clear();
}

void PopupTest::TearDown() {
    // Replies still in flight land (or fail) before the server and the
    // scene go; a test that failed to settle has said so already.
    if (web_.running()) web_.server().clear_faults();
    settle();
    web_.stop();
    g()->self_user_data = struct_global_user_data();
    UIHinting::clear_shown();
    scene_.tear_down();
    // The next test builds its download service on its own folder; the
    // views that used this one are gone with the scene.
    if (transfers_idle()) get_share_game_download()->destroy();
}

void PopupTest::advance(double seconds) { engine::testing::advance(seconds); }

std::vector<std::string> PopupTest::shown() { return shown_views::shown(); }

}  // namespace testkit
