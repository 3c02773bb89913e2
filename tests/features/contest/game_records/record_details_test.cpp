// The record details popup: the own row first, the friend-room icon and the
// gold signs, the report mode and its ticks, the report address the server
// saw, the answers to a report, and closing in report mode.
#include "features/contest/popups/contest_fixture.h"
#include "core/web_api.h"
#include "features/contest/UIRecordDetails.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"

namespace contest_test {
namespace {

// The own id lies outside the 1001 to 1004 used for other players, so no other row can be taken
// for the own one.
constexpr int kOwnId = 1000;

// The nickname sits in a nested user object, while gold and score stand beside it. It is written
// without escaping, so quotes in it would break the reply.
std::string player(int userid, int gold, const std::string& nickname) {
    return R"({"userid":)" + std::to_string(userid) + R"(,"gold":)" + std::to_string(gold) +
           R"(,"score":1,"user":{"faceid":0,"gender":1,"frame":0,"noble":0,"nickname":")" + nickname + R"("}})";
}

// The friend-room flag is given once in info and applies to every row, whereas the records list
// carries it per game. The std::string around the choice is needed because two plain char pointers
// cannot be joined with +.
std::string players_reply(const std::string& elements, bool is_friend = false) {
    return R"({"rescode":1,"resmsg":"ok","resdata":{"info":{"is_friend":)" + std::string(is_friend ? "true" : "false") +
           R"(},"records":[)" + elements + "]}}";
}

class RecordDetails : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // Has to be set before a popup opens, because the own row's place, picture and locked tick
        // box depend on it.
        g()->self_user_data.user_id = kOwnId;
        set_url(web_api::kRecordDetails, "/details?gameid={NODEID}&msec={MSEC}");
        set_url(web_api::kReportPlayer, "/report?type={TYPE}&gameid={GAMEID}&msec={MSEC}&ids={USERIDS}");
        // The own player comes second, so putting that row first takes real reordering, and it
        // stands between the two players reported later, 1001 and 1002.
        http_.serve("/details", players_reply(player(1001, 30, "甲") + "," + player(kOwnId, -10, "我") + "," +
                                              player(1002, 0, "乙") + "," + player(1003, -20, "丙")));
        http_.serve("/report", R"({"rescode":1,"resmsg":"ok","resdata":"举报已受理"})");
    }
    // The user data is global and outlives the test, so the id is put back to 0 for the tests that
    // follow.
    void TearDown() override {
        g()->self_user_data.user_id = 0;
        ContestTest::TearDown();
    }
    UIRecordDetails* open(int gameid = 77, const std::string& msec = "m1") {
        UIRecordDetails::ShowRecordDetails(msec, gameid);
        EXPECT_TRUE(testkit::settle());
        advance(0.2);
        return UIRecordDetails::Instance();
    }
    // Finds a row by user id, since its index follows the reply and not its place on screen. It
    // gives nullptr for an id that is not listed, so ask for ids the served reply contains unless
    // you check the result.
    static UIDetailsItem* row_of(UIRecordDetails* popup, int userid) {
        for (UIDetailsItem* row : popup->get_rows()) {
            if (row->get_data().userid == userid) return row;
        }
        return nullptr;
    }
    // Enters report mode and lets the rows' contents arrive.
    static void report_mode(UIRecordDetails* popup) {
        // An ASSERT in a helper leaves the helper and not the test, so after a failed tap the
        // calling test still runs on.
        ASSERT_TRUE(tap(popup->get_report()));
        advance(0.2);
    }
};

