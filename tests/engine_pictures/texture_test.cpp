/*
 * Checks how picture files become textures and how long the shared TextureCache keeps them. Tests
 * write real PNG files or damaged ones, then load them through the cache, through a sprite or
 * straight into a Texture2D. A failed load gives null from the cache but still a usable sprite of
 * size 0 x 0, so callers of the two have to test for failure differently.
 */
#include "engine/sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Color4B;
using engine::Sprite;
using engine::Texture2D;
using engine::TextureCache;

TEST_F(PicturesTest, PngLoadsWithItsRealSizeAndPixels) {
    writePng(path("quad.png"), 37, 23, [](int x, int y) {
        return x < 10 && y < 5 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 128);
    });
    Texture2D* texture = TextureCache::getInstance()->addImage("quad.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 37);
    EXPECT_EQ(texture->getPixelsHigh(), 23);
    EXPECT_TRUE(near(texture->getPixel(0, 0), Color4B(255, 0, 0, 255)));
    // The blue is expected at full strength beside alpha 128, so getPixel returns colour that is
    // not premultiplied.
    EXPECT_TRUE(near(texture->getPixel(36, 22), Color4B(0, 0, 255, 128)));

    // Relative name and full path are one cache entry.
    EXPECT_EQ(TextureCache::getInstance()->addImage(path("quad.png")), texture);
    Sprite* sprite = Sprite::create("quad.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(37, 23));
}

// Every way a picture can fail ends as 0 x 0, with one message per path.
TEST_F(PicturesTest, MissingOrBrokenPicturesAreEmptyAndLoggedOnce) {
    writeFile("garbage.png", "this is not a picture at all");
    writePng(path("whole.png"), 8, 8, [](int, int) { return Color4B(1, 2, 3, 255); });
    std::string whole = engine::FileUtils::getInstance()->getStringFromFile(path("whole.png"));
    // Half of a valid PNG still begins like a picture, so this failure comes later in decoding
    // than that of the garbage file.
    writeFile("truncated.png", whole.substr(0, whole.size() / 2));
    writeFile("empty.png", "");

    for (const char* name : {"missing.png", "garbage.png", "truncated.png", "empty.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(0, 0));
        Texture2D texture;
        EXPECT_FALSE(texture.initWithImageFile(name));
        EXPECT_EQ(texture.getPixelsWide(), 0);
        EXPECT_EQ(texture.getPixelsHigh(), 0);
        // Four attempts were made by now, two through the cache, one by the sprite and one by a
        // texture of its own, and together they may log only once.
        EXPECT_EQ(logCount(name), 1);
    }
}

TEST_F(PicturesTest, PictureThatAppearsLaterLoads) {
    EXPECT_EQ(TextureCache::getInstance()->addImage("late.png"), nullptr);
    writeSolidPng(path("late.png"), 4, 6, Color4B(0, 255, 0, 255));
    // The earlier failure must not be remembered as a result: the same name is tried again and now
    // finds the file.
    Texture2D* texture = TextureCache::getInstance()->addImage("late.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsHigh(), 6);
}

TEST_F(PicturesTest, RemoveUnusedTexturesKeepsTexturesInUse) {
    writeSolidPng(path("used.png"), 2, 2, Color4B(9, 9, 9, 255));
    writeSolidPng(path("unused.png"), 2, 2, Color4B(9, 9, 9, 255));
    // The RefPtr keeps the sprite alive to the end of the test, and the sprite in turn keeps its
    // texture in use.
    engine::RefPtr<Sprite> sprite(Sprite::create("used.png"));
    // Nobody holds the returned texture, so the cache is its only owner and may drop it.
    TextureCache::getInstance()->addImage("unused.png");
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey("used.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("unused.png"), nullptr);
    // Empties the cache even of textures in use; it gives up its own hold only.
    TextureCache::getInstance()->removeAllTextures();
    // The sprite still holds its picture.
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 2);
}

}  // namespace
}  // namespace pictures_test
