// Rich text: runs and their kinds, wrapping by UTF-8 characters, the size
// and shift rules, line feeds, and the label pools. Widths are measured
// through an engine label with the widget's font.
#include <gtest/gtest.h>

#include "kit_fixture.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"

namespace kit_test {
namespace {

float w(const std::string& text) {
    // Measures with the same font and size as make(), so expected widths follow the font in use
    // instead of fixed numbers.
    return engine::ui::Text::create(text, "Arial", 24)->getContentSize().width;
}

class RichTextTest : public KitTest {
protected:
    UIRichText* make(float max_width, float line_height) {
        UIRichText* r = UIRichText::create("Arial", 24, engine::Color3B(255, 255, 255), max_width, line_height);
        root_->addWidget(r);
        return r;
    }
    // "text@x,y" of the shown text labels, in order.
    static std::vector<std::string> runs(UIRichText* r) {
        std::vector<std::string> out;
        for (UILabelEx* l : r->text_labels()) {
            // Positions across may be fractional because they come from text widths, so x is
            // rounded to the nearest whole number while y is cut off.
            out.push_back(l->getText() + "@" + std::to_string(static_cast<int>(l->getPosition().x + 0.5f)) + "," +
                          std::to_string(static_cast<int>(l->getPosition().y)));
        }
        return out;
    }
    // Rounds as runs() does, so that an expected position and an actual one give the same text.
    static std::string xs(float x) { return std::to_string(static_cast<int>(x + 0.5f)); }
};

TEST_F(RichTextTest, RunsAndTheirKinds) {
    UIRichText* r = make(400, 30);
    r->setText("abc");
    ASSERT_EQ(r->text_labels().size(), 1u);
    UILabelEx* l = r->text_labels()[0];
    EXPECT_EQ(l->getText(), "abc");
    EXPECT_EQ(l->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(l->getOpacity(), 255);
    EXPECT_EQ(l->getPosition(), Vec2(0, 15));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(r->getContentSize(), Size(w("abc"), 30));
    EXPECT_EQ(r->getAnchorPoint(), Vec2(0, 1));

    // A top byte of FE makes the run ignore the colour given in the tag: the text stays white and
    // opaque.
    r->setText("<color value=0xFEAA542C>xyz");
    EXPECT_EQ(r->text_labels()[0]->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(r->text_labels()[0]->getOpacity(), 255);

    // Here the number is read as alpha, red, green and blue. The ">>" inside the text switches the
    // underline on and is still shown.
    r->setText("<color value=0x80FD7201>a>>b");
    EXPECT_EQ(r->text_labels()[0]->getColor(), engine::Color3B(0xFD, 0x72, 0x01));
    EXPECT_EQ(r->text_labels()[0]->getOpacity(), 0x80);
    EXPECT_TRUE(r->text_labels()[0]->getUnderline());
    EXPECT_EQ(r->text_labels()[0]->getText(), "a>>b");

    // With F3 as the top byte the run uses a bitmap font, font3.fnt, in place of a text label. Its
    // glyphs are 60 high, so a line of 30 scales them by 0.5.
    r->setText("<color value=0xF3000000>123");
    EXPECT_TRUE(r->text_labels().empty());
    ASSERT_EQ(r->bitmap_labels().size(), 1u);
    engine::ui::TextBMFont* b = r->bitmap_labels()[0];
    EXPECT_EQ(b->getFntFile(), package_file("common/richtext/font3.fnt"));
    EXPECT_EQ(b->getContentSize().height, 60);
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);

    // A tag without text makes no label; the widget keeps its full width but has no height.
    r->setText("<color value=0xFF000000>");
    EXPECT_TRUE(r->text_labels().empty());
    EXPECT_TRUE(r->bitmap_labels().empty());
    EXPECT_EQ(r->getContentSize(), Size(400, 0));
}

TEST_F(RichTextTest, WrapsByCharacters) {
    const std::string red = "<color value=0xffff0000>";
    const std::string blue = "<color value=0xff0000ff>";
    struct wrap_case {
        const char* name;
        std::string text;
        float max_width;
        std::vector<std::string> shown;
    };
    const float emoji = std::max(w("a"), w("😀"));
    const wrap_case cases[] = {
        {"cut at the last whole character", red + "abcdef", w("abcd") + 0.5f,
         {"abcd@0,45", "ef@0,15"}},
        {"a run whose first character does not fit moves whole", red + "aaaa" + blue + "b", w("aaaa") + 0.5f,
         {"aaaa@0,45", "b@0,15"}},
        {"a character wider than the line ends the layout", red + "a" + blue + "中", w("a") + 1,
         {"a@0,15"}},
        {"a four-byte character is never cut", "a😀", emoji + 1, {"a@0,45", "😀@0,15"}},
        {"three lines", "aaaaaa", w("aa") + 0.5f, {"aa@0,75", "aa@0,45", "aa@0,15"}},
        {"line feeds dropped", "a\nb\n", 400, {"ab@0,15"}},
        {"a closing mark takes the character before it to the next line", red + "万金币，点", w("万金币") + 0.5f,
         {"万金@0,45", "币，点@0,15"}},
        {"after a line of one character a closing mark starts the next", red + "中，", w("中") + 0.5f,
         {"中@0,45", "，@0,15"}},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.name);
        UIRichText* r = make(c.max_width, 30);
        r->setText(c.text.c_str());
        EXPECT_EQ(runs(r), c.shown);
        if (c.shown.size() == 3) {
            EXPECT_EQ(r->getContentSize(), Size(static_cast<int>(c.max_width), 90));
        }
    }
    // The second run of a cut keeps its colour.
    UIRichText* r = make(w("abcd") + 0.5f, 30);
    r->setText((red + "abcdef").c_str());
    ASSERT_EQ(r->text_labels().size(), 2u);
    EXPECT_EQ(r->text_labels()[1]->getColor(), engine::Color3B(255, 0, 0));
    // Two runs on one line share the centre line, the second after the first.
    r = make(400, 30);
    r->setText((red + "ab" + blue + "cd").c_str());
    EXPECT_EQ(runs(r), (std::vector<std::string>{"ab@0,15", "cd@" + xs(w("ab")) + ",15"}));
    EXPECT_NEAR(r->getContentSize().width, w("ab") + w("cd"), 0.01);
}

// Breaks taken from one layout of each run against the prefixes measured on
// the label one by one (the search), on a table of texts at many widths: the
// same labels with the same texts in the same places, the same size.
TEST_F(RichTextTest, BreaksFromOneLayoutAreTheBreaksOfMeasuringPrefixes) {
    const std::string red = "<color value=0xffff0000>";
    const std::string blue = "<color value=0xff0000ff>";
    const std::string bitmap = "<color value=0xF3000000>";
    const std::string texts[] = {
        "次机会，奖励以实际到账为准，请及时领取。今日已抢十二次",                   // Chinese
        "AVAWATa To. Yo, LT fi office Wave Type yesterday",                      // Latin words, kerning pairs
        "Hello 世界! 游戏大厅 Player007 “引号” (括号) and more words here",     // mixed in one run
        red + "今日已抢" + blue + "12" + red + "次，" + blue + ">>查看记录>>" + red + "，还剩" + blue + "3" + red +
            "次机会，奖励以实际到账为准，请及时领取。",                             // colour runs
        "第一行\n第二行\nAV To\n",                                               // line feeds (dropped)
        red + "一个比一行还长很多很多很多很多很多很多很多很多很多很多的文字" + blue + "W",  // a run longer than a line
        red + "WWWW" + blue + "中" + red + "AVAVAVAVAV" + blue + "To",             // short runs at line ends
        red + "剩余" + bitmap + "12:30" + blue + "秒后开奖，奖励以实际到账为准",     // a bitmap run between
    };
    int compared = 0;
    for (const std::string& text : texts) {
        for (int width = 30; width <= 420; width += 13) {
            SCOPED_TRACE(text + " in " + std::to_string(width));
            UIRichText* one_layout = make(static_cast<float>(width), 30);
            UIRichText* measured = make(static_cast<float>(width), 30);
            measured->set_widths_from_one_layout(false);
            one_layout->setText(text.c_str());
            measured->setText(text.c_str());
            ASSERT_EQ(runs(one_layout), runs(measured));
            EXPECT_EQ(one_layout->getContentSize(), measured->getContentSize());
            ASSERT_EQ(one_layout->bitmap_labels().size(), measured->bitmap_labels().size());
            for (size_t b = 0; b < measured->bitmap_labels().size(); ++b) {
                EXPECT_EQ(one_layout->bitmap_labels()[b]->getPosition(), measured->bitmap_labels()[b]->getPosition());
            }
            // Set again on warm pools: the labels keep what they show.
            one_layout->setText(text.c_str());
            EXPECT_EQ(runs(one_layout), runs(measured));
            ++compared;
        }
    }
    EXPECT_EQ(compared, 8 * 31);
}

TEST_F(RichTextTest, PoolsReuseLabelsAndAnEmptyTextHidesThem) {
    UIRichText* r = make(400, 30);
    const char* text = "<color value=0xffff0000>剩余<color value=0xF0000000>12:30<color value=0xff00ff00>秒";
    r->setText(text);
    const int made = r->created_labels();
    // One label per run: text, bitmap digits, text. Setting the same text again, or only other
    // digits, must take these from the pools without making more.
    EXPECT_EQ(made, 3);
    r->setText(text);
    EXPECT_EQ(r->created_labels(), made);
    r->setText("<color value=0xffff0000>剩余<color value=0xF0000000>12:29<color value=0xff00ff00>秒");
    EXPECT_EQ(r->created_labels(), made);
    const Size size = r->getContentSize();
    // Empty text hides the labels and leaves the old size in place, unlike a lone colour tag,
    // which sets the height to 0.
    r->setText("");
    EXPECT_EQ(r->getContentSize(), size);
    for (auto* child : r->getChildren()) {
        // The labels stay children while they wait for reuse, so they must be hidden one by one;
        // children of other kinds are passed over.
        if (dynamic_cast<UILabelEx*>(child) || dynamic_cast<engine::ui::TextBMFont*>(child)) {
            EXPECT_FALSE(child->isVisible());
        }
    }
}

}  // namespace
}  // namespace kit_test
