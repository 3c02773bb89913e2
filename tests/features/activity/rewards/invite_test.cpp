// The invitation popup against the desktop host's sandbox: the share form
// each kind of share entry asks for, the link given to others, and the
// share result judged by the time since the last tap, the answer handed to
// the natives' entry point at a chosen virtual time.
#include <string>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "features/activity/UIInvite.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "platform/java_results.h"
#include "ui/kit/UIButtonEx.h"

namespace rewards_test {
namespace {

using strings = std::vector<std::string>;

class InviteTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        testkit::install_sample_packages(folder_, {"7107"});
        g()->load_build_parameters(
            "<root><config name=\"gameid\" value=\"107\"/><config name=\"channelid\" value=\"1\"/>"
            "<config name=\"version\" value=\"120\"/></root>");
        g()->set_local_module();
        g()->set_server_words(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
        g()->share_address = "http://127.0.0.1:9/share?u={USERID}&p={PASSWORD}&m={PASSWORDMD5}&s={SESSION}&a={APPID}";
        g()->self_user_data.password = "pw";
        set_entry(1);
        if (testkit::java_host_running()) {
            bridge_test::sandbox_reset();
            // The answers come from the test, at the virtual time it picks.
            for (const char* method : {"share_wechat", "share_wechat_image", "share_wechat_program"}) {
                bridge_test::sandbox_set(method, "count", "0");
            }
        }
    }
    void TearDown() override {
        java_results::set_target(java_results::kShare, nullptr, nullptr);
        g()->share_list.clear();
        g()->share_address.clear();
        RewardsTest::TearDown();
    }

    static void set_entry(int kind) {
        struct_share_data entry;
        entry.id = 107;
        entry.title = "快来一起玩牌吧";
        entry.message = "好友约局随时开";
        entry.username = "gh_hall_demo";
        entry.path = "pages/index?u={USERID}&s={SESSION}";
        entry.kind = kind;
        g()->share_list = {entry};
    }

    static UIInvite* open() {
        UIInvite::ShowInvite();
        engine::testing::advance(0.5);
        return UIInvite::current();
    }

    static std::string app_file(const char* name) { return g()->get_common_file(7107, name); }

    // The answer of the host at this moment, and the frames that deliver it.
    static void answer(int code) {
        java_natives::nativesharewechatcallback(code, "");
        engine::testing::advanceFrames(3);
    }

    static std::vector<strings> host_calls() {
        std::vector<strings> out;
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (!call.empty() && call[0] != "get_plugin_version") out.push_back(call);
        }
        return out;
    }
};

TEST_F(InviteTest, EachKindSharesItsForm) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java host";
    const std::string link = "http://127.0.0.1:9/share?u=10001&p=&m=&s=&a=107";
    const strings program = {"share_wechat_program", "快来一起玩牌吧", "好友约局随时开", link, app_file("share.png"),
                             "gh_hall_demo", "pages/index?u=10001&s=", "0"};
    struct row {
        int kind;
        strings call;
    };
    const row rows[] = {
        {0, program},
        {1, {"share_wechat", "快来一起玩牌吧", "好友约局随时开", app_file("icon.png"), link, "0"}},
        {2, {"share_wechat_image", app_file("share.png"), "0"}},
        {3, program},
    };
    UIInvite* popup = open();
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        set_entry(r.kind);
        bridge_test::sandbox_clear_log();
        engine::AudioEngine::getInstance()->reset();
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
        EXPECT_EQ(host_calls(), std::vector<strings>{r.call});
        EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
    }
}

TEST_F(InviteTest, WithoutAnEntryTheTapOnlyClicks) {
    g()->share_list.clear();
    UIInvite* popup = open();
    ASSERT_NE(popup, nullptr);
    if (testkit::java_host_running()) bridge_test::sandbox_clear_log();
    engine::AudioEngine::getInstance()->reset();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
    EXPECT_TRUE(host_calls().empty());
    EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
    answer(0);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(InviteTest, ASuccessCountsOnlyAfterTwoSeconds) {
    struct row {
        const char* what;
        double seconds;
        int code;
        const char* toast;
    };
    const row rows[] = {
        {"success at 2 s", 2.0, 0, "分享失败"},
        {"success at 3 s", 3.0, 0, "分享成功"},
        {"refusal at 3 s", 3.0, 1, "分享失败"},
        {"cancel at 10 s", 10.0, -2, "分享失败"},
    };
    UIInvite* popup = open();
    ASSERT_NE(popup, nullptr);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        UIHinting::clear_shown();
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
        EXPECT_EQ(popup->get_share_time(), static_cast<uint32_t>(g()->get_server_time()));
        engine::testing::advance(r.seconds);
        // The frames of the wait: the tap's time, not the time of the answer, counts.
        ASSERT_EQ(static_cast<uint32_t>(g()->get_server_time()) - popup->get_share_time(),
                  static_cast<uint32_t>(r.seconds));
        answer(r.code);
        EXPECT_EQ(toasts(), strings{r.toast});
    }
}

TEST_F(InviteTest, ASecondTapMovesTheTimeTheAnswerIsJudgedBy) {
    UIInvite* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
    engine::testing::advance(2.0);
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
    engine::testing::advance(1.0);
    // The first share's answer, 3 s after its tap but 1 s after the second.
    answer(0);
    EXPECT_EQ(toasts(), strings{"分享失败"});
}

TEST_F(InviteTest, AHiddenPopupStillShowsTheResult) {
    UIInvite* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
    engine::AudioEngine::getInstance()->reset();
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_close_button()));
    EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
    engine::testing::advance(3.0);
    EXPECT_FALSE(popup->isVisible());
    answer(0);
    EXPECT_EQ(toasts(), strings{"分享成功"});
    // The back key hides it too.
    popup = open();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->get_close()->isVisible());  // the frame's own close button
    UIBaseView::onKeyBackClicked();  // what the lobby's key handler calls
    engine::testing::advance(0.5);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(InviteTest, AResultAfterTheSceneIsGoneFindsTheKeptPopup) {
    UIInvite* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_share()));
    // The lobby goes; the bridge keeps the popup it waits for.
    testkit::run_scene(testkit::make_root_scene().scene);
    engine::testing::advanceFrames(3);
    EXPECT_EQ(UIInvite::current(), nullptr);
    engine::testing::advance(3.0);
    answer(0);
    EXPECT_EQ(toasts(), strings{"分享成功"});
}

TEST_F(InviteTest, APublicAddressCarriesNoSecrets) {
    EXPECT_EQ(UIInvite::make_public_url("x?u={USERID}&p={PASSWORD}&m={PASSWORDMD5}&s={SESSION}"), "x?u=10001&p=&m=&s=");
    // The web API's addresses keep theirs.
    EXPECT_EQ(g()->make_url("x?s={SESSION}"), "x?s=s3cr3t");
}

}  // namespace
}  // namespace rewards_test
