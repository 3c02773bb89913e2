/*
 * Measures, wraps and draws text and compares the results with one another. The tests give a text
 * and a style to the one shared TextRenderer, then hold label content sizes and canvas pixels
 * against what it answers. Expected widths come largely from other measurements in the same run,
 * as the fonts in use decide the exact numbers. A forced font is state of that shared renderer, so
 * the test that sets one takes it back before it ends.
 */
#include "engine/label.h"
#include "engine/renderer.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Label;
using engine::Size;
using engine::TextRenderer;
using engine::TextStyle;

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Zero dimensions leave the text its natural size. A width alone, as in Size(120, 0), wraps the
// text and lets the height follow; with both set, the measured size is exactly that box.
TextStyle style(float size, Size dimensions = Size::ZERO) {
    TextStyle s;
    s.fontSize = size;
    s.dimensions = dimensions;
    return s;
}

TEST_F(PicturesTest, LabelWidthGrowsWithItsText) {
    Label* label = Label::createWithSystemFont("", "Arial", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    float previous = 0;
    float height = 0;
    // Each string begins with the one before it, so the width must grow at every step. The height
    // of "1" becomes the reference, and the later strings must keep it though they mix in Chinese
    // characters.
    for (const char* text : {"1", "12", "12345", "12345 恭喜获得", "12345 恭喜获得 恭喜获得"}) {
        SCOPED_TRACE(text);
        label->setString(text);
        Size size = label->getContentSize();
        EXPECT_GT(size.width, previous);
        if (height == 0) height = size.height;
        EXPECT_EQ(size.height, height);  // one line stays one line high
        EXPECT_GE(size.height, 24.0f);
        EXPECT_LT(size.height, 48.0f);
        previous = size.width;
    }
    // A bigger font is wider.
    Label* big = Label::createWithSystemFont("12345 恭喜获得 恭喜获得", "Arial", 48);
    // Here previous is the width of this same string at size 24. Twice the size need not give
    // exactly twice the width, so 1.8 times is enough.
    EXPECT_GT(big->getContentSize().width, previous * 1.8f);
}

TEST_F(PicturesTest, SameTextMeasuresTheSameEveryTime) {
    TextRenderer& text = TextRenderer::getInstance();
    const std::string sample = "游戏资源完整性校验中... 99%";
    Size first = text.measure(sample, style(22));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text.measure(sample, style(22)), first);
    Label* a = Label::createWithSystemFont(sample, "", 22);
    Label* b = Label::createWithSystemFont(sample, "", 22);
    EXPECT_EQ(a->getContentSize(), first);
    EXPECT_EQ(b->getContentSize(), first);
    // Unknown families fall back to the same default font.
    EXPECT_EQ(Label::createWithSystemFont(sample, "Helvetica", 22)->getContentSize(), first);
}

TEST_F(PicturesTest, WrappedTextAreaKeepsItsWidth) {
    TextRenderer& text = TextRenderer::getInstance();
    const std::string line = "恭喜获得金币元宝和道具，立即前往查看";
    Size oneLine = text.measure(line, style(20));
    // Stops the test if the line is too short to show wrapping. At 20 units for each of its 18
    // characters it would take 360, which is three lines of 120.
    ASSERT_GT(oneLine.width, 200.0f);

    Size wrapped = text.measure(line, style(20, Size(120, 0)));
    EXPECT_EQ(wrapped.width, 120.0f);
    EXPECT_GE(text.lineCount(line, style(20, Size(120, 0))), 3);
    EXPECT_GT(wrapped.height, oneLine.height * 2.5f);

    // A fixed height is kept whatever the text needs.
    EXPECT_EQ(text.measure(line, style(20, Size(120, 30))), Size(120, 30));
    // Line feeds break lines without a width.
    EXPECT_EQ(text.lineCount("a\nb\nc", style(20)), 3);
}

TEST_F(PicturesTest, TextIsDrawnInItsColourAndAlignment) {
    TextStyle s = style(30, Size(200, 40));
    s.color = engine::Color4B(255, 0, 0, 255);
    s.hAlignment = engine::TextHAlignment::RIGHT;
    // The canvas is as large as the text box and is not cleared here, so the ink counts rely on a
    // new canvas starting out transparent.
    engine::Renderer canvas(200, 40);
    canvas.drawText("WWW", s, engine::AffineTransform::IDENTITY);
    int leftInk = 0, rightInk = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            engine::Color4B p = canvas.getPixel(x, y);
            // Skips the empty background and the soft edges of the glyphs, so colour is compared
            // only where the ink is nearly opaque.
            if (p.a < 200) continue;
            EXPECT_TRUE(near(p, engine::Color4B(255, 0, 0, p.a), 8));
            (x < 100 ? leftInk : rightInk)++;
        }
    }
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 50);
}

