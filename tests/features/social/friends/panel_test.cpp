// The friend-room panel: the keypad and the number test, the look-up it
// sends, the answer table, the places at two widths, the side buttons and
// the digits kept between openings.
#include "features/social/UIFriendSiteCreatePanel.h"
#include "features/social/UIFriendSiteInfoPanel.h"
#include "features/social/UIFriendSitePanel.h"
#include "features/social/UIFriendSiteRoomPanel.h"
#include "friends_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"

namespace friends_test {
namespace {

class Panel : public FriendsTest {
protected:
    UIFriendSitePanel* open(int game = kGame) {
        UIFriendSitePanel::ShowFriendSitePanel(game);
        advance(0.2);
        return UIFriendSitePanel::Instance();
    }
    // Presses keys: '0'-'9' digits, 'D' delete, 'C' clear; waits for every
    // request to be answered before the next key.
    void press(UIFriendSitePanel* panel, const std::string& keys) {
        for (char key : keys) {
            UIButtonEx* button = key == 'D' ? panel->get_delete() : key == 'C' ? panel->get_clear()
                                                                          : panel->get_key(key - '0');
            ASSERT_TRUE(tap(button)) << key;
            ASSERT_TRUE(settle_auxi());
        }
    }
};

TEST_F(Panel, KeysFillTestAndSendTheNumber) {
    struct key_case {
        const char* name;
        const char* keys;
        const char* shown;
        strings sent;
        strings toasts;
    };
    const key_case cases[] = {
        {"six digits", "123456", "123456", {"123456"}, {"房间不存在"}},
        {"a leading zero", "012345", "012345", {}, {"房号格式不正确(3)"}},
        {"a seventh digit only clicks", "1234567", "123456", {"123456"}, {"房间不存在"}},
        {"delete on empty", "D", "", {}, {}},
        {"clear empties every place", "123C", "", {}, {}},
        {"delete after a send, one digit sends again", "999999D8", "999998", {"999999", "999998"},
         {"房间不存在", "房间不存在"}},
        {"the refused number stays; clear starts again", "000000C100000", "100000", {"100000"},
         {"房号格式不正确(3)", "房间不存在"}},
    };
    start_server();
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        seen_->requests.clear();
        UIHinting::clear_shown();
        UIFriendSitePanel* panel = open();
        ASSERT_NE(panel, nullptr);
        press(panel, c.keys);
        ASSERT_TRUE(testkit::frames_until([&] { return toasts().size() >= c.toasts.size(); }, 5000));
        EXPECT_EQ(panel->number_text(), c.shown);
        EXPECT_EQ(panel->get_count(), static_cast<int>(std::string(c.shown).size()));
        EXPECT_EQ(lookups(), c.sent);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_FALSE(overlay_shown());
    }
}

TEST_F(Panel, AnswerTable) {
    struct answer_case {
        const char* name;
        int kind;
        int code;
        std::string text;
        strings toasts;
        bool info;
    };
    const std::string found =
        R"({"gameid":102,"roomid":401,"code":654321,"userid":7,"nickname":"房主","tallykind":2})";
    const answer_case cases[] = {
        {"refused", 102, 4, "房间不存在", {"房间不存在"}, false},
        {"busy", 102, 1, "服务器繁忙，请稍后再试。", {"服务器繁忙，请稍后再试。"}, false},
        {"not json", 102, 0, "oops", {}, false},
        {"not an object", 102, 0, "[1,2]", {}, false},
        {"a game the list lacks", 102, 0, R"({"gameid":999,"roomid":1,"code":654321,"tallykind":1})",
         {"游戏信息不存在，请核对后再试(1)。"}, false},
        {"a game id of the wrong type", 102, 0, R"({"gameid":"102","roomid":401,"code":654321,"tallykind":1})",
         {"游戏信息不存在，请核对后再试(1)。"}, false},
        {"a game without an entry", 102, 0, R"({"gameid":101,"roomid":1,"code":654321,"tallykind":1})",
         {"游戏信息不存在，请核对后再试(2)。"}, false},
        {"a variant the entry lacks", 102, 0, R"({"gameid":102,"roomid":401,"code":654321,"tallykind":3})",
         {"游戏信息不存在，请核对后再试(3)。"}, false},
        {"found", 102, 0, found, {}, true},
        {"another kind", 104, 0, found, {}, false},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        UIHinting::clear_shown();
        UIFriendSitePanel* panel = open();
        ASSERT_NE(panel, nullptr);
        UILoading::ShowLoading(true, "", true);
        panel->on_auxi_result(c.kind, c.code, c.text);
        advance(0.2);
        EXPECT_FALSE(overlay_shown());
        EXPECT_EQ(toasts(), c.toasts);
        UIFriendSiteInfoPanel* info = UIFriendSiteInfoPanel::Instance();
        EXPECT_EQ(info != nullptr && info->isVisible(), c.info);
        if (c.info && info != nullptr) {
            EXPECT_EQ(info->get_nickname()->getText(), "房主");
            EXPECT_EQ(info->get_name()->getText(), "好友斗地主");
            EXPECT_TRUE(panel->isVisible());
        }
    }
}

TEST_F(Panel, ANumberWhileAnotherRequestRunsIsToldBusyAtOnce) {
    start_server();
    *hold_ = true;
    struct quiet : class_auxi_callback {
        void on_auxi_result(int, int, std::string) override {}
    } other;
    get_share_game_auxi()->action(104, 0, "", &other);
    UIFriendSitePanel* panel = open();
    for (char key : std::string("123456")) ASSERT_TRUE(tap(panel->get_key(key - '0')));
    EXPECT_EQ(panel->number_text(), "123456");
    EXPECT_EQ(toasts(), strings{"服务器繁忙，请稍后再试。"});
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(get_share_game_auxi()->get_kind(), 104);
}

TEST_F(Panel, PlacesFollowTheVisibleWidth) {
    struct place_case {
        float width;
        int bx;
        int jx;
    };
    const place_case cases[] = {{960, -270, 205}, {1136, -300, 230}, {1000, -300, 230}, {999, -250, 224},
                                {851, -324, 150}};
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(UIFriendSitePanel::button_x(c.width), c.bx);
        EXPECT_EQ(UIFriendSitePanel::join_x(c.width), c.jx);
    }
    UIFriendSitePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_create()->getPosition(), engine::Vec2(-270, 119));
    EXPECT_EQ(panel->get_room()->getPosition(), engine::Vec2(-270, -124));
    EXPECT_EQ(panel->get_join()->getPosition(), engine::Vec2(205, 0));
    EXPECT_EQ(panel->get_close()->getPosition(), engine::Vec2(445, 206));
    EXPECT_EQ(panel->getSize(), engine::Size(960, 640));
    EXPECT_EQ(panel->get_mask()->getTextureFile(), g()->get_common_file(7000 + g()->get_app_id(), "back2.jpg"));
    EXPECT_EQ(panel->get_digit(0)->getPosition(), engine::Vec2(-195, 130));
    EXPECT_EQ(panel->get_digit(5)->getPosition(), engine::Vec2(195, 130));
    EXPECT_EQ(panel->get_key(1)->getPosition(), engine::Vec2(-160, 47));
    EXPECT_EQ(panel->get_key(6)->getPosition(), engine::Vec2(160, -27));
    EXPECT_EQ(panel->get_key(8)->getPosition(), engine::Vec2(0, -101));
    EXPECT_EQ(panel->get_key(0)->getPosition(), engine::Vec2(0, -175));
    EXPECT_EQ(panel->get_delete()->getPosition(), engine::Vec2(-160, -175));
    EXPECT_EQ(panel->get_clear()->getPosition(), engine::Vec2(160, -175));
    EXPECT_EQ(panel->get_key(7)->getTag(), 7);
    EXPECT_EQ(panel->getDescription(), "UIFriendSitePanel");
    EXPECT_EQ(panel->page_name(), "UIFriendSitePanel");
}

