// The screen check over every row of the runner's popup table, for each
// sample account the row's data belong to: the account logs in through the
// login scene (its own login and web servers on free loopback ports, the
// isolated sample configuration, the sample packages installed as the
// launch would), the row opens its popup over the lobby, its replies land
// and its opening actions run out, and the check looks at the frame at
// 1280 x 720 (screen_check.h). The frames go to
// build/tests/screens/shots/<row>_<account>.png.
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/prop_name_misses.h"
#include "engine/clock.h"
#include "engine/http_client.h"
#include "engine/texture_cache.h"
#include "kit/lobby_popups.h"
#include "kit/polling.h"
#include "kit/served_packages.h"
#include "logon_scene/logon_fixture.h"
#include "popup_table.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UILoading.h"
#include "web/class_game_download.h"
#include "screen_check.h"
#include "web_server.h"

namespace screens_test {
namespace {

constexpr float kFrameWidth = 1280;
constexpr float kFrameHeight = 720;
constexpr int kQuietMs = 30000;
// Frames a popup is given after it opened before its replies are waited
// for (its opening animation and first ticks), and after they landed.
constexpr int kOpeningFrames = 90;
constexpr int kSettleFrames = 30;
constexpr int kSettleRounds = 60;
constexpr int kRoundFrames = 3;
constexpr int kLoadingMs = 5000;

struct screen_case {
    const popup_row* row;
    std::string account;
};

void PrintTo(const screen_case& c, std::ostream* out) { *out << c.row->name << " as " << c.account; }

std::vector<screen_case> cases() {
    std::vector<screen_case> out;
    for (const popup_row& row : popup_table()) {
        for (const std::string& account : popup_accounts(row.name)) out.push_back({&row, account});
    }
    return out;
}

std::string case_name(const ::testing::TestParamInfo<screen_case>& info) {
    std::string name = std::string(info.param.row->name) + "_" + info.param.account;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// No web request and no file transfer (a picture the popup shows, a
// package it installs) is on its way.
// No reply is on its way and no transfer is queued or running (a queued
// download waiting for its worker counts): what is left is delivered by
// frames.
bool settled() {
    return engine::network::HttpClient::getInstance()->pendingCount() == 0 &&
           get_share_game_download()->transfers_done();
}

// Nothing is left for the frames to deliver either.
bool delivered() { return settled() && get_share_game_download()->is_idle(); }

// Whether a loading overlay shows: a request of another kind (a packet to
// a bundled server) is still out.
bool loading_shown(engine::Node* node) {
    if (node == nullptr || !node->isVisible()) return false;
    if (dynamic_cast<UILoading*>(node) != nullptr) return true;
    for (engine::Node* child : node->getChildren()) {
        if (loading_shown(child)) return true;
    }
    return false;
}

bool loading_shown() { return loading_shown(engine::Director::getInstance()->getRunningScene()); }

bool shown(const UIBaseView* view) {
    return UIBaseView::is_under_main(view) && view->isVisibleInWorld();
}

std::set<UIBaseView*> shown_views() {
    std::set<UIBaseView*> out;
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (shown(view)) out.insert(view);
    }
    return out;
}

class Screens : public logon_test::LogonTest, public ::testing::WithParamInterface<screen_case> {
protected:
    void SetUp() override {
        LogonTest::SetUp();
        if (HasFatalFailure()) return;
        // The bundled servers date their sample state from the real day:
        // the hall's clock starts there too, so that a start time reads as
        // the player reads it ("今天 20:00", not thousands of hours ahead).
        engine::Clock::instance().setVirtual(static_cast<int64_t>(std::time(nullptr)));
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->setFrameSize(kFrameWidth, kFrameHeight);
        testkit::set_design_size(1136, 640);
        testkit::install_served_packages(folder_);
        g()->load_build_parameters("<root><config name=\"keyword\" value=\"gamehall\"/></root>");
        // The package server too: a popup that installs its package (the
        // luck wheel's, an activity's) downloads it as on a first launch.
        web_ = start_sample_web(true);
        ASSERT_NE(web_, nullptr);
    }
    void TearDown() override {
        get_share_game_lobby()->stop();
        pump([] { return settled(); }, 5000);
        if (web_) web_->stop();
        LogonTest::TearDown();
    }

