// The settings popups: switches from and to the stored settings, the
// bounded cache measure with its three labels, the tester entries (right,
// tap code), the log-out box and the login screen's reduced set.
#include <fstream>

#include "account_fixture.h"
#include "core/class_tools.h"
#include "core/tester_build.h"
#include "engine/director.h"
#include "features/tester/UIBeta.h"
#include "features/tester/UIBetaOperation.h"
#include "kit/shown_views.h"
#include "scenes/logon/UISetting.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace account_test {
namespace {

// Opens the popups as a player would, taps their buttons, and reads the results from labels, tags,
// stored settings and the record of shown popups. That record and the beta flags are global, so
// they are reset around each test. The helpers choose the kind of build, count openings and fill
// folders with files of known size.
class Settings : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        shown_views::clear();
        engine::Director::getInstance()->setBetaVersion(false);
    }
    // A beta build; the engine's beta marker (set while a tester override
    // holds a value) opens nothing.
    static void set_beta(bool beta) {
        tester_build::set_beta_build(beta);
        // The marker is given the opposite meaning of the build flag. Code that looked at the
        // marker by mistake would therefore fail in both the beta and the release rows.
        g()->beta_version = beta ? 0 : 1;
        advance(0.05);
    }
    void TearDown() override {
        g()->beta_version = 0;
        tester_build::set_beta_build(false);
        engine::Director::getInstance()->setBetaVersion(false);
        shown_views::clear();
        AccountTest::TearDown();
    }
    // How often the popup of that name opened since shown_views::clear().
    static int openings(const std::string& name) {
        int n = 0;
        // The whole text is compared, so counting UIBeta does not pick up "UIBetaOperation shown".
        for (const std::string& view : shown_views::shown()) n += view == name + " shown" ? 1 : 0;
        return n;
    }
    // Writes files of the given sizes into a fresh folder.
    static std::string folder_with(const std::string& dir, const std::vector<size_t>& sizes) {
        // The same folder is filled several times in one test, and files left from the previous
        // filling would add to the sum.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/sub");
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Files with an even index go to the top folder and those with an odd index to sub, so
            // from two files on a correct sum needs the measure to descend into subfolders.
            std::ofstream out(dir + (i % 2 ? "/sub/f" : "/f") + std::to_string(i), std::ios::binary);
            out << std::string(sizes[i], 'x');
        }
        return dir;
    }
    // Time is advanced so that the popup is ready for taps. The pointer comes straight from
    // Instance(), so a caller that wants to stop on null has to check it.
    UISetting* open() {
        UISetting::ShowSetting();
        advance(0.2);
        return UISetting::Instance();
    }
};

TEST_F(Settings, CacheLabels) {
    struct cache_case {
        uint64_t bytes;
        const char* text;
    };
    // Each limit belongs to the smaller unit. 1024 bytes still read as 0KB and 1025 as 1.0KB+;
    // 1048576 bytes read as 1024.0KB+, and one byte more switches to 1.0MB+.
    const cache_case cases[] = {
        {0, "缓存(0KB)"},          {1024, "缓存(0KB)"},          {1025, "缓存(1.0KB+)"},
        {1048576, "缓存(1024.0KB+)"}, {1048577, "缓存(1.0MB+)"}, {8388609, "缓存(8.0MB+)"},
    };
    for (const cache_case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(UISetting::cache_text(c.bytes), c.text);
    }
}

TEST_F(Settings, CacheMeasureIsBounded) {
    const std::string dir = writable() + "measure";
    // The number of files is bounded too: of 1003 files with one byte each, 1002 are counted.
    EXPECT_EQ(UISetting::measure_cache(folder_with(dir, std::vector<size_t>(1003, 1))), 1002u);
    EXPECT_EQ(UISetting::measure_cache(folder_with(dir, {1048576, 1})), 1048577u);
    // Measuring stops at the file that takes the sum over 8 MiB.
    const uint64_t big = UISetting::measure_cache(folder_with(dir, {5000000, 5000000, 5000000}));
    // The first file gives 5000000, below the limit of 8388608. The second brings the sum to
    // 10000000 and ends the measure, so the third is not added. Equal sizes make the result
    // independent of the order in which the folder is read.
    EXPECT_EQ(big, 10000000u);
    // A missing folder counts as empty and raises no error.
    EXPECT_EQ(UISetting::measure_cache(writable() + "missing"), 0u);
}

