/*
 * Checks how atlas descriptions become sprite frames and how those frames are drawn. The fixture
 * paints one small atlas picture before each test; a test then builds plist text, writes it to a
 * file, has the shared SpriteFrameCache read it and looks frames up by name. Two tests go on to
 * draw a sprite on a canvas of exactly its size and compare pixels. The picture has to exist
 * before the plist is added, because a description whose picture is missing is refused as a whole.
 */
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

// Puts the frame entries into a whole plist without escaping them, so the caller passes ready XML
// pairs of key and dict. The format number decides which keys a frame entry uses, and the texture
// name ties the frames to their picture.
std::string plistWith(const std::string& frames, int format, const std::string& texture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" + frames + "</dict>"
           "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
}

// The upright picture of "turned.png" (8 x 4): a white top row, then green
// on the left half and blue on the right.
Color4B turnedUpright(int u, int v) { return v == 0 ? kWhite : (u < 4 ? kGreen : kBlue); }

class SpriteFrameTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        // "plain.png" is red at (0, 0, 10, 20); "turned.png" is stored turned
        // clockwise at (20, 0): 4 pixels wide, 8 tall.
        writePng(path("atlas.png"), 48, 40, [](int x, int y) {
            if (x < 10 && y < 20) return kRed;
            // Turns a stored pixel back into upright coordinates: y runs along the upright row and
            // x counts the rows from the right. Stored (23, 0) gives u 0, v 0, which is white;
            // stored (20, 7) gives u 7, v 3, which is blue. The white top row is therefore the
            // rightmost stored column.
            if (x >= 20 && x < 24 && y < 8) return turnedUpright(y, 3 - (x - 20));
            // With everything else transparent, a frame cut from the wrong place shows up as
            // missing pixels.
            return Color4B(0, 0, 0, 0);
        });
    }
};

TEST_F(SpriteFrameTest, Format2FramesParseWithRectsRotationAndOffsets) {
    // The turned frame states its upright size, 8 x 4, although it covers 4 x 8 pixels of the
    // atlas; its corner (20, 0) is the stored one.
    writeFile("atlas.plist", plistWith(
        "<key>plain.png</key><dict><key>frame</key><string>{{0,0},{10,20}}</string>"
        "<key>offset</key><string>{1,-2}</string><key>rotated</key><false/>"
        "<key>sourceColorRect</key><string>{{3,1},{10,20}}</string>"
        "<key>sourceSize</key><string>{14,26}</string></dict>"
        "<key>turned.png</key><dict><key>frame</key><string>{{20,0},{8,4}}</string>"
        "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
        "<key>sourceColorRect</key><string>{{0,0},{8,4}}</string>"
        "<key>sourceSize</key><string>{8,4}</string></dict>", 2, "atlas.png"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));

    SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(0, 0, 10, 20));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOffset(), Vec2(1, -2));
    EXPECT_EQ(plain->getOriginalSize(), Size(14, 26));
    // A frame refers to the whole atlas picture, 48 pixels wide, not to a cut-out of its own.
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 48);

    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(20, 0, 8, 4));

    // A sprite has the untrimmed size and draws the trimmed part where the
    // offset puts it: x from 2 + 1 = 3, y from 3 - 2 = 1.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("plain.png");
    EXPECT_EQ(sprite->getContentSize(), Size(14, 26));
    engine::Renderer canvas(14, 26);
    sprite->draw(canvas, engine::AffineTransform::IDENTITY, 1.0f);
    // The 10 x 20 part covers x 3 to 12 and y 1 to 20, with y counted from the bottom. These two
    // are opposite corners; the four checks after them lie one pixel beyond the left, lower, right
    // and upper edges.
    EXPECT_TRUE(near(canvas.getPixel(3, 1), kRed));
    EXPECT_TRUE(near(canvas.getPixel(12, 20), kRed));
    EXPECT_EQ(canvas.getPixel(2, 1).a, 0);
    EXPECT_EQ(canvas.getPixel(3, 0).a, 0);
    EXPECT_EQ(canvas.getPixel(13, 1).a, 0);
    EXPECT_EQ(canvas.getPixel(3, 21).a, 0);

    // Unloading goes by the plist's name and has to undo both the frames and the loaded mark.
    cache->removeSpriteFramesFromFile("atlas.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
}

