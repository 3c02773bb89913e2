// The push overlays in the lobby against the bundled push server on a free
// port. The red-packet rain: status 1 of the announced packet starts it, its
// open button is inert for the first 2.8 s, a tap claims the packet with the
// 72-byte request; the mask swallows taps and the back key hides the rain
// without a claim. The sample action picture: the bundled web server hands
// out its picture, which the lobby shows after the push's delay.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/class_game_observer.h"
#include "features/activity/UIActionGuide.h"
#include "web_server.h"

#include "engine/ui/ui_testing.h"
#include "events_fixture.h"
#include "features/activity/UIMoneyRain.h"
#include "kit/popup_fixture.h"
#include "net/class_game_action.h"
#include "push_server.h"
#include "ui/kit/UIButtonEx.h"

namespace lobby_events_test {
namespace {

// Packs each value as four bytes, lowest first, the layout the push bodies use. The cast to
// unsigned comes before the shift so that a negative value keeps its bit pattern: 300 becomes 2c
// 01 00 00 and -1 becomes ff ff ff ff.
std::vector<uint8_t> ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    }
    return out;
}

// Not zero on purpose of the checks: the claim request is expected to carry 0 in two fields and
// this id in the third, so a misplaced id shows.
constexpr int kPacket = 9;

// Each test body starts with the lobby open and already registered at a push server of its own, so
// it can push straight to conn_.
class MoneyRainTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The server has to listen before open_lobby, because the lobby's push client connects to
        // it and registers while the lobby runs.
        start_push_server(server_);
        words(0x200000 | 0x8000000 | 0x800 | 0x10000 | 16, 0x40);
        open_lobby(2, 0.1);
        // There is no connection to push to until the registration has arrived, and back() on an
        // empty list would be undefined.
        ASSERT_TRUE(testkit::frames_until([&] { return !server_->registrations().empty(); }));
        conn_ = server_->registrations().back().conn;
        UIHinting::clear_shown();
    }
    void TearDown() override {
        // The client is stopped before the server it talks to. server_ is still null if SetUp
        // failed before creating it, hence the check.
        get_share_game_push()->stop_server(true);
        if (server_) server_->stop();
        EventsTest::TearDown();
    }
    // The packet announced (status 0), then opened (status 1): the rain.
    UIMoneyRain* rain() {
        // The fourth field is an absolute end time, so it is built on the lobby's server clock;
        // 300 s ahead keeps the countdown from running out during a test.
        const int32_t now = static_cast<int32_t>(get_share_global_data()->get_server_time());
        EXPECT_TRUE(server_->push(conn_, 1008, devserver::PushServer::text_body("还有{TIME}", ints({kPacket, 0, 0, now + 300}))));
        // Status 1 acts only on the id the lobby holds, so the announcement must have been taken
        // in before the opening is sent.
        EXPECT_TRUE(testkit::frames_until([&] { return layer_->get_redpacket_id() == kPacket; }));
        EXPECT_TRUE(server_->push(conn_, 1008, devserver::PushServer::text_body("", ints({kPacket, 0, 1, 0}))));
        EXPECT_TRUE(testkit::frames_until([] { return UIMoneyRain::Current() != nullptr && UIMoneyRain::Current()->isVisible(); }));
        // Null if the rain never came: the EXPECTs above don't end the function, so callers assert
        // the pointer before using it.
        return UIMoneyRain::Current();
    }
    std::unique_ptr<devserver::PushServer> server_;
    devserver::ConnId conn_ = 0;
};

