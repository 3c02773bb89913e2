// Game-list icons against the bundled package server (an ephemeral port):
// a download over 21 MB with its percentages, a second tap queued that takes
// the pending group, the failure toast, and a cancel.
#include <string>

#include "kit/popup_fixture.h"
#include "lobby_fixture.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIProgressBar.h"

namespace lobby_test {
namespace {

// Bytes that do not compress, so that the transfer is as large as the file.
std::string noise(size_t size) {
    std::string out(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}

class GameDownloadTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // The package listener alone, serving only the packages the test
        // adds, as the games' download address.
        testkit::sample_web_setup setup;
        setup.server.data_folder.clear();
        setup.server.api_port = -1;
        setup.server.package_port = 0;
        setup.point_urls = false;
        std::string error;
        ASSERT_TRUE(server_.start(setup, error)) << error;
        get_share_global_data()->set_game_download_url(server_->package_base());
        UIHinting::clear_shown();
    }
    void TearDown() override {
        server_.stop();
        get_share_global_data()->game_versions.clear();
        LobbyTest::TearDown();
    }
    testkit::sample_web server_;
};

TEST_F(GameDownloadTest, DownloadsQueueFailAndCancelOnTheIcons) {
    std::string error;
    constexpr size_t kBig = 22u * 1024 * 1024;  // done x 100 no longer fits 32 bits
    ASSERT_TRUE(server_->add_package(301, 2, {{"big.bin", noise(kBig)}}, error)) << error;
    ASSERT_TRUE(server_->add_package(302, 2, {{"small.txt", "302"}}, error)) << error;
    set_items({{301, {301}}, {302, {302}}, {303, {303}}});
    for (int game : {301, 302, 303}) newest(game, 2);  // 303 is not served
    get_share_global_data()->set_server_words(0, 0x20, 0, 0);
    open_lobby(2, 0.1);
    const auto& items = layer_->game_panel()->get_items();
    ASSERT_EQ(items.size(), 3u);
    UIGameItem* big = items[0];
    UIGameItem* small = items[1];
    UIGameItem* missing = items[2];
    const auto tap = [](UIGameItem* item) { item->on_btn_item(item, engine::ui::Widget::TouchEventType::ENDED); };

    tap(big);
    ASSERT_NE(big->get_download_id(), 0);
    EXPECT_TRUE(big->get_mask()->isVisible());
    EXPECT_EQ(big->get_status()->getString(), "正在下载...");
    // The second tap waits behind the first and takes the pending group.
    tap(small);
    ASSERT_NE(small->get_download_id(), 0);
    EXPECT_EQ(small->get_status()->getString(), "正在排队...");
    EXPECT_EQ(UIGamePanel::get_pending_group(), 302);

    // Every percentage of the big package lies within 0 to 100 and grows.
    float last = 0;
    bool between = false;
    ASSERT_TRUE(testkit::frames_until([&] {
        if (big->get_download_id() != 0 && big->get_progress() != nullptr) {
            const float p = big->get_progress()->getPercent();
            EXPECT_GE(p, last);
            EXPECT_LE(p, 100);
            if (p > 0 && p < 100) between = true;
            last = p;
        }
        return big->get_download_id() == 0 && small->get_download_id() == 0;
    }));
    EXPECT_TRUE(between);
    EXPECT_EQ(get_share_global_data()->get_local_game_version(301), 2);
    EXPECT_EQ(get_share_global_data()->get_local_game_version(302), 2);
    EXPECT_FALSE(big->get_mask()->isVisible());
    engine::testing::advanceFrames(2);
    // Only the pending group goes on.
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"game:302"});
    EXPECT_TRUE(UIHinting::shown().empty());

    // Up to date now: a tap enters at once.
    tasks_->texts.clear();
    tap(big);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(tasks_->texts, std::vector<std::string>{"game:301"});

    // A package the server does not have: the toast, idle, not entered.
    tasks_->texts.clear();
    tap(missing);
    ASSERT_TRUE(testkit::frames_until([&] { return missing->get_download_id() == 0; }));
    ASSERT_FALSE(UIHinting::shown().empty());
    EXPECT_EQ(UIHinting::shown().back().text.rfind("下载时发生错误(", 0), 0u) << UIHinting::shown().back().text;
    EXPECT_FALSE(missing->get_mask()->isVisible());
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(tasks_->texts.empty());

    // A second tap cancels: idle, nothing pending, nothing posted later.
    tap(missing);
    ASSERT_NE(missing->get_download_id(), 0);
    tap(missing);
    EXPECT_EQ(missing->get_download_id(), 0);
    EXPECT_FALSE(missing->get_mask()->isVisible());
    EXPECT_EQ(UIGamePanel::get_pending_group(), 0);
    engine::testing::advance(0.5);
    EXPECT_TRUE(tasks_->texts.empty());
}

TEST_F(GameDownloadTest, PercentagesOfLargePackagesDoNotOverflow) {
    set_items({{301, {301}}});
    get_share_global_data()->set_server_words(0, 0x20, 0, 0);
    open_lobby(2, 0.1);
    UIGameItem* item = layer_->game_panel()->get_items()[0];
    ASSERT_NE(item->get_progress(), nullptr);
    struct row {
        int done, total;
        float percent;
    };
    for (const row& r : std::vector<row>{{22000000, 44000000, 50}, {2000000000, 2000000000, 100}, {1, 3, 33}}) {
        item->on_update_progress(r.done, r.total);
        EXPECT_FLOAT_EQ(item->get_progress()->getPercent(), r.percent) << r.done;
    }
}

}  // namespace
}  // namespace lobby_test
