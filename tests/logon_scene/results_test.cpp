// Answers of the SDKs, the partner app and the popups, and the consent:
// toasts, checks of the typed texts, the real-name state of channel 8 with
// its log request, the partner record, the agreement popup's answer, the
// check box, the marker file and the once-per-process SDK start.
#include <cstring>

#include "kit/http_test_server.h"
#include "logon_fixture.h"
#include "engine/http_client.h"
#include "scenes/logon/UIAgreement.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "kit/test_tls.h"
#include "core/class_tools.h"

using logon_test::LogonTest;

TEST_F(LogonTest, WechatAndChannelFailureToasts) {
    struct row {
        int channel;
        bool wechat;
        int code;
        const char* toast;
    };
    const row rows[] = {
        {24, true, 2, "据相关政策要求，请先进行实名认证后再登录游戏。"},
        {1, true, 2, "微信认证失败，请重新尝试"},
        {24, true, 1, "微信认证失败，请重新尝试"},
        {24, false, 2, "据相关政策要求，请先进行实名认证后再登录游戏。"},
        {1, false, 2, "渠道认证失败，请重新尝试"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.channel) + (r.wechat ? " wechat " : " channel ") + std::to_string(r.code));
        set_build(r.channel);
        layer_logon* layer = start_to_buttons();
        UIHinting::clear_shown();
        if (r.wechat) {
            layer->on_auth_wechat_result(r.code, nullptr);
        } else {
            layer->on_auth_channel_result(r.code, nullptr);
        }
        EXPECT_EQ(last_toast(), r.toast);
        EXPECT_TRUE(layer->get_login_button(layer_logon::kAccount)->isVisible());
        EXPECT_FALSE(layer->get_progress_bar()->isVisible());
    }
}

TEST_F(LogonTest, ChannelEightRealNameStateAndLogRequest) {
    testkit::HttpTestServerOptions tls_options;
    tls_options.https = true;
    testkit::HttpTestServer https(tls_options);
    ASSERT_TRUE(https.started()) << https.error();
    https.serve("/api/overt/collect/log/get", "");
    testkit::HttpTestServer plain;
    ASSERT_TRUE(plain.started());
    plain.serve("/api/overt/collect/log/get", "");
    engine::network::HttpClient::getInstance()->setSslCaFilename(testkit::TestTls::instance().caFile());

    struct row {
        const char* name;
        int code;
        const char* text;  // null: no text
        const char* realname;
        bool logs;
    };
    const row rows[] = {
        {"adult 0", 0, "{\"adult\":\"0\"}", "0", false},
        {"adult 1", 0, "{\"adult\":\"1\"}", "1", false},
        {"no adult member", 0, "{\"token\":\"t\"}", "0", false},
        {"not JSON", 0, "adult", "0", false},
        {"code 12 with a text", 12, "sdk-error 12 & more", "0", true},
        {"code 3", 3, "sdk-error 3", "0", false},
    };
    set_build(8);
    size_t expected_hits = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        layer_logon::set_channel_log_host("127.0.0.1:" + std::to_string(https.port()));
        g()->set_config_value("hwrealname", std::string("x"));
        layer_logon* layer = start_to_buttons();
        g()->set_versions(0, 0, 1000);  // not a review build
        std::vector<char> text;
        if (r.text != nullptr) text.assign(r.text, r.text + std::strlen(r.text) + 1);
        layer->on_auth_channel_result(r.code, r.text != nullptr ? text.data() : nullptr);
        EXPECT_EQ(g()->get_config_value("hwrealname", std::string()), r.realname);
        // Success or failure outside a review build: the login goes on.
        EXPECT_TRUE(layer->get_progress_bar()->isVisible());
        if (r.logs) {
            ++expected_hits;
            ASSERT_TRUE(https.waitForHits("/api/overt/collect/log/get", expected_hits));
            EXPECT_EQ(https.requests("/api/overt/collect/log/get").back().query, "sdk-error+12+%26+more");
        }
        get_share_game_lobby()->stop();
    }
    // Without a host nothing is sent; and never over plain HTTP.
    layer_logon::set_channel_log_host("");
    layer_logon* layer = start_to_buttons();
    g()->set_versions(0, 0, 1000);
    char text[] = "sdk-error 12";
    layer->on_auth_channel_result(12, text);
    engine::testing::advanceFrames(5);
    EXPECT_EQ(https.hits("/api/overt/collect/log/get"), expected_hits);
    EXPECT_EQ(plain.hits("/api/overt/collect/log/get"), 0u);
    engine::network::HttpClient::getInstance()->setSslCaFilename("");
}

TEST_F(LogonTest, ChannelEightFailureInAReviewBuildStopsAtTheButtons) {
    set_build(8);
    layer_logon* layer = start_to_buttons();
    g()->set_versions(0, 0, 100);  // version 120 is above the reviewed one
    ASSERT_TRUE(g()->is_checking_version());
    g()->set_config_value("hwrealname", std::string("1"));
    UIHinting::clear_shown();
    char text[] = "sdk-error 12";
    layer->on_auth_channel_result(12, text);
    EXPECT_EQ(last_toast(), "渠道认证失败，请重新尝试");
    EXPECT_EQ(g()->get_config_value("hwrealname", std::string()), "1");
    EXPECT_TRUE(layer->get_login_button(layer_logon::kAccount)->isVisible());
}

