// Pictures decoded ahead on the texture cache's worker: addImage() takes
// them with their pixels and full path; emptying the cache keeps them (the
// login empties it just before the lobby they are for is built), but a
// picture changed since (an update) loads as it is now; a picture that
// cannot be decoded ahead fails in addImage() as it would without the
// preload.
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Color4B;
using engine::Texture2D;
using engine::TextureCache;

TEST_F(PicturesTest, PreloadedPicturesAreTakenWithTheirPixelsAndPath) {
    TextureCache* cache = TextureCache::getInstance();
    cache->clearLoadFailures();
    const Color4B colours[] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255)};
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back("ahead" + std::to_string(i) + ".png");
        writeSolidPng(path(names.back()), 5 + i, 3, colours[i]);
    }
    cache->preloadImages(names);
    cache->preloadImages(names);  // queued once
    EXPECT_EQ(cache->getPreloadCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        Texture2D* texture = cache->addImage(names[i]);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 5 + i);
        EXPECT_TRUE(near(texture->getPixel(1, 1), colours[i]));
        EXPECT_EQ(texture->getPath(), engine::FileUtils::getInstance()->fullPathForFilename(names[i]));
        EXPECT_EQ(cache->addImage(path(names[i])), texture);
    }
    EXPECT_EQ(cache->getPreloadCount(), 0u);
    EXPECT_EQ(cache->getLoadFailureCount(), 0u);
}

TEST_F(PicturesTest, APreloadOlderThanItsFileGoesWithTheCache) {
    TextureCache* cache = TextureCache::getInstance();
    writeSolidPng(path("updated.png"), 4, 4, Color4B(255, 0, 0, 255));
    cache->preloadImages({"updated.png"});
    cache->removeAllTextures();
    writeSolidPng(path("updated.png"), 6, 6, Color4B(0, 0, 255, 255));
    Texture2D* texture = cache->addImage("updated.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_TRUE(near(texture->getPixel(2, 2), Color4B(0, 0, 255, 255)));
}

// Each case: the files rewritten after the worker decoded them, and what
// addImage() must then take: the copy decoded ahead only for a file left as
// it was.
TEST_F(PicturesTest, EmptyingTheCacheKeepsPreloadsWhoseFilesAreUnchanged) {
    struct Case {
        const char* name;
        bool rewritten;
        int width_after;
    };
    const Case cases[] = {
        {"kept_ahead.png", false, 4},
        {"rewritten_ahead.png", true, 7},
    };
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> names;
    for (const Case& c : cases) {
        writeSolidPng(path(c.name), 4, 4, Color4B(255, 0, 0, 255));
        names.push_back(c.name);
    }
    cache->preloadImages(names);
    cache->waitForPreloads();
    cache->removeAllTextures();
    for (const Case& c : cases) {
        if (c.rewritten) writeSolidPng(path(c.name), 7, 7, Color4B(0, 0, 255, 255));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t taken = cache->getPreloadsTaken();
        Texture2D* texture = cache->addImage(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), c.width_after);
        EXPECT_EQ(cache->getPreloadsTaken(), taken + (c.rewritten ? 0u : 1u));
    }
    EXPECT_EQ(cache->getPreloadCount(), 0u);
}

TEST_F(PicturesTest, APictureThatCannotBeDecodedAheadFailsWhereItIsUsed) {
    TextureCache* cache = TextureCache::getInstance();
    cache->clearLoadFailures();
    writeFile("broken_ahead.png", "not a picture");
    cache->preloadImages({"broken_ahead.png", "missing_ahead.png"});
    EXPECT_EQ(cache->getPreloadCount(), 1u);  // no file answers the second name
    EXPECT_EQ(cache->addImage("broken_ahead.png"), nullptr);
    EXPECT_EQ(cache->getLoadFailureCount(), 1u);
    EXPECT_EQ(cache->getPreloadCount(), 0u);
}

}  // namespace
}  // namespace pictures_test
