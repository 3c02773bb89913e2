// Sounds through the audio engine, screenshots of a node into the cache
// folder, and the online log line sent to the web server.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/class_tools.h"
#include "core/web_api.h"
#include "engine/ui/image_view.h"
#include "kit/http_test_server.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

namespace fs = std::filesystem;
using Audio = engine::AudioEngine;

// Checks three groups of class_tools helpers by their effects: the calls the audio engine records,
// the PNG files that appear below the cache path, and the query string that reaches a local HTTP
// server. The screenshot cases share a fixture that puts one 96 by 96 panel at (300, 200) below
// the root, and each of them checks that the panel stands there again afterwards, also when no
// picture was saved. Pictures are read back through cairo, so the pixels compared are those of the
// written file. The log cases edit the shared URL map, and their fixture erases the entry again.
class MediaTest : public KitTest {};

TEST_F(MediaTest, SoundsPlayOnlyExistingFiles) {
    Audio* audio = Audio::getInstance();
    EXPECT_EQ(class_tools::play_effect(package_file("sound/missing.mp3")), Audio::kInvalidEffectId);
    EXPECT_EQ(class_tools::play_music(package_file("sound/missing.mp3")), -1);
    // Neither request for a missing file may reach the engine's call record, and stopping the
    // invalid id must not add to it either.
    EXPECT_TRUE(audio->calls().empty());
    class_tools::stop_effect(Audio::kInvalidEffectId);
    EXPECT_TRUE(audio->calls().empty());

    const unsigned int id = class_tools::play_effect(package_file("sound/close.mp3"));
    ASSERT_NE(id, Audio::kInvalidEffectId);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    class_tools::stop_effect(id);
    EXPECT_FALSE(audio->isEffectPlaying(id));

    EXPECT_EQ(class_tools::play_music(package_file("sound/click.mp3")), 1);
    EXPECT_EQ(audio->currentMusicPath(), package_file("sound/click.mp3"));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    class_tools::stop_music();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Stopping the music ends playback but leaves the file loaded.
    EXPECT_TRUE(audio->isMusicLoaded(package_file("sound/click.mp3")));
    // The flag keeps the value of the last recorded start. Only one is on record, as the request
    // for the missing file left none.
    bool looped = false;
    for (const Audio::Call& c : audio->calls()) {
        if (c.op == "playBackgroundMusic") looped = c.loop;
    }
    EXPECT_TRUE(looped);
}

// The colour of a pixel of a PNG file, counted from the top-left.
struct rgba {
    int r, g, b, a;
};
// Gives -1 in every channel when the PNG cannot be read. No real channel has that value, so a
// check for alpha 0 fails on an unreadable file instead of passing by accident. The caller must
// keep x and y inside the picture, as they are not checked.
rgba png_pixel(const std::string& path, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    rgba out{-1, -1, -1, -1};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // Cairo keeps a pixel as one native-endian 32-bit word with alpha in the top byte, and
        // rows lie stride bytes apart. With a stride of 384, pixel (48, 48) starts at 48 * 384 +
        // 48 * 4 = 18624. Colours are premultiplied, so they read as the plain colour only where
        // alpha is 255.
        uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        out = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
               static_cast<int>(p >> 24)};
    }
    // A failed load gives an error surface and not null, so the status query and this call are
    // valid on both paths.
    cairo_surface_destroy(s);
    return out;
}

// A missing folder counts as empty, so a case can check that nothing was written before the folder
// exists. Entries of all kinds count, which means a leftover temporary file would show up in the
// number too.
size_t files_in(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++n;
    }
    return n;
}

class ScreenShot : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The popup frame's picture, stretched to a 96-point square.
        panel_ = engine::ui::ImageView::create(package_file("common/popups/back.png"));
        // A fatal failure in SetUp makes gtest skip the test body, so the cases use panel_ without
        // a null check.
        ASSERT_NE(panel_, nullptr);
        panel_->setScale9Enabled(true);
        panel_->setSize(Size(96, 96));
        ASSERT_EQ(panel_->getContentSize(), Size(96, 96));
        panel_->setPosition(Vec2(300, 200));
        root_->addWidget(panel_);
        // Only the path is worked out here; the folder is not created, and the first case relies
        // on that.
        images_ = fs::path(class_tools::get_cache_path()) / "image";
    }
    engine::ui::ImageView* panel_ = nullptr;
    fs::path images_;
};