TEST_F(Panel, SideButtonsOpenTheirPopupsWithTheGame) {
    UIFriendSitePanel* panel = open(106);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_game(), 106);
    shown_views::clear();
    ASSERT_TRUE(tap(panel->get_create()));
    ASSERT_NE(UIFriendSiteCreatePanel::Instance(), nullptr);
    EXPECT_TRUE(UIFriendSiteCreatePanel::Instance()->isVisible());
    EXPECT_EQ(UIFriendSiteCreatePanel::Instance()->get_game(), 106);
    UIFriendSiteCreatePanel::Instance()->setVisible(false);
    advance(0.3);
    ASSERT_TRUE(tap(panel->get_room()));
    ASSERT_NE(UIFriendSiteRoomPanel::Instance(), nullptr);
    EXPECT_TRUE(UIFriendSiteRoomPanel::Instance()->isVisible());
    EXPECT_EQ(get_share_game_auxi()->get_kind(), 104);
}

TEST_F(Panel, DigitsStayAfterClosingAndGoWithTheScene) {
    UIFriendSitePanel* panel = open();
    ASSERT_TRUE(tap(panel->get_key(4)));
    ASSERT_TRUE(tap(panel->get_key(2)));
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(open(107), panel);
    EXPECT_EQ(panel->number_text(), "42");
    EXPECT_EQ(panel->get_game(), 107);
    build_scene();
    advance(0.1);
    UIFriendSitePanel* fresh = open();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->number_text(), "");
    EXPECT_EQ(fresh->get_count(), 0);
}

}  // namespace
}  // namespace friends_test
