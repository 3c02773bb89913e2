// The edit box takes typing only after a tap that its layout claims: not
// after a tap outside it, and not when a modal popup lies over it.
#include <gtest/gtest.h>

#include <cstring>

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
