// The noble level-up popup: shown in the lobby only, its pictures from the
// two levels, the light's turn while open and its stop after closing, and
// the two buttons with the popups they open.
#include <cmath>

#include "account/account_fixture.h"
#include "features/user/UINoble.h"
#include "features/user/UINobleLevelUp.h"
#include "features/user/UIUserCenter.h"
#include "kit/drawn_layout.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

// Puts the lobby id into the current scene before each test, so ShowNobleLevelUp() may show its
// popup. A test that needs another scene sets it itself and puts the lobby id back before it
// expects a popup.
class NobleLevelUp : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        g()->set_curr_scene(UINobleLevelUp::kLobbyScene);
    }
    void TearDown() override {
        // Undoes the scene id from SetUp, so the lobby value does not stay behind in g() after the
        // test.
        g()->set_curr_scene(0);
        AccountTest::TearDown();
    }
    static std::string texture_of(engine::ui::ImageView* picture) { return picture->getTextureFile(); }
};

TEST_F(NobleLevelUp, LobbyOnlyWithThePicturesOfBothLevels) {
    g()->set_curr_scene(4);  // a game
    // Empties the log of shown views, so the empty list expected below proves that the refused
    // call showed nothing.
    shown_views::clear();
    UINobleLevelUp::ShowNobleLevelUp(2, 3);
    advance(0.2);
    EXPECT_TRUE(shown_views::shown().empty());

    g()->set_curr_scene(UINobleLevelUp::kLobbyScene);
    UINobleLevelUp::ShowNobleLevelUp(2, 3);
    advance(0.2);
    // The whole list is compared, so a second view or a repeated showing fails as well. The
    // refused call above must not have left an entry either, as the log is not cleared in between.
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UINobleLevelUp shown"});
    UINobleLevelUp* popup = UINobleLevelUp::Instance();
    ASSERT_NE(popup, nullptr);
    // Only the end of the path is searched for, which leaves room for a resource directory in
    // front. The old picture follows the first argument (2); the new picture and the level text
    // follow the second (3).
    EXPECT_NE(texture_of(popup->get_old_picture()).find("common/noble/noble_big_2.png"), std::string::npos);
    EXPECT_NE(texture_of(popup->get_new_picture()).find("common/noble/noble_big_3.png"), std::string::npos);
    EXPECT_NE(texture_of(popup->get_level_text()).find("common/noble/levelup/level_3.png"), std::string::npos);
    EXPECT_TRUE(popup->get_armature()->isVisible());
    EXPECT_EQ(popup->get_armature()->getArmatureName(), "lobby_guizu");
    EXPECT_NE(popup->get_particles(), nullptr);
    EXPECT_EQ(popup->getSize().width, 744);
    EXPECT_EQ(popup->getSize().height, 440);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The popup sits 18 points above the middle: a visible size of 1280 by 720 would give (640,
    // 378).
    EXPECT_EQ(popup->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2 + 18));
    save_shot("UINobleLevelUp");
}

// The light turns behind the new level's picture near the panel's top edge:
// at every angle of its turn its box stays on the panel.
TEST_F(NobleLevelUp, TheTurningLightStaysOnThePanel) {
    UINobleLevelUp::ShowNobleLevelUp(2, 3);
    advance(1.0);
    UINobleLevelUp* popup = UINobleLevelUp::Instance();
    ASSERT_NE(popup, nullptr);
    engine::ui::ImageView* light = popup->get_light();
    // A light without a loaded picture would have an empty box, and the loop below would prove
    // nothing.
    ASSERT_GT(light->getContentSize().width, 0);
    // The panel is brought to rest at full scale before it is measured; a box taken during the
    // opening zoom would be too small to compare with.
    popup->get_back()->stopAllActions();
    popup->get_back()->setScale(1.0f);
    light->stopAllActions();
    const engine::Rect panel = drawn_layout::world_box(popup->get_back());
    // If the picture is square, its bounding box repeats every 90 degrees, so these steps stand
    // for a whole turn. The box is then widest at 45 degrees, about 1.41 times the side.
    for (float angle : {0.0f, 15.0f, 30.0f, 45.0f, 60.0f, 75.0f}) {
        SCOPED_TRACE(angle);
        light->setRotation(angle);
        const engine::Rect box = drawn_layout::world_box(light);
        EXPECT_TRUE(drawn_layout::inside(box, panel, 3)) << box << " on " << panel;
    }
}