    // The account in the lobby with the after-login hints' popups closed.
    bool log_in(const std::string& account) {
        layer_logon* layer = start_to_buttons();
        const std::string password = sample_password(account);
        log_in_through_the_popup(layer, account.c_str(), password.c_str());
        if (!pump([] { return running() == "scene_room"; })) return false;
        engine::testing::advance(2.0);
        return testkit::set_lobby_popups_aside(kQuietMs);
    }

    static void run_frames(int frames) { engine::testing::advanceFrames(frames); }

    std::unique_ptr<devserver::WebServer> web_;
};

TEST_P(Screens, EveryNodeShowsWholeOnItsPanel) {
    const popup_row& row = *GetParam().row;
    ASSERT_TRUE(log_in(GetParam().account));
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const std::set<UIBaseView*> before = shown_views();
    textures->clearLoadFailures();
    prop_name_misses::take();
    UIHinting::clear_shown();

    // The virtual clock stands still while a reply is on its way, so that
    // a loaded machine sees the same frames as an idle one (no busy overlay
    // or time-out of the popup's own comes up for a slow reply).
    row.open();
    ASSERT_TRUE(testkit::queued_work_until([] { return settled(); }, kQuietMs)) << "the popup's replies did not land";
    run_frames(kOpeningFrames);
    // A reply can send the next request, on the next frame or so: the popup
    // has settled once no request is out after a few frames that follow the
    // last reply. The frames between are few, so that a popup shown for a
    // few seconds (an action picture) still shows when it is looked at.
    bool quiet = false;
    for (int round = 0; round < kSettleRounds && !quiet; ++round) {
        ASSERT_TRUE(testkit::queued_work_until([] { return settled(); }, kQuietMs))
            << "the popup's replies did not land";
        run_frames(kRoundFrames);
        // Its packets' replies come in on frames, as the overlay's
        // time-out does: frames run until the overlay goes.
        if (loading_shown()) pump([] { return !loading_shown(); }, kLoadingMs);
        quiet = delivered() && !loading_shown();
    }
    ASSERT_TRUE(quiet) << "the popup kept asking the web server";
    run_frames(kSettleFrames);

    screen_check::input in;
    if (row.view_shown != nullptr) {
        ASSERT_TRUE(row.view_shown()) << "the lobby view did not show";
        in.roots.push_back(engine::Director::getInstance()->getRunningScene());
    } else {
        for (UIBaseView* view : shown_views()) {
            if (before.count(view) == 0) in.roots.push_back(view);
        }
        ASSERT_FALSE(in.roots.empty()) << "the popup showed nothing";
    }
    in.failed_pictures = textures->getLoadFailures();
    for (const popup_allowance& a : popup_allowances()) {
        if (row.name == std::string(a.row)) in.allowances.push_back({a.rule, a.path_part});
    }
    const std::filesystem::path shots = std::filesystem::path(HALL_BINARY_DIR) / "tests/screens/shots";
    std::filesystem::create_directories(shots);
    in.picture_path = (shots / (std::string(row.name) + "_" + GetParam().account + ".png")).string();

    std::vector<screen_check::finding> findings = screen_check::check(in);
    for (uint32_t id : prop_name_misses::take()) {
        findings.push_back({"whole", "prop " + std::to_string(id), "a count shows without its prop's name"});
    }
    for (const UIHinting::shown_call& toast : UIHinting::shown()) {
        const std::string reason = screen_check::unfinished_text(toast.text);
        if (!reason.empty()) findings.push_back({"whole", "toast", "\"" + toast.text + "\" shows " + reason});
    }
    EXPECT_TRUE(findings.empty()) << row.name << " as " << GetParam().account << " (" << in.picture_path
                                  << "):\n" << screen_check::describe(findings);
}

INSTANTIATE_TEST_SUITE_P(PopupTable, Screens, ::testing::ValuesIn(cases()), case_name);

}  // namespace
}  // namespace screens_test