TEST_F(Settings, ShowReadsTheCacheAndClearingEmptiesIt) {
    // The files have to exist before the popup opens, since the label is filled on showing.
    // Together they make 1100000 bytes, a little over one MiB, hence 1.0MB+.
    folder_with(class_tools::get_cache_path(), {700000, 400000});
    UISetting* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_cache_label()->getText(), "缓存(1.0MB+)");
    EXPECT_FALSE(popup->get_help_picture()->isVisible());
    ASSERT_TRUE(tap(popup->get_help()));
    EXPECT_TRUE(popup->get_help_picture()->isVisible());
    save_shot("UISetting");
    ASSERT_TRUE(tap(popup->get_cache()));
    EXPECT_EQ(popup->get_cache_label()->getText(), "缓存(0KB)");
    EXPECT_EQ(last_toast(), "缓存已成功清理...");
    // The folder itself has to survive the clearing. The measure alone could not show this,
    // because it also returns 0 for a missing folder.
    EXPECT_TRUE(std::filesystem::is_directory(class_tools::get_cache_path()));
    EXPECT_EQ(UISetting::measure_cache(class_tools::get_cache_path()), 0u);
    EXPECT_NE(popup->get_version()->getText().find("CHL."), std::string::npos);
}

TEST_F(Settings, SwitchesWriteTheWholeCopy) {
    struct_setting_data stored;
    // Half volume tests that any such value shows as on. The switch then writes only the end
    // values: music goes from 0.5 to 0, and effects from 0 to 1.
    stored.music_volume = 0.5f;
    stored.effects_volume = 0.0f;
    stored.personality = 1;
    g()->set_setting_data(stored);
    UISetting* popup = open();
    EXPECT_EQ(popup->get_music()->getTag(), 1);  // 0.5 shows on
    EXPECT_EQ(popup->get_sound()->getTag(), 0);
    EXPECT_EQ(popup->get_personality()->getTag(), 1);
    ASSERT_TRUE(tap(popup->get_music()));
    ASSERT_TRUE(tap(popup->get_sound()));
    ASSERT_TRUE(tap(popup->get_personality()));
    const struct_setting_data now = g()->get_setting_data();
    EXPECT_EQ(now.music_volume, 0.0f);
    EXPECT_EQ(now.effects_volume, 1.0f);
    EXPECT_EQ(now.personality, 0);
    // The volumes also have to reach the stored configuration, where they are kept as the texts
    // "0" and "1".
    EXPECT_EQ(g()->get_config_value("float_music_volume", std::string()), "0");
    EXPECT_EQ(g()->get_config_value("float_effects_volume", std::string()), "1");
    EXPECT_NE(popup->get_sound()->getNormalRenderer(), nullptr);
}

TEST_F(Settings, TapCodeOpensTheOperationsPanelForTestersOnly) {
    struct tap_case {
        const char* what;
        const char* taps;
        bool beta;
        bool tester;
        int opened;
    };
    // Each 1 is a tap on the first hidden spot and each 2 a tap on the second. The whole sequence
    // since opening has to equal 212121: both seven-tap rows end in those six digits and still
    // open nothing, so the last six taps alone are not enough.
    const tap_case cases[] = {
        {"release build, no right", "212121", false, false, 0},
        {"beta build", "212121", true, false, 1},
        {"tester right", "212121", false, true, 1},
        {"seven taps", "2212121", true, false, 0},
        {"wrong then right without reopening", "1212121", true, false, 0},
    };
    for (const tap_case& c : cases) {
        SCOPED_TRACE(c.what);
        shown_views::clear();
        set_beta(c.beta);
        g()->self_user_data.user_right = c.tester ? UISetting::kTesterRight : 0;
        UISetting* popup = open();
        for (const char* t = c.taps; *t != '\0'; ++t) {
            ASSERT_TRUE(tap(*t == '1' ? popup->get_hidden1() : popup->get_hidden2()));
        }
        EXPECT_EQ(openings("UIBetaOperation"), c.opened);
        // The popup is reused from row to row, so finding only this row's taps shows that each
        // opening starts the code from nothing.
        EXPECT_EQ(popup->get_tap_code(), c.taps);
        EXPECT_TRUE(popup->isTouchEnabled());  // the settings stay open
        popup->setVisible(false);
        // In the rows that open nothing the panel may not exist, hence the null check. Where it
        // does, it is hidden so that it does not cover the settings in the next row.
        if (UIBetaOperation::current() != nullptr) UIBetaOperation::current()->setVisible(false);
        advance(0.3);
    }
}

