// Pushed action pictures against a local HTTP server: the delay and the
// scene check, a command without a picture, one download per URL, the two
// ways a tap acts, a tap beside the picture, a failed download, and the
// extension the cache file takes from its URL.
#include <filesystem>
#include <string>
#include <vector>

#include "activity_fixture.h"
#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "features/activity/UIActionGuide.h"
#include "kit/files.h"
#include "kit/http_test_server.h"

namespace activity_test {
namespace {

// A picture of the common package: 220 x 76.
const char* const kPicture = "common/activity/btn_retry.png";
constexpr float kPictureWidth = 220;
constexpr float kPictureHeight = 76;
constexpr int kLobby = 3;
constexpr int kGame = 4;

class ActionGuideTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        ASSERT_TRUE(http_.started());
        http_.serve("/a.png", testkit::read_file(std::string(HALL_SOURCE_DIR) + "/assets/packages/7000/" + kPicture));
        http_.serveStatus("/missing.png", 404);
        sink_ = new testkit::task_sink();
        get_share_game_observer()->insert_listener(sink_, &testkit::task_sink::on_task, "MSG_DO_TASK");
    }
    void TearDown() override {
        get_share_game_observer()->delete_listener(sink_, "MSG_DO_TASK");
        sink_->release();
        http_.stop();
        ActivityTest::TearDown();
    }
    // The action pictures on the main layer.
    static std::vector<UIActionGuide*> guides() {
        std::vector<UIActionGuide*> out;
        for (UIBaseView* view : UIBaseView::live_views()) {
            auto* guide = dynamic_cast<UIActionGuide*>(view);
            if (guide != nullptr && UIBaseView::is_under_main(guide)) out.push_back(guide);
        }
        return out;
    }
    static UIActionGuide* visible_guide() {
        for (UIActionGuide* guide : guides()) {
            if (guide->isVisible()) return guide;
        }
        return nullptr;
    }
    // Frames (and real time for the transfer) until a picture shows.
    bool wait_shown() { return testkit::frames_until([] { return visible_guide() != nullptr; }); }
    std::vector<std::string>& posted() { return sink_->texts; }

    testkit::HttpTestServer http_;
    testkit::task_sink* sink_ = nullptr;
};

TEST_F(ActionGuideTest, AfterItsDelayThePictureShowsAtItsSizeAndATapPostsAfterTheClose) {
    const std::string url = http_.url("/a.png");
    UIActionGuide::ShowActionGuide(12, url, "open:7", kLobby, 3, true);
    ASSERT_EQ(guides().size(), 1u);
    UIActionGuide* guide = guides()[0];
    EXPECT_FALSE(guide->isVisible());
    engine::testing::advance(2.9);
    EXPECT_EQ(http_.hits("/a.png"), 0u);
    EXPECT_EQ(guide->get_download_id(), 0);
    engine::testing::advance(0.2);
    // The delay is over: the download is out, or (on a loaded machine, whose
    // frames take real time) already back.
    EXPECT_TRUE(guide->get_download_id() != 0 || http_.hits("/a.png") == 1u);
    ASSERT_TRUE(wait_shown());
    EXPECT_EQ(visible_guide(), guide);
    EXPECT_EQ(guide->getSize(), engine::Size(kPictureWidth, kPictureHeight));
    EXPECT_FALSE(guide->get_close()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(UIActionGuide::cache_file(url)));
    EXPECT_EQ(UIActionGuide::cache_file(url), class_tools::get_cache_path() + "image/" + class_tools::md5(url) + ".png");
    int id = 0;
    std::string text = "x";
    ASSERT_TRUE(guide->page_context(id, text));
    EXPECT_EQ(id, 12);
    EXPECT_EQ(text, "");

    settle();
    ASSERT_TRUE(engine::testing::tapWidget(guide->get_picture()));
    EXPECT_EQ(guide->get_tap_state(), UIActionGuide::kTappedToClose);
    engine::testing::advanceFrames(3);
    EXPECT_TRUE(posted().empty());  // not before the closing has ended
    settle();
    EXPECT_EQ(posted(), std::vector<std::string>{"open:7"});
    EXPECT_TRUE(guides().empty());

    // The same URL again: from the cache file, no download.
    UIActionGuide::ShowActionGuide(13, url, "open:8", kLobby, 0, true);
    ASSERT_TRUE(wait_shown());
    EXPECT_EQ(http_.hits("/a.png"), 1u);
    EXPECT_EQ(visible_guide()->getSize(), engine::Size(kPictureWidth, kPictureHeight));
}

