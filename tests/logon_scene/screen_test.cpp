// The login screen over builds: side buttons and their places, the version
// text and strip, the label, the background's scale, the tester taps, the
// keys, and the start with or without consent.
#include <cstdio>

#include "features/tester/UIBeta.h"
#include "kit/shown_views.h"
#include "logon_fixture.h"
#include "scenes/logon/UIAgreement.h"
#include "scenes/logon/UISetting.h"
#include "ui/kit/UIArmature.h"

using logon_test::LogonTest;

namespace {
constexpr float kW = 1136;
constexpr float kH = 640;
}  // namespace

TEST_F(LogonTest, SideButtonsVersionAndStripsOverBuilds) {
    struct row {
        int channel;
        int app;
        bool customer;
        float setting_y;
        bool version_strip;
    };
    // Channel 3 hides the customer button; channel 40 the version strip;
    // app 998 has no customer-service module bit.
    const row rows[] = {
        {1, 107, true, kH - 180, true},
        {3, 107, false, kH - 100, true},
        {40, 107, true, kH - 180, false},
        {1, 998, false, kH - 100, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("channel " + std::to_string(r.channel) + " app " + std::to_string(r.app));
        set_build(r.channel, r.app);
        g()->set_config_value("agreement", 1LL);
        layer_logon* layer = start();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->get_customer_button()->isVisible(), r.customer);
        EXPECT_FLOAT_EQ(layer->get_setting_button()->getPosition().y, r.setting_y);
        EXPECT_FLOAT_EQ(layer->get_setting_button()->getPosition().x, kW - 50);
        EXPECT_FLOAT_EQ(layer->get_history_button()->getPosition().y, r.setting_y - 80);
        EXPECT_FALSE(layer->get_history_button()->isVisible());
        EXPECT_EQ(layer->get_version_strip()->isVisible(), r.version_strip);
        char expected[64];
        std::snprintf(expected, sizeof expected, "APP:%d.%d.%d", r.channel, 120,
                      g()->get_local_game_version(7000) % 100000);
        EXPECT_EQ(layer->get_version_text()->getString(), expected);
        get_share_game_lobby()->stop();
    }
}

TEST_F(LogonTest, OptionalFilesAndTheBackgroundScale) {
    g()->set_config_value("agreement", 1LL);
    layer_logon* layer = start();
    // The sample background is 1280 x 720: it covers 1136 x 640 at the larger ratio.
    EXPECT_FLOAT_EQ(layer->get_background()->getScale(), std::max(kW / 1280, kH / 720));
    EXPECT_NE(layer->get_logo_armature(), nullptr);
    EXPECT_EQ(layer->get_label()->getContentSize().width, 600);
    get_share_game_lobby()->stop();

    // Without the optional files (and with an empty background picture):
    // no logo animation, the plain label, an unscaled background.
    std::filesystem::remove(folder_ + "games/7107/logon_ani.json");
    std::filesystem::copy_file(folder_ + "games/7107/label.png", folder_ + "games/7107/label_1.png");
    { std::ofstream(folder_ + "games/7107/back0.jpg", std::ios::trunc); }
    engine::TextureCache::getInstance()->removeAllTextures();
    layer = start();
    EXPECT_EQ(layer->get_logo_armature(), nullptr);
    EXPECT_FLOAT_EQ(layer->get_background()->getScale(), 1.0f);
    EXPECT_EQ(layer->get_label()->getContentSize().width, 600);  // label_1.png, a copy
}

