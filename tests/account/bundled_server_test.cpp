// The account popups against the bundled web server with its sample
// replies: a password change end to end, and each sample route answering
// with an envelope the popups accept.
#include <string>

#include "account_fixture.h"
#include "kit/popup_fixture.h"
#include "scenes/logon/UIChangePassword.h"
#include "ui/kit/UIButtonEx.h"
#include "web_server.h"

namespace account_test {
namespace {

class BundledServer : public AccountTest {
protected:
    static constexpr uint32_t kUser = 10001;
    static constexpr const char* kSession = "account-session";
    void SetUp() override {
        AccountTest::SetUp();
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        // The user's routes answer under the user's login session.
        web_.log_in(kUser, kSession);
    }
    void TearDown() override {
        web_.stop();
        AccountTest::TearDown();
    }
    testkit::sample_web web_;
};

TEST_F(BundledServer, PasswordChangeEndToEnd) {
    g()->self_user_data.account = "demo1";
    UIChangePassword::ShowChangePassword();
    advance(0.2);
    UIChangePassword* popup = UIChangePassword::Instance();
    type_into(popup->get_password_box(), "Fresh2024");
    type_into(popup->get_again_box(), "Fresh2024");
    ASSERT_TRUE(tap(popup->get_ok()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(last_toast(), "密码修改成功...");
    EXPECT_EQ(g()->self_user_data.password, "Fresh2024");
    EXPECT_EQ(g()->self_user_data.password_md5, "a08fcf37ea29e055ab994eda5b05445f");  // md5sum of the text
}

TEST_F(BundledServer, SampleRoutesAnswerWithEnvelopes) {
    httplib::Client client("127.0.0.1", web_->api_port());
    const std::string user = std::string("userid=10001&session=") + kSession;
    const char* paths[] = {"/mobile/realname.php?", "/mobile/smscode.php?",  "/mobile/bindphone.php?",
                           "/mobile/changephone.php?", "/mobile/destroy.php?", "/mobile/restore.php?",
                           "/mobile/queryrealname.php?", "/mobile/changepwd.php?newpwd=abcd&"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        auto reply = client.Get(path + user);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find("\"rescode\":1"), std::string::npos) << reply->body;
    }
    // A password that is not plain is refused, never echoed.
    for (const char* bad : {"ab", "abc%22%7D", "12345678901234567"}) {
        auto reply = client.Get(std::string("/mobile/changepwd.php?newpwd=") + bad + "&" + user);
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("\"rescode\":0"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace account_test
