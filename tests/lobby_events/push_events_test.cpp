// Every push slot from the bundled push server on a free port: horn texts,
// action pictures, mail and task reloads, noble banners and level-ups, the
// red packet with its countdown and rain, its award and the contest start.
#include <ctime>
#include <fstream>
#include <memory>

#include "engine/renderer.h"
#include "engine/ui/image_view.h"
#include "events_fixture.h"
#include "features/activity/UIActionGuide.h"
#include "features/activity/UIMoneyRain.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/UIContestPush.h"
#include "features/social/UIBugle.h"
#include "kit/drawn_layout.h"
#include "features/user/UINobleLevelUp.h"
#include "push_server.h"
#include "ui/kit/UIRichText.h"
#include "scenes/lobby/lobby_noble_banner.h"

namespace lobby_events_test {
namespace {

// The contest start notice shows that contest (started: the started form).
bool notice_shows(int game, int room, bool started, const std::string& text) {
    if (!shown_views::was_shown("UIContestPush")) return false;
    UIContestPush* notice = UIContestPush::Instance();
    return notice != nullptr && notice->isVisible() && notice->get_game_id() == game &&
           notice->get_room_id() == room && notice->is_started() == started && notice->get_text() == text;
}


std::vector<uint8_t> ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    }
    return out;
}

class PushEventsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        start_push_server(server_);
        // Every push gate open: broadcasts, actions, mail, tasks, bugles, nobles.
        words(0x200000 | 0x8000000 | 0x800 | 0x10000 | 16, 0x40);
    }
    void TearDown() override {
        get_share_game_push()->stop_server(true);
        if (server_) server_->stop();
        EventsTest::TearDown();
    }

    // The lobby after a login: it starts the push client, which registers.
    void open_registered() {
        open_lobby(2, 0.1);
        ASSERT_TRUE(testkit::frames_until([&] { return !server_->registrations().empty(); }));
        conn_ = server_->registrations().back().conn;
        shown_views::clear();
        UIHinting::clear_shown();
    }

    // Sends a push and runs the lobby until until() holds; without until(),
    // for 200 ms (a push that must change nothing).
    void push(int sub, const std::vector<uint8_t>& body, const std::function<bool()>& until) {
        ASSERT_TRUE(server_->push(conn_, sub, body));
        if (until) {
            EXPECT_TRUE(testkit::frames_until(until)) << "push " << sub;
        } else {
            testkit::step_for([] { engine::testing::advanceFrames(1); }, 200);
        }
    }
    void push_text(int sub, std::vector<uint8_t> head, const std::string& text, const std::function<bool()>& until) {
        push(sub, devserver::PushServer::text_body(text, std::move(head)), until);
    }

    std::unique_ptr<devserver::PushServer> server_;
    devserver::ConnId conn_ = 0;
};

TEST_F(PushEventsTest, ActionPicturesNeedUrlCommandAndAScene) {
    open_registered();
    struct row {
        const char* json;
        const char* call;  // "" none
    };
    const std::vector<row> rows = {
        {R"({"url":"http://127.0.0.1/a.png","command":"open:5","scene":3})",
         "UIActionGuide: ShowActionGuide(77,http://127.0.0.1/a.png,open:5,3,0,1)"},
        {R"({"url":"u","command":"签到","scene":3,"delay":4,"close":0})",
         "UIActionGuide: ShowActionGuide(77,u,签到,3,4,0)"},
        {R"({"url":"u","command":"c","scene":0})", ""},
        {R"({"url":"u","command":"c"})", ""},
        {R"({"url":"u","command":"c","scene":"3"})", ""},
        {R"({"url":1,"command":"c","scene":3})", ""},
        {R"(["url"])", ""},
        {"not json", ""},
    };
    // The action picture the lobby made, as its call; "" none.
    const auto guide_call = [] {
        for (UIBaseView* view : UIBaseView::live_views()) {
            auto* guide = dynamic_cast<UIActionGuide*>(view);
            if (guide == nullptr || !UIBaseView::is_under_main(guide)) continue;
            return "UIActionGuide: " + shown_views::call_text("ShowActionGuide", guide->get_push_id(),
                                                                   guide->get_url(), guide->get_action(),
                                                                   guide->get_scene(), guide->get_delay(),
                                                                   guide->get_close_on_tap());
        }
        return std::string();
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.json);
        // Runs until a picture is made (at most 200 ms for a push that must
        // make none), before it can go away again.
        ASSERT_TRUE(server_->push(conn_, 1002, devserver::PushServer::text_body(r.json, ints({0, 77}))));
        testkit::frames_until([&] { return !guide_call().empty(); }, *r.call != 0 ? 5000 : 200);
        EXPECT_EQ(guide_call(), r.call);
        for (UIBaseView* view : std::vector<UIBaseView*>(UIBaseView::live_views())) {
            if (dynamic_cast<UIActionGuide*>(view) != nullptr && UIBaseView::is_under_main(view)) view->removeFromParent();
        }
    }
}

