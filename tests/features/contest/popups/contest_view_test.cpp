// The contest view (lobby view 4): both lists before any row, the row
// filter and its four-pass order, the scroll geometry, row costs and start
// texts, the status every 10 s and on the bus message unless one is on its
// way, a list that arrives after leaving, refused replies and the row's one
// refresh post.
#include <cstdio>

#include "contest_fixture.h"
#include "core/own_props.h"
#include "core/web_api.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "features/activity/UIGuidePanel.h"
#include "features/contest/UIContest.h"
#include "features/contest/UIContestDetails.h"
#include "kit/shown_views.h"
#include "ui/kit/UIArmature.h"

namespace contest_test {
namespace {

// The id is glued to the digits 30 to form the room id, so contest 3 gets room 303. The costs
// argument is raw JSON for the whole array; the default empty array makes a contest free.
std::string contest_element(int id, int type, const std::string& costs = "[]") {
    return R"({"id":)" + std::to_string(id) + R"(,"type":)" + std::to_string(type) +
           R"(,"gameid":106,"roomid":30)" + std::to_string(id) +
           R"(,"playercount":10,"playermax_count":64,"title":"赛)" + std::to_string(id) + R"(","apply_cost":)" +
           costs + R"(,"reward":[{"range":[1,1],"data":[{"id":1,"cnt":100}]}]})";
}

std::string list_reply(const std::string& lists) {
    return R"({"rescode":1,"resmsg":"ok","resdata":{"lists":[)" + lists + "]}}";
}

// The view is built once per test and stays hidden under the main root until enter() is called, so
// each test can script its replies first. The helpers look rows up by contest id or by height on
// the screen, which keeps the checks independent of the order in which the view stores its rows.
class ContestView : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        fix_clock();
        g()->props().entries().clear();
        // The placeholders are kept in the scripted addresses so that the tests can check what the
        // view fills in for them.
        set_url(web_api::kContestList, "/list?gameids={GAMEIDS}&id={CONTESTID}");
        set_url(web_api::kContestStatus, "/status?gameids={GAMEIDS}&id={CONTESTID}");
        view_ = UIContest::create();
        ASSERT_NE(view_, nullptr);
        UIBaseView::main_root()->addChild(view_);
        view_->setVisible(false);
    }
    void TearDown() override {
        // Tests may end with the view still entered, so it leaves before the base fixture is torn
        // down. The guide panel test does not enter view_ at all, which means leave() must also
        // work on a view that was not entered.
        view_->leave();
        ContestTest::TearDown();
    }
    // The view is made visible before enter(), because a hidden view builds no rows.
    void enter() {
        view_->setVisible(true);
        view_->enter();
    }
    // The rows in the order they stand, top first.
    std::vector<int> shown_order() const {
        std::vector<UIContestItem*> rows = view_->get_items();
        // A larger y is higher on the screen, so sorting by descending y gives the reading order
        // from the top. The stable sort leaves rows at equal height in the order the view returned
        // them.
        std::stable_sort(rows.begin(), rows.end(),
                         [](UIContestItem* a, UIContestItem* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<int> ids;
        for (UIContestItem* row : rows) ids.push_back(row->get_contest().id);
        return ids;
    }
    // Gives nullptr when the contest has no row, so the loops over row tables assert on the result
    // before they use it.
    UIContestItem* row_of(int id) const {
        for (UIContestItem* row : view_->get_items()) {
            if (row->get_contest().id == id) return row;
        }
        return nullptr;
    }
    UIContest* view_ = nullptr;
};

TEST_F(ContestView, FilterOrderAndGeometry) {
    http_.serve("/list", list_reply(contest_element(1, 1) + "," + contest_element(2, 1) + "," + contest_element(3, 1) +
                                    "," + contest_element(4, 1) + "," + contest_element(5, 0) + "," +
                                    contest_element(6, 1)));
    // Each status element is matched to a list element by id. Contest 9 has a status but no list
    // element, and contest 4 has status 5; neither gets a row. Contest 6 differs from an ordinary
    // open contest by its last argument, 0, and is dropped for it.
    http_.serve("/status", status_reply(status_element(1, 1, false, 1, kNow + 9000, kNow + 100) + "," +
                                        status_element(2, 2, false, 2, kNow + 9000) + "," +
                                        status_element(3, 4, true, 3, kNow - 10) + "," +
                                        status_element(4, 5, false, 4, kNow - 10) + "," +
                                        status_element(5, 2, true, 7, kNow + 9000) + "," +
                                        status_element(6, 2, false, 0, kNow + 9000, 0, 0) + "," +
                                        status_element(9, 2, false, 0, kNow + 9000)));
    enter();
    // The loading sign must be up between entering and the replies; settling lets both requests
    // finish and the sign go.
    EXPECT_TRUE(view_->get_loading()->isVisible());
    ASSERT_TRUE(testkit::settle());
    EXPECT_FALSE(view_->get_loading()->isVisible());
    EXPECT_EQ(http_.requests("/list")[0].query, "gameids=124,231&id=0");
    EXPECT_EQ(http_.requests("/status")[0].query, "gameids=124,231&id=0");
    // Started and signed up, open and signed up, open, not yet open; 4, 6 and 9 are not listed.
    EXPECT_EQ(shown_order(), (std::vector<int>{3, 5, 2, 1}));
    // Four rows of 124 make 496, and the top row's centre lies half a row, 62, below the upper
    // edge: 496 - 62 = 434.
    EXPECT_FLOAT_EQ(view_->get_list()->getInnerContainerSize().height, 496);
    EXPECT_FLOAT_EQ(row_of(3)->getPositionY(), 434);
    EXPECT_FALSE(view_->get_repair()->isVisible());

    struct row_case {
        int id;
        const char* stamp;
        bool sign, enter;
        const char* players;
        const char* start_text;
    };
    // The started contest 3 shows 64 players, the list's playermax_count, although its status says
    // 3; rows 2 and 1 show the number from their status. An empty players entry means that the
    // text is not checked, as for row 5. Contest 5 has type 0, so it names the number of players
    // it waits for instead of a time.
    const row_case rows[] = {
        {3, "status_sign.png", false, true, "64", "已开赛"},
        {5, "status_alsign.png", false, false, "", "满10人开赛"},
        {2, "status_sign.png", true, false, "2", ""},
        {1, "status_wait.png", false, false, "1", ""},
    };
    for (const row_case& c : rows) {
        SCOPED_TRACE(c.id);
        UIContestItem* row = row_of(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->get_stamp(), c.stamp);
        EXPECT_EQ(row->get_sign()->isVisible(), c.sign);
        EXPECT_EQ(row->get_enter()->isVisible(), c.enter);
        if (c.players[0] != '\0') {
            EXPECT_EQ(row->get_players(), c.players);
        }
        EXPECT_EQ(row->get_start_text(), c.start_text);
        // Rows take touches whatever their status, even where neither button is shown.
        EXPECT_TRUE(row->isTouchEnabled());
    }

    // Enter and details.
    ASSERT_TRUE(tap(row_of(3)->get_enter()));
    advance(0.1);
    // The text joins game id 106 and room id 303 of contest 3.
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106303"});
    shown_views::clear();
    // The sign button on the row does not sign up by itself; it opens the detail popup for that
    // contest.
    ASSERT_TRUE(tap(row_of(2)->get_sign()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIContestDetails shown"});
    EXPECT_EQ(UIContestDetails::Current()->get_contest().id, 2);
}

TEST_F(ContestView, ThreeRowsFillTheListAndNoRowShowsTheRepairPicture) {
    http_.serve("/list", list_reply(contest_element(1, 1) + "," + contest_element(2, 1) + "," + contest_element(3, 1)));
    http_.serve("/status", status_reply(status_element(1, 2, false, 0, kNow + 9000) + "," +
                                        status_element(2, 2, false, 0, kNow + 9000) + "," +
                                        status_element(3, 2, false, 0, kNow + 9000)));
    enter();
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(view_->get_items().size(), 3u);
    // Three rows need just 3 x 124 = 372, so the height stays at its minimum of 440 and the top
    // row stands at 440 - 62 = 378.
    EXPECT_FLOAT_EQ(view_->get_list()->getInnerContainerSize().height, 440);
    EXPECT_FLOAT_EQ(view_->get_items()[0]->getPositionY(), 378);

    view_->leave();
    // Leaving takes the rows off the list but keeps them in the free list for later use.
    EXPECT_EQ(view_->get_free_items().size(), 3u);
    // The status reply still names three contests; without list elements they make no row, so the
    // repair picture takes the place of the list.
    http_.serve("/list", list_reply(""));
    enter();
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(view_->get_items().empty());
    EXPECT_TRUE(view_->get_repair()->isVisible());
    EXPECT_FALSE(view_->get_list()->isVisible());
    EXPECT_EQ(http_.hits("/list"), 2u) << "each entering asks for the list again";
}

TEST_F(ContestView, RowCostsAndStartTimes) {
    // These balances decide which cost a row shows. Contest 1 asks for 100 gold against 50 and
    // falls to its 10 ingots. Contest 2 needs 5 tickets against 3 and has no prop 1062, so its
    // last entry stays. Contest 3 needs 2 of the 3 tickets and also shows the number owned.
    g()->set_prop_value_by_id(1, 50);
    g()->set_prop_value_by_id(2, 20);
    g()->set_prop_value_by_id(1061, 3);
    http_.serve("/list",
                list_reply(contest_element(1, 1, R"([{"id":1,"cnt":100},{"id":2,"cnt":10}])") + "," +
                           contest_element(2, 1, R"([{"id":1061,"cnt":5},{"id":1062,"cnt":1}])") + "," +
                           contest_element(3, 1, R"([{"id":1061,"cnt":2}])") + "," +
                           contest_element(4, 1, R"([{"id":1066,"cnt":1}])") + "," + contest_element(5, 1) + "," +
                           contest_element(6, 1)));
    http_.serve("/status", status_reply(status_element(1, 2, false, 0, kNow + 3600) + "," +
                                        status_element(2, 2, false, 0, kNow + 3601) + "," +
                                        status_element(3, 2, false, 0, kNow + 15 * 3600) + "," +
                                        status_element(4, 2, false, 0, kNow + 2 * 86400) + "," +
                                        status_element(5, 2, false, 0, kNow + 31 * 86400) + "," +
                                        status_element(6, 2, false, 0, kNow - 30)));
    struct row_case {
        int id;
        bool picture;
        const char* picture_file;
        const char* label;
        float size;
        const char* day;
        const char* hour;
        const char* minute;
    };
    // Sizes do not simply follow affordability here: the 10 ingots of contest 1 stay at 26 with 20
    // in hand, while the affordable tickets of contest 3 get 22. An empty day, as for contest 6,
    // means that the day text is not checked.
    const row_case rows[] = {
        {1, true, "cost_ingot.png", "x10", 26, "即将开赛", "60", "00"},
        {2, true, "cost_ticket.png", "x1", 26, "今天", "10", "00"},
        {3, true, "cost_ticket.png", "x2,有3张", 22, "明天", "00", "00"},
        {4, false, "", "免费报名", 26, "12月29日", "09", "00"},
        {5, false, "", "免费报名", 26, "1月27日", "09", "00"},
        {6, false, "", "免费报名", 26, "", "00", "00"},
    };
    // With bit value 4 set, a cost in prop 1066 counts as none, so contest 4 reads as free. The
    // bits are set before entering because the rows are built after it.
    modules(4);
    enter();
    // Contest 6 has started by its time while the scripted status still
    // says open: its row asks for the status again at every tick, so the
    // view never settles. The first replies are waited for instead.
    ASSERT_TRUE(testkit::frames_until(testkit::web_idle));
    advance(0.05);
    for (const row_case& c : rows) {
        SCOPED_TRACE(c.id);
        UIContestItem* row = row_of(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->get_cost_label()->getString(), c.label);
        EXPECT_FLOAT_EQ(row->get_cost_label()->getFontSize(), c.size);
        EXPECT_EQ(row->get_cost_picture()->isVisible(), c.picture);
        if (c.picture) {
            EXPECT_EQ(class_tools::get_file_name(row->get_cost_picture()->getTextureFile()), c.picture_file);
            const float w = row->get_cost_label()->getSize().width;
            const int h = static_cast<int>(w + 45) / 2;
            EXPECT_FLOAT_EQ(row->get_cost_picture()->getPositionX(), 20.0f - h);
            EXPECT_FLOAT_EQ(row->get_cost_label()->getPositionX(), h - w / 2);
        } else {
            EXPECT_EQ(row->get_cost_label()->getPosition(), engine::Vec2(0, -30));
        }
        // Contests 1 and 2 start 3600 and 3601 s after kNow: the virtual clock
        // moves while the replies come, so whether a contest is within its
        // last hour (a count-down of minutes and seconds) is read off the clock.
        std::string day = c.day, hour = c.hour, minute = c.minute;
        // If the clock has moved 3 s, contest 2 has 3598 s left and must show 59 and 58. If it has
        // not moved, 3601 s is still outside the last hour and the table's 10:00 of today holds.
        const int64_t left = kNow + (c.id == 1 ? 3600 : 3601) - g()->get_server_time();
        // The limit is inclusive: with exactly 3600 s left the row counts down from 60 and 00, as
        // minutes are not carried into hours.
        if (c.id <= 2 && left <= 3600) {
            ASSERT_GE(left, 0);
            char text[8];
            day = "即将开赛";
            std::snprintf(text, sizeof text, "%02d", static_cast<int>(left / 60));
            // The text is copied into the string before the buffer is used again for the seconds.
            hour = text;
            std::snprintf(text, sizeof text, "%02d", static_cast<int>(left % 60));
            minute = text;
        }
        if (!day.empty()) {
            EXPECT_EQ(row->get_day(), day);
        }
        EXPECT_EQ(row->get_hour(), hour);
        EXPECT_EQ(row->get_minute(), minute);
    }

    // Without bit 4, prop 1066 is a cost like any other.
    view_->leave();
    // The bits change between leaving and entering, so that the rows are built anew under the new
    // value.
    modules(0);
    enter();
    // Contest 6 asks again at every tick, as above.
    ASSERT_TRUE(testkit::frames_until(testkit::web_idle));
    advance(0.05);
    EXPECT_EQ(row_of(4)->get_cost_label()->getString(), "x1");
    EXPECT_TRUE(row_of(4)->get_cost_picture()->isVisible());
}

TEST_F(ContestView, GuidePanelBySizeAndModuleBit) {
    struct guide_case {
        uint32_t modules;
        bool shown;
    };
    // A fresh view is created for each value, after the bits are set, and is checked without being
    // entered: the guide's size, place and visibility must be right from creation.
    for (const guide_case& c : {guide_case{256, true}, guide_case{0, false}}) {
        SCOPED_TRACE(c.modules);
        modules(c.modules);
        UIContest* view = UIContest::create();
        ASSERT_NE(view, nullptr);
        // A visible area of 960 x 640: as wide as the screen, 112 high.
        EXPECT_EQ(view->get_guide()->getSize(), engine::Size(960, 112));
        EXPECT_EQ(view->get_guide()->getPosition(), engine::Vec2(0, 320 + 133));
        EXPECT_EQ(view->get_guide()->getLocalZOrder(), 5);
        EXPECT_EQ(view->get_guide()->isVisible(), c.shown);
        // The entries stand on the page itself: the panel's own plate is not drawn.
        EXPECT_FALSE(view->get_guide()->get_background()->isVisible());
    }
}

TEST_F(ContestView, StatusEveryTenSecondsAndOnTheBusUnlessOneIsPending) {
    http_.serve("/list", list_reply(contest_element(1, 1)));
    http_.serve("/status", status_reply(status_element(1, 2, false, 0, kNow + 9000)));
    enter();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(view_->get_pending_status(), 0);
    const size_t first = http_.hits("/status");
    ASSERT_EQ(first, 1u);
    // 9.5 s must bring no request; the further 0.6 s passes the 10 s mark and must bring one.
    advance(9.5);
    EXPECT_EQ(http_.hits("/status"), first);
    advance(0.6);
    EXPECT_TRUE(http_.waitForHits("/status", first + 1)) << "every 10 s";
    ASSERT_TRUE(testkit::settle());

    // A held reply: the bus message sends nothing more.
    http_.serveStall("/status");
    get_share_game_observer()->post("MSG_UPDATE_CONTEST_DATA", nullptr);
    advance(0.1);
    EXPECT_TRUE(http_.waitForHits("/status", first + 2));
    EXPECT_EQ(view_->get_pending_status(), 1);
    get_share_game_observer()->post("MSG_UPDATE_CONTEST_DATA", nullptr);
    advance(0.1);
    EXPECT_EQ(http_.hits("/status"), first + 2);
    EXPECT_EQ(view_->get_pending_status(), 1);
}

// A pending request blocks the next one, so a count that stayed up after an error would stop the
// view from asking again. The bus message at the end proves that the way is free.
TEST_F(ContestView, AFailedStatusReplyStillLowersThePendingCount) {
    http_.serve("/list", list_reply(contest_element(1, 1)));
    http_.serveStatus("/status", 500);
    enter();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(view_->get_pending_status(), 0);
    EXPECT_FALSE(view_->is_status_loaded());
    EXPECT_TRUE(view_->get_loading()->isVisible()) << "still waiting for a status";
    get_share_game_observer()->post("MSG_UPDATE_CONTEST_DATA", nullptr);
    advance(0.1);
    EXPECT_TRUE(http_.waitForHits("/status", 2));
}

TEST_F(ContestView, ARefusedReplyToastsAndKeepsTheLists) {
    http_.serve("/list", list_reply(contest_element(1, 1)));
    http_.serve("/status", status_reply(status_element(1, 2, false, 0, kNow + 9000)));
    enter();
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(view_->get_items().size(), 1u);
    // The reply changes after the first load, so the refusal meets a view that already has a
    // status list and a row; neither may be lost. The toast is the message with the code in
    // brackets.
    http_.serve("/status", R"({"rescode":0,"resmsg":"忙"})");
    UIHinting::clear_shown();
    // Asking directly avoids the wait for the 10 s timer.
    view_->request_contest_status();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"忙(0)"});
    EXPECT_EQ(view_->get_status_list().size(), 1u);
    EXPECT_EQ(view_->get_items().size(), 1u);
}

TEST_F(ContestView, AListArrivingAfterLeavingIsReused) {
    http_.serveDelayed("/list", std::chrono::milliseconds(300), list_reply(contest_element(1, 1)));
    http_.serve("/status", status_reply(status_element(1, 2, false, 0, kNow + 9000)));
    enter();
    // Waiting for the status request makes sure that entering has sent its requests before the
    // view leaves, while the list reply is still held back for 300 ms.
    EXPECT_TRUE(http_.waitForHits("/status", 1));
    view_->leave();
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(view_->is_data_loaded());
    EXPECT_TRUE(view_->get_items().empty()) << "a hidden view builds no rows";
    enter();
    ASSERT_TRUE(testkit::settle());
    // The list came while the view was hidden and is used by the next entering. A list that had
    // been loaded and shown before leaving is asked for again, as the test with three rows
    // expects.
    EXPECT_EQ(http_.hits("/list"), 1u) << "only the status is asked again";
    EXPECT_EQ(http_.hits("/status"), 2u);
    EXPECT_EQ(view_->get_items().size(), 1u);
}

TEST_F(ContestView, ARowPostsItsRefreshOnceWhenTheSignUpOpens) {
    http_.serve("/list", list_reply(contest_element(1, 1)));
    // The sign-up of contest 1 opens 3 s after kNow, and its status says not yet open until then;
    // that moment is what the row waits for.
    http_.serve("/status", status_reply(status_element(1, 1, false, 0, kNow + 9000, kNow + 3)));
    enter();
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(view_->get_items().size(), 1u);
    UIContestItem* row = view_->get_items()[0];
    http_.serveStall("/status");  // the refresh stays pending: the row keeps its status
    // Posts counted while entering are dropped, so the checks below see just the row's own.
    updates_.count = 0;
    // After 2.5 s the opening is still ahead; the next second passes it. The row then posts and
    // stops ticking, and 3 s more bring no second post, since no new status has reached it.
    advance(2.5);
    EXPECT_EQ(updates_.count, 0);
    advance(1);
    EXPECT_EQ(updates_.count, 1);
    EXPECT_FALSE(row->is_ticking());
    advance(3);
    EXPECT_EQ(updates_.count, 1) << "once per status";
}

}  // namespace
}  // namespace contest_test
