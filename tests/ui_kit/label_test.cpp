// The fitted label: every fitting mode against real text metrics, characters
// split by their lead byte, and the underline and strike-through lines in
// the pixels of a render texture.
#include <gtest/gtest.h>

#include <string>

#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "kit_fixture.h"
#include "ui/kit/UILabelEx.h"

namespace kit_test {
namespace {

// Checks UILabelEx from two sides: the string that setTextEx leaves in the label, and the alpha of
// line pixels read back from a render texture. In the fitting tests label_ is the label under test
// while probe_ only measures, so measuring never disturbs the text being checked. Limits that must
// fall on an exact break are computed from measured widths, not written as numbers. The drawing
// tests make labels of their own and visit them straight into a canvas.
class LabelEx : public KitTest {
protected:
    void SetUp() override {
        // The base setup has to run first, because it builds the scene whose root_ takes both
        // labels.
        KitTest::SetUp();
        label_ = UILabelEx::create();
        probe_ = UILabelEx::create();
        ASSERT_NE(label_, nullptr);
        root_->addWidget(label_);
        root_->addWidget(probe_);
    }
    // The width the label has with this text.
    float width(const std::string& text) {
        // Overwrites the probe's text on each call, so a width is only valid for the text just
        // passed in.
        probe_->setText(text);
        return probe_->getContentSize().width;
    }
    // A maximum width at which `text` just fits (strictly narrower).
    int just_fits(const std::string& text) { return static_cast<int>(width(text)) + 1; }