// The order is read from the rows' heights and not from get_rows(). With the own user the reply
// order 1001, 1000, 1002 must be drawn as 1000, 1001, 1002; without, the reply order stands.
TEST_F(RecordDetails, TheOwnRowStandsFirstWhereverItCame) {
    struct own_case {
        const char* name;
        std::string reply;
        std::vector<int> top_down;
    };
    const own_case cases[] = {
        {"with the own user", players_reply(player(1001, 30, "甲") + "," + player(kOwnId, -10, "我") + "," +
                                            player(1002, 0, "乙")),
         {kOwnId, 1001, 1002}},
        {"without", players_reply(player(1001, 30, "甲") + "," + player(1002, 0, "乙")), {1001, 1002}},
    };
    for (const own_case& c : cases) {
        SCOPED_TRACE(c.name);
        http_.serve("/details", c.reply);
        UIRecordDetails* popup = open();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->get_rows().size(), c.top_down.size());
        const float height = popup->get_list()->getInnerContainerSize().height;
        // Three rows of 78 need 234, less than 328, so the container height is the same in both
        // cases. The tops-down places are then 250, 172 and 94.
        EXPECT_FLOAT_EQ(height, 328);
        for (size_t k = 0; k < c.top_down.size(); ++k) {
            UIDetailsItem* row = row_of(popup, c.top_down[k]);
            ASSERT_NE(row, nullptr);
            EXPECT_FLOAT_EQ(row->getPositionY(), height - 78 - 78 * static_cast<float>(k));
            const bool own = c.top_down[k] == kOwnId;
            EXPECT_EQ(class_tools::get_file_name(row->get_content()->getTextureFile()),
                      own ? "img_item_self.png" : "img_item_other.png");
            EXPECT_EQ(class_tools::get_file_name(row->get_tick_mark()->getTextureFile()),
                      own ? "img_cancel.png" : "img_ok.png");
            // The own row carries a different mark, and its box does not accept touches at all, so
            // a player cannot report himself.
            EXPECT_EQ(row->get_tick_box()->isTouchEnabled(), !own);
        }
    }
}

TEST_F(RecordDetails, GoldSignsAndTheFriendRoomIcon) {
    for (bool is_friend : {false, true}) {
        SCOPED_TRACE(is_friend);
        http_.serve("/details", players_reply(player(1001, 30, "甲") + "," + player(1002, 0, "乙") + "," +
                                                  player(1003, -20, "丙"),
                                              is_friend));
        UIRecordDetails* popup = open();
        ASSERT_EQ(popup->get_rows().size(), 3u);
        const char* golds[] = {"+30", "0", "-20"};
        // The reply leaves out the own user, so nothing is moved and the rows can be compared by
        // index.
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(popup->get_rows()[k]->get_amount()->getString(), golds[k]);
            EXPECT_EQ(class_tools::get_file_name(popup->get_rows()[k]->get_amount_icon()->getTextureFile()),
                      is_friend ? "img_score.png" : "img_gold.png");
        }
        EXPECT_EQ(popup->get_rows()[0]->get_nickname()->getString(), "甲");
    }
}

// Follows one report from start to end: a single tick is turned down on the client, a second tick
// lets the request go, and the accepted answer returns the popup to its normal mode.
TEST_F(RecordDetails, OneTickSendsNothingTwoSendTheirIdsInRecordOrder) {
    UIRecordDetails* popup = open(77, "m1");
    ASSERT_NE(popup, nullptr);
    report_mode(popup);
    EXPECT_TRUE(popup->get_ok()->isVisible());
    EXPECT_FALSE(popup->get_report()->isVisible());
    for (UIDetailsItem* row : popup->get_rows()) {
        EXPECT_TRUE(row->get_tick_box()->isVisible());
        // Report mode moves the contents 24 to the right, from 300 to 324, beside the tick boxes.
        EXPECT_FLOAT_EQ(row->get_content()->getPositionX(), 324);
    }
    // The own row's box takes no tick.
    tap(row_of(popup, kOwnId)->get_tick_box());
    // The result of the tap is left unchecked because a box without touch may refuse it; what
    // counts is that no tick was set.
    EXPECT_FALSE(row_of(popup, kOwnId)->get_check());
    ASSERT_TRUE(tap(row_of(popup, 1002)->get_tick_box()));
    EXPECT_TRUE(row_of(popup, 1002)->get_tick_mark()->isVisible());
    ASSERT_TRUE(tap(popup->get_ok()));
    EXPECT_EQ(toasts(), std::vector<std::string>{"举报伙牌作弊，请至少选择2名玩家"});
    EXPECT_TRUE(http_.requests("/report").empty());
    EXPECT_TRUE(popup->get_ok()->isVisible()) << "report mode stays";

    // 1001 is ticked after 1002, yet the query must say ids=1001,1002. The ids follow the records
    // and not the order of the taps.
    ASSERT_TRUE(tap(row_of(popup, 1001)->get_tick_box()));
    ASSERT_TRUE(tap(popup->get_ok()));
    ASSERT_TRUE(testkit::settle());
    // Exactly one request also proves that the earlier press with one tick did not send anything
    // belatedly.
    ASSERT_EQ(http_.requests("/report").size(), 1u);
    EXPECT_EQ(http_.requests("/report")[0].query, "type=huopai&gameid=77&msec=m1&ids=1001,1002");
    EXPECT_EQ(toasts().back(), "举报已受理");
    // Settling brings the answer in, but the contents still need time to move back to 300.
    advance(0.2);
    EXPECT_TRUE(popup->get_report()->isVisible());
    EXPECT_FALSE(popup->get_ok()->isVisible());
    for (UIDetailsItem* row : popup->get_rows()) {
        EXPECT_FALSE(row->get_tick_box()->isVisible());
        EXPECT_FALSE(row->get_check());
        EXPECT_FLOAT_EQ(row->get_content()->getPositionX(), 300);
    }
}

