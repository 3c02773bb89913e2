// The popup test: the main layer a popup opens on, the bundled web server on
// a free loopback port with the configuration's addresses pointed at it, the
// user logged in on it where the test needs one, settling until the replies
// have landed, and readers of the views and toasts shown.
//
// How to write a popup test with it:
//
//   class BankTest : public testkit::PopupTest {
//   protected:
//       BankTest() { setup_.user = 10002; }     // logged in; 0: nobody
//   };
//   TEST_F(BankTest, ShowsTheBalance) {
//       UIBank::ShowBank();                     // the popup asks the web
//       ASSERT_TRUE(settle());                  // replies read, overlays gone
//       EXPECT_EQ(shown(), (std::vector<std::string>{"UIBank shown"}));
//       ASSERT_TRUE(tap(UIBank::Instance()->get_ok()));
//       ASSERT_TRUE(settle());
//       EXPECT_EQ(last_toast(), "...");
//   }
//
// Change setup_ in the constructor (design size, sample packages, the web
// server's options, the user); script the server's replies through server()
// (set_fault, add_api_route, state()). A fixture that has a scene of its own
// (KitTest, a scene of the login or lobby) holds a sample_web instead and
// calls settle() and the readers, which are free functions.
//
// settle() runs frames (each one runs the main queue's work and the driver's
// tick) until no web request is in flight, the main queue is empty and the
// download service has no transfer due, then kSettleSeconds more for the
// popups' opening and closing; again while those started new requests.
// PopupTest starts each test with no request of an earlier one counted (an
// engine reset drops queued replies, whose requests the client would count
// for ever) and ends it with a fresh download service.
//
// Thread safety: the test's (main) thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "engine/scene.h"
#include "engine/ui/widget.h"
#include "kit/polling.h"
#include "kit/sample_web_server.h"
#include "ui/kit/UIRootLayer.h"
#include "web_server.h"

namespace testkit {

// The longest settle() of a test that names none.
inline constexpr int kSettleMs = kWaitMs;
// Virtual time after the replies landed: a popup's opening or closing.
inline constexpr double kSettleSeconds = 0.3;
// Virtual time after a tap: the button's press and release.
inline constexpr double kTapSeconds = 0.05;

// No HTTP request is in flight and the main queue holds no work.
bool web_idle();
// The download service holds no job queued, running or due for delivery.
bool transfers_idle();
// See above: false when it did not settle within timeout_ms of real time.
bool settle(int timeout_ms = kSettleMs);

// Taps a widget's centre and lets kTapSeconds pass; false when it is null.
bool tap(engine::ui::Widget* widget);
// The texts of the toasts shown since UIHinting::clear_shown(), oldest
// first, and the newest of them ("" when none).
std::vector<std::string> toasts();
std::string last_toast();

// What the bundled web server of a test is.
struct sample_web_setup {
    // The web API on a free port with the sample data (sample_web_options());
    // a test sets ports to 0 (free) or -1 (none) and the rest as it needs.
    devserver::WebServerOptions server = sample_web_options();
    // The configuration's "http_address" templates lead to this server.
    bool point_urls = true;
    // Runs before the server starts (an account state to share, say).
    std::function<void(devserver::WebServer&)> before_start;
};

// The bundled web server of one test, usable from any fixture: start() in
// SetUp, stop() (or the destructor) in TearDown. The client's URL map is
// the one start() found again after stop().
class sample_web {
public:
    sample_web() = default;
    ~sample_web() { stop(); }
    sample_web(const sample_web&) = delete;
    sample_web& operator=(const sample_web&) = delete;

    // False with a reason when the server does not start or the sample
    // configuration cannot be read.
    bool start(std::string& error) { return start(sample_web_setup(), error); }
    bool start(const sample_web_setup& setup, std::string& error);
    // Ends faults and stalls, stops the server, gives the URL map back.
    // Replies still in flight fail; settle before, where they matter.
    // Harmless when not started.
    void stop();

    bool running() const { return server_ != nullptr; }
    // The server, for a test to script and ask (a started one only).
    devserver::WebServer& server() const { return *server_; }
    devserver::WebServer* operator->() const { return server_.get(); }
    devserver::WebServer& operator*() const { return *server_; }

    // The hall's own user logged in as user: its id and login session in
    // the client's global data and that session opened on the server, so
    // that the user's routes answer. An empty session is test_session(user).
    void log_in(uint32_t user, const std::string& session = "");
    // Opens a login session of another user on the server.
    void open_session(uint32_t user, const std::string& session);

private:
    std::unique_ptr<devserver::WebServer> server_;
    std::map<int32_t, std::string> saved_urls_;
    bool urls_saved_ = false;
};

// The main layer of a popup test: the engine reset to a design size in
// virtual time, a fresh writable folder holding sample packages, a running
// scene whose root layer is the main layer with the driver's tick, and no
// view waiting. tear_down() leaves none of it behind.
class popup_scene {
public:
    void set_up(float width, float height, const std::vector<std::string>& packages);
    void tear_down();

    engine::Scene* scene() const { return scene_; }
    UIRootLayer* root() const { return root_; }
    // The writable folder, with its trailing '/'.
    std::string writable() const { return folder_.string() + "/"; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    engine::Scene* scene_ = nullptr;
    UIRootLayer* root_ = nullptr;
};

// What a PopupTest sets up; derived fixtures change it in their constructor.
struct popup_setup {
    float width = 960;
    float height = 640;
    std::vector<std::string> packages{"7000"};
    bool web = true;  // the bundled web server at all
    sample_web_setup web_setup;
    uint32_t user = 0;    // logged in at SetUp; 0: nobody
    std::string session;  // its session; empty: test_session(user)
};

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static class_global_data* g() { return get_share_global_data(); }
    devserver::WebServer& server() { return web_.server(); }
    UIRootLayer* root() const { return scene_.root(); }
    std::string writable() const { return scene_.writable(); }

    static bool settle(int timeout_ms = kSettleMs) { return testkit::settle(timeout_ms); }
    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    static void advance(double seconds);
    static std::vector<std::string> toasts() { return testkit::toasts(); }
    static std::string last_toast() { return testkit::last_toast(); }
    // "NAME shown" of every view opened since SetUp (or shown_views::clear()).
    static std::vector<std::string> shown();

    popup_setup setup_;
    popup_scene scene_;
    sample_web web_;
};

}  // namespace testkit