TEST_F(PushEventsTest, NobleBannersAndLevelUps) {
    open_registered();
    push_text(1005, ints({1, 2, 3, 5}), "小明", [&] { return layer_->noble_banner()->is_playing(); });
    EXPECT_EQ(layer_->noble_banner()->current_name(), "小明");

    push(1006, ints({0, 3, 2}), nullptr);  // lower: nothing
    push(1006, ints({0, 4, 2}), nullptr);  // lower: nothing
    push(1006, ints({0, 3, 3}), nullptr);  // the same: nothing
    EXPECT_FALSE(shown_views::was_shown("UINobleLevelUp"));
    push(1006, ints({0, 2, 4}), [] { return shown_views::was_shown("UINobleLevelUp"); });
    UINobleLevelUp* popup = UINobleLevelUp::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_old_level(), 2);
    EXPECT_EQ(popup->get_new_level(), 4);
}

TEST_F(PushEventsTest, RedPacketCountdownRainAndWithdrawal) {
    open_registered();
    const int32_t now = static_cast<int32_t>(get_share_global_data()->get_server_time());
    struct row {
        int left;
        bool visible;
        std::string text;
    };
    for (const row& r : std::vector<row>{{601, true, "还有10:01"}, {59, true, "还有00:59"}, {-1, false, ""},
                                          {-5, false, ""}}) {
        SCOPED_TRACE(r.left);
        layer_->redpacket_label()->setText("");
        push_text(1008, ints({9, 0, 0, now + r.left}), "还有{TIME}",
                  [&] { return layer_->get_redpacket_end() == now + r.left; });
        EXPECT_EQ(layer_->get_redpacket_id(), 9);
        EXPECT_EQ(layer_->redpacket_image()->isVisible(), r.visible);
        EXPECT_EQ(layer_->redpacket_label()->getString(), r.text);
    }

    // Status 1 for another id: nothing; for the shown id: the rain.
    push_text(1008, ints({9, 0, 0, now + 300}), "还有{TIME}", [&] { return layer_->redpacket_image()->isVisible(); });
    push_text(1008, ints({8, 0, 1, 0}), "", nullptr);
    EXPECT_TRUE(layer_->redpacket_image()->isVisible());
    EXPECT_EQ(UIMoneyRain::Current(), nullptr);
    push_text(1008, ints({9, 0, 1, 0}), "", [] {
        return UIMoneyRain::Current() != nullptr && UIMoneyRain::Current()->isVisible() &&
               UIMoneyRain::Current()->get_id() == 9;
    });
    EXPECT_FALSE(layer_->redpacket_image()->isVisible());
    EXPECT_EQ(layer_->get_redpacket_end(), 0);

    // Another status withdraws it: the id is forgotten.
    push_text(1008, ints({9, 0, 0, now + 300}), "还有{TIME}", [&] { return layer_->redpacket_image()->isVisible(); });
    push_text(1008, ints({9, 0, 2, 0}), "", [&] { return layer_->get_redpacket_id() == -1; });
    EXPECT_FALSE(layer_->redpacket_image()->isVisible());
}

