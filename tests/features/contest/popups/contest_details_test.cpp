// The contest detail popup: its status request and display by status, the
// cost scan, the fifth-tick rhythm with a held reply, sign-up (the cost
// walk, the shop page by the last entry, the reply table), showing another
// contest, the close warning and the enter, activity and rule buttons.
#include <atomic>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "contest_fixture.h"
#include "core/own_props.h"
#include "core/web_api.h"
#include "features/contest/UIContestDetails.h"
#include "features/contest/UIContestHelp.h"
#include "features/contest/UIContestReward.h"
#include "kit/polling.h"
#include "kit/shown_views.h"
#include "ui/kit/UIMessageBox.h"
#include "features/shop/popup/shop_screen.h"

namespace contest_test {
namespace {

// The id that contest() gives and that most scripted status elements carry. It also appears in the
// expected queries as id=7, so a change here means changing those strings too.
constexpr int kContest = 7;
// A bound of real time for a reply on the loopback.
constexpr int kReplyWaitMs = 5000;

// Each test scripts a reply on the local server, opens the popup through open(), and then reads
// the widgets or the requests that the server recorded. The popup is reached through its static
// Current() and can stay in use after it is hidden, so the tests hold a plain pointer and do not
// delete it.
class ContestDetails : public ContestTest {
protected:
    void SetUp() override {
        // The base set-up has to run first because it clears url_map; templates set before it
        // would be lost.
        ContestTest::SetUp();
        fix_clock();
        set_url(web_api::kContestStatus, "/status?gameids={GAMEIDS}&id={CONTESTID}");
        set_url(web_api::kContestApply, "/apply?id={ID}&start={STARTTIME}");
        // Sign-up reads the owned props, so a test starts with none and adds what it needs through
        // own().
        g()->props().entries().clear();
    }

    // The defaults describe a timed contest costing 5000 of prop 1. Several expected values are
    // built from these fields: playercount 10 gives the missing-player number, and gameid 106 with
    // roomid 301 gives the text of the enter task.
    static struct_contest_data contest(int type = 1, std::vector<struct_contest_prop> costs = {{1, 5000}}) {
        struct_contest_data c;
        c.id = kContest;
        c.type = type;
        c.gameid = 106;
        c.roomid = 301;
        c.playercount = 10;
        c.apply_cost = std::move(costs);
        c.title = "周赛";
        return c;
    }

    // Opens the popup with the status reply given and waits for its display.
    // The reply is taken without running frames, so that it is shown at the
    // server time of the opening, however long the loopback takes.
    UIContestDetails* open(const struct_contest_data& c, const std::string& reply) {
        // The reply must be in place before the popup is shown, because showing it sends the
        // status request at once.
        http_.serve("/status", reply);
        UIContestDetails::ShowContestDetails(c);
        EXPECT_TRUE(testkit::queued_work_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, kReplyWaitMs));
        // These frames display the reply that was taken above. They stay well under one second, so
        // no tick of the popup's own rhythm falls inside the opening.
        advance(0.2);
        return UIContestDetails::Current();
    }

