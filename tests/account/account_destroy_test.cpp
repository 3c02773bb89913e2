// Account deletion and its pending notice: the confirmation box before the
// request, the reply texts, the logout to a new launch scene without
// automatic login, the hours or days left, the revocation.
#include "account_fixture.h"
#include "core/web_api.h"
#include "engine/director.h"
#include "scenes/logon/UIAccountDestroy.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "web/scene_update.h"

namespace account_test {
namespace {

class AccountDestroy : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        set_url(web_api::kAccountDestroy, "/destroy");
        set_url(web_api::kAccountRestore, "/revoke");
        g()->set_temp_value("auth_auto", 1);
        g()->prop_map.clear();
    }
    void TearDown() override {
        g()->prop_map.clear();
        AccountTest::TearDown();
    }
    bool in_launch_scene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running != nullptr && running->getDescription() == "scene_update";
    }
    // Pending deletion ending `seconds` from now.
    void pending_for(int64_t seconds) {
        const int64_t now = static_cast<uint32_t>(g()->get_server_time());
        g()->prop_map[101021] = struct_prop_info{101021, 1, now - 100, now + seconds};
    }
};

TEST_F(AccountDestroy, CancelSendsNothingAndFailuresStay) {
    UIAccountDestroy::ShowAccountDestroy();
    advance(0.2);
    UIAccountDestroy* popup = UIAccountDestroy::Instance();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tap(popup->get_ok()));
    advance(0.2);
    UIMessageBox* box = top_message_box();
    ASSERT_NE(box, nullptr);
    save_shot("UIAccountDestroy_confirm");
    ASSERT_TRUE(tap(box->get_cancel()));
    advance(0.5);
    EXPECT_EQ(http_.hits("/destroy"), 0u);
    EXPECT_TRUE(popup->isTouchEnabled());

    struct reply_case {
        const char* body;
        int status;
        const char* toast;
    };
    const reply_case cases[] = {
        {"", 502, "接口访问失败...(502)"},
        {"no json", 200, "接口访问失败..."},
        {R"({"rescode":4,"resmsg":"有未完成订单"})", 200, "有未完成订单(4)"},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.toast);
        http_.serve("/destroy", c.body, "application/json", c.status);
        ASSERT_TRUE(tap(popup->get_ok()));
        advance(0.2);
        ASSERT_TRUE(tap(top_message_box()->get_ok()));
        advance(0.3);
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_TRUE(popup->isTouchEnabled());
        EXPECT_FALSE(in_launch_scene());
    }
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 1);
}

TEST_F(AccountDestroy, SuccessLogsOutToTheLaunchSceneWithoutAutomaticLogin) {
    http_.serve("/destroy", R"({"rescode":1})", "application/json");
    UIAccountDestroy::ShowAccountDestroy();
    advance(0.2);
    save_shot("UIAccountDestroy");
    // Counted before the confirmation: the reply may come back, and the
    // launch scene run, while the box closes.
    const int runs = scene_update::get_run_count();
    ASSERT_TRUE(tap(UIAccountDestroy::Instance()->get_ok()));
    advance(0.2);
    ASSERT_TRUE(tap(top_message_box()->get_ok()));
    advance(0.3);
    ASSERT_TRUE(testkit::frames_until([this] { return http_.hits("/destroy") == 1; }));
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(in_launch_scene());
    EXPECT_EQ(scene_update::get_run_count(), runs + 1);
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
    EXPECT_TRUE(UIHinting::shown().empty());
}

TEST_F(AccountDestroy, TimeLeftInHoursOrDays) {
    struct left_case {
        int64_t seconds;
        const char* shown;
    };
    // The expected texts go by whole minutes, rounded up to hours. 23 h 59 s still reads 23 hours;
    // 23 h 60 s is a full minute more, becomes 24 hours and reads 1 day. From there days round up
    // too, so 25 h reads 2 days, and 360 h is exactly 15. Thirty seconds are no full minute and
    // read 0 hours, like a time already past.
    const left_case cases[] = {
        {23 * 3600, "将在23小时后"}, {24 * 3600, "将在1天后"}, {25 * 3600, "将在2天后"},
        {360 * 3600, "将在15天后"}, {30, "将在0小时后"},     {-10, "将在0小时后"},
        {23 * 3600 + 59, "将在23小时后"}, {23 * 3600 + 60, "将在1天后"},
    };
    for (const left_case& c : cases) {
        SCOPED_TRACE(c.shown);
        pending_for(c.seconds);
        // No frame is run between showing and reading, so the text has to be set anew inside the
        // show call each time.
        UIAccountRestart::ShowAccountRestart();
        const std::string text = UIAccountRestart::Instance()->get_text()->getText();
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
    g()->prop_map.clear();  // not active at all
    UIAccountRestart::ShowAccountRestart();
    EXPECT_EQ(UIAccountRestart::Instance()->get_text()->getText(), UIAccountRestart::left_text(0));
    EXPECT_EQ(UIAccountRestart::left_text(0),
              "您已申请账号删除，将在0小时后永久删除账号数据，申请删除账号期间将无法进行游戏，是否撤销账号删除申请？");
}

TEST_F(AccountDestroy, NoticeRevokesOrLogsOutAndIgnoresTheBackKey) {
    pending_for(48 * 3600);
    UIAccountRestart::ShowAccountRestart();
    advance(0.2);
    UIAccountRestart* notice = UIAccountRestart::Instance();
    save_shot("UIAccountRestart");
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_TRUE(notice->isTouchEnabled());

    http_.serve("/revoke", R"({"rescode":9,"resmsg":"稍后再试"})", "application/json");
    ASSERT_TRUE(tap(notice->get_ok()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(last_toast(), "稍后再试(9)");
    EXPECT_TRUE(notice->isTouchEnabled());

    set_url(web_api::kUserProps, "/props");
    http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
    http_.serve("/revoke", R"({"rescode":1})", "application/json");
    ASSERT_TRUE(tap(notice->get_ok()));
    ASSERT_TRUE(testkit::frames_until([this] { return http_.hits("/props") == 1; }));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(last_toast(), "您的帐号清除申请已经撤销...");
    EXPECT_FALSE(notice->isVisible());

    UIAccountRestart::ShowAccountRestart();
    advance(0.2);
    ASSERT_TRUE(engine::testing::tapWidget(notice->get_cancel()));
    EXPECT_FALSE(in_launch_scene());  // not inside the handler
    advance(0.1);
    EXPECT_TRUE(in_launch_scene());
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
}

}  // namespace
}  // namespace account_test