TEST_F(PicturesTest, ForcedFontFileReplacesEveryLabelsFont) {
    if (!engine::FileUtils::getInstance()->isFileExist(kLatinFont)) GTEST_SKIP() << kLatinFont;
    TextRenderer& text = TextRenderer::getInstance();
    const std::string sample = "Hall of games 12345";
    Size normal = text.measure(sample, style(24));
    Label* label = Label::createWithSystemFont(sample, "", 24);

    ASSERT_TRUE(text.setForcedFontFile(kLatinFont));
    EXPECT_EQ(text.familyFor("Arial"), "DejaVu Sans");
    Size forced = text.measure(sample, style(24));
    EXPECT_NE(forced.width, normal.width);
    // The label was built under the normal font; it is laid out again here before its size is
    // compared with the forced one.
    label->updateContent();
    EXPECT_EQ(label->getContentSize(), forced);
    // A TTF label with its own font uses the forced one too.
    EXPECT_EQ(Label::createWithTTF(sample, engine::TextRenderer::defaultFontFile(), 24)->getContentSize(), forced);
    // Chinese still shows through the fallback font.
    EXPECT_GT(text.measure("恭喜获得", style(24)).width, 60.0f);

    // An empty path is accepted and brings the normal font back. Without this the forced font
    // would stay in the shared renderer for later tests.
    EXPECT_TRUE(text.setForcedFontFile(""));
    EXPECT_EQ(text.measure(sample, style(24)), normal);

    // A file that is no font is refused and leaves no forced font.
    writeFile("font.ttf", "not a font");
    EXPECT_FALSE(text.setForcedFontFile(path("font.ttf")));
    EXPECT_FALSE(text.setForcedFontFile("fonts/missing.ttf"));
    EXPECT_EQ(text.getForcedFontFile(), "");
    EXPECT_EQ(text.measure(sample, style(24)), normal);
}

TEST_F(PicturesTest, BrokenUtf8IsMeasuredNotRefused) {
    // The literal is split because the escape \xfe would otherwise take the following c and d as
    // hex digits. The text must come out wider than "abcd", so the two broken bytes take up room
    // instead of being dropped.
    Size size = TextRenderer::getInstance().measure(std::string("ab\xff\xfe" "cd", 6), style(20));
    EXPECT_GT(size.width, TextRenderer::getInstance().measure("abcd", style(20)).width);
}

// The prefix widths of one layout are the widths of the prefixes measured
// alone, also where the font kerns the last character of a prefix against
// the next one (Latin pairs such as "AV", "To").
TEST_F(PicturesTest, PrefixWidthsOfOneLayoutAreThePrefixesMeasuredAlone) {
    TextRenderer& text = TextRenderer::getInstance();
    const char* const samples[] = {
        "AVAWATa To. Yo, LT fi office",  // kerning pairs
        "今日已抢12次，>>查看记录>>，还剩3次机会",
        "Hello 世界! 游戏大厅 Player007 “引号” (括号)",
        "   spaces  at both ends   ",
        "x😀y",
    };
    for (const char* sample : samples) {
        for (float size : {24.0f, 17.0f}) {
            SCOPED_TRACE(std::string(sample) + " at " + std::to_string(size));
            const std::string s = sample;
            const std::vector<float> widths = text.prefixWidths(s, style(size));
            std::vector<size_t> ends;  // byte length of each prefix of whole characters
            for (size_t i = 1; i <= s.size(); ++i) {
                // A prefix ends at the end of the text or where the next byte does not continue a
                // character (UTF-8 continuation bytes are 10xxxxxx). For "x😀y", with characters of
                // 1, 4 and 1 bytes, the ends are 1, 5 and 6.
                if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ends.push_back(i);
            }
            ASSERT_EQ(widths.size(), ends.size());
            for (size_t k = 0; k < ends.size(); ++k) {
                EXPECT_EQ(widths[k], text.measure(s.substr(0, ends[k]), style(size)).width) << s.substr(0, ends[k]);
            }
        }
    }
    // Text with a line feed, broken UTF-8 and empty text give no widths at all, so an empty result
    // does not by itself mean that the text was empty.
    EXPECT_TRUE(text.prefixWidths("a\nb", style(24)).empty());
    EXPECT_TRUE(text.prefixWidths(std::string("a\xff", 2), style(24)).empty());
    EXPECT_TRUE(text.prefixWidths("", style(24)).empty());
}

}  // namespace
}  // namespace pictures_test
