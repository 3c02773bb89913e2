// The game update popup and the silent download: size and percentage
// texts, a display that never moves back, results handed to the caller,
// closing that cancels, and the stop by a new scene.
#include "core/class_game_observer.h"
#include "launch_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIRootLayer.h"
#include "web/UIGameUpdate.h"

namespace launch_test {
namespace {

// Runs the update popup and the hidden download against the fixture's HTTPS server and records
// what they report as code and text pairs. A Show call starts an update and returns at once;
// pump_real then runs frames until the result or the idle state that a test waits for appears. A
// request id other than 0 marks a running update, and select_download returning 0 shows that the
// updater has dropped it. The tests that stop an update wait for the downloader to go idle and
// then a little longer, so that a late result would still be caught.
struct caller : engine::Ref {
    std::vector<std::pair<int, std::string>> results;
    void on_result(int code, std::string text) { results.emplace_back(code, text); }
};

// Builds on the base fixture in a fixed order: the base SetUp first creates the engine and the
// server that the lines after it use, and the base TearDown runs before the target is released.
class GameUpdateTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        UIRootLayer* root = UIRootLayer::create();
        scene->addChild(root);
        root->setContentSize(engine::Director::getInstance()->getVisibleSize());
        g()->set_main_layer(root);
        // Calls the global data's update every 0.02 s of virtual time while this scene runs, the
        // same step the base TearDown uses in its own loop.
        root->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::advanceFrames(1);
        // The server takes a free port on every start, so the address can be set only after the
        // base SetUp has started it.
        g()->set_game_download_url(server_->https_base());
        target_ = new caller();
    }
    void TearDown() override {
        LaunchTest::TearDown();
        // Gives back the reference from new. The base TearDown has by then removed the scenes and
        // run queued updates to their end, so no callback can meet a deleted target.
        target_->release();
    }
    // A failed assertion in here leaves this helper alone; the calling test still goes on.
    void add(int id, int version, size_t bytes) {
        std::string error;
        ASSERT_TRUE(server_->add_package(id, version, {{"data.bin", std::string(bytes, 'd')}}, error)) << error;
    }
    caller* target_ = nullptr;
};

TEST_F(GameUpdateTest, SizeTextsInKilobytesAndMegabytes) {
    struct size_case {
        int total;
        const char* text;
    };
    // The unit follows the raw byte count, not the rounded text: 1048575 is one byte short of a
    // megabyte, so it stays in kilobytes and rounds up to 1024.0KB, while 1048576 turns into
    // 1.0MB.
    const size_case cases[] = {
        {1572864, "1.5MB"}, {524288, "512.0KB"}, {0, "0.0KB"}, {1048575, "1024.0KB"}, {1048576, "1.0MB"},
    };
    for (const size_case& c : cases) {
        EXPECT_EQ(UIGameUpdate::size_text(c.total), c.text) << c.total;
    }
}

TEST_F(GameUpdateTest, ProgressNeverMovesBackAndATotalOfZeroChangesNothing) {
    hold_ = true;  // no update actually runs: the manifest of 9999 is not served
    // No frame is advanced in this test, so the direct calls below are what moves the display.
    UIGameUpdate::ShowUpdate(9999, target_, gameupdate_selector(&caller::on_result), "enter", true);
    UIGameUpdate* popup = UIGameUpdate::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The last argument of ShowUpdate decides this: true shows the close button, and the next test
    // passes false and finds it hidden.
    EXPECT_TRUE(popup->get_close()->isVisible());
    EXPECT_EQ(popup->getSize().width, 580);
    EXPECT_EQ(popup->getSize().height, 296);
    EXPECT_EQ(popup->get_label()->getString(), "正在获取更新内容...");
    popup->on_update_progress(100, 0);
    EXPECT_EQ(popup->get_label()->getString(), "正在获取更新内容...");
    EXPECT_EQ(popup->get_progress()->getPercent(), 0);
    popup->on_update_progress(786432, 1572864);
    EXPECT_EQ(popup->get_label()->getString(), "正在下载最新版本,总计1.5MB,已下载(50%)");
    EXPECT_EQ(popup->get_progress()->getPercent(), 50);
    // 262144 of 1048576 is 25%, below the 50% on display, so the whole call is dropped: the text
    // even keeps the old total of 1.5MB.
    popup->on_update_progress(262144, 524288 * 2);  // 25%: a file restarted
    EXPECT_EQ(popup->get_label()->getString(), "正在下载最新版本,总计1.5MB,已下载(50%)");
    EXPECT_EQ(popup->get_progress()->getPercent(), 50);
    // 2000000000 times 100 does not fit a 32-bit int, so the percentage needs a wider product. A
    // higher percentage also brings in the new total: 2000000000 / 1048576 is 1907.3.
    popup->on_update_progress(2000000000, 2000000000);
    EXPECT_EQ(popup->get_label()->getString(), "正在下载最新版本,总计1907.3MB,已下载(100%)");
    hold_ = false;
}

