// Pictures from the network: the shared cache file, which addresses are
// fetched, a replaced download that never lands, the head portrait's
// defaults and downloaded head, the avatar's frame and scale. Downloads go
// through the real download service to a local HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/class_tools.h"
#include "core/web_api.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "kit_fixture.h"
#include "web/UIWebImage.h"
#include "web/class_game_download.h"

namespace kit_test {
namespace {

// Runs the picture widgets against a local HTTP server and compares the texture file they end up
// with to the cache path worked out from the address. SetUp reads one real PNG into png_, which
// the tests serve as the body of their pictures. A test starts a load, runs frames until the
// shared download service is idle, then checks texture, download id and hit count. The service and
// the address map are global, so TearDown waits for the one and puts back the other.
class WebImageTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(server_.started());
        std::ifstream f(package_file("common/boy2.png"), std::ios::binary);
        png_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        ASSERT_FALSE(png_.empty());
        saved_urls_ = get_share_global_data()->url_map;
    }
    void TearDown() override {
        // The server stops first so that no further answer can arrive; the frames then let the
        // jobs still open come to their end.
        server_.stop();
        testkit::frames_until([] { return get_share_game_download()->is_idle(); });
        get_share_global_data()->url_map = saved_urls_;
        // The service stays for the next test: every job has ended, and the
        // widgets' destructors still talk to it.
        KitTest::TearDown();
    }
    static bool idle() { return get_share_game_download()->is_idle(); }
    UINetImageView* view() {
        UINetImageView* v = UINetImageView::create();
        root_->addWidget(v);
        return v;
    }
    testkit::HttpTestServer server_;
    std::string png_;
    std::map<int32_t, std::string> saved_urls_;
};

TEST_F(WebImageTest, TwoViewsOfOneAddressShareOneCacheFile) {
    server_.serve("/pics/a.png", png_, "image/png");
    const std::string address = server_.url("/pics/a.png");
    const std::string cache = class_tools::get_cache_path() + "image/" + class_tools::md5(address) + ".png";
    UINetImageView* first = view();
    first->loadTexture(address.c_str(), 0);
    EXPECT_NE(first->get_download_id(), 0);
    ASSERT_TRUE(testkit::frames_until(idle));
    EXPECT_EQ(first->getTextureFile(), cache);
    UINetImageView* second = view();
    second->loadTexture(address.c_str(), 0);
    EXPECT_EQ(second->getTextureFile(), cache);  // from the cache, at once
    EXPECT_EQ(server_.hits("/pics/a.png"), 1u);
}

TEST_F(WebImageTest, WhichAddressesAreFetchedAndHow) {
    server_.serve("/pic", png_, "image/png");
    struct address_case {
        const char* name;
        std::string path;
        const char* extension;  // "" = nothing happens
    };
    // The route itself has no extension, so the type comes from the query: .png and .jpg are
    // taken, while .jpeg does not count as .jpg.
    const address_case cases[] = {
        {"png in the query", server_.url("/pic?name=a.png"), ".png"},
        {"jpg", server_.url("/pic?name=a.jpg"), ".jpg"},
        {"jpeg only", server_.url("/pic?name=a.jpeg"), ""},
    };
    for (const address_case& c : cases) {
        SCOPED_TRACE(c.name);
        UINetImageView* v = view();
        v->loadTexture(c.path.c_str(), 0);
        if (std::string(c.extension).empty()) {
            EXPECT_EQ(v->get_download_id(), 0);
            EXPECT_EQ(v->getTextureFile(), "");
            continue;
        }
        ASSERT_TRUE(testkit::frames_until(idle));
        EXPECT_EQ(v->getTextureFile(),
                  class_tools::get_cache_path() + "image/" + class_tools::md5(c.path) + c.extension);
    }
    // A local path is loaded directly, ".png" and all; null and "" change
    // nothing.
    UINetImageView* local = view();
    local->loadTexture(package_file("common/kong.png").c_str(), 0);
    EXPECT_EQ(local->getTextureFile(), package_file("common/kong.png"));
    EXPECT_EQ(local->get_download_id(), 0);
    local->loadTexture(nullptr, 0);
    local->loadTexture("", 0);
    EXPECT_EQ(local->getTextureFile(), package_file("common/kong.png"));
    // The server counts by path without the query, so the three rows share one counter: png and
    // jpg make 2, and a fetch for the jpeg row would make 3.
    EXPECT_EQ(server_.hits("/pic"), 2u);
}

