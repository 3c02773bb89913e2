// The share test of the tester operations popup over the bundled login
// server's sample configuration (app 107's share record and the share
// address of its section): the mini-program share with the sample record's
// user name, the filled page address, the app package's share picture and
// the path naming the own user and the typed prop, as the desktop host's
// call log shows it; without a share record nothing reaches the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account/account_fixture.h"
#include "core/class_tools.h"
#include "core/tester_build.h"
#include "features/tester/UIBetaOperation.h"
#include "features/tester/tester_support.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "kit/polling.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "features/user/centre/bundled_login.h"

namespace {

using account_test::AccountTest;

constexpr int kLobbyScene = 3;
constexpr int kProgramShareVersion = 1001;
constexpr char kShareMethod[] = "share_wechat_program";

class TesterShare : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
        testkit::install_sample_packages(folder_, {"7107"});
        bridge_test::sandbox_reset();
        bridge_test::sandbox_version(kProgramShareVersion);
        tester_build::set_beta_build(false);
        scene_before_ = g()->get_curr_scene();
        std::string error;
        ASSERT_TRUE(login_.start(writable() + "config", init_host_.host(), error)) << error;
        // demo2 holds the tester right.
        ASSERT_TRUE(bundled_login::server::log_in("demo2", "hall-demo-2", testkit::frames_until));
        ASSERT_NE(g()->self_user_data.user_right & tester_support::kTesterRight, 0u);
        g()->set_curr_scene(kLobbyScene);
    }
    void TearDown() override {
        login_.stop();
        g()->share_list.clear();
        g()->share_address.clear();
        g()->set_server_words(0, 0, 0, 0);
        g()->set_curr_scene(scene_before_);
        AccountTest::TearDown();
    }
    // The share test run with prop typed in; the host's share calls.
    std::vector<std::vector<std::string>> run_share(const std::string& prop) {
        UIBetaOperation::ShowBetaOperation();
        advance(0.2);
        UIBetaOperation* popup = UIBetaOperation::current();
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return {};
        type_into(popup->get_share_field(), prop);
        bridge_test::sandbox_clear_log();
        EXPECT_TRUE(tap(popup->get_share()));
        advance(0.3);
        std::vector<std::vector<std::string>> shares;
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (!call.empty() && call[0] == kShareMethod) shares.push_back(call);
        }
        return shares;
    }
    int scene_before_ = 0;
    bundled_login::server login_;
};

TEST_F(TesterShare, TheSampleRecordSharesTheProgram) {
    ASSERT_EQ(g()->self_user_data.user_id, 10002u);
    const std::vector<std::vector<std::string>> shares = run_share("1066");
    ASSERT_EQ(shares.size(), 1u);
    const std::vector<std::string>& call = shares[0];
    ASSERT_EQ(call.size(), 8u);
    EXPECT_EQ(call[1], "玩Tolvi比赛赢百元话费！");
    EXPECT_EQ(call[2], "");
    EXPECT_EQ(call[3], "http://" + init_host_.host() + "/share/index.php?kindid=107&channel=1");
    EXPECT_EQ(call[4], (folder_ / "games/7107/share.png").string());
    EXPECT_TRUE(std::filesystem::exists(call[4]));
    EXPECT_EQ(call[5], "gh_hall_demo");
    EXPECT_EQ(call[6], "?contest=10002&propid=1066");
    EXPECT_EQ(call[7], "0");
    // The thumbnail of the app's package is there beside it.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "games/7107/icon.png"));

    // An empty field is allowed: the path names no prop.
    const std::vector<std::vector<std::string>> empty = run_share("");
    ASSERT_EQ(empty.size(), 1u);
    ASSERT_EQ(empty[0].size(), 8u);
    EXPECT_EQ(empty[0][6], "?contest=10002&propid=");
}

TEST_F(TesterShare, WithoutAShareRecordNothingReachesTheHost) {
    g()->share_list.clear();
    EXPECT_TRUE(run_share("1066").empty());
}

}  // namespace
