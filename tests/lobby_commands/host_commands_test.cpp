// Task commands that reach the Java host or the settings: the clipboard,
// text messages only after the player's OK, addresses whose account,
// password and session placeholders are filled only for the system's own
// hosts, mini programs, and settings that a command may or may not write.
#include "commands_fixture.h"
#include "core/web_api.h"

namespace lobby_commands_test {
namespace {

using host_call = std::vector<std::string>;

class HostCommandsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        if (!java_host_running()) GTEST_SKIP() << "no Java VM in this build";
        set_items({{1, {106}}});
        words(0xFFFFFFFF, 0xFFFFFFFF);
        class_global_data* global = get_share_global_data();
        global->self_user_data.account = "demo1";
        global->self_user_data.password = "pw1";
        global->self_user_data.password_md5 = "0123abcd";
        global->self_user_data.session = "SESSION42";
        open_lobby(3);  // as from another lobby: no hints after a login
        // The system's own web host of the address checks, set once the
        // lobby's start sent its user-data request (to no address), so that
        // nothing goes to the bundled web API's fixed port.
        global->url_map[web_api::kUserProps] = "http://127.0.0.1:8080/user/props?id={USERID}";
        bridge_test::sandbox_clear_log();
    }
    void TearDown() override {
        class_global_data* global = get_share_global_data();
        global->self_user_data.account.clear();
        global->self_user_data.password.clear();
        global->self_user_data.password_md5.clear();
        global->self_user_data.session.clear();
        global->set_feedback_address("");
        CommandsTest::TearDown();
    }
    std::vector<host_call> host_after(const std::string& command) {
        bridge_test::sandbox_clear_log();
        run(command);
        return host_calls();
    }
};

TEST_F(HostCommandsTest, CopyPutsTheWholeArgumentOnTheClipboard) {
    EXPECT_EQ(host_after("copy:邀请码 A|B:C"), (std::vector<host_call>{{"set_copy_string", "邀请码 A|B:C"}}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"复制成功"}));
}

