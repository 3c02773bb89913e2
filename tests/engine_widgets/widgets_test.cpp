// Pictures, labels, check boxes, edit boxes and loading bars, and one small
// screen drawn through the software renderer.

#include <fstream>

#include "engine/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/text.h"
#include "widgets_fixture.h"

namespace widgets_test {
namespace {

using engine::ui::ImageView;

// Checks how widgets derive their size and content from a picture, a text, font metrics or a size
// set by hand, and how they behave when typed into, tapped or drawn. The pictures are made by
// solidPng, so the expected sizes and colours are known numbers. Tests that only measure leave the
// widget outside the scene, while those that tap, type or draw add it to group_. The last test
// draws the running scene into an off-screen renderer and reads single pixels back.
TEST_F(WidgetsTest, ImageViewTakesThePictureSizeAndNineSliceKeepsTheGivenSize) {
    ImageView* image = ImageView::create(solidPng("p.png", 30, 20, 0, 0, 0));
    EXPECT_EQ(image->getSize(), Size(30, 20));
    image->setSize(Size(300, 50));  // adapting to the picture: no effect
    EXPECT_EQ(image->getSize(), Size(30, 20));

    image->setScale9Enabled(true);
    // The same call as above now takes effect, because a nine-slice image no longer follows its
    // picture's size.
    image->setSize(Size(300, 50));
    // The inner area starts at (5, 5) and is 20 x 10, which leaves a border of 5 on each side of
    // the 30 x 20 picture.
    image->setCapInsets(engine::Rect(5, 5, 20, 10));
    EXPECT_EQ(image->getSize(), Size(300, 50));
    image->loadTexture(solidPng("q.png", 64, 64, 0, 0, 0));  // a new picture keeps the size
    EXPECT_EQ(image->getSize(), Size(300, 50));
    EXPECT_EQ(image->getImageRenderer()->getContentSize(), Size(300, 50));

    // Stretched without nine-slice: the picture is scaled to the size.
    ImageView* stretched = ImageView::create(solidPng("r.png", 50, 25, 0, 0, 0));
    stretched->ignoreContentAdaptWithSize(false);
    stretched->setSize(Size(100, 100));
    // Each axis is scaled on its own: 100 / 50 = 2 across and 100 / 25 = 4 up.
    EXPECT_FLOAT_EQ(stretched->getImageRenderer()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(stretched->getImageRenderer()->getScaleY(), 4.0f);

    // A picture that cannot be found still gives a widget, with an empty size, and not a null
    // pointer. The same holds for an unknown frame name.
    ImageView* missing = ImageView::create((dir_ / "none.png").string());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getSize(), Size(0, 0));
    missing->loadTexture("no-such-frame", engine::ui::TextureResType::PLIST);
    EXPECT_EQ(missing->getSize(), Size(0, 0));
}

TEST_F(WidgetsTest, LabelWidthGrowsWithItsTextAndATextAreaKeepsItsWidth) {
    auto* label = engine::ui::Text::create("ab", "", 24);
    float two = label->getSize().width;
    label->setText("abcdef");
    float six = label->getSize().width;
    EXPECT_GT(two, 0.0f);
    // Three times as many letters must be more than twice as wide; the gap leaves room for letters
    // of different widths.
    EXPECT_GT(six, two * 2);
    label->setText("");
    // An empty text has no height either, not the height of one blank line.
    EXPECT_EQ(label->getSize(), Size(0, 0));

    std::string longText = "一个很长的句子会在文本区域里换成好几行显示出来";
    label->setText(longText);
    float oneLine = label->getSize().height;
    // A height of 0 leaves the height open: the width stays at 120 and the wrapped lines set the
    // height.
    label->setTextAreaSize(Size(120, 0));
    EXPECT_FLOAT_EQ(label->getSize().width, 120.0f);
    EXPECT_GT(label->getSize().height, oneLine * 2);
    EXPECT_GT(label->getTextRenderer()->getLineCount(), 2);

    // A fixed size scales the text into it.
    auto* fixed = engine::ui::Text::create("abc", "", 24);
    Size own = fixed->getSize();
    fixed->ignoreContentAdaptWithSize(false);
    fixed->setSize(Size(own.width * 2, own.height));
    EXPECT_FLOAT_EQ(fixed->getTextRenderer()->getScaleX(), 2.0f);
}

// Character ids 49 and 50 are the digits 1 and 2, each with an advance of 12. "1212" is therefore
// 4 * 12 = 48 wide, and its height is the line height 22, not the glyph height 20.
TEST_F(WidgetsTest, BitmapFontLabelMeasuresItsGlyphs) {
    // The font file names this picture as its page, so both are put in the same folder.
    solidPng("font.png", 64, 64, 255, 255, 255);
    std::ofstream((dir_ / "font.fnt").string())
        << "info face=\"t\" size=20\ncommon lineHeight=22 base=18 pages=1\npage id=0 file=\"font.png\"\n"
           "chars count=2\nchar id=49 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=12 page=0\n"
           "char id=50 x=10 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=12 page=0\n";
    auto* label = engine::ui::TextBMFont::create("1212", (dir_ / "font.fnt").string());
    EXPECT_EQ(label->getSize(), Size(48, 22));
    label->setText("1");
    EXPECT_EQ(label->getSize(), Size(12, 22));
    label->setFntFile((dir_ / "missing.fnt").string());
    EXPECT_EQ(label->getSize(), Size(0, 0));
}

// The reported event is the state after the toggle: the first tap gives SELECTED, the second
// UNSELECTED.
TEST_F(WidgetsTest, CheckBoxTogglesOnClicksAndReportsTheNewState) {
    auto* box = engine::ui::CheckBox::create(solidPng("bg.png", 40, 40, 90, 90, 90), "",
                                             solidPng("cross.png", 40, 40, 0, 200, 0), "", "");
    box->setPosition(Vec2(200, 200));
    group_->addWidget(box);
    std::vector<engine::ui::CheckBox::EventType> heard;
    box->addEventListener([&](engine::Ref*, engine::ui::CheckBox::EventType t) { heard.push_back(t); });

    engine::testing::tapWidget(box);
    EXPECT_TRUE(box->isSelected());
    engine::testing::tapWidget(box);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(heard, (std::vector<engine::ui::CheckBox::EventType>{engine::ui::CheckBox::EventType::SELECTED,
                                                                   engine::ui::CheckBox::EventType::UNSELECTED}));
    // A touch that ends off the box does not toggle it; setSelected is silent.
    engine::TouchDispatcher::getInstance()->touchBegan(200, 200);
    engine::TouchDispatcher::getInstance()->touchEnded(600, 600);
    box->setSelected(true);
    // Still the two entries from the taps: neither the touch released at (600, 600) nor the direct
    // change of state added one.
    EXPECT_EQ(heard.size(), 2u);
}

// Writes the callbacks into one list, so the test can check their order as well as their content.
// A text change logs the whole new text, not just the part typed.
class Typing : public engine::ui::EditBoxDelegate {
public:
    std::vector<std::string> log;
    void editBoxEditingDidBegin(engine::ui::EditBox*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(engine::ui::EditBox*) override { log.push_back("end"); }
    void editBoxTextChanged(engine::ui::EditBox*, const std::string& text) override { log.push_back(text); }
    void editBoxReturn(engine::ui::EditBox*) override { log.push_back("return"); }
};

TEST_F(WidgetsTest, EditBoxTakesTypedTextUpToItsMaxLengthAndMasksPasswords) {
    auto* box = engine::ui::EditBox::create(Size(300, 50), engine::ui::Scale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(300, 300));
    box->setPlaceHolder("请输入密码");
    group_->addWidget(box);
    Typing typing;
    box->setDelegate(&typing);
    box->setMaxLength(4);

    EXPECT_FALSE(engine::testing::typeText("x"));  // no keyboard yet
    EXPECT_EQ(box->getDisplayedText(), "请输入密码");
    engine::testing::tapWidget(box);
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(engine::testing::typeText("ab"));
    // The limit counts characters, not bytes. Two of four are taken, so the first two of these
    // five fit, although each of them is three bytes long in UTF-8.
    EXPECT_TRUE(engine::testing::typeText("密码xyz"));  // only two more fit
    EXPECT_STREQ(box->getText(), "ab密码");
    // Typing into a full box is still accepted by the keyboard, but the text stays as it is and no
    // change is reported.
    EXPECT_TRUE(engine::testing::typeText("q"));
    EXPECT_STREQ(box->getText(), "ab密码");

    // Masking affects the displayed text only, with one dot per character; getText goes on
    // returning the real text.
    box->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(box->getDisplayedText(), "●●●●");
    // Removes one whole character, not its last byte.
    box->deleteBackward();
    EXPECT_STREQ(box->getText(), "ab密");
    box->sendReturn();
    EXPECT_FALSE(box->isEditing());
    // The refused "q" and the switch to a password leave no entry, the deletion leaves the
    // shortened text, and the return is reported before the end of editing.
    EXPECT_EQ(typing.log,
              (std::vector<std::string>{"begin", "ab", "ab密码", "ab密", "return", "end"}));
}

// Values outside 0 to 100 are clamped to the nearer end: 150 gives 100 and -5 gives 0.
TEST_F(WidgetsTest, LoadingBarKeepsItsPercentInRange) {
    auto* bar = engine::ui::LoadingBar::create(solidPng("bar.png", 100, 10, 0, 200, 0), 30);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.0f);
    bar->setPercent(150);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
    bar->setPercent(-5);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    bar->setScale9Enabled(true);
    bar->setSize(Size(400, 8));
    EXPECT_EQ(bar->getSize(), Size(400, 8));
}

// The panel covers (100, 100) to (300, 200). The red picture is centred at (150, 150) and covers
// 140 to 160 on both axes.
TEST_F(WidgetsTest, SmallScreenDrawsThroughTheRenderer) {
    engine::ui::Layout* panel = engine::ui::Layout::create();
    panel->setSize(Size(200, 100));
    panel->setPosition(Vec2(100, 100));
    panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(engine::Color3B(0, 0, 255));
    group_->addWidget(panel);
    ImageView* red = ImageView::create(solidPng("red.png", 20, 20, 255, 0, 0));
    red->setPosition(Vec2(50, 50));  // a layout child: from the corner
    panel->addChild(red);
    auto* bar = engine::ui::LoadingBar::create(solidPng("green.png", 100, 10, 0, 255, 0), 50);
    // The bar is 100 wide and so runs from 250 to 350; at 50 percent only 250 to 300 is filled.
    // Its empty half lies beyond the panel's right edge at 300, so nothing else colours the pixel
    // read at (340, 120).
    bar->setPosition(Vec2(200, 20));  // centred at (300, 120) in the world
    panel->addChild(bar);

    engine::Renderer renderer(960, 640);
    ASSERT_TRUE(renderer.isValid());
    engine::Director::getInstance()->drawScene(renderer);
    EXPECT_EQ(renderer.getPixel(150, 150), engine::Color4B(255, 0, 0, 255));   // the picture
    EXPECT_EQ(renderer.getPixel(120, 180), engine::Color4B(0, 0, 255, 255));   // the background
    EXPECT_EQ(renderer.getPixel(260, 120), engine::Color4B(0, 255, 0, 255));   // the filled half
    EXPECT_EQ(renderer.getPixel(340, 120).a, 0);                               // the empty half
    EXPECT_EQ(renderer.getPixel(50, 50).a, 0);                                 // outside

    panel->setVisible(false);
    // A new renderer starts without the pixels of the first drawing, so an empty result shows that
    // the hidden panel and its children were not drawn.
    engine::Renderer hidden(960, 640);
    engine::Director::getInstance()->drawScene(hidden);
    EXPECT_EQ(hidden.getPixel(150, 150).a, 0);
}

}  // namespace
}  // namespace widgets_test
