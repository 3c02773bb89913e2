// The two test popups: the nickname labels, the lower button removed once,
// and the armature the second one registers for its life.
#include <gtest/gtest.h>

#include "account/account_fixture.h"
#include "core/class_tools.h"
#include "engine/armature.h"
#include "features/tester/UIQNTest.h"
#include "features/tester/UITestLayout.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"

namespace {

using account_test::AccountTest;

class TestPopups : public AccountTest {};

TEST_F(TestPopups, TestLayoutLabels) {
    // The nickname is what button 1 puts into the label, passed through gbk2utf.
    g()->self_user_data.nickname = "玩家";
    UITestLayout::ShowTestLayout();
    advance(0.2);
    UITestLayout* popup = UITestLayout::current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_button_label()->getString(), "6785678");
    EXPECT_EQ(popup->get_label()->getString(), "6785678");
    save_shot("UITestLayout");
    // Button 3 is tapped while the label still has its starting text, so any change by it would
    // show.
    ASSERT_TRUE(tap(popup->get_test(3)));
    EXPECT_EQ(popup->get_label()->getString(), "6785678");
    ASSERT_TRUE(tap(popup->get_test(1)));
    EXPECT_EQ(popup->get_label()->getString(), class_tools::gbk2utf("玩家", true));
    ASSERT_TRUE(tap(popup->get_test(2)));
    const std::string json = popup->get_label()->getString();
    // Button 2 shows JSON spread over several lines, so only the key and a line break are checked.
    EXPECT_NE(json.find("\"nickname\""), std::string::npos);
    EXPECT_NE(json.find('\n'), std::string::npos);
    EXPECT_EQ(popup->get_button_label()->getString(), "6785678");
}

TEST_F(TestPopups, QNTestRemovesTheLowerButtonOnceAndShowsTheReward) {
    UIQNTest::ShowQNTest();
    advance(0.2);
    UIQNTest* popup = UIQNTest::current();
    ASSERT_NE(popup, nullptr);
    save_shot("UIQNTest");
    // Fetched before the removal and tapped after it.
    UIButtonEx* upper = popup->get_upper();
    ASSERT_NE(popup->get_lower(), nullptr);
    ASSERT_TRUE(tap(popup->get_lower()));
    advance(0.1);
    EXPECT_EQ(popup->get_lower(), nullptr);
    // Counted once the lower button is gone. The tap on the upper button must then neither remove
    // another child nor add one.
    const size_t children = popup->get_back()->getChildrenCount();
    ASSERT_TRUE(tap(upper));
    EXPECT_EQ(popup->get_back()->getChildrenCount(), children);

    // Forgets earlier views, so UIAward can only have been recorded by the reward button.
    shown_views::clear();
    ASSERT_TRUE(tap(popup->get_reward()));
    advance(0.3);
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
}

TEST_F(TestPopups, QNTestHoldsItsArmatureForItsLife) {
    engine::ArmatureDataManager* armatures = engine::ArmatureDataManager::getInstance();
    // Must be null at the start: a registration left over from elsewhere would hide whether this
    // popup makes its own.
    EXPECT_EQ(armatures->getArmatureData("ani_shop_first"), nullptr);
    UIQNTest::ShowQNTest();
    advance(0.2);
    UIQNTest* popup = UIQNTest::current();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(armatures->getArmatureData("ani_shop_first"), nullptr);
    // Closed, the popup stays on its layer and keeps the registration.
    popup->setVisible(false);
    advance(0.5);
    EXPECT_NE(armatures->getArmatureData("ani_shop_first"), nullptr);
    // It goes with its scene, and the registration with it.
    build_scene();
    advance(0.2);
    EXPECT_EQ(UIQNTest::current(), nullptr);
    EXPECT_EQ(armatures->getArmatureData("ani_shop_first"), nullptr);
}

}  // namespace
