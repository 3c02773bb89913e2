// Pictures decoded ahead on the texture cache's worker: addImage() takes
// them with their pixels and full path; they wait through an emptying of the
// cache (the purge between the login and the lobby), but a picture whose
// file changed since it was read (an update) loads as it is now; a picture
// that cannot be decoded ahead fails in addImage() as it would without the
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

TEST_F(PicturesTest, APreloadWaitsThroughAnEmptyingOfTheCache) {
    TextureCache* cache = TextureCache::getInstance();
    writeSolidPng(path("kept.png"), 3, 5, Color4B(0, 255, 0, 255));
    cache->preloadImages({"kept.png"});
    cache->removeAllTextures();
    EXPECT_EQ(cache->getPreloadCount(), 1u);
    Texture2D* texture = cache->addImage("kept.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsHigh(), 5);
    EXPECT_TRUE(near(texture->getPixel(1, 1), Color4B(0, 255, 0, 255)));
    EXPECT_EQ(cache->getPreloadCount(), 0u);
}

TEST_F(PicturesTest, APreloadOlderThanItsFileIsDecodedAgain) {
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
