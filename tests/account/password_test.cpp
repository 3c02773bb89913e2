// The password change: the entry rules in their order, the request with the
// typed password, the reply texts, and a success that reaches the own
// record, the stored account and the account list (both sealed at rest).
#include "account_fixture.h"
#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "scenes/logon/UIChangePassword.h"
#include "ui/kit/UIButtonEx.h"

namespace account_test {
namespace {

class ChangePassword : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        set_url(web_api::kChangePassword, "/pwd?new={NEWPASSWORD}");
        g()->self_user_data.account = "demo1";
        g()->self_user_data.nickname = "nick";
        g()->self_user_data.password = "old-pass";
        g()->self_user_data.password_md5 = "oldmd5";
        g()->set_local_accout("demo1", "old-pass");
        UIChangePassword::ShowChangePassword();
        advance(0.2);
        popup_ = UIChangePassword::Instance();
        ASSERT_NE(popup_, nullptr);
    }
    void submit(const std::string& first, const std::string& again) {
        type_into(popup_->get_password_box(), first);
        type_into(popup_->get_again_box(), again);
        ASSERT_TRUE(tap(popup_->get_ok()));
    }
    void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    UIChangePassword* popup_ = nullptr;
};

TEST_F(ChangePassword, EntryRulesInTheirOrder) {
    struct rule_case {
        std::string first, again;
        const char* toast;
    };
    // Differing texts are reported before an empty one, and the comparison minds the case. Length
    // comes next and counts bytes: two Chinese characters are 6 bytes in UTF-8, pass the 4 to 16
    // limit and fail on the character rule, while six of them are 18 bytes and fail on length.
    // Underscore and space are refused as special characters.
    const rule_case cases[] = {
        {"", "", "密码不能为空"},
        {"", "abcd", "请确保两次输入的密码一致"},
        {"Abcd", "abcd", "请确保两次输入的密码一致"},
        {"abc", "abc", "密码必须为4到16位字符串"},
        {std::string(17, 'a'), std::string(17, 'a'), "密码必须为4到16位字符串"},
        {"abc_def", "abc_def", "密码中不允许有中文和特殊字符"},
        {"abc def", "abc def", "密码中不允许有中文和特殊字符"},
        {"中文", "中文", "密码中不允许有中文和特殊字符"},
        {"中文中文中文", "中文中文中文", "密码必须为4到16位字符串"},
        {"abcd", "abcd", ""},
        {"abcdefgh12345678", "abcdefgh12345678", ""},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.again);
        EXPECT_EQ(UIChangePassword::password_error(c.first, c.again), c.toast);
    }
    // One refused pair through the form itself shows that OK applies the same rules and sends no
    // request.
    submit("abc", "abc");
    EXPECT_EQ(toasts(), std::vector<std::string>{"密码必须为4到16位字符串"});
    EXPECT_EQ(http_.hits("/pwd"), 0u);
}

TEST_F(ChangePassword, FailedRepliesStoreNothing) {
    struct reply_case {
        const char* what;
        const char* body;
        int status;
        const char* toast;
    };
    const reply_case cases[] = {
        {"transfer failed", "", 503, "修改密码失败...(503)"},
        {"not json", "{", 200, "解析修改密码失败..."},
        {"refused", R"({"rescode":3,"resmsg":"原密码错误"})", 200, "原密码错误(3)"},
        {"success without newpwd", R"({"rescode":1,"resdata":{"newpwd_md5":"x"}})", 200, "解析修改密码失败..."},
        {"success with empty md5", R"({"rescode":1,"resdata":{"newpwd":"n","newpwd_md5":""}})", 200,
         "解析修改密码失败..."},
        {"success without resdata", R"({"rescode":1})", 200, "解析修改密码失败..."},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        http_.serve("/pwd", c.body, "application/json", c.status);
        submit("newpass1", "newpass1");
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_EQ(g()->self_user_data.password, "old-pass");
        EXPECT_EQ(g()->self_user_data.password_md5, "oldmd5");
        EXPECT_TRUE(popup_->isTouchEnabled());
    }
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(password, "old-pass");
    std::vector<struct_account_history> list;
    g()->get_account_list(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ChangePassword, SuccessReachesTheStoredAccountAndTheListSealed) {
    SelfDataRecorder recorder;
    pump_bus();
    g()->set_server_time(500000);
    http_.serve("/pwd", R"({"rescode":1,"resdata":{"newpwd":"Server9","newpwd_md5":"md5of9"}})", "application/json");
    save_shot("UIChangePassword");
    submit("Typed123", "Typed123");
    ASSERT_TRUE(testkit::settle());
    pump_bus();
    ASSERT_EQ(http_.hits("/pwd"), 1u);
    EXPECT_EQ(http_.requests("/pwd")[0].query, "new=Typed123");
    EXPECT_EQ(last_toast(), "密码修改成功...");
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(recorder.count, 1);
    // What the server sent is stored, not what was typed.
    EXPECT_EQ(g()->self_user_data.password, "Server9");
    EXPECT_EQ(g()->self_user_data.password_md5, "md5of9");
    std::string account, password;
    g()->get_local_accout(account, password);
    EXPECT_EQ(account, "demo1");
    EXPECT_EQ(password, "Server9");
    std::vector<struct_account_history> list;
    ASSERT_TRUE(g()->get_account_list(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].account, "demo1");
    EXPECT_EQ(list[0].nickname, "nick");
    EXPECT_NE(list[0].password, "Server9");
    EXPECT_EQ(class_global_data::open_password(list[0].password), "Server9");
    EXPECT_GE(list[0].last_time, 500000);
    // Nothing in the settings database holds the password in clear.
    EXPECT_EQ(g()->get_config_value("qn_accountlist", std::string()).find("Server9"), std::string::npos);
    // The boxes keep what was typed.
    EXPECT_EQ(text_of(popup_->get_password_box()), "Typed123");
}

}  // namespace
}  // namespace account_test