// The advances add up to 1.0, 2.1, 2.6 and 2.9 s, which puts checks on both sides of the moment
// the button opens.
TEST_F(MoneyRainTest, TheOpenButtonWaitsThenClaimsThePacketOnce) {
    std::vector<std::string> pages;
    // Installed before rain() because the page is reported while the rain comes up. Reports that
    // name an action are skipped; the rest become page:id:text, so id 0 with no text reads
    // "UIMoneyRain:0:".
    get_share_game_action()->set_report_listener([&](const class_game_action::page_report& r) {
        if (r.action_name.empty()) pages.push_back(r.page_name + ":" + std::to_string(r.context_id) + ":" + r.context_text);
    });
    UIMoneyRain* view = rain();
    // The listener holds a reference to the local pages, so it is replaced before the first ASSERT
    // can leave the test.
    get_share_game_action()->set_report_listener({});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->get_id(), kPacket);
    EXPECT_NE(std::find(pages.begin(), pages.end(), "UIMoneyRain:0:"), pages.end());
    EXPECT_EQ(view->getContentSize(), engine::Director::getInstance()->getVisibleSize());
    EXPECT_TRUE(view->get_fall()->isVisible());
    EXPECT_FALSE(view->get_open_armature()->isVisible());
    // Inert before 2.8 s: taps on the button's place and the mask do nothing.
    engine::testing::advance(1.0);
    EXPECT_FALSE(view->get_open()->isVisible());
    engine::testing::advance(1.1);
    // At 2.1 s the falling animation has given way to the opening one, while the button itself is
    // still hidden.
    EXPECT_FALSE(view->get_fall()->isVisible());
    EXPECT_TRUE(view->get_open_armature()->isVisible());
    // Taps by position, since the button is not visible yet and the touch should land where it
    // will appear.
    engine::testing::tapAt(engine::testing::widgetCenter(view->get_open()));
    engine::testing::advance(0.5);  // 2.6 s
    EXPECT_FALSE(view->get_open()->isVisible());
    EXPECT_FALSE(view->get_open()->isTouchEnabled());
    engine::testing::tapAt(engine::testing::widgetCenter(view->get_open()));
    engine::testing::tapAt(engine::Vec2(20, 20));
    EXPECT_TRUE(view->isVisible());
    engine::testing::advance(0.3);  // 2.9 s
    EXPECT_TRUE(view->get_open()->isVisible());
    EXPECT_TRUE(view->get_open()->isTouchEnabled());
    engine::testing::tapAt(engine::Vec2(20, 20));  // the mask takes it
    EXPECT_TRUE(view->isVisible());

    ASSERT_TRUE(engine::testing::tapWidget(view->get_open()));
    // The view hides on the tap itself; the request reaches the server some frames later, which
    // the next wait covers.
    EXPECT_FALSE(view->isVisible());
    ASSERT_TRUE(testkit::frames_until([&] { return !server_->redpacket_requests().empty(); }));
    const std::vector<devserver::PushRedpacketRequest> requests = server_->redpacket_requests();
    // Exactly one request also proves that the early taps at 2.1 s and 2.6 s sent nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes.size(), 72u);
    EXPECT_EQ(requests[0].user_id, static_cast<int32_t>(kUser));
    EXPECT_EQ(requests[0].a, 0);
    EXPECT_EQ(requests[0].b, 0);
    EXPECT_EQ(requests[0].c, kPacket);
}

TEST_F(MoneyRainTest, TheBackKeyHidesTheRainWithoutAClaim) {
    // One time for each phase: the fall (0.5), the opening animation with the button still hidden
    // (2.5), and the button shown (3.5).
    for (double after : {0.5, 2.5, 3.5}) {
        SCOPED_TRACE(after);
        UIMoneyRain* view = rain();
        ASSERT_NE(view, nullptr);
        engine::testing::advance(after);
        engine::testing::pressBack();
        EXPECT_FALSE(view->isVisible());
        EXPECT_FALSE(view->get_open()->isVisible());
        EXPECT_FALSE(view->get_fall()->isVisible());
        EXPECT_FALSE(view->get_open_armature()->isVisible());
        // Nothing shows up later either.
        engine::testing::advance(3.0);
        EXPECT_FALSE(view->get_open()->isVisible());
        EXPECT_EQ(UIMoneyRain::Current(), view);  // kept for the next packet
    }
    // A claim would need time to travel, so the lobby runs another 100 ms before the absence of
    // requests is checked.
    testkit::step_for([] { engine::testing::advanceFrames(1); }, 100);
    EXPECT_TRUE(server_->redpacket_requests().empty());
}

// A sample with "after" waits that long after the registration: the
// countdown comes at once, the rain a second later.
TEST_F(EventsTest, ALaterSampleOpensTheRedPacketAfterItsTime) {
    devserver::PushServerOptions options;
    options.keepalive_interval_ms = 0;
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    // The lobby's clock is set to the same now the sample's end time uses, so the countdown has
    // its full 300 s left.
    get_share_global_data()->set_server_time(now);
    devserver::PushSample countdown;
    countdown.sub = 1008;
    countdown.ints = {kPacket, 0, 0, now + 300};
    countdown.has_text = true;
    countdown.text = "还有{TIME}";
    devserver::PushSample opening;
    opening.sub = 1008;
    opening.ints = {kPacket, 0, 1, 0};
    opening.has_text = true;
    opening.after = 1;
    options.samples = {countdown, opening};
    devserver::PushServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    struct_pushservices_data entry;
    entry.address = "127.0.0.1";
    entry.port = server.port();
    get_share_global_data()->push_services = {entry};
    words(0x200000, 0x40);
    // Taken before the lobby opens and thus before the registration, so the time measured can't be
    // shorter than the server's wait.
    const auto started = std::chrono::steady_clock::now();
    open_lobby(2, 0.05);
    ASSERT_TRUE(testkit::frames_until([&] { return layer_->get_redpacket_id() == kPacket; }));
    const bool early = UIMoneyRain::Current() != nullptr && UIMoneyRain::Current()->isVisible();
    // On a slow run the second may already be over when the lobby is up, and the rain is then
    // legitimate. early was read before this clock check, so under 900 ms it must be false.
    if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(900)) {
        EXPECT_FALSE(early);
    }
    ASSERT_TRUE(testkit::frames_until([] { return UIMoneyRain::Current() != nullptr && UIMoneyRain::Current()->isVisible(); }));
    // 900 ms instead of 1000 leaves some slack for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_EQ(UIMoneyRain::Current()->get_id(), kPacket);
    get_share_game_push()->stop_server(true);
    server.stop();
}

