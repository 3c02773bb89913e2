// The two test popups: the nickname labels and the lower button removed once.
#include <gtest/gtest.h>

#include "account/account_fixture.h"
#include "core/class_tools.h"
#include "features/tester/UIQNTest.h"
#include "features/tester/UITestLayout.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"

namespace {

using account_test::AccountTest;

class TestPopups : public AccountTest {};

TEST_F(TestPopups, TestLayoutLabels) {
    // The tap on get_test(1) below must show this nickname as gbk2utf returns it.
    g()->self_user_data.nickname = "玩家";
    UITestLayout::ShowTestLayout();
    advance(0.2);
    UITestLayout* popup = UITestLayout::current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_button_label()->getString(), "6785678");
    EXPECT_EQ(popup->get_label()->getString(), "6785678");
    save_shot("UITestLayout");
    // Tapped while the label still holds its opening text, so this shows that get_test(3) leaves
    // that text alone.
    ASSERT_TRUE(tap(popup->get_test(3)));
    EXPECT_EQ(popup->get_label()->getString(), "6785678");
    ASSERT_TRUE(tap(popup->get_test(1)));
    EXPECT_EQ(popup->get_label()->getString(), class_tools::gbk2utf("玩家", true));
    ASSERT_TRUE(tap(popup->get_test(2)));
    const std::string json = popup->get_label()->getString();
    // Only the nickname key and a line feed are checked, so the other fields and their order may
    // change.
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
    // Fetched before the lower button goes, because it is tapped after the removal.
    UIButtonEx* upper = popup->get_upper();
    ASSERT_NE(popup->get_lower(), nullptr);
    ASSERT_TRUE(tap(popup->get_lower()));
    advance(0.1);
    EXPECT_EQ(popup->get_lower(), nullptr);
    // Counted after the removal, so a second child taken away by the upper button would lower the
    // number.
    const size_t children = popup->get_back()->getChildrenCount();
    ASSERT_TRUE(tap(upper));
    EXPECT_EQ(popup->get_back()->getChildrenCount(), children);

    // Forget views shown earlier, so that only the reward tap can account for UIAward.
    shown_views::clear();
    ASSERT_TRUE(tap(popup->get_reward()));
    advance(0.3);
    EXPECT_TRUE(shown_views::was_shown("UIAward"));
}

}  // namespace
