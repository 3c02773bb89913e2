// Pictures of the contest screens with the sample pictures, saved under
// build/tests/features/contest/popups/shots/: the view, the details, the notice,
// the prize table and the rule picture. Each also checks that the drawn
// pictures were found (their sizes).
#include "contest_fixture.h"
#include "core/own_props.h"
#include "core/web_api.h"
#include "features/contest/UIContest.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/UIContestHelp.h"
#include "features/contest/UIContestPush.h"
#include "features/contest/UIContestReward.h"

namespace contest_test {
namespace {

// Puts the contest screens up with sample data and saves a picture of each with save_shot. A shot
// follows the same path: addresses and replies are set first, the screen is opened, settle() lets
// the requests finish where there are any, and a further 0.3 s passes before saving. The first
// test stacks the popups over the details and closes them one by one; the second draws the whole
// view from a served list. Checks are few and mainly confirm that there was something to draw.
class ContestShots : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // Installed before a screen is opened; the width check on the sign-up button relies on
        // these pictures.
        testkit::install_sample_packages(folder_, {"5000"});
        // The start times below are offsets from kNow, so the clock must stand still for the
        // pictures to repeat.
        fix_clock();
        describe_prop(1061, "门票");
        // Emptied so that the player owns just the two props set next: 3000 of prop 1 does not
        // cover the sample's cost of 5000, while 2 of prop 1061 cover the other cost of 1.
        g()->props().entries().clear();
        g()->set_prop_value_by_id(1, 3000);
        g()->set_prop_value_by_id(1061, 2);
    }
    static struct_contest_data sample() {
        struct_contest_data c;
        c.id = 2;
        c.type = 1;
        c.gameid = 106;
        c.roomid = 101;
        c.playercount = 4;
        c.playermax_count = 64;
        c.title = "比大小周赛";
        c.desc_apply = "报名费：5000金币或1张门票";
        c.desc_start = "开赛前1小时开放报名";
        c.desc_play = "比大小，积分排名";
        c.desc_brief = "半小时后开赛，冠军20万金币";
        c.apply_cost = {{1, 5000}, {1061, 1}};
        c.reward = {rule(1, 1, {{1, 200000}}), rule(2, 2, {{1, 50000}}), rule(3, 3, {{1061, 2}}),
                    rule(4, 10, {{1, 20000}}), rule(11, 20, {{1, 5000}})};
        // Set by hand to match the first rule, because this record does not pass through
        // read_contest, which would derive it.
        c.first_prize_id = 1;
        return c;
    }
};

TEST_F(ContestShots, DetailsRewardRulesAndNotice) {
    set_url(web_api::kContestStatus, "/status?id={CONTESTID}");
    // 1800 s ahead is the half hour that desc_brief announces.
    http_.serve("/status", status_reply(status_element(2, 2, false, 12, kNow + 1800)));
    UIContestDetails::ShowContestDetails(sample());
    ASSERT_TRUE(testkit::settle());
    advance(0.3);
    UIContestDetails* details = UIContestDetails::Current();
    EXPECT_FLOAT_EQ(details->get_sign()->getSize().width, 200) << "the sample pictures are drawn";
    save_shot("contest_details");

    // The details stay open underneath; they are closed further down, after the rule picture.
    UIContestReward::ShowContestReward(sample());
    advance(0.3);
    save_shot("contest_reward");
    UIContestReward::Instance()->setVisible(false);
    advance(0.3);

    UIContestHelp::ShowContestHelp(0);
    advance(0.3);
    // 414 is the least content height of the rule popup, so a picture above it is one that has to
    // scroll.
    EXPECT_GT(UIContestHelp::Instance()->get_picture()->getSize().height, 414) << "the first rule picture scrolls";
    save_shot("contest_help");
    UIContestHelp::Instance()->setVisible(false);
    details->setVisible(false);
    advance(0.3);

    // 300 s left gives the countdown form, not the started one.
    UIContestPush::ShowContestPush(106, 101, 300, "比大小周赛");
    advance(0.3);
    save_shot("contest_push");
}

TEST_F(ContestShots, TheView) {
    set_url(web_api::kContestList, "/list");
    set_url(web_api::kContestStatus, "/status");
    // The std::string around the first element is needed: two plain literals cannot be joined with
    // +.
    http_.serve("/list", "{\"rescode\":1,\"resdata\":{\"lists\":[" +
                             std::string(R"({"id":1,"type":0,"gameid":106,"roomid":101,"playercount":10,"title":"比大小满人赛","desc_brief":"满10人开赛","apply_cost":[{"id":1,"cnt":2000}],"reward":[{"range":[1,1],"data":[{"id":1,"cnt":100}]}]},)") +
                             R"({"id":2,"type":1,"gameid":106,"roomid":101,"playercount":4,"title":"比大小周赛","desc_brief":"冠军20万金币","apply_cost":[{"id":1061,"cnt":1}],"reward":[]},)" +
                             R"({"id":4,"type":1,"gameid":106,"roomid":101,"playercount":2,"playermax_count":32,"title":"比大小日赛","desc_brief":"已开赛","apply_cost":[]}]}})");
    // The ids match the list's. Contest 1 starts a day ahead, 2 in half an hour, and 4 began ten
    // minutes ago with the player signed up, so the rows differ in state.
    http_.serve("/status", status_reply(status_element(1, 2, false, 7, kNow + 86400) + "," +
                                        status_element(2, 2, false, 12, kNow + 1800) + "," +
                                        status_element(4, 4, true, 9, kNow - 600)));
    UIContest* view = UIContest::create();
    UIBaseView::main_root()->addChild(view);
    view->setVisible(true);
    view->enter();
    ASSERT_TRUE(testkit::settle());
    advance(0.3);
    // Not fatal, so the picture is saved even when the count is wrong and can show why.
    EXPECT_EQ(view->get_items().size(), 3u);
    save_shot("contest_view");
    // Pairs with enter() above, so the view is not left entered when the fixture is torn down.
    view->leave();
}

}  // namespace
}  // namespace contest_test