TEST(PushSamples, AfterIsAWholeNumberOfSecondsUpToADay) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string path = std::filesystem::temp_directory_path() / ("push_after_" + std::to_string(::getpid()));
    struct after_case {
        const char* text;
        bool ok;
        int after;
    };
    // The limit is 24 * 60 * 60 = 86400: that value passes and 86401 is refused. A missing field
    // means 0, and a number in quotes is refused, not converted.
    for (const after_case& row : {after_case{R"({"pushes":[{"sub":1008}]})", true, 0},
                                  after_case{R"({"pushes":[{"sub":1008,"after":600}]})", true, 600},
                                  after_case{R"({"pushes":[{"sub":1008,"after":86400}]})", true, 86400},
                                  after_case{R"({"pushes":[{"sub":1008,"after":86401}]})", false, 0},
                                  after_case{R"({"pushes":[{"sub":1008,"after":-1}]})", false, 0},
                                  after_case{R"({"pushes":[{"sub":1008,"after":"5"}]})", false, 0}}) {
        SCOPED_TRACE(row.text);
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // before it is loaded, and each row replaces the one before.
        std::ofstream(path) << row.text;
        std::vector<devserver::PushSample> samples;
        std::string error;
        EXPECT_EQ(devserver::PushServer::load_samples(path, samples, error), row.ok);
        if (row.ok) {
            ASSERT_EQ(samples.size(), 1u);
            EXPECT_EQ(samples[0].after, row.after);
        }
    }
    std::filesystem::remove(path);
}

TEST_F(MoneyRainTest, TheSampleActionPictureComesFromTheBundledWebServer) {
    const std::string data = std::string(HALL_SOURCE_DIR) + "/devserver/data";
    std::vector<devserver::PushSample> samples;
    std::string error;
    ASSERT_TRUE(devserver::PushServer::load_samples(data + "/push.json", samples, error)) << error;
    devserver::PushSample action;
    // Picks the sample by its push number, not its position; the assertion after the loop catches
    // a data file without one.
    for (const devserver::PushSample& sample : samples) {
        if (sample.sub == 1002) action = sample;
    }
    ASSERT_EQ(action.sub, 1002);
    // The sample server as it is: the action's own address leads to it.
    testkit::sample_web_setup setup;
    setup.point_urls = false;
    testkit::sample_web web;
    ASSERT_TRUE(web.start(setup, error)) << error;
    // The sample names the bundled port; this test's server has its own.
    const std::string bundled = "http://127.0.0.1:8080";
    const size_t at = action.text.find(bundled);
    ASSERT_NE(at, std::string::npos) << action.text;
    // Only the scheme, host and port are exchanged; the picture's path and the rest of the JSON
    // stay as the sample has them. replace would throw on npos, hence the assertion before it.
    action.text.replace(at, bundled.size(), web->api_base());
    testkit::task_sink sink;
    // The sink is a local object, so the same target and message name are unregistered at the end
    // of the test.
    get_share_game_observer()->insert_listener(&sink, &testkit::task_sink::on_task, "MSG_DO_TASK");

    ASSERT_TRUE(server_->push(conn_, action.sub, devserver::PushServer::sample_body(action)));
    // Returns null until a visible picture view exists, so it serves both as the wait's condition
    // and as the lookup afterwards.
    const auto shown = [] {
        for (UIBaseView* view : UIBaseView::live_views()) {
            if (dynamic_cast<UIActionGuide*>(view) != nullptr && view->isVisible()) return static_cast<UIActionGuide*>(view);
        }
        return static_cast<UIActionGuide*>(nullptr);
    };
    ASSERT_TRUE(testkit::frames_until([&] { return shown() != nullptr; }));
    UIActionGuide* guide = shown();
    EXPECT_EQ(guide->get_delay(), 3);
    EXPECT_EQ(guide->getSize(), engine::Size(520, 300));
    engine::testing::advance(0.3);
    ASSERT_TRUE(engine::testing::tapWidget(guide->get_picture()));
    EXPECT_TRUE(testkit::frames_until([&] { return !sink.texts.empty(); }));
    // One tap passes the sample's command on as exactly one task.
    EXPECT_EQ(sink.texts, std::vector<std::string>{"open:1"});
    get_share_game_observer()->delete_listener(&sink, "MSG_DO_TASK");
    web.stop();
}

}  // namespace
}  // namespace lobby_events_test