TEST_F(ActionGuideTest, WithoutCloseOnTapEveryTapPostsAndTheMaskPostsNothing) {
    UIActionGuide::ShowActionGuide(12, http_.url("/a.png"), "open:7", kLobby, 0, false);
    ASSERT_TRUE(wait_shown());
    UIActionGuide* guide = visible_guide();
    settle();
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(engine::testing::tapWidget(guide->get_picture()));
        engine::testing::advanceFrames(2);
    }
    EXPECT_EQ(posted(), (std::vector<std::string>{"open:7", "open:7", "open:7"}));
    EXPECT_TRUE(guide->isVisible());
    // Beside the picture: closed, nothing posted.
    posted().clear();
    engine::testing::tapAt(engine::Vec2(10, 10));
    settle();
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(guides().empty());
    EXPECT_TRUE(posted().empty());
}

TEST_F(ActionGuideTest, ACloseOnTapPictureClosedBesideItPostsNothing) {
    UIActionGuide::ShowActionGuide(12, http_.url("/a.png"), "open:7", kLobby, 0, true);
    ASSERT_TRUE(wait_shown());
    settle();
    engine::testing::tapAt(engine::Vec2(10, 10));
    settle();
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(guides().empty());
    EXPECT_TRUE(posted().empty());
}

TEST_F(ActionGuideTest, WrongSceneCommandOnlyFailedDownloadAndNothingAtAll) {
    struct push_case {
        const char* name;
        std::string url;
        std::string command;
        int scene;
        std::vector<std::string> posted;
    };
    const std::vector<push_case> cases = {
        // A lobby push while a game runs: dropped, even back in the lobby.
        {"wrong scene", http_.url("/a.png"), "open:7", kGame, {}},
        {"command only", "", "open:5", kLobby, {"open:5"}},
        {"failed download", http_.url("/missing.png"), "open:7", kLobby, {}},
        {"nothing", "", "", kLobby, {}},
    };
    for (const push_case& row : cases) {
        SCOPED_TRACE(row.name);
        posted().clear();
        UIActionGuide::ShowActionGuide(12, row.url, row.command, row.scene, 1, true);
        engine::testing::advance(1.1);
        ASSERT_TRUE(testkit::frames_until([] { return guides().empty(); }));
        engine::testing::advanceFrames(2);
        EXPECT_EQ(visible_guide(), nullptr);
        EXPECT_EQ(posted(), row.posted);
        EXPECT_TRUE(UIBaseView::wait_visible().empty());
    }
    EXPECT_EQ(http_.hits("/a.png"), 0u);
    // The download service's attempts, then nothing more.
    EXPECT_GE(http_.hits("/missing.png"), 1u);
    EXPECT_LE(http_.hits("/missing.png"), 3u);
}

TEST(ActionGuideCache, TheExtensionComesFromTheLastPathPieceOnly) {
    struct extension_case {
        const char* url;
        const char* extension;
    };
    const extension_case cases[] = {
        {"http://127.0.0.1/a.png", ".png"},
        {"http://127.0.0.1/a.png?v=2", ".png"},
        {"http://127.0.0.1/a.jpeg#top", ".jpeg"},
        {"http://cdn.x/img", ""},
        {"http://cdn.x/pics.v2/img", ""},
        {"http://127.0.0.1/img?name=a.png", ""},
        {"http://127.0.0.1/a.toolong", ""},
        {"http://127.0.0.1/a.p-g", ""},
        {"http://127.0.0.1/a.", ""},
        {"http://127.0.0.1/a.png/", ""},
        {"", ""},
    };
    for (const extension_case& row : cases) {
        EXPECT_EQ(UIActionGuide::url_extension(row.url), row.extension) << row.url;
    }
}

}  // namespace
}  // namespace activity_test
