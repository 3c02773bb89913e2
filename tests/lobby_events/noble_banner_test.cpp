// The noble banner: its queue over time, its pictures by level, the width
// of a long name and a name that tries to carry colour tags.
#include "engine/ui/image_view.h"
#include "events_fixture.h"
#include "scenes/lobby/lobby_noble_banner.h"
#include "ui/kit/UIRichText.h"

namespace lobby_events_test {
namespace {

// A banner plays for 5 seconds and later pushes wait their turn. The pushes at 0, 0.4 and 0.8 s
// therefore show from 0, 5 and 10 s, and the panel is hidden after 15 s.
TEST_F(EventsTest, ThreeBannersInASecondFollowOneAnother) {
    words(0x200000);
    open_lobby(2);
    UINobleEnterPanel* banner = layer_->noble_banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    layer_->on_push_noble_enter(0, 0, 0, 3, "甲");
    engine::testing::advance(0.4);
    layer_->on_push_noble_enter(0, 0, 0, 5, "乙");
    engine::testing::advance(0.4);
    layer_->on_push_noble_enter(0, 0, 0, 8, "丙");
    struct step {
        double at;  // seconds after the first
        const char* name;
        bool visible;
    };
    // Two advances of 0.4 s have already passed, so the first step, at 1.0 s, advances by just 0.2
    // s.
    double now = 0.8;
    for (const step& s : std::vector<step>{{1.0, "甲", true},
                                           {4.9, "甲", true},
                                           {5.1, "乙", true},
                                           {9.9, "乙", true},
                                           {10.1, "丙", true},
                                           {15.2, "丙", false}}) {
        engine::testing::advance(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(banner->isVisible(), s.visible);
        // The name stays after the end: at 15.2 s the panel is hidden but still reports the third
        // name.
        EXPECT_EQ(banner->current_name(), s.name);
    }
    EXPECT_FALSE(banner->is_playing());
    EXPECT_EQ(banner->queued(), 0u);
}

// The same push as above, but without words(0x200000), so nothing may start.
TEST_F(EventsTest, BannerNeedsItsBit) {
    open_lobby(2);
    layer_->on_push_noble_enter(0, 0, 0, 3, "甲");
    EXPECT_FALSE(layer_->noble_banner()->is_playing());
}

TEST_F(EventsTest, BannerPicturesByLevel) {
    open_lobby(2);
    UINobleEnterPanel* banner = layer_->noble_banner();
    struct row {
        int level;
        const char* back;
        const char* badge;
    };
    // Levels 3 and 6 share a background while 8 has its own; the badge follows the level itself.
    for (const row& r : std::vector<row>{{3, "noble_enter_back6.png", "noble3.png"},
                                         {6, "noble_enter_back6.png", "noble6.png"},
                                         {8, "noble_enter_back8.png", "noble8.png"}}) {
        SCOPED_TRACE(r.level);
        banner->show(r.level, "名字");
        EXPECT_EQ(std::filesystem::path(banner->background_file()).filename(), r.back);
        EXPECT_EQ(std::filesystem::path(banner->badge_file()).filename(), r.badge);
        EXPECT_NE(banner->background_file().find("/games/7000/scene_room/"), std::string::npos);
        // Ends the banner by hand: stopping the actions also stops the one that would finish it,
        // so the finish handler is called directly before the next show().
        banner->stopAllActions();
        banner->on_action_finish();
    }
}

TEST_F(EventsTest, LongNamesWidenTheBannerAndStayCentred) {
    open_lobby(2);
    UINobleEnterPanel* banner = layer_->noble_banner();
    float widths[2] = {0, 0};
    const char* names[2] = {"短", "一个非常非常非常长的贵族名字"};
    for (int i = 0; i < 2; ++i) {
        banner->show(7, names[i]);
        const float w = banner->text()->getSize().width;
        widths[i] = w;
        // Badge and text are laid out around x = 0 over a width of w + 70. With w = 100 the badge
        // sits at -85 and the text at -45.
        EXPECT_FLOAT_EQ(banner->badge()->getPositionX(), -(w + 70) / 2);
        EXPECT_FLOAT_EQ(banner->text()->getPositionX(), -(w + 70) / 2 + 40);
        const float back = banner->background()->getContentSize().width;
        // A background without a size would make the expected scale a division by zero.
        if (back != 0) {
            EXPECT_FLOAT_EQ(banner->background()->getScaleX(), (w + 70) / back);
        }
        banner->stopAllActions();
        banner->on_action_finish();
    }
    EXPECT_GT(widths[1], widths[0]);
}

// Removing "<color" has to repeat until none is left. In the last case taking out the inner one
// joins "<col" and "oror" into "<coloror", which holds a new tag; a second removal leaves "or".
TEST_F(EventsTest, BannerNamesLoseColourTags) {
    EXPECT_EQ(UINobleEnterPanel::banner_markup("小明"),
              "<color value=0xfff4df51>小明<color value=0xffffffff>上线了");
    EXPECT_EQ(UINobleEnterPanel::banner_markup("<color value=0xff000000>坏<color<color"),
              "<color value=0xfff4df51> value=0xff000000>坏<color value=0xffffffff>上线了");
    EXPECT_EQ(UINobleEnterPanel::banner_markup("<col<colororor"), "<color value=0xfff4df51>or<color value=0xffffffff>上线了");
}

}  // namespace
}  // namespace lobby_events_test