TEST_F(RecordDetails, AnswersToAReport) {
    struct answer_case {
        const char* reply;
        const char* toast;  // nullptr: none
        bool report_mode_stays;
    };
    // An accepted report shows resdata when it is text and falls back to resmsg when it is not, as
    // with the object {"id":3}. A refusal shows resmsg with its code, and an unreadable answer
    // shows nothing; after both, report mode stays so that the player can try again.
    const answer_case cases[] = {
        {R"({"rescode":1,"resmsg":"ok","resdata":"举报已受理"})", "举报已受理", false},
        {R"({"rescode":1,"resmsg":"已收到","resdata":{"id":3}})", "已收到", false},
        {R"({"rescode":7,"resmsg":"举报太频繁"})", "举报太频繁(7)", true},
        {"not json", nullptr, true},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.reply);
        UIHinting::clear_shown();
        http_.serve("/report", c.reply);
        // The refused case leaves the popup in report mode, so the next pass relies on an opening
        // to bring back the report button that report_mode() taps.
        UIRecordDetails* popup = open();
        report_mode(popup);
        ASSERT_TRUE(tap(row_of(popup, 1001)->get_tick_box()));
        ASSERT_TRUE(tap(row_of(popup, 1003)->get_tick_box()));
        ASSERT_TRUE(tap(popup->get_ok()));
        ASSERT_TRUE(testkit::settle());
        // The null check comes first because a std::string cannot be built from a null pointer.
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(popup->get_ok()->isVisible(), c.report_mode_stays);
        EXPECT_EQ(row_of(popup, 1001)->get_check(), c.report_mode_stays) << "a refusal keeps the ticks";
    }
}

TEST_F(RecordDetails, ClosingInReportModeLeavesItForTheNextGame) {
    UIRecordDetails* popup = open(77, "m1");
    report_mode(popup);
    ASSERT_TRUE(tap(row_of(popup, 1001)->get_tick_box()));
    save_shot("record_details_report");
    // A false return means that the key was consumed, here by closing the popup.
    EXPECT_FALSE(UIBaseView::onKeyBackClicked());
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->get_rows().empty());
    // Player 1001 appears again on purpose: a tick remembered by user or by a reused row would
    // show up in the next game.
    http_.serve("/details", players_reply(player(1001, 5, "甲") + "," + player(1004, 6, "丁")));
    popup = open(78, "m2");
    EXPECT_EQ(http_.requests("/details").back().query, "gameid=78&msec=m2");
    EXPECT_TRUE(popup->get_report()->isVisible());
    EXPECT_FALSE(popup->get_ok()->isVisible());
    for (UIDetailsItem* row : popup->get_rows()) {
        EXPECT_FALSE(row->get_tick_box()->isVisible());
        EXPECT_FALSE(row->get_check());
        // The flag and the picture are checked separately, since a cleared flag could still leave
        // a visible mark behind.
        EXPECT_FALSE(row->get_tick_mark()->isVisible());
    }
}

TEST_F(RecordDetails, ARefusalKeepsTheRowsAndTheMaskDoesNothing) {
    UIRecordDetails* popup = open();
    ASSERT_EQ(popup->get_rows().size(), 4u);
    // The same game is asked for again, and the refusal's toast proves that the popup does not
    // answer from the rows it holds.
    http_.serve("/details", R"({"rescode":3,"resmsg":"记录已过期"})");
    popup = open();
    EXPECT_EQ(toasts(), std::vector<std::string>{"记录已过期(3)"});
    EXPECT_EQ(popup->get_rows().size(), 4u);
    // A point near the corner, on the mask. A touch there closes the records view's kind of popup,
    // but this one must stay open.
    engine::testing::tapAt(engine::Vec2(20, 20));
    advance(0.3);
    EXPECT_TRUE(popup->isVisible());
    save_shot("record_details");
}

}  // namespace
}  // namespace contest_test
