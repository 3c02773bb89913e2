// The account popups against the bundled web server with its sample
// replies: a password change end to end, and each sample route answering
// with an envelope the popups accept.
#include <memory>

#include "account_fixture.h"
#include "core/web_api.h"
#include "kit/web_session.h"
#include "scenes/logon/UIChangePassword.h"
#include "ui/kit/UIButtonEx.h"
#include "web_server.h"

namespace account_test {
namespace {

class BundledServer : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        devserver::WebServerOptions options;
        options.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        options.api_port = 0;
        options.package_port = -1;
        options.https_port = -1;
        options.keep_alive_requests = 1;
        server_ = std::make_unique<devserver::WebServer>(options);
        ASSERT_TRUE(server_->start()) << server_->error();
        // The user's routes answer under the user's login session.
        testkit::open_web_session(*server_, kUser, kSession);
    }
    static constexpr uint32_t kUser = 10001;
    static constexpr const char* kSession = "account-session";
    void TearDown() override {
        if (server_) server_->stop();
        AccountTest::TearDown();
    }
    std::unique_ptr<devserver::WebServer> server_;
};

TEST_F(BundledServer, PasswordChangeEndToEnd) {
    g()->url_map[web_api::kChangePassword] =
        server_->api_base() + "/mobile/changepwd.php?newpwd={NEWPASSWORD}&userid={USERID}&session={SESSION}";
    g()->self_user_data.account = "demo1";
    g()->self_user_data.user_id = kUser;
    g()->self_user_data.session = kSession;
    UIChangePassword::ShowChangePassword();
    advance(0.2);
    UIChangePassword* popup = UIChangePassword::Instance();
    type_into(popup->get_password_box(), "Fresh2024");
    type_into(popup->get_again_box(), "Fresh2024");
    ASSERT_TRUE(tap(popup->get_ok()));
    ASSERT_TRUE(settle_http());
    EXPECT_EQ(last_toast(), "密码修改成功...");
    EXPECT_EQ(g()->self_user_data.password, "Fresh2024");
    EXPECT_EQ(g()->self_user_data.password_md5, "a08fcf37ea29e055ab994eda5b05445f");  // md5sum of the text
}

TEST_F(BundledServer, SampleRoutesAnswerWithEnvelopes) {
    httplib::Client client("127.0.0.1", server_->api_port());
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