// The countdown's plate stands 105 above the screen's bottom, 20 of its 50
// rows inside the bottom bar's 100, and the bar is drawn after it: the bar's
// picture must leave it uncovered. Drawn with the sample pictures, once with
// the bottom bar and once without it, the plate shows the same pixels.
TEST_F(PushEventsTest, TheBottomBarDrawsNothingOverTheRedPacketCountdown) {
    open_registered();
    const int32_t now = static_cast<int32_t>(get_share_global_data()->get_server_time());
    push_text(1008, ints({9, 0, 0, now + 300}), "红包雨{TIME}后开始",
              [&] { return layer_->redpacket_image()->isVisible(); });
    engine::ui::ImageView* plate = layer_->redpacket_image();
    ASSERT_TRUE(drawn_layout::overlap(drawn_layout::world_box(plate), drawn_layout::world_box(layer_->bottom_bar())));

    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size size = view->getFrameSize();
    const engine::Rect box = view->getDesignToFrameTransform().apply(drawn_layout::world_box(plate));
    auto draw = [&] {
        auto canvas = std::make_unique<engine::Renderer>(static_cast<int>(size.width), static_cast<int>(size.height));
        engine::Director::getInstance()->drawFrame(*canvas);
        return canvas;
    };
    const std::unique_ptr<engine::Renderer> with_bar = draw();
    layer_->bottom_bar()->setVisible(false);
    const std::unique_ptr<engine::Renderer> without_bar = draw();
    layer_->bottom_bar()->setVisible(true);
    ASSERT_TRUE(with_bar->isValid() && without_bar->isValid());

    int covered = 0;
    int pixels = 0;
    // Whole pixels inside the plate, its one-pixel rim left out.
    for (int y = static_cast<int>(box.getMinY()) + 1; y < static_cast<int>(box.getMaxY()) - 1; ++y) {
        for (int x = static_cast<int>(box.getMinX()) + 1; x < static_cast<int>(box.getMaxX()) - 1; ++x) {
            ++pixels;
            const engine::Color4B a = with_bar->getPixel(x, y);
            const engine::Color4B b = without_bar->getPixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++covered;
        }
    }
    EXPECT_GT(pixels, 0);
    EXPECT_EQ(covered, 0) << "of " << pixels << " pixels of the plate " << box;
}

TEST_F(PushEventsTest, RedPacketResultToastOrAward) {
    open_registered();
    push_text(1009, ints({9, 3}), "红包已被抢完", [] { return !toasts().empty(); });
    EXPECT_EQ(toasts(), std::vector<std::string>({"红包已被抢完"}));
    // Malformed award text: nothing, nothing thrown.
    push_text(1009, ints({9, 0}), "{\"get_award\":", nullptr);
    push_text(1009, ints({9, 0}), R"({"get_award":{"prop_award":[{"id":1,"cnt":888}]}})",
              [] { return UIAward::Instance() != nullptr && UIAward::Instance()->isVisible(); });
}

TEST_F(PushEventsTest, ContestStartForms) {
    open_registered();
    push_text(1010, ints({106, 301, 0, 0, 1, 120}), "周赛",
              [] { return notice_shows(106, 301, false, "周赛"); });
    struct_contest_data contest;
    contest.id = 5;
    UIContestDetails::ShowContestDetails(contest);
    ASSERT_NE(UIContestDetails::Current(), nullptr);
    push_text(1010, ints({106, 301, 0, 0, 1, 0}), "周赛", [] {
        return !UIContestDetails::Current()->isVisible() && notice_shows(106, 301, true, "周赛");
    });
    shown_views::clear();
    push_text(1010, ints({106, 301, 0, 0, 0, 0}), "周赛", [&] { return !box_texts().empty(); });
    EXPECT_EQ(box_texts(), std::vector<std::string>({"抱歉，您报名的“周赛”因人数未满足开赛条件而开启失败，您的报名消耗将通过"
                                                     "邮件返还，请查收。"}));
    EXPECT_FALSE(shown_views::was_shown("UIContestPush"));
    shown_views::clear();
    push_text(1010, ints({106, 301, 0, 0, 1, -1}), "周赛", nullptr);
    EXPECT_TRUE(shown_views::screen().empty());
}