TEST_F(NobleLevelUp, TheLightTurnsWhileOpenAndStopsAfterClosing) {
    UINobleLevelUp::ShowNobleLevelUp(1, 2);
    advance(1.0 / 60);  // the opening starts on the next tick
    UINobleLevelUp* popup = UINobleLevelUp::Instance();
    ASSERT_NE(popup, nullptr);
    // Read only after the first tick, so that the difference below covers the 2.5 seconds and not
    // the wait for the opening.
    const float start = popup->get_light()->getRotation();
    advance(2.5);
    // Half a turn in 2.5 seconds means 72 degrees a second, or 5 seconds a turn. fmod() drops
    // whole turns and keeps the sign, so a light turning the other way would give -180 and fail.
    // The tolerance of 3 degrees equals about 0.04 seconds of turning.
    EXPECT_NEAR(std::fmod(popup->get_light()->getRotation() - start, 360.0f), 180.0f, 3.0f);
    popup->setVisible(false);
    advance(0.5);
    EXPECT_EQ(popup->get_light()->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(popup->get_armature()->isVisible());
    // The angle is compared across another second, which shows that nothing else keeps turning the
    // light once its action count is 0.
    const float stopped = popup->get_light()->getRotation();
    advance(1);
    EXPECT_EQ(popup->get_light()->getRotation(), stopped);
    // A new opening restarts it with the new levels.
    UINobleLevelUp::ShowNobleLevelUp(3, 5);
    advance(1);
    // The pointer was taken before the closing, so these checks also need the second showing to
    // reuse the same popup object.
    EXPECT_GT(popup->get_light()->getNumberOfRunningActions(), 0);
    EXPECT_NE(texture_of(popup->get_level_text()).find("level_5.png"), std::string::npos);
}

TEST_F(NobleLevelUp, ButtonsOpenTheNoblePopupAndTheDressTab) {
    // The flag chooses both the button to tap and the follow-up checks; the string is the one view
    // the tap may show.
    struct button_case {
        const char* what;
        bool noble;
        const char* shown;
    };
    const button_case cases[] = {{"noble", true, "UINoble shown"}, {"dress", false, "UIUserCenter shown"}};
    for (const button_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, because a tap on either button closes the popup.
        UINobleLevelUp::ShowNobleLevelUp(2, 3);
        advance(0.3);
        UINobleLevelUp* popup = UINobleLevelUp::Instance();
        ASSERT_NE(popup, nullptr);
        // Cleared after the opening; otherwise the popup's own entry would stand before the view
        // that the button opens.
        shown_views::clear();
        ASSERT_TRUE(tap(c.noble ? popup->get_noble_button() : popup->get_dress_button()));
        advance(0.3);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{c.shown});
        EXPECT_FALSE(popup->isVisible());
        if (c.noble) {
            // The noble popup opens at the new level, 3, not at the old level 2.
            EXPECT_EQ(UINoble::Instance()->get_selected(), 3);
            UINoble::Instance()->setVisible(false);
        } else {
            EXPECT_EQ(UIUserCenter::Instance()->GetCurrItem(), UIUserCenter::kDressTab);
            UIUserCenter::Instance()->setVisible(false);
        }
        // Gives the popup just hidden time to close before the next case opens the level-up popup
        // again.
        advance(0.3);
    }
}

}  // namespace
}  // namespace user_centre_test