TEST_F(ScreenShot, SavesTheNodeAsAPngInTheCacheAndPutsItBack) {
    ASSERT_FALSE(fs::exists(images_));
    const std::string first = class_tools::save_screen_shot(panel_, 96, 96);
    ASSERT_FALSE(first.empty());
    // Searching backwards from index 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(first.rfind(class_tools::get_cache_path() + "image/", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), ".png");
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(panel_->getPosition(), Vec2(300, 200));
    // The node fills the picture: panel colour in the middle and inside
    // its left edge, the rounded corner transparent.
    rgba centre = png_pixel(first, 48, 48);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(centre.r, 250);
    EXPECT_EQ(centre.g, 236);
    EXPECT_GT(png_pixel(first, 2, 48).a, 0);
    EXPECT_EQ(png_pixel(first, 0, 0).a, 0);

    const std::string second = class_tools::save_screen_shot(panel_, 96, 96);
    ASSERT_FALSE(second.empty());
    // Two shots of an unchanged node need different names, or the second would overwrite the first
    // and the count would stay at 1.
    EXPECT_NE(first, second);
    EXPECT_EQ(files_in(images_), 2u);
}

TEST_F(ScreenShot, SavesNothingWhenItCannot) {
    // Anchor not at the centre.
    panel_->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(class_tools::save_screen_shot(panel_, 96, 96), "");
    EXPECT_EQ(files_in(images_), 0u);
    // With the anchor back at the centre, the calls below fail for their own reasons and not
    // because of the anchor.
    panel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    // No node; a size the render texture cannot have.
    EXPECT_EQ(class_tools::save_screen_shot(nullptr, 96, 96), "");
    EXPECT_EQ(class_tools::save_screen_shot(panel_, 0, 0), "");
    EXPECT_EQ(panel_->getPosition(), Vec2(300, 200));
    EXPECT_EQ(files_in(images_), 0u);
}

TEST_F(ScreenShot, AFolderThatCannotBeMadeGivesEmptyText) {
    fs::create_directories(class_tools::get_cache_path());
    // A regular file now has the name the image folder needs, so the folder cannot be created. The
    // temporary stream closes at the end of this statement, so the file is in place before the
    // shot.
    std::ofstream(images_.string()) << "not a folder";
    EXPECT_EQ(class_tools::save_screen_shot(panel_, 96, 96), "");
    EXPECT_EQ(panel_->getPosition(), Vec2(300, 200));
    EXPECT_TRUE(fs::is_regular_file(images_));
}

TEST_F(ScreenShot, AFailedWriteLeavesNoFile) {
    fs::create_directories(images_);
    // The next identifier follows from the last one; block the file the
    // picture would be written to.
    const std::string next = class_tools::md5(class_tools::get_guid());
    const fs::path target = images_ / (next + ".png");
    // A folder at the ".part" path makes opening a file there fail, while the final name stays
    // free and can show whether a picture appeared.
    fs::create_directories(fs::path(target.string() + ".part"));
    EXPECT_EQ(class_tools::save_screen_shot(panel_, 96, 96), "");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(panel_->getPosition(), Vec2(300, 200));
}

class OnlineLog : public KitTest {
protected:
    void TearDown() override {
        // The URL map outlives the case, but the case's server is already gone, so an entry left
        // here would point later log lines at a dead address.
        get_share_global_data()->url_map.erase(web_api::kOnlineLog);
        KitTest::TearDown();
    }
};

TEST_F(OnlineLog, SendsTheMessageUrlEncodedToTemplate96) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/log", "ok");
    get_share_global_data()->url_map[web_api::kOnlineLog] = server.url("/log") + "?id={ID}&msg={MSG}";
    class_tools::write_online_logs(7, "load failed 加载");
    ASSERT_TRUE(server.waitForHits("/log", 1));
    // The space turns into "+", and each Chinese character into its three UTF-8 bytes: 加 gives
    // %E5%8A%A0 and 载 gives %E8%BD%BD.
    EXPECT_EQ(server.requests("/log")[0].query, "id=7&msg=load+failed+%E5%8A%A0%E8%BD%BD");
    advance(0.1);  // the dropped reply is delivered without harm
}

TEST_F(OnlineLog, SendsNothingWithoutTheTemplate) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/log", "ok");
    get_share_global_data()->url_map.erase(web_api::kOnlineLog);
    class_tools::write_online_logs(7, "x");
    // That nothing was sent can only be seen by waiting, so this case takes the full 300 ms when
    // it passes.
    EXPECT_FALSE(server.waitForHits("/log", 1, std::chrono::milliseconds(300)));
    EXPECT_EQ(server.hits("/log"), 0u);
}

}  // namespace
}  // namespace kit_test