TEST_F(HostCommandsTest, TextMessageIsSentOnlyAfterOkAndKeepsSecretsOut) {
    EXPECT_TRUE(host_after("sendsms:10086|查询{USERID}{SESSION}{ACCOUNT}{PASSWORD}{PASSWORDMD5}").empty());
    std::vector<UIMessageBox*> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    UIMessageBox* box = shown.front();
    EXPECT_EQ(box->get_kind(), 1);
    EXPECT_EQ(box->get_title(), "提示");
    const std::string message = box->get_message_label()->getString();
    EXPECT_NE(message.find("10086"), std::string::npos);
    EXPECT_NE(message.find("查询1001{SESSION}{ACCOUNT}{PASSWORD}{PASSWORDMD5}"), std::string::npos);
    press_box(box->get_ok());
    EXPECT_EQ(host_calls(),
              (std::vector<host_call>{{"send_sms", "10086", "查询1001{SESSION}{ACCOUNT}{PASSWORD}{PASSWORDMD5}"}}));

    // Cancel sends nothing.
    host_after("sendsms:10086|退订");
    shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    press_box(shown.front()->get_cancel());
    EXPECT_TRUE(host_calls().empty());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(HostCommandsTest, TextMessageNeedsExactlyTwoFilledPieces) {
    for (const char* command : {"sendsms:10086", "sendsms:10086|a|b", "sendsms:|text", "sendsms:10086|", "sendsms:"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(host_after(command).empty());
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(HostCommandsTest, AddressesGetSecretsOnlyOnTheSystemsOwnHosts) {
    get_share_global_data()->set_feedback_address("https://help.example.com/desk");
    struct row {
        const char* command;
        std::vector<host_call> calls;
    };
    const std::vector<row> rows = {
        // Own hosts: the web API's and the customer page's.
        {"openurl:http://127.0.0.1:8080/pay?s={SESSION}&a={ACCOUNT}&u={USERID}",
         {{"show_url", "http://127.0.0.1:8080/pay?s=SESSION42&a=demo1&u=1001"}}},
        {"showurl:https://HELP.example.com:443/?p={PASSWORDMD5}",
         {{"open_url", "https://HELP.example.com:443/?p=0123abcd"}}},
        // Any other host keeps those placeholders; the others are filled.
        {"openurl:http://evil.example/?s={SESSION}&a={ACCOUNT}&p={PASSWORD}&u={USERID}",
         {{"show_url", "http://evil.example/?s={SESSION}&a={ACCOUNT}&p={PASSWORD}&u=1001"}}},
        {"openurl:http://127.0.0.1:8081/?s={SESSION}", {{"show_url", "http://127.0.0.1:8081/?s={SESSION}"}}},
        {"openurl:http://127.0.0.1:8080@evil.example/?s={SESSION}",
         {{"show_url", "http://127.0.0.1:8080@evil.example/?s={SESSION}"}}},
        {"openurl:http://evil.example\\@127.0.0.1:8080/?s={SESSION}",
         {{"show_url", "http://evil.example\\@127.0.0.1:8080/?s={SESSION}"}}},
        {"showurl:https://help.example.com.evil.example/?s={SESSION}",
         {{"open_url", "https://help.example.com.evil.example/?s={SESSION}"}}},
        // Only texts beginning with "http" are addresses.
        {"openurl:ftp://127.0.0.1:8080/", {}},
        {"openurl:HTTP://127.0.0.1:8080/", {}},
        {"showurl:", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        EXPECT_EQ(host_after(r.command), r.calls);
    }
}

TEST_F(HostCommandsTest, MiniProgramNeedsTwoFilledPieces) {
    EXPECT_EQ(host_after("miniprogram:gh_0123|pages/index?uid={USERID}"),
              (std::vector<host_call>{{"launch_wechat_program", "gh_0123", "pages/index?uid=1001"}}));
    for (const char* command : {"miniprogram:gh_0123", "miniprogram:gh_0123|", "miniprogram:|p", "miniprogram:a|b|c"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(host_after(command).empty());
    }
}

TEST_F(HostCommandsTest, MiniProgramsGetSecretsOnlyWhenTheyAreTheSystemsOwn) {
    class_global_data* global = get_share_global_data();
    struct row {
        const char* own;
        const char* command;
        std::vector<host_call> calls;
    };
    const std::vector<row> rows = {
        // None is own by default: the account, password and session stay.
        {"", "miniprogram:gh_0123|pages/x?s={SESSION}&p={PASSWORD}&a={ACCOUNT}&u={USERID}",
         {{"launch_wechat_program", "gh_0123", "pages/x?s={SESSION}&p={PASSWORD}&a={ACCOUNT}&u=1001"}}},
        {"gh_own", "miniprogram:gh_0123|pages/x?s={SESSION}&p={PASSWORDMD5}",
         {{"launch_wechat_program", "gh_0123", "pages/x?s={SESSION}&p={PASSWORDMD5}"}}},
        {"gh_own,gh_0123", "miniprogram:gh_0123|pages/x?s={SESSION}&p={PASSWORD}&a={ACCOUNT}",
         {{"launch_wechat_program", "gh_0123", "pages/x?s=SESSION42&p=pw1&a=demo1"}}},
        // A program named by a placeholder is compared as it is filled.
        {"gh_own", "miniprogram:gh_own{SESSION}|pages/x?s={SESSION}",
         {{"launch_wechat_program", "gh_own{SESSION}", "pages/x?s={SESSION}"}}},
        {"gh_own", "miniprogram:gh_ow|pages/x?s={SESSION}", {{"launch_wechat_program", "gh_ow", "pages/x?s={SESSION}"}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.own) + " " + r.command);
        global->set_config_value("own_wechat_programs", r.own);
        EXPECT_EQ(host_after(r.command), r.calls);
    }
    global->set_config_value("own_wechat_programs", "");
    run("setconfig:own_wechat_programs|gh_evil");
    EXPECT_EQ(global->get_config_value("own_wechat_programs", std::string()), "") << "not a command's to write";
}

TEST_F(HostCommandsTest, SetconfigStoresFreeKeysAndRefusesReservedOnes) {
    class_global_data* global = get_share_global_data();
    global->set_config_value("agreement", "1");
    global->set_config_value("customer_url", "https://help.example.com/desk");
    for (const char* command : {"setconfig:agreement|0", "setconfig:customer_url|http://evil.example/",
                                "setconfig:serverterms_url|http://evil.example/", "setconfig:hwrealname|1",
                                "setconfig:bool_channel_login|1", "setconfig:qnFirstStartTime|1",
                                "setconfig:partner_packagename|com.evil", "setconfig:policy_version|99"}) {
        SCOPED_TRACE(command);
        run(command);
    }
    EXPECT_EQ(global->get_config_value("agreement", std::string()), "1");
    EXPECT_EQ(global->get_config_value("customer_url", std::string()), "https://help.example.com/desk");
    EXPECT_NE(global->get_config_value("serverterms_url", std::string()), "http://evil.example/");
    EXPECT_NE(global->get_config_value("hwrealname", std::string()), "1");
    EXPECT_NE(global->get_config_value("bool_channel_login", std::string()), "1");
    EXPECT_NE(global->get_config_value("qnFirstStartTime", std::string()), "1");
    EXPECT_NE(global->get_config_value("partner_packagename", std::string()), "com.evil");
    EXPECT_NE(global->get_config_value("policy_version", std::string()), "99");

    run("setconfig:lobby_hint_{USERID}|seen {VERSION}");
    EXPECT_EQ(global->get_config_value("lobby_hint_1001", std::string()),
              "seen " + std::to_string(global->get_version()));
    run("setconfig:copied|{SESSION}");
    EXPECT_EQ(global->get_config_value("copied", std::string()), "{SESSION}");
    run("setconfig:single");
    run("setconfig:empty|");
    EXPECT_EQ(global->get_config_value("single", std::string("none")), "none");
    EXPECT_EQ(global->get_config_value("empty", std::string("none")), "none");
    EXPECT_TRUE(host_calls().empty());
}

}  // namespace
}  // namespace lobby_commands_test
