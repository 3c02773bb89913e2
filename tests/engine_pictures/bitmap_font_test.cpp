/*
 * Checks bitmap fonts end to end on a tiny font that is written to disk before each test. The
 * fixture writes the page picture and then the text description that names it, and the tests load
 * that pair through the engine's font lookup. From there they check the parsed values, the text
 * measurements built from advances and kerning, and the pixels drawn on a canvas. The last test
 * feeds broken descriptions straight to the parser and looks for the reason in its error text.
 */
#include "engine/label.h"
#include "engine/renderer.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::BitmapFont;
using engine::Size;

// Two glyphs: "1" (red, 8 x 10 at (0, 0)) and "2" (blue, 10 x 10 at
// (10, 0)), kerning 1 -> 2 of -2, line height 14.
const char* kFnt =
    "info face=\"digits\" size=12 bold=0 italic=0 charset=\"\" unicode=1\n"
    "common lineHeight=14 base=11 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"digits.png\"\n"
    "chars count=3\n"
    "char id=49 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "char id=50 x=10 y=0 width=10 height=10 xoffset=1 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=49 second=50 amount=-2\n";

class BitmapFontTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        // The fnt's y=0 is the top row of the picture, so the coloured blocks sit exactly on the
        // two glyph rectangles. Columns 8 and 9 and the rows from 10 down stay transparent, so a
        // glyph cut from the wrong place loses colour.
        writePng(path("digits.png"), 32, 16, [](int x, int y) {
            if (y < 10 && x < 8) return engine::Color4B(255, 0, 0, 255);
            if (y < 10 && x >= 10 && x < 20) return engine::Color4B(0, 0, 255, 255);
            return engine::Color4B(0, 0, 0, 0);
        });
        writeFile("digits.fnt", kFnt);
    }
};

TEST_F(BitmapFontTest, ParsesGlyphsPagesAndKerning) {
    BitmapFont* font = BitmapFont::getOrLoad("digits.fnt");
    ASSERT_NE(font, nullptr);
    // The short name and the full path must give the same pointer, so one font object serves both
    // spellings.
    EXPECT_EQ(BitmapFont::getOrLoad(path("digits.fnt")), font);
    EXPECT_EQ(font->getLineHeight(), 14);
    EXPECT_EQ(font->getBase(), 11);
    EXPECT_EQ(font->getGlyphCount(), 3u);
    const engine::BitmapGlyph* two = font->getGlyph('2');
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->rect, engine::Rect(10, 0, 10, 10));
    EXPECT_EQ(two->xOffset, 1);
    EXPECT_EQ(two->xAdvance, 11);
    EXPECT_EQ(font->getKerning('1', '2'), -2);
    // Kerning belongs to an ordered pair: the reverse of a listed pair has no entry and gives 0.
    EXPECT_EQ(font->getKerning('2', '1'), 0);
    ASSERT_NE(font->getPage(0), nullptr);
    EXPECT_EQ(font->getPage(0)->getPixelsWide(), 32);
}

TEST_F(BitmapFontTest, MeasuresWithAdvancesKerningLinesAndScale) {
    BitmapFont* font = BitmapFont::getOrLoad("digits.fnt");
    ASSERT_NE(font, nullptr);
    // Width adds up advances, not glyph pixels: "1" is 8 wide but measures 9. With several lines
    // the widest one counts, so "12\n1" is 18 wide and 2 * 14 = 28 high. Scale multiplies both
    // sides.
    struct Case {
        const char* text;
        float scale;
        Size size;
    } cases[] = {
        {"", 1, Size(0, 0)},
        {"1", 1, Size(9, 14)},
        {"11", 1, Size(18, 14)},
        {"12", 1, Size(18, 14)},        // 9 - 2 + 11
        {"21", 1, Size(20, 14)},        // 11 + 9
        {"2", 1, Size(11, 14)},         // advance 11 beyond right edge 1 + 10
        {"1 1", 1, Size(23, 14)},       // a space advances 5
        {"1x1", 1, Size(18, 14)},       // no glyph for x: skipped
        {"12\n1", 1, Size(18, 28)},
        {"12", 2, Size(36, 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font->measure(c.text, c.scale), c.size);
    }
    // The label must agree with the font's own measurement: 9 - 2 + 11 + 9 - 2 + 11 = 36 wide,
    // with no kerning between "2" and the next "1".
    engine::Label* label = engine::Label::createWithBMFont("digits.fnt", "1212");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), font->measure("1212"));
}

TEST_F(BitmapFontTest, DrawsGlyphsFromThePagePicture) {
    BitmapFont* font = BitmapFont::getOrLoad("digits.fnt");
    ASSERT_NE(font, nullptr);
    // The canvas is larger than the 18 x 14 text, which leaves room to test for stray pixels
    // outside it.
    engine::Renderer canvas(40, 20);
    font->draw(canvas, "12", engine::AffineTransform::IDENTITY, 1.0f);
    // Box 18 x 14 at the bottom; glyph tops 2 below the line top (y 14):
    // "1" covers x 0..8, y 2..12 (y up); "2" starts at 9 - 2 + 1 = 8.
    EXPECT_TRUE(near(canvas.getPixel(3, 6), engine::Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(canvas.getPixel(12, 6), engine::Color4B(0, 0, 255, 255)));
    // These three points lie just outside the glyphs: above their top at y 12, below their bottom
    // at y 2, and right of x 18 where "2" ends.
    EXPECT_EQ(canvas.getPixel(3, 13).a, 0);
    EXPECT_EQ(canvas.getPixel(3, 1).a, 0);
    EXPECT_EQ(canvas.getPixel(19, 6).a, 0);
}

TEST_F(BitmapFontTest, BadFontFilesAreRefusedWithAReason) {
    // `reason` is a part of the expected message, so a file refused for some other cause fails the
    // row too.
    struct Case {
        const char* name;
        const char* content;
        const char* reason;
    } cases[] = {
        {"no_common", "char id=49 x=0 y=0 width=1 height=1 xadvance=1\n", "no common"},
        {"bad_number", "common lineHeight=abc base=1\n", "lineHeight"},
        {"zero_line", "common lineHeight=0 base=1\n", "common"},
        {"char_missing_x", "common lineHeight=10\npage id=0 file=\"digits.png\"\nchar id=49 y=0 width=1 height=1\n", "missing x"},
        {"huge_code_point", "common lineHeight=10\npage id=0 file=\"digits.png\"\nchar id=99999999 x=0 y=0 width=1 height=1\n", "bad char"},
        {"missing_page", "common lineHeight=10\nchar id=49 x=0 y=0 width=1 height=1 page=3\n", "missing page"},
        {"page_picture_missing", "common lineHeight=10\npage id=0 file=\"none.png\"\n", "none.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new font for each row keeps anything parsed from one bad file out of the next.
        BitmapFont font;
        std::string error;
        EXPECT_FALSE(font.initWithContent(c.content, "", true, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(BitmapFont::getOrLoad("absent.fnt"), nullptr);
    EXPECT_EQ(engine::Label::createWithBMFont("absent.fnt", "1"), nullptr);
}

}  // namespace
}  // namespace pictures_test
