// The edit box takes typing only after a tap that its layout claims: not
// after a tap outside it, and not when a modal popup lies over it. What it
// shows, in the pixels of a render texture: its placeholder, then the typed
// text (dots for a password), cut at the box, with a caret while editing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/ui/edit_box.h"
#include "kit_fixture.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIPopups.h"

namespace kit_test {
namespace {

class EditBoxTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        box_ = UIEditBox::create("输入账号", Size(200, 40), "", 20.7f);
        ASSERT_NE(box_, nullptr);
        box_->setPosition(Vec2(20, 20));
        root_->addWidget(box_);
        advance(0.05);
    }
    UIEditBox* box_ = nullptr;
};

TEST_F(EditBoxTest, IsSetUpFromItsArguments) {
    engine::ui::EditBox* input = box_->get_input_box();
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->getPlaceHolder(), "输入账号");
    EXPECT_EQ(box_->getSize().width, 200);
    EXPECT_EQ(input->getContentSize().height, 40);
    EXPECT_EQ(box_->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(input->getReturnType(), engine::ui::EditBox::KeyboardReturnType::DONE);
    box_->setSize(Size(300, 50));
    EXPECT_EQ(input->getContentSize().width, 300);
    box_->setMaxLength(3);
    box_->setInputFlag(0);
    EXPECT_EQ(input->getInputFlag(), engine::ui::EditBox::InputFlag::PASSWORD);
}

TEST_F(EditBoxTest, ATapLetsThePlayerType) {
    ASSERT_TRUE(engine::testing::tapWidget(box_));
    EXPECT_TRUE(box_->get_input_box()->isEditing());
    ASSERT_TRUE(engine::testing::typeText("demo1"));
    EXPECT_STREQ(box_->getText(), "demo1");
}

TEST_F(EditBoxTest, ATapOutsideDoesNotStartEditing) {
    engine::testing::tapAt(Vec2(600, 500));
    EXPECT_EQ(engine::ui::EditBox::getEditingBox(), nullptr);
    EXPECT_FALSE(engine::testing::typeText("x"));
    EXPECT_STREQ(box_->getText(), "");
}

TEST_F(EditBoxTest, AModalPopupAboveTakesTheTap) {
    auto* popup = new UIPopups();
    ASSERT_TRUE(popup->init());
    popup->autorelease();
    root_->addWidget(popup);
    popup->setLocalZOrder(200);
    popup->setVisible(true);
    advance(0.2);
    engine::testing::tapAt(Vec2(40, 40));
    EXPECT_EQ(engine::ui::EditBox::getEditingBox(), nullptr);
    EXPECT_FALSE(engine::testing::typeText("x"));
}

// A picture of a box drawn alone: the box at (kMargin, kMargin) of a
// transparent canvas with room around it.
constexpr int kMargin = 20;
const engine::Color3B kPlaceholderColour(0, 0, 255);
const engine::Color3B kTextColour(255, 0, 0);

struct BoxPicture {
    std::vector<engine::Color4B> pixels;
    int width = 0;
    int height = 0;
    engine::Color4B at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Pixels mostly covered by `colour` (text is antialiased), optionally
    // only those where `where(x, y)` holds.
    int count(const engine::Color3B& colour, const std::function<bool(int, int)>& where = nullptr) const {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const engine::Color4B p = at(x, y);
                auto close = [](int a, int b) { return a > b ? a - b < 60 : b - a < 60; };
                bool match = p.a > 128 && close(p.r, colour.r) && close(p.g, colour.g) && close(p.b, colour.b);
                if (match && (!where || where(x, y))) ++n;
            }
        }
        return n;
    }
    bool operator==(const BoxPicture& o) const {
        if (width != o.width || height != o.height) return false;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const engine::Color4B a = pixels[i], b = o.pixels[i];
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
        }
        return true;
    }
};

BoxPicture draw_box(UIEditBox* box) {
    const engine::Size size = box->getSize();
    BoxPicture picture;
    picture.width = int(size.width) + 2 * kMargin;
    picture.height = int(size.height) + 2 * kMargin;
    engine::RenderTexture* canvas = engine::RenderTexture::create(picture.width, picture.height);
    EXPECT_NE(canvas, nullptr);
    if (canvas == nullptr) return picture;
    const Vec2 position = box->getPosition();
    box->setPosition(Vec2(kMargin, kMargin));
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visit(box);
    canvas->end();
    box->setPosition(position);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(canvas->getRenderer()->getPixel(x, y));
    }
    return picture;
}