TEST_F(LogonTest, TypedAccountsAndPhonesAreChecked) {
    layer_logon* layer = start_to_buttons();
    const std::string b31(31, 'a');
    const std::string b32(32, 'a');
    struct row {
        std::string account;
        std::string password;
        const char* toast;  // null: the login starts
    };
    const row rows[] = {
        {"", "x", "账号或密码格式不正确，请核对后再试(1)"},
        {"demo1", "", "账号或密码格式不正确，请核对后再试(1)"},
        {b32, "x", "账号或密码格式不正确，请核对后再试(2)"},
        {"demo1", b32, "账号或密码格式不正确，请核对后再试(2)"},
        {b31, b31, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.account.size());
        get_share_game_lobby()->stop();
        layer->action_auth_show();
        UIHinting::clear_shown();
        layer->on_uilogon_result(r.account, r.password);
        EXPECT_EQ(last_toast(), r.toast != nullptr ? r.toast : "");
        EXPECT_EQ(layer->get_progress_bar()->isVisible(), r.toast == nullptr);
    }
    struct phone_row {
        const char* phone;
        const char* code;
        const char* toast;
    };
    const phone_row phones[] = {
        {"", "1234", "手机或验证码格式不正确，请核对后再试(1)"},
        {"13800000001", "", "手机或验证码格式不正确，请核对后再试(1)"},
        {"1380000000", "1234", "手机或验证码格式不正确，请核对后再试(2)"},
        {"13800000001", "12a4", "手机或验证码格式不正确，请核对后再试(2)"},
        {"13800000001", "246810", nullptr},
    };
    for (const phone_row& r : phones) {
        SCOPED_TRACE(r.phone);
        get_share_game_lobby()->stop();
        layer->action_auth_show();
        UIPhoneLogon::ShowPhoneLogon(layer);
        engine::testing::advance(0.5);
        UIHinting::clear_shown();
        layer->on_uiphone_result(101, r.phone, r.code, "");
        engine::testing::advance(0.5);
        EXPECT_EQ(last_toast(), r.toast != nullptr ? r.toast : "");
        // A format error leaves the popup open; a good pair hides it and logs in.
        EXPECT_EQ(UIPhoneLogon::Instance()->isVisible(), r.toast != nullptr);
        EXPECT_EQ(layer->get_progress_bar()->isVisible(), r.toast == nullptr);
    }
}

TEST_F(LogonTest, PartnerRecords) {
    layer_logon* layer = start_to_buttons();
    // An empty password: the buttons, and with the box unticked the toast.
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));  // untick
    struct_partner_account empty{"partner1", "", "com.example.partner"};
    UIHinting::clear_shown();
    layer->on_get_partner_account_result(0, &empty);
    EXPECT_EQ(g()->get_config_value("partner_packagename", std::string()), "com.example.partner");
    EXPECT_EQ(last_toast(), "请先勾选接受相关协议政策再继续登录");
    EXPECT_TRUE(layer->get_login_button(layer_logon::kAccount)->isVisible());

    // A whole record logs in with it and stores it, but does not give consent.
    struct_partner_account whole{"demo1", "hall-demo-1", "com.example.partner"};
    layer->on_get_partner_account_result(0, &whole);
    EXPECT_EQ(g()->get_config_value("agreement", -1LL), 0);
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(account, "demo1");
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }));
}

TEST_F(LogonTest, ConsentFromAFreshInstall) {
    const std::string marker = folder_ + "agreement";
    g()->set_policy_version(7);
    layer_logon* layer = start();  // "agreement" unset: the popup asks first
    EXPECT_FALSE(layer->get_progress_bar()->isVisible());
    engine::testing::advance(0.5);
    ASSERT_TRUE(UIAgreement::Instance()->isVisible());
    ASSERT_TRUE(engine::testing::tapWidget(UIAgreement::Instance()->get_ok()));
    engine::testing::advance(0.5);
    EXPECT_EQ(g()->get_config_value("policy_version", 0LL), 7);
    EXPECT_EQ(logon_test::read_file(marker), "1");
    // The answer fetches (the buttons come after it), but never ticks the box.
    ASSERT_TRUE(pump([&] { return layer->get_login_button(layer_logon::kAccount)->isVisible(); }));
    engine::testing::advance(1.5);  // the buttons' pop-in
    EXPECT_EQ(layer->get_check_box()->getTag(), 0);
    EXPECT_EQ(g()->get_temp_value("tempThridinit", 0), 0);

    // Ticking twice starts the SDKs once; unticking removes the marker.
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));
    EXPECT_EQ(g()->get_config_value("agreement", 0LL), 1);
    EXPECT_EQ(g()->get_temp_value("tempThridinit", 0), 1);
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));
    EXPECT_EQ(g()->get_config_value("agreement", -1LL), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
    g()->set_temp_value("tempThridinit", 5);  // a second start would show here
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));
    EXPECT_EQ(g()->get_temp_value("tempThridinit", 0), 5);
    EXPECT_EQ(logon_test::read_file(marker), "1");
}

TEST_F(LogonTest, ADeclinedAgreementStillFetches) {
    const std::string marker = folder_ + "agreement";
    { std::ofstream(marker) << "1"; }
    layer_logon* layer = start();
    engine::testing::advance(0.5);
    ASSERT_TRUE(engine::testing::tapWidget(UIAgreement::Instance()->get_cancel()));
    engine::testing::advance(0.5);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
    ASSERT_TRUE(pump([&] { return layer->get_login_button(layer_logon::kAccount)->isVisible(); }));
}

TEST_F(LogonTest, AMarkerThatCannotBeWrittenLeavesTheSettingInCharge) {
    // A folder stands where the marker file would go: creating and removing
    // the file both fail quietly and the setting alone holds the consent.
    layer_logon* layer = start_to_buttons();
    std::filesystem::create_directories(folder_ + "agreement");  // a folder where the file would go
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));  // untick: remove fails quietly
    ASSERT_TRUE(engine::testing::tapWidget(layer->get_check_box()));  // tick: cannot create
    EXPECT_EQ(g()->get_config_value("agreement", 0LL), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + "agreement"));
}