TEST_F(PushEventsTest, MailAndTaskPushesReloadTheirData) {
    open_registered();
    class_global_web_data* web = get_share_global_web_data();
    // Tasks: only against a list that has arrived.
    struct_task_data ready;
    ready.task_id = 3002;
    ready.status = 2;
    web->task_list = {ready};
    web->task_loaded = true;
    std::vector<uint8_t> body = ints({3002, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    body.push_back(0);
    push(1004, body, nullptr);
    EXPECT_TRUE(web->task_loaded) << "a claimable known task asks nothing";
    body = ints({3003, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    body.push_back(0);
    push(1004, body, [&] { return !web->task_loaded; });
}

TEST_F(PushEventsTest, BroadcastsAndBuglesPlayOnTheStrip) {
    open_registered();
    UIBugle* strip = layer_->bugle();
    push_text(102, {}, "欢迎光临", [strip] { return strip->running() && strip->get_current_text() == "欢迎光临"; });
    EXPECT_EQ(strip->current_action(), "");
    layer_->on_push_bugle("喇叭", "open:5");
    // The local word of this build decides bit 16 as well.
    using queued = std::pair<std::string, std::string>;
    const std::vector<queued> bugle = {{"喇叭", "open:5"}};
    auto waiting = [strip] { return std::vector<queued>(strip->get_queue().begin(), strip->get_queue().end()); };
    EXPECT_EQ(waiting(), get_share_global_data()->have_module(16) ? bugle : std::vector<queued>());
    words(0x200000);
    const std::vector<queued> before = waiting();
    layer_->on_push_bugle("喇叭", "");
    EXPECT_EQ(waiting(), before) << "bugles need bit 16";
}

}  // namespace
}  // namespace lobby_events_test

namespace lobby_events_test {
namespace {

// The push server's own broadcasts, sent after the registration, scroll
// through the lobby's bugle strip one after another, each shown as the
// player reads it: the strip visible while it scrolls, its text without the
// colour markup, and a text about phone credit dropped in a build without
// the second word's bit 0x40000.
TEST_F(EventsTest, BroadcastsOfThePushServerScrollThroughTheLobbyStrip) {
    struct row {
        std::string sent;
        std::string shown;  // empty: never shown
    };
    const row rows[] = {
        {"欢迎来到游戏大厅，祝您游戏愉快！", "欢迎来到游戏大厅，祝您游戏愉快！"},
        {"本周充值满额即送话费，详情请看活动页面。", ""},
        {"<color value=0xFFFFD86E>比大小<color value=0xFEFFFFFF>新桌开张，赢金币！", "比大小新桌开张，赢金币！"},
        {"系统将于今晚二十三点维护三十分钟。", "系统将于今晚二十三点维护三十分钟。"},
    };
    devserver::PushServerOptions options;
    options.keepalive_interval_ms = 0;
    std::vector<std::string> expected;
    for (const row& r : rows) {
        options.broadcasts.push_back(r.sent);
        if (!r.shown.empty()) expected.push_back(r.shown);
    }
    devserver::PushServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    struct_pushservices_data entry;
    entry.address = "127.0.0.1";
    entry.port = server.port();
    get_share_global_data()->push_services = {entry};
    words(0x200000, 0);
    ASSERT_FALSE(get_share_global_data()->have_module2(0x40000));

    open_lobby(2, 0.1);
    UIBugle* strip = layer_->bugle();
    ASSERT_NE(strip, nullptr);
    // What the strip's text widget shows, label by label.
    auto shown_text = [strip] {
        std::string text;
        for (UILabelEx* label : strip->get_text()->text_labels()) {
            if (label->isVisible()) text += label->getString();
        }
        return text;
    };
    std::vector<std::string> seen;
    int hidden_while_running = 0;
    const bool all = testkit::frames_until(
        [&] {
            if (strip->running()) {
                if (!strip->isVisible()) ++hidden_while_running;
                const std::string text = shown_text();
                if (seen.empty() || seen.back() != text) seen.push_back(text);
            }
            return seen.size() >= expected.size() && !strip->running() && strip->queued() == 0;
        },
        30000);
    EXPECT_TRUE(all) << "the strip showed " << seen.size() << " of " << expected.size();
    // The first frame may show the strip a tick before the lobby's update.
    EXPECT_LE(hidden_while_running, 1);
    EXPECT_EQ(seen, expected);
    get_share_game_push()->stop_server(true);
    server.stop();
}

// The bundled push data: after the registration the lobby shows the noble
// banner and the red packet with its countdown; the contest notices of the
// timed sample contest wait for its start (sent here at once).
TEST_F(EventsTest, BundledSamplePushesReachTheLobby) {
    devserver::PushServerOptions options;
    options.keepalive_interval_ms = 0;
    std::string error;
    ASSERT_TRUE(devserver::PushServer::load_samples(std::string(HALL_SOURCE_DIR) + "/devserver/data/push.json",
                                                    options.samples, error))
        << error;
    // The action picture first (its gate stays shut here: its picture lies
    // on the bundled port; push_overlays_test.cpp shows it), then the three
    // below, and the red packet's opening 600 s later.
    ASSERT_EQ(options.samples.size(), 6u);
    EXPECT_EQ(options.samples[0].sub, 1002);
    EXPECT_EQ(options.samples[3].after, 600);
    EXPECT_EQ(options.samples[3].ints, (std::vector<int32_t>{1, 106, 1, 0}));
    // The timed contest starts 30 min after the servers: a minute before and
    // at its start.
    const devserver::PushSample before = options.samples[4];
    const devserver::PushSample start = options.samples[5];
    EXPECT_EQ(before.sub, 1010);
    EXPECT_EQ(before.after, 1740);
    EXPECT_EQ(before.ints, (std::vector<int32_t>{106, 601, 0, 0, 1, 60}));
    EXPECT_EQ(start.sub, 1010);
    EXPECT_EQ(start.after, 1800);
    EXPECT_EQ(start.ints, (std::vector<int32_t>{106, 601, 0, 0, 1, 0}));
    devserver::PushServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    struct_pushservices_data entry;
    entry.address = "127.0.0.1";
    entry.port = server.port();
    get_share_global_data()->push_services = {entry};
    get_share_global_data()->set_server_time(static_cast<int32_t>(std::time(nullptr)));
    words(0x200000, 0x40);
    open_lobby(2, 0.05);
    EXPECT_TRUE(testkit::frames_until([&] { return layer_->redpacket_image()->isVisible(); }));
    EXPECT_FALSE(shown_views::was_shown("UIContestPush"));
    ASSERT_FALSE(server.registrations().empty());
    const devserver::ConnId conn = server.registrations().back().conn;
    ASSERT_TRUE(server.push(conn, before.sub, devserver::PushServer::sample_body(before)));
    EXPECT_TRUE(testkit::frames_until([&] { return notice_shows(106, 601, false, "比大小周赛"); }));
    ASSERT_TRUE(server.push(conn, start.sub, devserver::PushServer::sample_body(start)));
    EXPECT_TRUE(testkit::frames_until([&] { return notice_shows(106, 601, true, "比大小周赛"); }));
    EXPECT_EQ(layer_->noble_banner()->current_name(), "演示玩家二");
    EXPECT_EQ(layer_->get_redpacket_id(), 1);
    const std::string countdown = layer_->redpacket_label()->getString();
    EXPECT_TRUE(countdown == "红包雨10:00后开始" || countdown == "红包雨09:59后开始" || countdown == "红包雨10:01后开始")
        << countdown;
    get_share_game_push()->stop_server(true);
    server.stop();
}

TEST(PushSamples, WrongShapesAreRefusedWithAReason) {
    const std::string path = std::filesystem::temp_directory_path() / ("push_samples_" + std::to_string(::getpid()));
    struct row {
        const char* text;
        bool ok;
        size_t count;
    };
    for (const row& r : std::vector<row>{{R"({"broadcasts":[]})", true, 0},
                                         {R"({"pushes":[{"sub":1003}]})", true, 1},
                                         {R"({"pushes":{}})", false, 0},
                                         {R"({"pushes":[{"sub":"1005"}]})", false, 0},
                                         {R"({"pushes":[{"sub":1005,"ints":[1,"2"]}]})", false, 0},
                                         {R"({"pushes":[{"sub":1005,"text":5}]})", false, 0},
                                         {R"({"pushes":[{"sub":1008,"end_in":"600"}]})", false, 0}}) {
        SCOPED_TRACE(r.text);
        std::ofstream(path) << r.text;
        std::vector<devserver::PushSample> samples;
        std::string error;
        EXPECT_EQ(devserver::PushServer::load_samples(path, samples, error), r.ok);
        EXPECT_EQ(error.empty(), r.ok);
        EXPECT_EQ(samples.size(), r.count);
    }
    std::filesystem::remove(path);
    // A body: the fields little-endian, then the GBK text and its zero.
    devserver::PushSample sample;
    sample.ints = {1, -2};
    sample.has_text = true;
    sample.text = "A";
    EXPECT_EQ(devserver::PushServer::sample_body(sample),
              std::vector<uint8_t>({1, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 'A', 0}));
}

}  // namespace
}  // namespace lobby_events_test
