// The activity page's earning rows: the tasks styled 1024 and 2048, the
// invitation row from the group props, the claim of an invitation reward and
// its reply codes, and the rows following updates only while the tab is
// current.
#include <gtest/gtest.h>

#include "centre_fixture.h"
#include "core/class_global_data.h"
#include "core/web_api.h"
#include "features/exchange/UIExchangeActive.h"

namespace exchange_centre_test {
namespace {

// Progress is fixed at 1 of 3, which is where the "1/3" in the expected row texts comes from.
struct_task_data task(int id, uint32_t label, int status, const std::string& name) {
    struct_task_data t;
    t.task_id = id;
    t.label = label;
    t.status = status;
    t.task_name = name;
    t.curr_count = 1;
    t.complete_count = 3;
    return t;
}

// The size check has to come first: for a text shorter than the tail the unsigned subtraction
// would wrap, and compare would throw std::out_of_range.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ActivityTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        set_url(web_api::kRule, "/rule?prop={PROPID}&type={TYPE}&p3={PARAM3}&p4={PARAM4}&target={TARGET}");
        page_ = UIExchangeActive::create();
        ASSERT_NE(page_, nullptr);
        root_->addChild(page_);
    }
    // The task list is held by web(), not by the page, so it is emptied here to keep one test's
    // tasks out of the next.
    void TearDown() override {
        web()->task_list.clear();
        CentreTest::TearDown();
    }
    UIExchangeActive* page_ = nullptr;
};

// Tasks 1 and 4 both carry label 1024 and compete for row 0, where the later one in the list
// stays. Task 3 with 2048 fills row 1, and label 512 gets no row. Status 2 gives a touchable claim
// button, status 4 a disabled one.
TEST_F(ActivityTest, TaskRowsByStyleLabelTheLastWins) {
    web()->task_list = {task(1, 1024, 1, "签到"), task(2, 512, 2, "别的"), task(3, 2048, 2, "对局"),
                        task(4, 1024, 4, "分享")};
    page_->on_item_enter(0);
    const auto& first = page_->get_task_row(0);
    const auto& second = page_->get_task_row(1);
    EXPECT_EQ(first.text->getString(), "分享 1/3");
    EXPECT_EQ(first.reward->getString(), "x1");
    EXPECT_EQ(first.claim->getTag(), 4);
    EXPECT_TRUE(ends_with(first.claim_picture, "btn_task_alaward.png"));
    EXPECT_FALSE(first.claim->isTouchEnabled());
    EXPECT_EQ(second.text->getString(), "对局 1/3");
    EXPECT_TRUE(ends_with(second.claim_picture, "btn_task_award.png"));
    EXPECT_TRUE(second.claim->isTouchEnabled());
}

// The count shown is prop 220002 minus prop 220003: 3 - 1 = 2 leaves rewards to claim, 2 - 2 = 0
// disables the button.
TEST_F(ActivityTest, TheInviteRowFromTheGroupProps) {
    struct row {
        int64_t invited, rewarded;
        const char* text;
        bool touchable;
    };
    for (const row& r : {row{3, 1, "成功邀请玩家进入游戏 2/1人(不限次数)", true},
                         row{2, 2, "成功邀请玩家进入游戏 0/1人(不限次数)", false}}) {
        SCOPED_TRACE(r.text);
        // Both props are set before the page is entered, since entering is what fills the row from
        // them.
        g()->set_group_prop_data(220002, r.invited, 0, 0);
        g()->set_group_prop_data(220003, r.rewarded, 0, 0);
        page_->on_item_enter(0);
        EXPECT_EQ(page_->get_invite_row().text->getString(), r.text);
        EXPECT_EQ(page_->get_invite_row().reward->getString(), "x10");
        EXPECT_EQ(page_->get_invite_row().claim->isTouchEnabled(), r.touchable);
    }
}

TEST_F(ActivityTest, TheInvitationLinkCarriesNoSecretOfThePlayer) {
    class_global_data* global = get_share_global_data();
    global->self_user_data.user_id = 10001;
    global->self_user_data.session = "s3cr3t";
    global->self_user_data.password = "pw";
    // Of the four placeholders only {USERID} gets a value. The other three are replaced by
    // nothing, so their keys stay in the link with empty values.
    global->share_address = "http://127.0.0.1:9/share?u={USERID}&p={PASSWORD}&m={PASSWORDMD5}&s={SESSION}";
    const std::string link = UIExchangeActive::invite_link();
    EXPECT_EQ(link, "http://127.0.0.1:9/share?u=10001&p=&m=&s=");
    EXPECT_EQ(link.find("s3cr3t"), std::string::npos);
}

// Codes 1 and 18 each show a toast and leave the prop at 1. Code 16 and a reply with no code show
// none and apply the "changes" list, taking prop 220003 from 1 to 2.
TEST_F(ActivityTest, TheRuleReplyCodes) {
    const std::string change = R"("changes":[{"propid":220003,"type":1,"startvalue":1,"endvalue":2}])";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {R"({"code":1})", {"执行错误（1）"}},
        {R"({"code":18})", {"邀请好友不足，请继续加油！"}},
        {"{\"code\":16," + change + "}", {}},
        {"{" + change + "}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Back to 1 for each case: the third case leaves 2 behind, and the fourth would then pass
        // even if its change were not applied.
        g()->set_group_prop_data(220003, 1, 0, 0);
        // Toasts of the previous case would otherwise be counted in this one.
        UIHinting::clear_shown();
        http_.serve("/rule", R"({"rescode":1,"resmsg":"ok","resdata":)" + c.first + "}");
        // The handler is called directly because the page is never entered here, so the test does
        // not depend on the button being touchable.
        page_->on_btn_task_rule(page_->get_invite_row().claim, engine::ui::Widget::TouchEventType::ENDED);
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), c.second);
        // An empty toast list in the table doubles as the mark of a case whose change must be
        // applied.
        const bool applied = c.second.empty();
        EXPECT_EQ(g()->get_group_prop_value_by_id(220003), applied ? 2 : 1);
    }
    EXPECT_EQ(http_.requests("/rule").back().query, "prop=220003&type=1&p3=0&p4=0&target=0");
}

TEST_F(ActivityTest, RowsFollowUpdatesOnlyWhileTheTabIsCurrent) {
    web()->task_list = {task(1, 1024, 1, "签到")};
    get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", nullptr);
    advance(0.05);
    EXPECT_FALSE(page_->is_active());
    EXPECT_EQ(page_->get_task_row(0).text->getString(), "");
    page_->on_item_enter(0);
    web()->task_list = {task(1, 1024, 2, "签到")};
    get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", nullptr);
    advance(0.05);
    EXPECT_TRUE(page_->get_task_row(0).claim->isTouchEnabled());
    page_->on_item_leave();
    // Status 4 would disable the button, as in the row test above, so a button that is still
    // touchable shows that the update after leaving was ignored.
    web()->task_list = {task(1, 1024, 4, "签到")};
    get_share_game_observer()->post("MSG_WEB_TASK_DATA_UPDATA", nullptr);
    advance(0.05);
    EXPECT_TRUE(page_->get_task_row(0).claim->isTouchEnabled());
}

}  // namespace
}  // namespace exchange_centre_test