TEST_F(Settings, TesterRightTurnsThePageButtonsIntoTesterPanels) {
    g()->self_user_data.user_right = UISetting::kTesterRight;
    UISetting* popup = open();
    // The reset comes after the opening, so any sound made by the popup itself is not counted
    // against the tap.
    engine::AudioEngine::getInstance()->reset();
    ASSERT_TRUE(tap(popup->get_privacy_policy()));
    EXPECT_EQ(openings("UIBetaOperation"), 1);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->calls().empty());  // no sound
    // Here the settings give way to the panel, unlike with the tap code, so they have to be opened
    // again before the second button is tried.
    EXPECT_FALSE(popup->isTouchEnabled());
    advance(0.3);
    popup = open();
    ASSERT_TRUE(tap(popup->get_user_agreement()));
    EXPECT_EQ(openings("UIBeta"), 1);
    ASSERT_NE(UIBeta::current(), nullptr);
    EXPECT_TRUE(UIBeta::current()->isVisible());
    EXPECT_FALSE(popup->isTouchEnabled());

    // The login screen's buttons always open their pages.
    shown_views::clear();
    // The player still holds the tester right at this point, so the zero counts below show that
    // the login popup ignores it.
    UILogonSetting::ShowLogonSetting();
    advance(0.2);
    UILogonSetting* logon = UILogonSetting::Instance();
    ASSERT_TRUE(tap(logon->get_privacy_policy()));
    ASSERT_TRUE(tap(logon->get_user_agreement()));
    EXPECT_EQ(openings("UIBeta"), 0);
    EXPECT_EQ(openings("UIBetaOperation"), 0);
    EXPECT_TRUE(logon->isTouchEnabled());
    EXPECT_EQ(logon->get_version()->getText(), UISetting::version_text());
    save_shot("UILogonSetting");
}

TEST_F(Settings, LogOutAsksAndCancelKeepsThePlayer) {
    UISetting* popup = open();
    ASSERT_TRUE(tap(popup->get_account()));
    advance(0.2);
    UIMessageBox* box = top_message_box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tap(box->get_cancel()));
    advance(0.5);
    EXPECT_TRUE(popup->isTouchEnabled());
    // Cancelling must leave both the popup and the scene as they were.
    EXPECT_NE(engine::Director::getInstance()->getRunningScene()->getDescription(), "scene_update");
    // The planted 1 makes the later 0 a proof that the log-out wrote it.
    g()->set_temp_value("auth_auto", 1);
    ASSERT_TRUE(tap(popup->get_account()));
    advance(0.2);
    ASSERT_TRUE(tap(top_message_box()->get_ok()));
    advance(0.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getDescription(), "scene_update");
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
}

TEST_F(Settings, AvatarShowsTheOwnHeadAndFrameAtItsPlace) {
    struct Case {
        uint32_t sex;
        uint32_t frame;
        const char* picture;
        const char* frame_file;
    };
    // With face_id 0 the head is a stock picture chosen by sex, 1 for the boy and 0 for the girl.
    // The frame file is numbered 3000 plus head_frame, so 4 gives box3004, and 0 is a frame of its
    // own, not the lack of one.
    const Case cases[] = {
        {1, 4, "common/boy1.png", "face/facebox/box3004.png"},
        {0, 0, "common/girl1.png", "face/facebox/box3000.png"},
    };
    for (const Case& c : cases) {
        g()->self_user_data.user_id = 5;
        g()->self_user_data.face_id = 0;
        g()->self_user_data.face_sex = c.sex;
        g()->self_user_data.head_frame = c.frame;
        UISetting* popup = open();  // every show draws the avatar afresh
        ASSERT_NE(popup, nullptr);
        UIUserFace* avatar = popup->get_avatar();
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->getParent(), popup->get_nickname()->getParent()) << "on the background";
        // The position counts from the parent it shares with the nickname, so moving the avatar to
        // another parent would shift it on screen.
        EXPECT_EQ(avatar->getPosition(), engine::Vec2(-190, 95));
        EXPECT_FLOAT_EQ(avatar->getScaleX(), 100.0f / 120.0f) << "drawn at 100 x 100";
        EXPECT_FLOAT_EQ(avatar->getScaleY(), 100.0f / 120.0f);
        const std::string head = avatar->get_head()->getTextureFile();
        const std::string picture = c.picture;
        // Without this check a shorter path would make the unsigned subtraction below wrap round,
        // and substr would throw. Only the end of the path is compared, so the folder of the
        // package does not matter.
        ASSERT_GE(head.size(), picture.size()) << head;
        EXPECT_EQ(head.substr(head.size() - picture.size()), picture) << "sex " << c.sex;
        EXPECT_TRUE(avatar->get_frame()->isVisible());
        const std::string frame = avatar->get_frame()->getTextureFile();
        const std::string frame_file = c.frame_file;
        ASSERT_GE(frame.size(), frame_file.size()) << frame;
        EXPECT_EQ(frame.substr(frame.size() - frame_file.size()), frame_file);
    }
}

TEST_F(Settings, VersionLine) {
    // Three int values of at most 11 characters and the 14 fixed ones need 48 bytes with the
    // terminator, so nothing is cut off.
    char expected[96];
    std::snprintf(expected, sizeof expected, "CHL.%d APP.%d RES.%d", g()->get_channel_id(), g()->get_version(),
                  g()->get_local_game_version(7000));
    EXPECT_EQ(UISetting::version_text(), expected);
}

}  // namespace
}  // namespace account_test
