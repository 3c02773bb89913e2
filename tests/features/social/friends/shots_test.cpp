// Pictures of the friend-room popups for a person to look at, under
// build/tests/features/social/friends/shots/: the panel at widths 960 and 1136 with
// a number typed, the creation popup, the own rooms and the info popup.
// Each must differ from the others.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render_texture.h"
#include "features/social/UIFriendSiteCreatePanel.h"
#include "features/social/UIFriendSiteInfoPanel.h"
#include "features/social/UIFriendSitePanel.h"
#include "features/social/UIFriendSiteRoomPanel.h"
#include "friends_fixture.h"
#include "kit/scene_shot.h"
#include "ui/kit/UIButtonEx.h"

namespace friends_test {
namespace {

class Shots : public FriendsTest {
protected:
    // Returns the bytes of the saved picture so that the test can compare pictures in memory. A
    // file that cannot be opened gives an empty string, which the check at the end of the test
    // reports.
    std::string save_shot(const std::string& name) {
        const std::string path = testkit::save_scene_shot(scene_, "tests/features/social/friends/shots", name);
        EXPECT_FALSE(path.empty()) << name;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Needs the panel to be shown already. A character becomes its key by its distance from '0',
    // so '3' taps key 3; the text must hold digits and nothing else.
    void type_digits(const char* digits) {
        UIFriendSitePanel* panel = UIFriendSitePanel::Instance();
        for (const char* d = digits; *d != '\0'; ++d) tap(panel->get_key(*d - '0'));
    }
};

TEST_F(Shots, TheFriendRoomPopupsAsThePlayerSeesThem) {
    std::vector<std::string> shots;
    UIFriendSitePanel::ShowFriendSitePanel(kGame);
    advance(0.5);
    type_digits("1234");
    shots.push_back(save_shot("panel_960"));

    // The size has to change before the scene is built, because the popups are laid out for the
    // width in force at that time. The same order holds below, when 960 comes back before the next
    // scene.
    testkit::set_design_size(1136, 640);
    build_scene();
    advance(0.1);
    UIFriendSitePanel::ShowFriendSitePanel(kGame);
    advance(0.5);
    // Checks a position of the wide layout first, so that the second picture really shows the
    // panel at 1136.
    ASSERT_EQ(UIFriendSitePanel::Instance()->get_join()->getPosition(), engine::Vec2(230, 0));
    type_digits("1234");
    shots.push_back(save_shot("panel_1136"));
    testkit::set_design_size(960, 640);

    build_scene();
    UIFriendSiteCreatePanel::ShowFriendSiteCreatePanel(kGame);
    advance(0.5);
    shots.push_back(save_shot("create"));

    build_scene();
    *hold_ = false;
    UIFriendSiteRoomPanel::ShowFriendSiteRoomPanel();
    advance(0.2);
    // Stops the real fetch, so the picture shows the two rooms given below, one of each variant,
    // whatever the server holds.
    get_share_game_auxi()->stop();
    UIFriendSiteRoomPanel::Instance()->on_auxi_result(
        104, 0, R"([{"gameid":102,"roomid":401,"code":123456,"tallykind":1},{"gameid":102,"roomid":401,"code":654321,"tallykind":2}])");
    advance(0.5);
    shots.push_back(save_shot("rooms"));

    build_scene();
    UIFriendSiteInfoPanel::ShowFriendSiteInfoPanel("房主玩家", "好友斗地主", "经典场", kGame, kGameRoom, 123456);
    advance(0.5);
    shots.push_back(save_shot("info"));

    // Compares each picture with those before it, ten pairs for the five pictures. Two equal ones
    // would mean that a popup did not open or that the width had no effect; the two indexes in the
    // message name the pair.
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_FALSE(shots[i].empty());
        for (size_t j = 0; j < i; ++j) EXPECT_NE(shots[i], shots[j]) << i << " " << j;
    }
}

}  // namespace
}  // namespace friends_test