TEST_F(WebImageTest, ANewAddressStopsTheOldDownloadWhoseFileNeverLands) {
    server_.serveDelayed("/slow.png", std::chrono::milliseconds(300), png_);
    server_.serve("/fast.png", png_, "image/png");
    UINetImageView* v = view();
    v->loadTexture(server_.url("/slow.png").c_str(), 0);
    // The first request must have reached the server before the address changes, otherwise the
    // test would replace a job that had not yet begun to transfer.
    ASSERT_TRUE(server_.waitForHits("/slow.png", 1));
    v->loadTexture(server_.url("/fast.png").c_str(), 0);
    const std::string fast = UINetImageView::cache_file_for(server_.url("/fast.png"));
    // Idle covers the stopped job too, so the slow answer has had its chance to land before its
    // file is looked for.
    ASSERT_TRUE(testkit::frames_until(idle));
    EXPECT_EQ(v->getTextureFile(), fast);
    EXPECT_FALSE(std::filesystem::exists(UINetImageView::cache_file_for(server_.url("/slow.png"))));
}

TEST_F(WebImageTest, CustomImageShowsTheDefaultThenTheDownloadedHead) {
    struct default_case {
        int width;
        int face;
        int sex;
        const char* picture;
    };
    // With face 0 the default is shown and no job starts. Width 120 takes the pictures ending in 2
    // and width 80 those ending in 1; sex 1 picks the boy, 0 the girl.
    const default_case cases[] = {
        {120, 0, 1, "common/boy2.png"}, {80, 0, 1, "common/boy1.png"},
        {120, 0, 0, "common/girl2.png"}, {80, 0, 0, "common/girl1.png"},
    };
    UICustomImage* head = UICustomImage::create();
    root_->addWidget(head);
    for (const default_case& c : cases) {
        SCOPED_TRACE(c.picture);
        head->set_head(c.width, c.width, 5, c.face, c.sex);
        EXPECT_EQ(head->getTextureFile(), package_file(c.picture));
        EXPECT_EQ(head->get_download_id(), 0);
        EXPECT_EQ(head->getContentSize(), Size(c.width, c.width));
    }
    server_.serve("/head/5-9.png", png_, "image/png");
    get_share_global_data()->url_map[web_api::kHeadPicture] = server_.url("/head/{PNGNAME}?style={STYLE}");
    head->set_head(120, 120, 5, 9, 1);
    EXPECT_EQ(head->getTextureFile(), package_file("common/boy2.png"));  // at once
    EXPECT_NE(head->get_download_id(), 0);
    ASSERT_TRUE(testkit::frames_until(idle));
    // The style is part of the address and so of the MD5, hence the same values as in set_head are
    // needed to arrive at the widget's cache file.
    const std::string address = get_share_global_data()->get_head_url(5, 9, 1, 120);
    EXPECT_EQ(head->getTextureFile(), class_tools::get_cache_path() + "image/" + class_tools::md5(address) + ".png");
    EXPECT_EQ(head->get_download_id(), 0);
    head->updata_head();  // cached now
    EXPECT_EQ(server_.hits("/head/5-9.png"), 1u);
}

TEST_F(WebImageTest, UserFaceFrameAndScale) {
    UIUserFace* face = UIUserFace::create();
    ASSERT_NE(face, nullptr);
    root_->addWidget(face);
    EXPECT_EQ(face->getContentSize(), Size(120, 120));
    EXPECT_FALSE(face->isTouchEnabled());
    // The widget keeps its 120 by 120 layout and scales: 60 / 120 = 0.5. Sex comes before face
    // here, the reverse of set_head, so 1, 0 gives the boy. A last argument of -1 hides the frame.
    face->init(60, 60, 5, 1, 0, -1);
    EXPECT_FALSE(face->get_frame()->isVisible());
    EXPECT_FLOAT_EQ(face->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(face->getScaleY(), 0.5f);
    EXPECT_EQ(face->get_head()->getTextureFile(), package_file("common/boy1.png"));
    EXPECT_EQ(face->get_head()->getContentSize(), Size(95, 95));
    // The scale is set afresh for each axis, not multiplied onto the earlier 0.5: 240 / 120 = 2
    // and 120 / 120 = 1.
    face->init(240, 120, 5, 0, 0, 5);
    EXPECT_TRUE(face->get_frame()->isVisible());
    EXPECT_EQ(face->get_frame()->getTextureFile(), package_file("face/facebox/box3005.png"));
    EXPECT_FLOAT_EQ(face->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(face->getScaleY(), 1.0f);
}

}  // namespace
}  // namespace kit_test