    void own(int id, int64_t count) { g()->set_prop_value_by_id(static_cast<uint32_t>(id), count); }
};

// The rows run through one popup, so each row also checks that nothing shown for the row before is
// left over.
TEST_F(ContestDetails, StatusDisplayByStatus) {
    struct status_case {
        const char* what;
        int type;
        int status;
        bool applied;
        bool sign, enter, picture_shown;
        const char* picture;
        const char* text;
        bool open;
    };
    // In the last row 12 players have signed up for a contest of 10, and the text says 10 - 12 =
    // -2 still needed: the difference is shown as it is, not cut off at zero. Status 0 and 3 close
    // the popup whether or not the player has signed up.
    const status_case cases[] = {
        {"not open", 1, 1, false, false, false, true, "btn_wait.png", "", true},
        {"open, signed up", 1, 2, true, false, false, true, "img_alsign.png", "", true},
        {"open, not signed up", 1, 2, false, true, false, false, "", "", true},
        {"started, signed up", 1, 4, true, false, true, false, "", "已经开赛", true},
        {"started too, not signed up", 1, 5, false, false, false, true, "img_alstart.png", "", true},
        {"status 0 closes", 1, 0, false, false, false, false, "", "", false},
        {"status 3 closes", 1, 3, true, false, false, false, "", "", false},
        {"when full, open", 0, 2, false, true, false, false, "",
         "已报名<color value=0xfffffd5d>12人<color value=0xff803020>,还需<color value=0xfffffd5d>-2人<color "
         "value=0xff803020>即可开赛",
         true},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIContestDetails* popup =
            open(contest(c.type), status_reply(status_element(kContest, c.status, c.applied, 12, kNow + 600)));
        ASSERT_NE(popup, nullptr);
        // The status is kept even when it makes the popup close, so this holds for the closing
        // rows as well.
        EXPECT_EQ(popup->get_status().status, c.status);
        EXPECT_EQ(popup->get_sign()->isVisible(), c.sign);
        EXPECT_EQ(popup->get_enter()->isVisible(), c.enter);
        EXPECT_EQ(popup->get_status_picture()->isVisible(), c.picture_shown);
        if (c.picture_shown) {
            EXPECT_EQ(class_tools::get_file_name(popup->get_status_picture()->getTextureFile()), c.picture);
        }
        EXPECT_EQ(popup->get_status_text(), c.text);
        // The count box and the status text exclude each other, and a contest that starts when
        // full (type 0) has no box. For the status 4 row the text is set, so the box is hidden
        // although the type is 1.
        EXPECT_EQ(popup->is_count_box_shown(), c.type != 0 && c.text[0] == '\0');
        // Closing takes some frames, so visibility is read after this wait and not straight after
        // the reply.
        advance(0.3);
        EXPECT_EQ(popup->isVisible(), c.open);
        if (c.open && c.type == 1 && c.status != 4) {
            EXPECT_EQ(popup->get_player_count(), "12");
        }
        // Hide the popup and let the hiding finish, so that the next row opens it afresh.
        popup->setVisible(false);
        advance(0.3);
    }
    // The request names the contest and the one game list of the popup.
    const std::vector<testkit::ReceivedRequest> asked = http_.requests("/status");
    ASSERT_FALSE(asked.empty());
    // The game list is 124 although the contest's own gameid is 106, so this value does not come
    // from the contest data.
    EXPECT_EQ(asked.front().query, "gameids=124&id=7");
}

TEST_F(ContestDetails, CountdownAndStartDay) {
    struct time_case {
        int64_t start;
        const char* day;
        const char* hour;
        const char* minute;
    };
    // Up to and including one hour ahead the popup counts down, and its hour and minute fields
    // then hold minutes and seconds: 3600 seconds read 60 and 00 with no day. One second more
    // switches to day and clock time: 09:00:00 plus 3601 seconds is 10:00:01, shown as today, 10
    // and 00. A start already past stays at 00 and 00 and does not go negative. The last rows
    // cross into a later day, month and year.
    const time_case cases[] = {
        {kNow + 3600, "", "60", "00"},
        {kNow + 3601, "今天", "10", "00"},
        {kNow - 100, "", "00", "00"},
        {kNow + 86400, "明天", "09", "00"},
        {kNow + 2 * 86400 + 300, "12月29日", "09", "05"},
        {kNow + 31 * 86400, "1月27日", "09", "00"},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.start - kNow);
        // Each case counts from kNow, whatever time the cases before took.
        fix_clock();
        UIContestDetails* popup = open(contest(), status_reply(status_element(kContest, 2, false, 3, c.start)));
        EXPECT_EQ(popup->get_day(), c.day);
        EXPECT_EQ(popup->get_hour(), c.hour);
        EXPECT_EQ(popup->get_minute(), c.minute);
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(ContestDetails, CostScanChoosesShareOrActivity) {
    struct scan_case {
        const char* what;
        std::vector<struct_contest_prop> costs;
        uint32_t modules;
        bool group_active;
        bool share, activity;
    };
    // The scan goes through the costs in order and stops at the first entry that decides. 1066
    // decides for share when bit 4 is set and is skipped otherwise; 1063 gives share when its
    // group prop is active and bit 4 is set, and activity in the other combinations listed.
    // Entries 1 and 1061 decide nothing, so neither button appears.
    const scan_case cases[] = {
        {"1066 passed over without bit 4, 1063 decides", {{1066, 1}, {1063, 1}}, 0, false, false, true},
        {"1066 with bit 4", {{1066, 1}, {1063, 1}}, 4, false, true, false},
        {"1063 with its group prop active and bit 4", {{1063, 1}}, 4, true, true, false},
        {"1063 active without bit 4", {{1063, 1}}, 0, true, false, true},
        {"no deciding entry", {{1, 10}, {1061, 1}}, 4, true, false, false},
    };
    // modules() writes the server's word, not the build's own. With this bit known to be present
    // locally, the modules value of a row is what makes the difference.
    ASSERT_TRUE(g()->have_local_module(4)) << "the build's own word has bit 4";
    for (const scan_case& c : cases) {
        SCOPED_TRACE(c.what);
        modules(c.modules);
        // A group prop set for one row would still be active in the next, so the props are emptied
        // before the row's own state is set.
        g()->props().entries().clear();
        if (c.group_active) g()->set_group_prop_data(101035, 1, kNow - 10, kNow + 1000);
        UIContestDetails* popup = open(contest(1, c.costs), status_reply(status_element(kContest, 2, false, 0, kNow + 9000)));
        EXPECT_EQ(popup->get_share()->isVisible(), c.share);
        EXPECT_EQ(popup->get_active()->isVisible(), c.activity);
        const bool moved = c.share || c.activity;
        // Alone, the sign-up button stands at x 290. With a second button it moves left to 130 and
        // the other one takes 400, at the same height.
        EXPECT_EQ(popup->get_sign()->getPosition(), moved ? engine::Vec2(130, -147) : engine::Vec2(290, -147));
        if (moved) {
            EXPECT_EQ((c.share ? popup->get_share() : popup->get_active())->getPosition(), engine::Vec2(400, -147));
        }
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(ContestDetails, FifthTickAsksAgainAndEveryTickUntilADisplay) {
    UIContestDetails* popup = open(contest(), status_reply(status_element(kContest, 2, false, 0, kNow + 9000)));
    ASSERT_EQ(http_.hits("/status"), 1u);
    // Installed after the opening has been answered, so that the held replies are those to the
    // ticks' requests.
    http_.serveStall("/status");
    // Together with the 0.2 seconds of open() this makes 4.22 seconds, past the fourth tick and
    // short of the fifth. The next full second brings the fifth.
    advance(4.02);
    EXPECT_EQ(http_.hits("/status"), 1u) << "four ticks ask nothing";
    advance(1);
    EXPECT_TRUE(http_.waitForHits("/status", 2));
    advance(1);
    EXPECT_TRUE(http_.waitForHits("/status", 3)) << "a held reply: every tick asks again";
    popup->setVisible(false);
    advance(0.3);
    // Hiding stops the ticking and resets the count, so a later opening starts its five ticks from
    // the beginning.
    EXPECT_FALSE(popup->is_ticking());
    EXPECT_EQ(popup->get_tick_count(), 0);
}

TEST_F(ContestDetails, ASlowReplyIsShownThoughLaterTicksAskAgain) {
    UIContestDetails* popup = open(contest(), status_reply(status_element(kContest, 2, false, 0, kNow + 9000)));
    // The first ask is answered only once the next tick's ask has arrived;
    // that one is never answered. The first reply must still be shown.
    // Shared with the server's handler threads, which may still be in a
    // held ask when the test's scope ends (the server stops after it).
    struct Asks {
        std::string reply;
        std::atomic<int> count{0};
        std::atomic<bool> released{false};
    };
    auto asks = std::make_shared<Asks>();
    // The reply is written before the route exists, so the handler threads just read it and it
    // needs no lock.
    asks->reply = status_reply(status_element(kContest, 2, false, 7, kNow + 9000));
    http_.route("GET", "/status", [asks](const httplib::Request&, httplib::Response& out) {
        // The increment hands out the number of the ask. The opening's request was answered by the
        // earlier route and is not counted, so the fifth tick's ask is number 1.
        const int ask = ++asks->count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Ask 1 waits until the count reaches 2. Ask 2 waits for the release instead, and the
        // five-second deadline frees a handler if the test never gets that far.
        while (std::chrono::steady_clock::now() < deadline && !asks->released && (ask != 1 || asks->count < 2)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (ask == 1) out.set_content(asks->reply, "application/json");
    });
    advance(5.02);
    // The first ask must have arrived before the next tick sends another; otherwise the two could
    // be numbered the wrong way round.
    ASSERT_TRUE(testkit::queued_work_until([&] { return asks->count >= 1; }, kReplyWaitMs));
    advance(1);
    // A displayed reply sets the tick count back to zero. This wait runs queued work without
    // frames, so no tick changes the count meanwhile and zero means that the first reply was
    // shown.
    const bool shown = testkit::queued_work_until([&] { return popup->get_tick_count() == 0; }, kReplyWaitMs);
    // Set before the checks, so the handler still holding the second ask can leave whatever their
    // outcome.
    asks->released = true;
    EXPECT_TRUE(shown) << "the first ask's reply was dropped by the second ask";
    EXPECT_EQ(asks->count.load(), 2);
    popup->setVisible(false);
    advance(0.3);
}

TEST_F(ContestDetails, SignUpWalksTheCosts) {
    struct sign_case {
        const char* what;
        std::vector<struct_contest_prop> costs;
        std::vector<std::pair<int, int>> owned;
        uint32_t modules;
        const char* toast;  // "" when the request goes out
        const char* shop;   // the page the shop opens on; "" when it stays shut
    };
    // One affordable entry is enough to send the request, as in the last row, where the gold is
    // short but a 1061 is owned. When none is affordable, the last entry chooses the toast and the
    // shop page: {1061, 2} speaks of ingots and opens page 1, {1061, 1} speaks of gold and opens
    // page 0. The ticket toast opens no shop even with the shop bit set, and an empty cost list is
    // treated like missing tickets.
    const sign_case cases[] = {
        {"the last entry decides: tickets", {{1, 10000}, {1061, 1}}, {{1, 5000}}, 1024, "门票不足，无法报名", ""},
        {"ingots last, shop on its ingot page", {{1061, 1}, {2, 10}}, {}, 1024, "元宝不足，无法报名",
         "UIShop page 1"},
        {"gold last, shop on its gold page", {{1061, 1}, {1, 10}}, {}, 1024, "金币不足，无法报名",
         "UIShop page 0"},
        {"gold last without the shop bit", {{1, 10}}, {}, 0, "金币不足，无法报名", ""},
        {"no cost at all", {}, {}, 1024, "门票不足，无法报名", ""},
        {"a later entry affordable", {{1, 10000}, {1061, 1}}, {{1061, 1}}, 0, "", ""},
    };
    http_.serve("/apply", R"({"rescode":1,"resdata":{"status":0}})");
    shop_screen::stocked_shop stock;
    for (const sign_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->props().entries().clear();
        for (const auto& o : c.owned) own(o.first, o.second);
        modules(c.modules);
        UIContestDetails* popup = open(contest(1, c.costs), status_reply(status_element(kContest, 2, false, 0, kNow + 9000)));
        // The server's hits add up over the rows, so the row compares against the count taken just
        // before the tap.
        const size_t applied = http_.hits("/apply");
        // Cleared after the opening, so that what is checked below comes from the tap.
        UIHinting::clear_shown();
        shown_views::clear();
        ASSERT_TRUE(tap(popup->get_sign()));
        ASSERT_TRUE(testkit::settle());
        if (c.toast[0] != '\0') {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_EQ(http_.hits("/apply"), applied);
        } else {
            EXPECT_EQ(http_.hits("/apply"), applied + 1);
            // The start time sent is the one from the status reply; the contest data made by
            // contest() sets none.
            EXPECT_EQ(http_.requests("/apply").back().query, "id=7&start=" + std::to_string(kNow + 9000));
        }
        EXPECT_EQ(shown_views::was_shown("UIShop"), c.shop[0] != '\0');
        EXPECT_EQ(shop_screen::shop_page(), c.shop);
        shop_screen::close_shop();
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(ContestDetails, SignUpBlockedElsewhere) {
    // Far more than the cost of 5000, so the other sign-up is what stops the request, not a lack
    // of gold.
    own(1, 100000);
    UIContestDetails* popup =
        open(contest(), status_reply(status_element(kContest, 2, false, 0, kNow + 9000), /*applied_id=*/99));
    EXPECT_TRUE(popup->is_applied_elsewhere());
    ASSERT_TRUE(tap(popup->get_sign()));
    EXPECT_EQ(toasts(), std::vector<std::string>{"您已报名其他比赛"});
    EXPECT_EQ(http_.hits("/apply"), 0u);
}

TEST_F(ContestDetails, SignUpRepliesToastAndRefresh) {
    struct reply_case {
        const char* body;
        const char* toast;
        bool refresh;
    };
    // With rescode 1 the inner status picks the toast, and the popup refreshes after refusals as
    // well as after success. A status sent as the string "0" counts as 0, and the unlisted 9 gets
    // the general failure text. With rescode 0 the toast is resmsg followed by the code in
    // brackets, without a refresh; a body that is not JSON gives neither.
    const reply_case cases[] = {
        {R"({"rescode":1,"resdata":{"status":0}})", "报名成功", true},
        {R"({"rescode":1,"resdata":{"status":1}})", "比赛不存在", true},
        {R"({"rescode":1,"resdata":{"status":2}})", "该比赛现在不可报名", true},
        {R"({"rescode":1,"resdata":{"status":3}})", "已报名其他比赛", true},
        {R"({"rescode":1,"resdata":{"status":4}})", "门票或道具不足", true},
        {R"({"rescode":1,"resdata":{"status":5}})", "该比赛已达人数上限", true},
        {R"({"rescode":1,"resdata":{"status":6}})", "游戏中不允许报名", true},
        {R"({"rescode":1,"resdata":{"status":"0"}})", "报名成功", true},
        {R"({"rescode":1,"resdata":{"status":9}})", "其他原因导致报名失败", true},
        {R"({"rescode":0,"resmsg":"维护中"})", "维护中(0)", false},
        {R"(not json)", "", false},
    };
    own(1, 100000);
    UIContestDetails* popup = open(contest(), status_reply(status_element(kContest, 2, false, 0, kNow + 9000)));
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.body);
        http_.serve("/apply", c.body);
        UIHinting::clear_shown();
        updates_.count = 0;
        const size_t asked = http_.hits("/status");
        ASSERT_TRUE(tap(popup->get_sign()));
        ASSERT_TRUE(testkit::settle());
        // Eleven rounds of 0.1 seconds stay far below five ticks, so an extra status request
        // counted below is due to the sign-up reply and not to the rhythm.
        advance(0.1);
        EXPECT_EQ(toasts(), c.toast[0] != '\0' ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(updates_.count, c.refresh ? 1 : 0);
        EXPECT_EQ(http_.hits("/status"), asked + (c.refresh ? 1u : 0u));
    }
}

TEST_F(ContestDetails, AnotherContestForgetsTheLastStatus) {
    own(1, 100000);
    http_.serve("/apply", R"({"rescode":1,"resdata":{"status":0}})");
    // The applied id 5 differs from contest 7, which leaves the popup marked as signed up
    // elsewhere. That mark must not survive into the next contest.
    UIContestDetails* popup = open(contest(), status_reply(status_element(kContest, 2, false, 0, kNow + 9000), 5));
    EXPECT_TRUE(popup->is_applied_elsewhere());
    popup->setVisible(false);
    advance(0.3);
    // Contest B, while the status list does not list it yet: nothing is sent.
    struct_contest_data b = contest();
    b.id = 8;
    popup = open(b, status_reply(status_element(kContest, 2, false, 0, kNow + 9000)));
    // Id 0 means that no status is held: the reply lists contest 7 while the popup shows 8, and
    // the entry of 7 must not be taken for it.
    EXPECT_EQ(popup->get_status().id, 0);
    EXPECT_FALSE(popup->is_applied_elsewhere());
    ASSERT_TRUE(tap(popup->get_sign()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/apply"), 0u);
    // Once a reply lists B, the sign-up names B.
    popup->setVisible(false);
    advance(0.3);
    // The start differs from the 9000 used above, so a start time kept from the earlier contest
    // would show up in the query.
    popup = open(b, status_reply(status_element(8, 2, false, 0, kNow + 7000)));
    ASSERT_TRUE(tap(popup->get_sign()));
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(http_.hits("/apply"), 1u);
    EXPECT_EQ(http_.requests("/apply")[0].query, "id=8&start=" + std::to_string(kNow + 7000));
}

TEST_F(ContestDetails, CloseWarnsWhenSignedUpAndTheStartIsNear) {
    struct warn_case {
        const char* what;
        int type;
        int64_t start;
        bool warn;
    };
    // A timed contest (type 1) warns at 120 seconds before the start and not at 600. One that
    // starts when full (type 0) warns however far away its start time is, and type 2 does not warn
    // even at 60 seconds.
    const warn_case cases[] = {
        {"timed, 10 minutes away", 1, kNow + 600, false},
        {"timed, 2 minutes away", 1, kNow + 120, true},
        {"starts when full", 0, kNow + 9000, true},
        {"another type", 2, kNow + 60, false},
    };
    for (const warn_case& c : cases) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (ok ? " / ok" : " / cancel"));
            UIContestDetails* popup = open(contest(c.type), status_reply(status_element(kContest, 2, true, 3, c.start)));
            ASSERT_TRUE(tap(popup->get_close()));
            advance(0.3);
            const std::vector<UIMessageBox*> boxes = testkit::main_root_boxes();
            ASSERT_EQ(boxes.size(), c.warn ? 1u : 0u);
            if (!c.warn) {
                EXPECT_FALSE(popup->isVisible());
                // Without a warning there is no box to answer, so the second choice would only
                // repeat the first.
                break;
            }
            // The popup stays open behind the box until the player answers: OK closes it, cancel
            // keeps it.
            EXPECT_TRUE(popup->isVisible());
            if (ok) {
                testkit::press_ok(boxes[0]);
            } else {
                boxes[0]->on_btn_cancel(boxes[0]->get_cancel(), engine::ui::Widget::TouchEventType::ENDED);
                advance(0.3);
            }
            advance(0.3);
            EXPECT_EQ(popup->isVisible(), !ok);
            // After a cancel the popup is still up. The back key closes it directly, which also
            // leaves the screen clear for the next row.
            if (popup->isVisible()) {
                engine::testing::pressBack();  // no warning on the back key
                advance(0.3);
                EXPECT_FALSE(popup->isVisible());
                EXPECT_TRUE(testkit::main_root_boxes().empty());
            }
        }
    }
}

TEST_F(ContestDetails, EnterActivityHelpAndRewardButtons) {
    g()->props().entries().clear();
    // Without bit 4 the 1063 cost leads to the activity button and not to share.
    modules(0);
    struct_contest_data c = contest(1, {{1063, 1}});
    c.final_turn = 1;
    c.reward = {rule(1, 1, {{1, 100}})};
    UIContestDetails* popup = open(c, status_reply(status_element(kContest, 4, true, 3, kNow - 10)));
    ASSERT_TRUE(tap(popup->get_enter()));
    advance(0.1);
    // The task text joins the contest's gameid 106 and roomid 301.
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106301"});
    EXPECT_TRUE(popup->isVisible()) << "entering keeps the popup";

    shown_views::clear();
    ASSERT_TRUE(tap(popup->get_help()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIContestHelp shown"});
    EXPECT_EQ(class_tools::get_file_name(UIContestHelp::Instance()->get_picture()->getTextureFile()), "img_rule1.png");
    UIContestHelp::Instance()->setVisible(false);
    advance(0.3);
    shown_views::clear();
    ASSERT_TRUE(tap(popup->get_reward()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIContestReward shown"});
    // One reward rule was given, so one item is listed.
    EXPECT_EQ(UIContestReward::Instance()->get_items().size(), 1u);
    UIContestReward::Instance()->setVisible(false);
    advance(0.3);

    // Status 1 hides both sign-up and enter; the activity button depends on the costs and is still
    // there.
    popup = open(c, status_reply(status_element(kContest, 1, false, 3, kNow + 9000)));
    ASSERT_TRUE(popup->get_active()->isVisible());
    // Drops the enter task recorded above, so that the comparison sees the activity button's task
    // alone.
    tasks_.texts.clear();
    ASSERT_TRUE(tap(popup->get_active()));
    advance(0.3);
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"open:4"});
    // Unlike entering, opening the activity closes the popup.
    EXPECT_FALSE(popup->isVisible());
}

}  // namespace
}  // namespace contest_test