TEST_F(EditBoxTest, ShowsThePlaceholderThenTheTypedTextInTheirColours) {
    box_->setColorSpaceHolder(kPlaceholderColour);
    box_->setColor(kTextColour);
    const BoxPicture empty = draw_box(box_);
    EXPECT_GT(empty.count(kPlaceholderColour), 40);
    EXPECT_EQ(empty.count(kTextColour), 0);

    ASSERT_TRUE(engine::testing::tapWidget(box_));
    ASSERT_TRUE(engine::testing::typeText("demo1"));
    ASSERT_TRUE(box_->get_input_box()->sendReturn());
    const BoxPicture typed = draw_box(box_);
    EXPECT_GT(typed.count(kTextColour), 40);
    EXPECT_EQ(typed.count(kPlaceholderColour), 0);
}

TEST_F(EditBoxTest, APasswordShowsDotsNotItsLetters) {
    struct Case {
        const char* text;
        int flag;  // -1: the box's default (plain text)
    };
    auto picture_of = [this](const Case& c) {
        UIEditBox* box = UIEditBox::create("输入密码", Size(200, 40), "", 20);
        box->setColor(kTextColour);
        if (c.flag >= 0) box->setInputFlag(c.flag);
        box->setText(c.text);
        root_->addWidget(box);
        return draw_box(box);
    };
    const BoxPicture password = picture_of({"abc123", 0});
    const BoxPicture letters = picture_of({"abc123", -1});
    const BoxPicture dots = picture_of({"●●●●●●", -1});
    EXPECT_GT(password.count(kTextColour), 40);
    EXPECT_GT(letters.count(kTextColour), 40);
    EXPECT_TRUE(password == dots);
    EXPECT_FALSE(password == letters);
}

TEST_F(EditBoxTest, ALongTextIsCutAtTheBoxAndTheCaretShowsWhileEditing) {
    box_->setColor(kTextColour);
    const int left = kMargin, right = kMargin + 200;  // the box's columns
    auto outside = [&](int x, int) { return x < left || x >= right; };
    ASSERT_TRUE(engine::testing::tapWidget(box_));
    ASSERT_TRUE(engine::testing::typeText("ab"));
    const BoxPicture editing = draw_box(box_);
    ASSERT_TRUE(box_->get_input_box()->sendReturn());
    const BoxPicture done = draw_box(box_);
    // The caret: the only difference, a bar of the text colour one or two
    // pixels wide and about the font size high.
    int changed = 0, from = editing.width, to = -1;
    for (int y = 0; y < editing.height; ++y) {
        for (int x = 0; x < editing.width; ++x) {
            const engine::Color4B a = editing.at(x, y), b = done.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) {
                ++changed;
                from = std::min(from, x);
                to = std::max(to, x);
            }
        }
    }
    EXPECT_GE(changed, 2 * 16);
    EXPECT_LE(to - from, 2);
    EXPECT_GT(from, left + 10);  // after the two letters
    EXPECT_EQ(editing.count(kTextColour, [&](int x, int) { return x >= from && x <= to; }), changed);

    // Far more text than fits: cut at the box, whether editing or not.
    ASSERT_TRUE(engine::testing::tapWidget(box_));
    ASSERT_TRUE(engine::testing::typeText("0123456789012345678901234567890123456789"));
    const BoxPicture long_editing = draw_box(box_);
    ASSERT_TRUE(box_->get_input_box()->sendReturn());
    const BoxPicture long_done = draw_box(box_);
    EXPECT_GT(long_editing.count(kTextColour), 200);
    EXPECT_EQ(long_editing.count(kTextColour, outside), 0);
    EXPECT_EQ(long_done.count(kTextColour, outside), 0);
    // While editing the end of the text shows, afterwards its beginning.
    EXPECT_FALSE(long_editing == long_done);
}

TEST(EditBoxWithoutInit, SettersDoNothingAndTextIsNull) {
    UIEditBox box;
    EXPECT_EQ(box.getText(), nullptr);
    box.setText("x");
    box.setFontSize(12);
    box.setPlaceHolder("p");
    EXPECT_EQ(box.getText(), nullptr);
}

}  // namespace
}  // namespace kit_test