TEST_F(LogonTest, TheAccessCodeOpensTheTesterPanelOnce) {
    g()->set_config_value("agreement", 1LL);
    layer_logon* layer = start();
    shown_views::clear();
    auto beta_shown = [] {
        int n = 0;
        for (const std::string& view : shown_views::shown()) n += view == "UIBeta shown" ? 1 : 0;
        return n;
    };
    const int before = 0;
    for (char digit : std::string("101001")) {
        ASSERT_TRUE(engine::testing::tapWidget(layer->get_logo(digit - '0')));
    }
    EXPECT_EQ(beta_shown(), before + 1);
    EXPECT_EQ(layer->get_tap_buffer(), "");
    // The panel is closed again, to its end, so that the logo takes taps
    // once more.
    ASSERT_NE(UIBeta::current(), nullptr);
    UIBeta::current()->setVisible(false);
    engine::testing::advance(0.6);
    shown_views::clear();

    // A wrong digit spoils the code until a customer-service tap. The
    // first tap after the panel closed goes to the customer button, which
    // empties the buffer whatever that tap meets; then every digit counts.
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_customer_button()));
    for (char digit : std::string("0101001")) {
        ASSERT_TRUE(engine::testing::tapWidget(layer->get_logo(digit - '0'))) << digit;
    }
    EXPECT_EQ(layer->get_tap_buffer(), "0101001");
    EXPECT_EQ(beta_shown(), before);
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_customer_button()));
    EXPECT_EQ(layer->get_tap_buffer(), "");
    for (char digit : std::string("101001")) {
        engine::testing::tapWidget(layer->get_logo(digit - '0'));
    }
    EXPECT_EQ(beta_shown(), before + 1);
}

TEST_F(LogonTest, SettingsButtonIsSilentAndOpensTheSettings) {
    g()->set_config_value("agreement", 1LL);
    layer_logon* layer = start();
    engine::AudioEngine::getInstance()->clearCalls();
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_setting_button()));
    // No click sound from the button itself (the popup may play its own).
    for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
        EXPECT_EQ(call.path.find("sound/click.mp3"), std::string::npos) << call.op;
    }
    engine::testing::advance(0.5);
    EXPECT_TRUE(UILogonSetting::Instance()->isVisible());
}

TEST_F(LogonTest, BackKeyAsksBeforeLeavingAndTheMenuKeyDoesNothing) {
    g()->set_config_value("agreement", 1LL);
    g()->set_server_words(0xFFFFFFFFu & ~16u, 0xFFFFFFFFu, 0xFFFFFFFBu, 0xFFFFFFFFu);
    layer_logon* layer = start();
    ASSERT_NE(layer, nullptr);
    engine::testing::pressMenu();
    EXPECT_TRUE(boxes().empty());
    engine::testing::pressBack();
    UIMessageBox* box = last_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "确认退出游戏？");
    EXPECT_EQ(box->get_kind(), 1);
    EXPECT_EQ(box->get_title(), "提示");
    // The open box takes the next back key; Cancel only closes the box.
    engine::testing::advance(0.5);
    engine::testing::pressBack();
    EXPECT_EQ(boxes().size(), 1u);
    ASSERT_TRUE(engine::testing::tapWidget(box->get_cancel()));
    engine::testing::advance(0.5);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LogonTest, StartShowsTheAgreementOrFetchesByTheSetting) {
    struct row {
        long long agreement;
        bool popup;
        bool sdk_started;
        int box_tag;
    };
    const row rows[] = {{0, true, false, 0}, {1, false, true, 1}, {2, false, false, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE("agreement " + std::to_string(r.agreement));
        g()->set_config_value("agreement", r.agreement);
        g()->set_temp_value("tempThridinit", 0);
        layer_logon* layer = start();
        bool agreement_shown = false;
        for (UIBaseView* view : UIBaseView::live_views()) {
            if (dynamic_cast<UIAgreement*>(view) != nullptr && view->isVisible() && view->getParent() != nullptr) {
                agreement_shown = true;
            }
        }
        EXPECT_EQ(agreement_shown, r.popup);
        EXPECT_EQ(g()->get_temp_value("tempThridinit", 0) == 1, r.sdk_started);
        EXPECT_EQ(layer->get_check_box()->getTag(), r.box_tag);
        // The fetch runs at once unless the popup asks first.
        EXPECT_EQ(layer->get_progress_bar()->isVisible(), !r.popup);
        get_share_game_lobby()->stop();
    }
}