TEST_F(GameUpdateTest, ResultClosesThePopupAndReachesTheCallerWithItsText) {
    add(6101, 1, 3000);
    UIGameUpdate::ShowUpdate(6101, target_, gameupdate_selector(&caller::on_result), "room 7", false);
    UIGameUpdate* popup = UIGameUpdate::Instance();
    EXPECT_FALSE(popup->get_close()->isVisible());
    EXPECT_NE(popup->get_request_id(), 0);
    ASSERT_TRUE(pump_real([this] { return !target_->results.empty(); }));
    EXPECT_EQ(target_->results, (std::vector<std::pair<int, std::string>>{{0, "room 7"}}));
    EXPECT_EQ(popup->get_request_id(), 0);
    // Closing takes some virtual time, so visibility is checked after it.
    engine::testing::advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(g()->get_local_game_version(6101), 1);
}

TEST_F(GameUpdateTest, ClosingDuringTheUpdateCancelsItSilently) {
    add(6102, 1, 200000);
    // The slow transfer keeps the update unfinished until the popup is closed.
    server_->set_fault("/games/6102/data.bin.zip", devserver::WebFault::slow, 1000);
    UIGameUpdate::ShowUpdate(6102, target_, gameupdate_selector(&caller::on_result), "t", true);
    UIGameUpdate* popup = UIGameUpdate::Instance();
    const int request = popup->get_request_id();
    ASSERT_NE(request, 0);
    // Waits for a running job, so that the close hits a transfer in progress and not an update
    // that is still fetching its first data.
    ASSERT_TRUE(pump_real([] { return get_share_game_download()->get_running_jobs().size() > 0; }));
    popup->on_btn_popups_close(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::testing::advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(get_share_game_update()->select_download(request), 0);
    ASSERT_TRUE(pump_real([] { return get_share_game_download()->is_idle(); }));
    engine::testing::advance(0.5);
    EXPECT_TRUE(target_->results.empty());
    // Still 0: a cancelled update must not record the new version.
    EXPECT_EQ(g()->get_local_game_version(6102), 0);
}

TEST_F(GameUpdateTest, AnotherShowStopsTheRunningUpdateAndStartsTheNewOne) {
    add(6103, 1, 200000);
    add(6104, 1, 100);
    server_->set_fault("/games/6103/data.bin.zip", devserver::WebFault::slow, 1000);
    caller* other = new caller();
    UIGameUpdate::ShowUpdate(6103, target_, gameupdate_selector(&caller::on_result), "first", true);
    const int first = UIGameUpdate::Instance()->get_request_id();
    UIGameUpdate::ShowUpdate(6104, other, gameupdate_selector(&caller::on_result), "second", true);
    // Checked without a frame in between: the second Show drops the first request before it
    // returns.
    EXPECT_EQ(get_share_game_update()->select_download(first), 0);
    ASSERT_TRUE(pump_real([other] { return !other->results.empty(); }));
    EXPECT_EQ(other->results, (std::vector<std::pair<int, std::string>>{{0, "second"}}));
    EXPECT_TRUE(target_->results.empty());
    engine::testing::advance(0.3);
    other->release();
}

TEST_F(GameUpdateTest, SilentDownloadReportsWithAnEmptyTextAndShowsNothing) {
    add(6105, 1, 500);
    UISilenceDownload::ShowSilenceDownload(6105, target_, gameupdate_selector(&caller::on_result));
    UISilenceDownload* silent = UISilenceDownload::Instance();
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->isVisible());
    ASSERT_TRUE(pump_real([this] { return !target_->results.empty(); }));
    // ShowSilenceDownload takes no text argument, so the caller receives an empty one.
    EXPECT_EQ(target_->results, (std::vector<std::pair<int, std::string>>{{0, ""}}));
    EXPECT_EQ(silent->get_request_id(), 0);
    // A failing one passes the updater's code unchanged.
    target_->results.clear();
    // Package 6999 is never added to the server, so its update has to fail.
    UISilenceDownload::ShowSilenceDownload(6999, target_, gameupdate_selector(&caller::on_result));
    ASSERT_TRUE(pump_real([this] { return !target_->results.empty(); }));
    EXPECT_NE(target_->results[0].first, 0);
}

TEST_F(GameUpdateTest, ANewSceneStopsTheSilentDownload) {
    add(6106, 1, 200000);
    server_->set_fault("/games/6106/data.bin.zip", devserver::WebFault::slow, 1000);
    UISilenceDownload::ShowSilenceDownload(6106, target_, gameupdate_selector(&caller::on_result));
    const int request = UISilenceDownload::Instance()->get_request_id();
    ASSERT_NE(request, 0);
    // The launch scene's constructor sends "MSG_STOP_DOWNLOAD".
    launch();
    // The silent download must react to the message while the launch scene is being set up,
    // without waiting for its transfer to end.
    EXPECT_EQ(get_share_game_update()->select_download(request), 0);
    ASSERT_TRUE(pump_real([] { return get_share_game_download()->is_idle(); }));
    engine::testing::advance(0.5);
    EXPECT_TRUE(target_->results.empty());
}

}  // namespace
}  // namespace launch_test
