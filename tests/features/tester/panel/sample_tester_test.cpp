// The tester right of the sample accounts: demo2, logged in through the
// bundled login server, holds it and the tester panel's buttons act for
// it; demo1 does not, and the same buttons refuse, as they do once the tester
// has logged out. The SDK pages of the packaged build parameters.
#include <gtest/gtest.h>

#include <string>

#include "account/account_fixture.h"
#include "core/tester_build.h"
#include "engine/director.h"
#include "features/tester/UIBeta.h"
#include "features/tester/tester_pages.h"
#include "features/tester/tester_support.h"
#include "scenes/logon/UISetting.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "features/user/centre/bundled_login.h"
#include "kit/polling.h"

namespace {

using account_test::AccountTest;

constexpr int kLogonScene = 2;
constexpr int kLobbyScene = 3;
constexpr int kSavedPort = 81;

class SampleTester : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        tester_build::set_beta_build(false);
        clear_overrides();
        scene_before_ = g()->get_curr_scene();
        std::string error;
        ASSERT_TRUE(login_.start(writable() + "config", init_host_.host(), error)) << error;
    }
    void TearDown() override {
        login_.stop();
        clear_overrides();
        g()->set_curr_scene(scene_before_);
        g()->set_server_words(0, 0, 0, 0);
        engine::Director::getInstance()->setDisplayStats(false);
        AccountTest::TearDown();
    }
    static void clear_overrides() {
        g()->beta_address.clear();
        g()->beta_port = 0;
        g()->beta_version = 0;
        g()->beta_account.clear();
        g()->beta_password.clear();
    }
    int scene_before_ = 0;
    bundled_login::server login_;
};

TEST_F(SampleTester, Demo2HoldsTheTesterRightAndThePanelActsForIt) {
    const struct {
        const char* account;
        const char* password;
        bool tester;
    } cases[] = {
        {"demo2", "hall-demo-2", true},
        {"demo1", "hall-demo-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        clear_overrides();
        engine::Director::getInstance()->setDisplayStats(false);
        UIHinting::clear_shown();
        ASSERT_TRUE(bundled_login::server::log_in(c.account, c.password, testkit::frames_until));
        EXPECT_EQ((g()->self_user_data.user_right & tester_support::kTesterRight) != 0, c.tester);

        build_scene();
        g()->set_curr_scene(kLobbyScene);
        UIBeta::ShowBeta();
        advance(0.2);
        UIBeta* panel = UIBeta::current();
        ASSERT_NE(panel, nullptr);
        type_into(panel->get_port(), std::to_string(kSavedPort));
        ASSERT_TRUE(tap(panel->get_save_port()));
        ASSERT_TRUE(tap(panel->get_display()));
        if (c.tester) {
            EXPECT_EQ(g()->beta_port, kSavedPort);
            EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
            EXPECT_EQ(toasts(), (std::vector<std::string>{"保存成功"}));
        } else {
            EXPECT_EQ(g()->beta_port, 0);
            EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
            EXPECT_EQ(toasts(), (std::vector<std::string>(2, tester_support::kRefusedText)));
        }
    }
}

// A tester logs in and logs out through the settings popup: the launch
// scene that follows keeps nothing of them, and the tester panel on the
// login scene (which opens it after its hidden code) refuses as it does for
// anyone who has not logged in.
TEST_F(SampleTester, AfterATesterLogsOutThePanelOfTheLoginSceneRefuses) {
    ASSERT_TRUE(bundled_login::server::log_in("demo2", "hall-demo-2", testkit::frames_until));
    ASSERT_NE(g()->self_user_data.user_right & tester_support::kTesterRight, 0u);
    ASSERT_NE(g()->self_user_data.user_id, 0u);
    g()->prop_map[2] = {2, 60, 0, 0};
    g()->logon_award.props[1] = 500;

    build_scene();
    g()->set_curr_scene(kLobbyScene);
    UISetting::ShowSetting();
    advance(0.3);
    ASSERT_NE(UISetting::Instance(), nullptr);
    ASSERT_TRUE(tap(UISetting::Instance()->get_account()));
    advance(0.3);
    UIMessageBox* box = top_message_box();
    ASSERT_NE(box, nullptr);
    box->on_btn_ok(box, engine::ui::Widget::TouchEventType::ENDED);
    advance(0.3);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getDescription(), "scene_update");
    EXPECT_EQ(g()->self_user_data.user_right, 0u);
    EXPECT_EQ(g()->self_user_data.user_id, 0u);
    EXPECT_TRUE(g()->self_user_data.session.empty());
    EXPECT_TRUE(g()->prop_map.empty());
    EXPECT_TRUE(g()->logon_award.props.empty());

    build_scene();
    g()->set_curr_scene(kLogonScene);
    UIHinting::clear_shown();
    UIBeta::ShowBeta();
    advance(0.2);
    UIBeta* panel = UIBeta::current();
    ASSERT_NE(panel, nullptr);
    type_into(panel->get_port(), std::to_string(kSavedPort));
    ASSERT_TRUE(tap(panel->get_save_port()));
    ASSERT_TRUE(tap(panel->get_display()));
    EXPECT_EQ(g()->beta_port, 0);
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
    EXPECT_EQ(toasts(), (std::vector<std::string>(2, tester_support::kRefusedText)));
}

}  // namespace

namespace {

// The version values the bundled login server sends before the login:
// the sample app version is neither too old nor behind the newest and is
// above the review threshold (the build under review), and a tester's
// version override reaches each check.
TEST_F(SampleTester, TheBundledLoginServerSendsItsVersionValues) {
    ASSERT_TRUE(bundled_login::server::log_in("demo1", "hall-demo-1", testkit::frames_until));
    EXPECT_EQ(g()->get_min_version(), 100u);
    EXPECT_EQ(g()->get_newest_version(), 120u);
    EXPECT_EQ(g()->get_review_version(), 110);
    EXPECT_NE(tester_pages::base_page().find("MINVERSION : 100\nCURVERSION : 120\nMAXVERSION : 110\n"),
              std::string::npos);
    const struct {
        int override_version;  // 0: the app's own version (120)
        bool old_version, newest, review;
    } cases[] = {
        {0, false, true, true},
        {99, true, false, false},
        {110, false, false, false},
        {130, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override_version);
        g()->beta_version = c.override_version;
        EXPECT_EQ(g()->is_old_version(), c.old_version);
        EXPECT_EQ(g()->is_newest_version(), c.newest);
        EXPECT_EQ(g()->is_checking_version(), c.review);
    }
}

// The SDK pages of the packaged build parameters (assets/resources/config.xml,
// loaded by the fixture): keys of ten, four and three characters masked,
// empty ones left empty.
TEST_F(SampleTester, SdkPagesOfThePackagedBuild) {
    EXPECT_EQ(tester_pages::wechat_page(), "APPID : \nAPPKEY : ****\nMCHID : \n");
    EXPECT_EQ(tester_pages::umeng_page(), "APPKEY : ******1e7b\nCHANNEL : desktop\nSECRET : ***\n");
    EXPECT_EQ(tester_pages::channel_page(), "APPID : \nAPPKEY : \nPAYID : \nPAYKEY : \n");
}

}  // namespace
