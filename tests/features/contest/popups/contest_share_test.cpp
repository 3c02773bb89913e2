// The detail popup's invitation share: the mini-program share of the app's
// share entry with the page address, the picture, the entry's user name and
// the path naming the own user and the first cost's prop, as the host's call
// log shows it; nothing without a share entry.
#include "contest_fixture.h"
#include "core/web_api.h"
#include "features/contest/UIContestDetails.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"

namespace contest_test {
namespace {

class ContestShare : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM";
        fix_clock();
        bridge_test::sandbox_reset();
        bridge_test::sandbox_version(1001);
        modules(4);
        g()->self_user_data.user_id = 10001;
        g()->share_address = "http://127.0.0.1:8080/share.html?u={USERID}";
        g()->share_list.clear();
        set_url(web_api::kContestStatus, "/status?id={CONTESTID}");
    }
    void TearDown() override {
        g()->share_list.clear();
        g()->share_address.clear();
        ContestTest::TearDown();
    }
    // Opens a timed contest signed up for nowhere whose costs lead to the share.
    UIContestDetails* open(std::vector<struct_contest_prop> costs) {
        struct_contest_data c;
        c.id = 3;
        c.type = 1;
        c.apply_cost = std::move(costs);
        http_.serve("/status", status_reply(status_element(3, 2, false, 0, kNow + 9000)));
        UIContestDetails::ShowContestDetails(c);
        EXPECT_TRUE(testkit::settle());
        advance(0.3);
        return UIContestDetails::Current();
    }
};

TEST_F(ContestShare, TheInvitationReachesTheHost) {
    struct_share_data entry;
    entry.id = g()->get_app_id();
    entry.username = "gh_hall_demo";
    g()->share_list.push_back(entry);
    UIContestDetails* popup = open({{1066, 1}});
    ASSERT_TRUE(popup->get_share()->isVisible());
    bridge_test::sandbox_clear_log();
    ASSERT_TRUE(tap(popup->get_share()));
    advance(0.3);
    std::vector<std::string> shared;
    for (const auto& call : bridge_test::sandbox_calls()) {
        if (!call.empty() && call[0] == "share_wechat_program") shared = call;
    }
    ASSERT_EQ(shared.size(), 8u);
    EXPECT_EQ(shared[1], "百元话费赛免费报名，点我立即前往");
    EXPECT_EQ(shared[2], "");
    EXPECT_EQ(shared[3], "http://127.0.0.1:8080/share.html?u=10001");
    EXPECT_EQ(class_tools::get_file_name(shared[4]), "img_share.png");
    EXPECT_EQ(shared[5], "gh_hall_demo");
    EXPECT_EQ(shared[6], "?inviteid=10001&propid=1066");
    EXPECT_EQ(shared[7], "0");
    EXPECT_FALSE(popup->isVisible());

    // Without a cost the path names prop 0.
    advance(0.3);
    popup = open({});
    bridge_test::sandbox_clear_log();
    popup->on_btn_share(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    shared.clear();
    for (const auto& call : bridge_test::sandbox_calls()) {
        if (!call.empty() && call[0] == "share_wechat_program") shared = call;
    }
    ASSERT_EQ(shared.size(), 8u);
    EXPECT_EQ(shared[6], "?inviteid=10001&propid=0");
}

TEST_F(ContestShare, NoShareEntryKeepsThePopupOpen) {
    UIContestDetails* popup = open({{1066, 1}});
    bridge_test::sandbox_clear_log();
    ASSERT_TRUE(tap(popup->get_share()));
    advance(0.3);
    for (const auto& call : bridge_test::sandbox_calls()) EXPECT_NE(call[0], "share_wechat_program");
    EXPECT_TRUE(popup->isVisible());
}

}  // namespace
}  // namespace contest_test