    UILabelEx* label_ = nullptr;
    UILabelEx* probe_ = nullptr;
};

TEST_F(LabelEx, SplitsCharactersByTheirLeadByte) {
    // The lead bytes 61, C3, E4 and F0 announce 1, 2, 3 and 4 bytes, so these 11 bytes, with the
    // final z, make five characters.
    EXPECT_EQ(UILabelEx::split_characters("a\xC3\xA9\xE4\xB8\x80\xF0\xA0\x80\x80z"),
              (std::vector<std::string>{"a", "\xC3\xA9", "\xE4\xB8\x80", "\xF0\xA0\x80\x80", "z"}));
    // A character cut short at the end of the text keeps what there is.
    EXPECT_EQ(UILabelEx::split_characters("a\xE4\xB8"), (std::vector<std::string>{"a", "\xE4\xB8"}));
    EXPECT_TRUE(UILabelEx::split_characters("").empty());
}

TEST_F(LabelEx, FitsTextsByMode) {
    const std::string digits = "0123456789";
    const std::string nine = "一二三四五六七八九";
    const std::string six = "一二三四五六";
    // Four characters in 16 bytes. A cut made by bytes could end inside one and leave an invalid
    // sequence.
    const std::string wide = "\xF0\xA0\x80\x80\xF0\xA0\x80\x81\xF0\xA0\x80\x82\xF0\xA0\x80\x83";  // 4-byte characters

    struct fit_case {
        const char* name;
        std::string text;
        int max_width;
        int mode;
        std::string expected;
    };
    // 50 px to spare, so each mode, the unknown 9 included, must return the text untouched.
    const int roomy = just_fits(digits) + 50;
    // In the first mode 2 case the limit is one whole pixel above the width of "012345...", so six
    // digits and the dots fit and 6789 is dropped. Mode 0 mirrors this at the front, and mode 1
    // drops the middle, here only 五. Mode 3 drops nothing and inserts line breaks. At a limit of 5
    // not even one digit fits with the dots, yet modes 2 and 0 still keep one, so the result may
    // be wider than the limit. A text of a single character stays as it is, without dots.
    const fit_case cases[] = {
        {"fits, mode 0", digits, roomy, 0, digits},
        {"fits, mode 1", digits, roomy, 1, digits},
        {"fits, mode 2", digits, roomy, 2, digits},
        {"fits, mode 3", digits, roomy, 3, digits},
        {"fits, other mode", digits, roomy, 9, digits},
        {"mode 2 keeps the 6 characters that fit", digits, just_fits("012345..."), 2, "012345..."},
        {"mode 0 keeps the tail that fits", digits, just_fits("...456789"), 0, "...456789"},
        {"mode 1 with 9 keeps 4 on each side", nine, just_fits("一二三四...六七八九"), 1, "一二三四...六七八九"},
        {"mode 1 with 2 that do not fit stays whole", "一二", 10, 1, "一二"},
        {"mode 3 breaks three lines' worth", six, just_fits("一二"), 3, "一二\n三四\n五六"},
        {"one character wider than the width", "一", 5, 2, "一"},
        {"mode 2 without any fit keeps the first character", digits, 5, 2, "0..."},
        {"mode 0 without any fit keeps the last character", digits, 5, 0, "...9"},
        {"other mode leaves a too-wide text whole", digits, 20, 7, digits},
        {"4-byte characters are never cut (mode 2)", wide, just_fits("\xF0\xA0\x80\x80\xF0\xA0\x80\x81..."), 2,
         "\xF0\xA0\x80\x80\xF0\xA0\x80\x81..."},
        {"4-byte characters are never cut (mode 0)", wide, just_fits("...\xF0\xA0\x80\x82\xF0\xA0\x80\x83"), 0,
         "...\xF0\xA0\x80\x82\xF0\xA0\x80\x83"},
    };
    for (const fit_case& c : cases) {
        // The loop goes on after a failed expectation, so the case name is needed to tell which
        // row failed.
        SCOPED_TRACE(c.name);
        label_->setTextEx(c.text.c_str(), c.max_width, c.mode);
        EXPECT_EQ(label_->getText(), c.expected);
    }
    // The preconditions the cases rely on: the whole texts do not fit there.
    EXPECT_GE(width(nine), just_fits("一二三四...六七八九"));
    // A seventh digit with the dots must reach the limit. If a font let it fit, the expected
    // "012345..." in the table would be wrong.
    EXPECT_GE(width("0123456..."), just_fits("012345..."));
}

TEST_F(LabelEx, ExactWidthDoesNotFitAndNullDoesNothing) {
    label_->setText("keep");
    // A null text must return before touching the label, so the earlier "keep" survives.
    label_->setTextEx(nullptr, 100, 2);
    EXPECT_EQ(label_->getText(), "keep");
    const std::string digits = "0123456789";
    // A text exactly as wide as the maximum is cut.
    label_->setTextEx(digits.c_str(), static_cast<int>(width(digits)), 2);
    // The limit is an int, so the boundary is met only when the measured width is whole. A width
    // of 120.5 would be cast to 120, an ordinary too-wide case, and the check is skipped.
    if (static_cast<float>(static_cast<int>(width(digits))) == width(digits)) {
        EXPECT_NE(label_->getText(), digits);
    }
    label_->setTextEx(digits.c_str(), static_cast<int>(width(digits)) + 1, 2);
    EXPECT_EQ(label_->getText(), digits);
}

// Max alpha of the canvas pixels in row y (from the bottom) across [x0, x1).
int max_alpha(engine::RenderTexture* canvas, int y, int x0, int x1) {
    // Starting from 0 makes an empty column range read as nothing drawn.
    int best = 0;
    for (int x = x0; x < x1; ++x) {
        best = std::max<int>(best, canvas->getRenderer()->getPixel(x, y).a);
    }
    return best;
}

TEST_F(LabelEx, UnderlineAndStrikeThroughAreDrawnAcrossTheWidth) {
    struct line_case {
        bool underline;
        bool strike;
    };
    // All four combinations, so that neither line can depend on the other being switched on.
    for (line_case c : {line_case{false, false}, line_case{true, false}, line_case{false, true}, line_case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.underline) + std::to_string(c.strike));
        UILabelEx* label = UILabelEx::create();
        label->setFontSize(40);  // tall enough to tell the two lines apart
        label->setText("          ");  // spaces: no glyph pixels, only the lines
        label->setColor(engine::Color3B(255, 0, 0));
        label->setUnderline(c.underline);
        label->setDeleteline(c.strike);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(0, 0));
        // Read after the font size and text are set, as both change it; the canvas takes its
        // whole-pixel part.
        const Size size = label->getContentSize();
        ASSERT_GT(size.width, 20);
        ASSERT_GT(size.height, 10);
        const int w = static_cast<int>(size.width);
        const int h = static_cast<int>(size.height);
        engine::RenderTexture* canvas = engine::RenderTexture::create(w, h);
        ASSERT_NE(canvas, nullptr);
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->visit(label);
        canvas->end();
        // A line may land on either of two neighbouring rows, so the stronger one counts. The
        // outermost columns are left out.
        const int under = std::max(max_alpha(canvas, 2, 1, w - 1), max_alpha(canvas, 3, 1, w - 1));
        const int mid = h / 2;
        const int through = std::max(max_alpha(canvas, mid - 1, 1, w - 1), max_alpha(canvas, mid, 1, w - 1));
        EXPECT_EQ(under > 0, c.underline);
        EXPECT_EQ(through > 0, c.strike);
        // Never anything between the two lines.
        ASSERT_GT(mid, 12);
        // With a height of 48, mid is 24 and the row tested is (3 + 24) / 2 = 13, well away from
        // rows 2 and 3 and from rows 23 and 24. It must be empty in all four combinations.
        EXPECT_EQ(max_alpha(canvas, (3 + mid) / 2, 0, w), 0);
        if (c.underline) {
            // The whole width, in the label's colour.
            for (int x : {1, w / 2, w - 2}) {
                // Uses row 3 if the line touched it, else row 2. The label is pure red, so green
                // must be 0, while red only has to exceed 200.
                engine::Color4B p = canvas->getRenderer()->getPixel(x, 3).a > 0 ? canvas->getRenderer()->getPixel(x, 3)
                                                                                  : canvas->getRenderer()->getPixel(x, 2);
                EXPECT_GT(p.a, 0) << x;
                EXPECT_EQ(p.g, 0);
                EXPECT_GT(p.r, 200);
            }
        }
    }
}

TEST_F(LabelEx, LinesFollowTheOpacity) {
    UILabelEx* label = UILabelEx::create();
    label->setText("        ");
    label->setUnderline(true);
    label->setAnchorPoint(Vec2(0, 0));
    const int w = static_cast<int>(label->getContentSize().width);
    const int h = static_cast<int>(label->getContentSize().height);
    auto alpha_at = [&](uint8_t opacity) {
        label->setOpacity(opacity);
        // A fresh, cleared canvas for each opacity keeps the alpha of one drawing out of the next.
        engine::RenderTexture* canvas = engine::RenderTexture::create(w, h);
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->visit(label);
        canvas->end();
        return std::max(max_alpha(canvas, 2, 1, w - 1), max_alpha(canvas, 3, 1, w - 1));
    };
    const int full = alpha_at(255);
    const int half = alpha_at(128);
    EXPECT_GT(full, 0);
    EXPECT_LT(half, full);
    // Needed beside the comparison above, which a label that draws nothing at 128 would also pass.
    EXPECT_GT(half, 0);
}

}  // namespace
}  // namespace kit_test
