// The friend-room info popup: what it shows, the one task command of OK and
// the closing that enters nothing.
#include "features/social/UIFriendSiteInfoPanel.h"
#include "friends_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace friends_test {
namespace {

class Info : public FriendsTest {
protected:
    // Opens the popup through its static entry point, lets 0.2 of test time pass, then returns
    // whatever Instance() holds, so a caller checks for null before relying on it.
    UIFriendSiteInfoPanel* open(const std::string& nickname, const std::string& name, int game, int room,
                                int number) {
        UIFriendSiteInfoPanel::ShowFriendSiteInfoPanel(nickname, name, "经典场", game, room, number);
        advance(0.2);
        return UIFriendSiteInfoPanel::Instance();
    }
};

TEST_F(Info, OkPostsOnceAndHidesEachOpeningReplacesTheRoom) {
    task_log tasks;
    UIFriendSiteInfoPanel* popup = open("甲", "好友斗地主", 102, 401, 123456);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_nickname()->getText(), "甲");
    EXPECT_EQ(popup->get_name()->getText(), "好友斗地主");
    ASSERT_TRUE(tap(popup->get_ok()));
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    // The command joins game, room and number in that order with bars; the nickname and the room
    // name are not part of it.
    EXPECT_EQ(tasks.texts, strings{"enter_friendsite:102|401|123456"});

    // The second opening must return the same object, which is why the old pointer stays usable
    // below.
    EXPECT_EQ(open("乙", "好友麻将", 101, 7, 654321), popup);
    EXPECT_EQ(popup->get_nickname()->getText(), "乙");
    EXPECT_EQ(popup->get_name()->getText(), "好友麻将");
    ASSERT_TRUE(tap(popup->get_ok()));
    advance(0.3);
    // The log accumulates over both openings, so comparing the whole list also catches a tap that
    // posts twice or repeats the first room.
    EXPECT_EQ(tasks.texts, (strings{"enter_friendsite:102|401|123456", "enter_friendsite:101|7|654321"}));
}

TEST_F(Info, ClosingPostsNothing) {
    task_log tasks;
    UIFriendSiteInfoPanel* popup = open("甲", "好友斗地主", 102, 401, 123456);
    ASSERT_TRUE(tap(popup->get_close()));
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(tasks.texts.empty());
    // Shown again because the close button has just hidden it; this time the back key must close
    // it, still with an empty log.
    open("甲", "好友斗地主", 102, 401, 123456);
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(tasks.texts.empty());
    EXPECT_EQ(popup->getDescription(), "UIFriendSiteInfoPanel");
    EXPECT_EQ(popup->get_ok()->getPosition(), engine::Vec2(0, -125));
}

}  // namespace
}  // namespace friends_test