TEST_F(SpriteFrameTest, RotatedFrameIsDrawnUpright) {
    // This entry leaves out sourceColorRect, so a turned frame has to load and draw without it.
    writeFile("atlas.plist", plistWith(
        "<key>turned.png</key><dict><key>frame</key><string>{{20,0},{8,4}}</string>"
        "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
        "<key>sourceSize</key><string>{8,4}</string></dict>", 2, "atlas.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_EQ(sprite->getContentSize(), Size(8, 4));
    engine::Renderer canvas(8, 4);
    sprite->draw(canvas, engine::AffineTransform::IDENTITY, 1.0f);
    for (int v = 0; v < 4; ++v) {
        for (int u = 0; u < 8; ++u) {
            SCOPED_TRACE(::testing::Message() << "upright pixel " << u << "," << v);
            // Canvas rows count from the bottom and v from the top, hence 3 - v: the white row, v
            // 0, is expected at y 3.
            EXPECT_TRUE(near(canvas.getPixel(u, 3 - v), turnedUpright(u, v)));
        }
    }
}

TEST_F(SpriteFrameTest, Format3AndFormat0Frames) {
    writeFile("three.plist", plistWith(
        "<key>a.png</key><dict><key>textureRect</key><string>{{0,0},{10,20}}</string>"
        "<key>spriteSize</key><string>{10,20}</string><key>spriteOffset</key><string>{2,3}</string>"
        "<key>spriteSourceSize</key><string>{16,30}</string><key>textureRotated</key><false/>"
        "<key>aliases</key><array><string>alias.png</string></array></dict>", 3, "atlas.png"));
    // Format 0 spells each number out under its own key instead of using brace strings. The
    // negative original height is deliberate input for the size check at the end.
    writeFile("zero.plist", plistWith(
        "<key>z.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
        "<key>width</key><integer>3</integer><key>height</key><integer>4</integer>"
        "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
        "<key>originalWidth</key><integer>5</integer><key>originalHeight</key><integer>-6</integer></dict>",
        0, "atlas.png"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("three.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("zero.plist"));
    SpriteFrame* a = cache->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    // An alias leads to the very same frame object, not to an equal copy.
    EXPECT_EQ(cache->getSpriteFrameByName("alias.png"), a);
    EXPECT_EQ(a->getOffset(), Vec2(2, 3));
    EXPECT_EQ(a->getOriginalSize(), Size(16, 30));
    SpriteFrame* z = cache->getSpriteFrameByName("z.png");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->getRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(z->getOffset(), Vec2(0.5f, -1));
    // The sign of an original size is dropped, so -6 is read as 6, while the offset above keeps
    // its sign.
    EXPECT_EQ(z->getOriginalSize(), Size(5, 6));
}

TEST_F(SpriteFrameTest, BadAtlasesAddNothing) {
    // A valid frame placed ahead of the bad one: if frames were stored while still parsing, this
    // one would stay behind and the count below would not be 0.
    const std::string good =
        "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
        "<key>sourceSize</key><string>{1,1}</string></dict>";
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"not_xml", "this is { not xml"},
        {"unclosed", "<plist><dict><key>frames</key><dict>"},
        {"no_plist", "<dict></dict>"},
        {"no_frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"key_without_value", "<plist><dict><key>frames</key></dict></plist>"},
        {"bad_rect", plistWith(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{1}}</string></dict>", 2, "atlas.png")},
        {"rect_with_letters", plistWith(good + "<key>bad.png</key><dict><key>frame</key><string>{{a,0},{1,1}}</string></dict>", 2, "atlas.png")},
        {"unknown_element", plistWith(good + "<key>bad.png</key><blob/>", 2, "atlas.png")},
        {"unknown_format", plistWith(good, 7, "atlas.png")},
        {"missing_picture", plistWith(good, 2, "nowhere.png")},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string(c.name) + ".plist";
        writeFile(file, c.content);
        // Cleared for each case, so that the single expected message belongs to this file alone.
        logLines.clear();
        EXPECT_FALSE(cache->addSpriteFramesWithFile(file));
        // Counts the frames of the whole cache, so the test also needs a cache that holds none
        // when it starts.
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(file));
        EXPECT_EQ(logCount(file), 1);
    }
    EXPECT_FALSE(cache->addSpriteFramesWithFile("absent.plist"));
}

}  // namespace
}  // namespace pictures_test
