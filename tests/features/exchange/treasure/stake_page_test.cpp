// The stake page inside the period popup: the display of each status and
// ticket kind, the covers by held tickets (a running standing order stays
// cancellable), the count buttons and the stake and order checks (the count
// never below 1), the requests the server sees, a success's refetch, own
// data refresh and bus message, and the refetch at the period's end.
#include <string>

#include "core/web_api.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureOrderHelp.h"
#include "features/exchange/UITreasureProp.h"
#include "treasure_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"
#include "core/class_tools.h"

namespace exchange_treasure_test {
namespace {

// Drives the stake page through the period popup against a scripted local server and a virtual
// clock. Each test sets the held tickets and describes a period; open() then serves that period,
// shows the popup and lets the web traffic settle before handing back the page. The table tests
// loop over rows within one popup and one server, so tickets are set afresh where they differ and
// request counts are compared with a baseline taken just before the action. Handlers are called
// directly where a widget would take no tap.
class StakePage : public TreasureTest {
protected:
    // Opens the popup on the period with the server answering p.
    UITreasureProp* open(const period_spec& p) {
        // The route must answer before ShowTreasure, which sends the period requests itself. The
        // record carries only the ids, with the same offset of 1000 that period_json uses, so 57
        // goes with 1057; all else on the page has to come from the reply. A missing popup gives
        // nullptr, which callers check with ASSERT_NE, because a fatal assertion cannot be used in
        // a function that returns a value.
        http_.serve("/loot", reply_of({p}));
        struct_exchange_loot record;
        record.id = p.id;
        record.exchange_id = p.id + 1000;
        UITreasure::ShowTreasure(record);
        EXPECT_TRUE(testkit::settle());
        advance(0.2);
        UITreasure* popup = UITreasure::Instance();
        return popup == nullptr ? nullptr : popup->get_stake_page();
    }
    // The count as the player reads it, compared beside get_count() so that the number and its
    // label cannot drift apart.
    static std::string count_of(UITreasureProp* page) { return page->get_count_label()->getString(); }
};

// Walks one popup through each status. The stake button's place depends on its neighbour: at x
// -160 when the order button stands beside it, at 0 when a special ticket hides that button.
TEST_F(StakePage, DisplayByStatusAndTicketKind) {
    struct display_case {
        const char* what;
        int status;
        int ticket;
        int winner;
        bool stake_panel, countdown, status_line, drawn, winner_panel, no_winner, order, order_line;
        // Like order and order_line, this is compared only in rows with stake_panel true; in the
        // other rows the values have no effect.
        float bet_x;
    };
    const display_case cases[] = {
        {"running, ordinary", 1, 1002, 0, true, true, true, false, false, false, true, true, -160},
        {"running, special", 1, 1061, 0, true, true, true, false, false, false, false, false, 0},
        {"drawn with winner", -2, 1002, 10002, false, false, true, true, true, false, true, false, -160},
        {"drawn without winner", -2, 1061, 0, false, false, true, true, false, true, true, false, -160},
        {"not started", 0, 1002, 0, false, false, false, false, false, false, true, false, -160},
        {"ended", -1, 1002, 0, false, false, false, false, false, false, true, false, -160},
    };
    // Plenty of both ticket kinds, so that what differs between rows comes from the status and
    // ticket kind and not from a shortage.
    own(1002, 100);
    own(1061, 100);
    for (const display_case& c : cases) {
        SCOPED_TRACE(c.what);
        period_spec p;
        p.status = c.status;
        p.ticket_id = c.ticket;
        p.win_userid = c.winner;
        UITreasureProp* page = open(p);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_period().status, c.status);
        EXPECT_EQ(page->get_name()->getString(), "手机");
        EXPECT_EQ(page->get_period_label()->getString(), "【第12期】");
        EXPECT_EQ(page->get_stake_panel()->isVisible(), c.stake_panel);
        EXPECT_EQ(page->get_countdown()->isVisible(), c.countdown);
        EXPECT_EQ(page->get_status_line()->isVisible(), c.status_line);
        EXPECT_EQ(page->get_drawn_label()->isVisible(), c.drawn);
        EXPECT_EQ(page->get_winner_panel()->isVisible(), c.winner_panel);
        EXPECT_EQ(page->get_no_winner()->isVisible(), c.no_winner);
        // A running period starts at count 1, so the cost shown is 1 x 2 = 2 tickets. The help
        // button follows the order line.
        if (c.stake_panel) {
            EXPECT_EQ(page->get_order()->isVisible(), c.order);
            EXPECT_EQ(page->get_order_line()->isVisible(), c.order_line);
            EXPECT_EQ(page->get_help()->isVisible(), c.order_line);
            EXPECT_FLOAT_EQ(page->get_bet()->getPosition().x, c.bet_x);
            EXPECT_EQ(page->get_count_label()->getString(), "1");
            EXPECT_EQ(page->get_bet_cost()->getString(), "2");
            EXPECT_EQ(class_tools::get_file_name(page->get_ticket_icon()->getTextureFile()),
                      c.ticket == 1061 ? "special_lottery.png" : "img_lottery.png");
            // The hour left at the reply, less the time the fetch took on
            // the virtual clock (it moves with the frames a slow machine
            // runs meanwhile): the countdown shows what is left now, at
            // most its one-second tick behind.
            const int64_t shown = std::stoll(page->get_hours()->getString()) * 3600 +
                                  std::stoll(page->get_minutes()->getString()) * 60 +
                                  std::stoll(page->get_seconds()->getString());
            const int64_t left = p.end_time - g()->get_server_time();
            // The three labels are joined back into seconds, so 0 hours, 59 minutes and 58 seconds
            // give 3598. With 3597 seconds really left that passes, being one tick behind; 3599
            // would fail.
            EXPECT_GE(shown, left);
            EXPECT_LE(shown, left + 1);
            EXPECT_LE(shown, 3600);
            EXPECT_TRUE(page->is_ticking());
        } else {
            // In the statuses without a stake panel the countdown must not run on, even though
            // end_time is still an hour ahead in these periods.
            EXPECT_FALSE(page->is_ticking());
        }
        if (c.status_line) {
            // The 40 and the 100 are puted_count and least_count from the defaults of period_spec;
            // the colour tags are part of the text compared.
            EXPECT_EQ(page->get_status_line_text(),
                      "已抢<color value=0xfffd7201>40<color value=0xff9d4c36>次，至少100次开奖");
        }
        if (c.winner_panel) {
            // The 6 comes from winner_puted, which period_json writes for each period; the name is
            // there only because win_userid is not 0.
            EXPECT_EQ(page->get_winner_puts()->getString(), "投入了6次");
            EXPECT_EQ(page->get_winner_name()->getString(), "赢家");
        }
        // Hiding the popup makes the next row start from a closed one. The object itself stays,
        // which is why Instance() can still be asked after the loop.
        UITreasure::Instance()->setVisible(false);
        advance(0.3);
    }
    EXPECT_FALSE(UITreasure::Instance()->isVisible());
}

// The same button places or cancels a standing order, chosen by order_times. At 0 it offers the
// order and shows the cost, 1 x 2 = 2.
TEST_F(StakePage, StandingOrderLineAndButton) {
    own(1002, 100);
    period_spec p;
    UITreasureProp* page = open(p);
    ASSERT_NE(page, nullptr);
    // The 3 is unstart_times, the default of period_spec, and stays 3 below when order_times
    // becomes 4.
    EXPECT_EQ(page->get_order_line_text(),
              "可连续投注至周五(共<color value=0xfffd7201>3<color value=0xff6d2c1a>期)");
    EXPECT_EQ(page->get_order_picture(), "common/treasure/btn_order_put.png");
    EXPECT_EQ(page->get_order_cost()->getString(), "2");
    p.order_times = 4;
    // The popup is still open here, so this also covers showing the period again without closing
    // first.
    page = open(p);
    EXPECT_EQ(page->get_order_line_text(), "连续投注至周五(共<color value=0xfffd7201>3<color value=0xff6d2c1a>期)");
    EXPECT_EQ(page->get_order_picture(), "common/treasure/btn_order_close.png");
    EXPECT_EQ(class_tools::get_file_name(page->get_order_cost()->getFntFile()), "font1.fnt");
    // The expected 4 equals order_times, not the cost of the count, which would still be 1 x 2 =
    // 2.
    EXPECT_EQ(page->get_order_cost()->getString(), "4");
}

// The covers depend on whether one stake is affordable, the maximum button on whether six are: 12
// tickets at 2 each make 6 stakes and show it, 10 make 5 and do not. A stake costing nothing is
// never short, yet shows no maximum button either.
TEST_F(StakePage, HeldTicketsCoverTheButtons) {
    struct cover_case {
        const char* what;
        int ticket;
        int64_t held_1002, held_1061;
        int per_ticket;
        int order_times;
        bool bet_cover, order_cover, max_shown;
    };
    const cover_case cases[] = {
        {"enough for 6 stakes", 1002, 12, 0, 2, 0, false, false, true},
        {"enough for 5", 1002, 10, 0, 2, 0, false, false, false},
        {"short of one stake", 1002, 1, 0, 2, 0, true, true, false},
        {"short, order running: cancel stays usable", 1002, 0, 0, 2, 3, true, false, false},
        {"special counts its own ticket", 1061, 100, 1, 2, 0, true, true, false},
        {"a stake costing nothing", 1002, 0, 0, 0, 0, false, false, false},
    };
    for (const cover_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both kinds are set in each row, since the own tickets outlast the row before. In the
        // special row 100 ordinary tickets must not help: the 1 special ticket held is less than
        // the 2 needed.
        own(1002, c.held_1002);
        own(1061, c.held_1061);
        period_spec p;
        p.ticket_id = c.ticket;
        p.per_ticket = c.per_ticket;
        p.order_times = c.order_times;
        UITreasureProp* page = open(p);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_held_label()->getString(), std::to_string(c.ticket == 1061 ? c.held_1061 : c.held_1002));
        EXPECT_EQ(page->get_bet_cover()->isVisible(), c.bet_cover);
        // Cover and touch are checked together: a greyed button must also refuse the tap, and an
        // uncovered one must take it.
        EXPECT_EQ(page->get_bet()->isTouchEnabled(), !c.bet_cover);
        EXPECT_EQ(page->get_order_cover()->isVisible(), c.order_cover);
        EXPECT_EQ(page->get_order()->isTouchEnabled(), !c.order_cover);
        EXPECT_EQ(page->get_max()->isVisible(), c.max_shown);
    }
}

// The count is held between 1 and the smaller of the affordable count and the player's most. With
// 14 tickets at 2 each, two taps of +5 go from 1 to 6 and then to 7 instead of 11. The maximum
// button takes the stakes already made into account only while an order runs: a most of 10 with 4
// made gives 10 without an order and 6 with one.
TEST_F(StakePage, CountButtons) {
    enum button { minus, plus, more, maximum };
    struct count_case {
        const char* what;
        int per_max;
        int my_puts;
        int order_times;
        int per_ticket;
        int64_t tickets;
        std::vector<button> taps;
        int count;
    };
    const count_case cases[] = {
        {"minus stops at 1", 20, 0, 0, 2, 100, {minus, minus}, 1},
        {"plus up to the affordable", 20, 0, 0, 2, 6, {plus, plus, plus, plus}, 3},
        {"plus up to the player's most", 2, 0, 0, 2, 100, {plus, plus, plus}, 2},
        {"+5", 20, 0, 0, 2, 100, {more, more}, 11},
        {"+5 cut to the most", 8, 0, 0, 2, 100, {more, more}, 8},
        {"+5 cut to the affordable", 20, 0, 0, 2, 14, {more, more}, 7},
        {"maximum: the affordable", 20, 0, 0, 2, 30, {maximum}, 15},
        {"maximum: the most", 10, 4, 0, 2, 100, {maximum}, 10},
        {"maximum with an order: the room", 10, 4, 1, 2, 100, {maximum}, 6},
        {"maximum never below 1", 4, 4, 1, 2, 100, {maximum}, 1},
        {"a stake costing nothing: plus and +5 change nothing", 20, 0, 0, 0, 0, {plus, more}, 1},
        {"a stake costing nothing: maximum stays at 1", 20, 0, 0, 0, 0, {maximum}, 1},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.what);
        own(1002, c.tickets);
        period_spec p;
        p.per_max_count = c.per_max;
        p.my_puts = c.my_puts;
        p.order_times = c.order_times;
        p.per_ticket = c.per_ticket;
        UITreasureProp* page = open(p);
        ASSERT_NE(page, nullptr);
        // The handlers are called directly, because the maximum button is hidden for a stake
        // costing nothing and that row still has to reach its code. With a cost of 0 there is no
        // affordable count to divide out, so the count must stay at 1.
        for (button b : c.taps) {
            switch (b) {
                case minus: page->on_btn_sub(nullptr, engine::ui::Widget::TouchEventType::ENDED); break;
                case plus: page->on_btn_add(nullptr, engine::ui::Widget::TouchEventType::ENDED); break;
                case more: page->on_btn_add_more(nullptr, engine::ui::Widget::TouchEventType::ENDED); break;
                case maximum: page->on_btn_add_max(nullptr, engine::ui::Widget::TouchEventType::ENDED); break;
            }
        }
        EXPECT_EQ(page->get_count(), c.count);
        EXPECT_EQ(count_of(page), std::to_string(c.count));
        // The cost follows the count after each series of taps: 11 stakes at 2 tickets cost 22.
        EXPECT_EQ(page->get_bet_cost()->getString(), std::to_string(c.count * c.per_ticket));
    }
}

// Two checks stand before the request. If the count costs more than the tickets held, it is cut to
// the smaller of the affordable count and the room left: 8 stakes cost 16, 10 tickets pay for 5,
// but 17 of 20 made leave room for 3, so 3 wins. If the tickets suffice, only the room counts: 5
// becomes 3. With no room left, or less than none as with 25 of 20, the limit toast comes and the
// count falls to 1.
TEST_F(StakePage, StakeChecksAndTheRequestSent) {
    struct stake_case {
        const char* what;
        int per_max;
        int my_puts;
        int per_ticket;
        int64_t tickets;
        int count;  // set before the stake
        const char* toast;
        int count_after;
        const char* query;  // "" when nothing is sent
    };
    const stake_case cases[] = {
        {"no ticket at all", 20, 0, 2, 1, 1, "当前奖券不足哟，完成任务可获得奖券", 1, ""},
        {"short: the room is less", 20, 17, 2, 10, 8, "您当前最多只能参与3次", 3, ""},
        {"short: the affordable", 20, 0, 2, 10, 8, "您当前最多只能参与5次", 5, ""},
        {"short at the player's most: the limit, count 1", 20, 20, 2, 10, 8, "您已达到投入上限", 1, ""},
        {"short past the player's most", 20, 25, 2, 10, 8, "您已达到投入上限", 1, ""},
        {"at the player's most", 20, 20, 2, 100, 1, "您已达到投入上限", 1, ""},
        {"over the room", 20, 17, 2, 100, 5, "本次夺宝最多投3次", 3, ""},
        {"sent", 20, 0, 2, 100, 4, nullptr, 4, "id=57&count=4"},
        {"a stake costing nothing sends 1", 20, 0, 0, 0, 1, nullptr, 1, "id=57&count=1"},
    };
    // The server refuses on purpose: a success would fetch the period again and reset the count to
    // 1, hiding what the checks left in it.
    http_.serve("/bet", R"({"rescode":0,"resmsg":"拒绝"})");
    for (const stake_case& c : cases) {
        SCOPED_TRACE(c.what);
        own(1002, c.tickets);
        period_spec p;
        p.per_max_count = c.per_max;
        p.my_puts = c.my_puts;
        p.per_ticket = c.per_ticket;
        UITreasureProp* page = open(p);
        ASSERT_NE(page, nullptr);
        // Set after open(), as a newly loaded period resets the count. Setting it directly also
        // allows 8 with tickets for 5, which the count buttons would have cut.
        page->set_curr_bet(c.count);
        // The server's counter runs on over the rows, so each row compares with the value just
        // before its own tap.
        const size_t before = http_.hits("/bet");
        UIHinting::clear_shown();
        // A stake button greyed by the shown period takes no tap: its check runs directly.
        if (c.tickets < c.per_ticket) {
            EXPECT_FALSE(page->get_bet()->isTouchEnabled());
            page->on_btn_bet(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        } else {
            ASSERT_TRUE(tap(page->get_bet()));
        }
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(page->get_count(), c.count_after);
        EXPECT_EQ(count_of(page), std::to_string(c.count_after));
        // A row with an empty query must name a toast, since the string built here cannot come
        // from a null pointer.
        if (c.query[0] == '\0') {
            EXPECT_EQ(http_.hits("/bet"), before);
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        } else {
            ASSERT_EQ(http_.hits("/bet"), before + 1);
            EXPECT_EQ(http_.requests("/bet").back().query, c.query);
            // The toast is the server's message with its rescode in brackets.
            EXPECT_EQ(toasts(), std::vector<std::string>{"拒绝(0)"});
        }
    }
}

// Covers both requests of the order button, with refusing replies so that no success changes the
// page in between.
TEST_F(StakePage, OrderAndCancelRequests) {
    http_.serve("/order", R"({"rescode":0,"resmsg":"拒绝"})");
    http_.serve("/cancel", R"({"rescode":0,"resmsg":"拒绝"})");
    // No order running, one stake's worth of ordinary tickets short.
    own(1002, 5);
    period_spec p;
    p.per_ticket = 2;
    UITreasureProp* page = open(p);
    ASSERT_NE(page, nullptr);
    // 3 stakes cost 6 tickets and 5 are held, so the order is stopped on the page; 2 stakes cost 4
    // and go out below.
    page->set_curr_bet(3);
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(page->get_order()));
    EXPECT_EQ(toasts(), std::vector<std::string>{"投注失败，奖券不足投注一期。"});
    EXPECT_EQ(http_.hits("/order"), 0u);
    page->set_curr_bet(2);
    ASSERT_TRUE(tap(page->get_order()));
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(http_.hits("/order"), 1u);
    EXPECT_EQ(http_.requests("/order").back().query, "id=57&count=2");

    // An order running and no ticket left: the cancel still goes out.
    own(1002, 0);
    // A running order turns the same button into cancel. The final check that /order still has one
    // hit proves the tap did not place a second order.
    p.order_times = 2;
    page = open(p);
    EXPECT_FALSE(page->get_order_cover()->isVisible());
    ASSERT_TRUE(tap(page->get_order()));
    ASSERT_TRUE(testkit::settle());
    ASSERT_EQ(http_.hits("/cancel"), 1u);
    EXPECT_EQ(http_.requests("/cancel").back().query, "id=57");
    EXPECT_EQ(http_.hits("/order"), 1u);
}

// A successful stake must set off one period request, one own data request and one bus message.
TEST_F(StakePage, SuccessRefetchesRefreshesAndTellsTheLists) {
    own(1002, 100);
    period_spec p;
    UITreasureProp* page = open(p);
    ASSERT_NE(page, nullptr);
    http_.serve("/bet", ok_reply("投注成功"));
    page->set_curr_bet(3);
    // The baselines are taken after open(), because showing the popup has already asked for the
    // period.
    const size_t periods = http_.hits("/loot");
    const size_t own_data = http_.hits("/userdata");
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(page->get_bet()));
    ASSERT_TRUE(testkit::settle());
    advance(0.1);
    EXPECT_EQ(http_.requests("/bet").back().query, "id=57&count=3");
    EXPECT_EQ(toasts(), std::vector<std::string>{"投注成功"});
    // Exactly one more request: a refetch after a stake asks once, unlike a showing, which asks
    // twice.
    EXPECT_EQ(http_.hits("/loot"), periods + 1);
    EXPECT_EQ(http_.hits("/userdata"), own_data + 1);
    EXPECT_EQ(duobao_.count, 1);
    EXPECT_EQ(page->get_count(), 1);  // the refetched period resets the count
}

// Whatever bad reply arrives, the page keeps the period and count it had. Only an unreadable body
// or a refusal tells the player; a rescode of 1 with unusable resdata stays silent.
TEST_F(StakePage, RepliesThatAreNoSuccess) {
    struct failure_case {
        const char* what;
        const char* body;
        const char* toast;
    };
    const failure_case cases[] = {
        {"not JSON", "<html>", "解析兑换数据失败"},
        {"refused", R"({"rescode":-3,"resmsg":"没有这一期"})", "没有这一期(-3)"},
        {"resdata of the wrong type", R"({"rescode":1,"resmsg":"ok","resdata":{"id":9}})", nullptr},
        {"empty resdata", R"({"rescode":1,"resmsg":"ok","resdata":[]})", nullptr},
    };
    own(1002, 100);
    UITreasureProp* page = open(period_spec());
    ASSERT_NE(page, nullptr);
    // A count other than 1 makes an unwanted reset visible, as a loaded period would put it back
    // to 1.
    page->set_curr_bet(4);
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        http_.serve("/loot", c.body);
        UIHinting::clear_shown();
        page->request_exchange_loot();
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(page->get_period().id, 57);
        EXPECT_EQ(page->get_count(), 4);
        EXPECT_EQ(toasts(), c.toast == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
    }
    // Here the request itself fails instead of bringing a bad body, and that has a toast of its
    // own.
    set_url(web_api::kTreasurePeriods, "http://127.0.0.1:1/loot?id={DUOBAOID}");
    UIHinting::clear_shown();
    page->request_exchange_loot();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取兑换数据失败,请稍后再试"});
}

// When the countdown reaches the end, the page must ask for the period once and then rest.
TEST_F(StakePage, TheEndOfThePeriodRefetchesOnce) {
    own(1002, 100);
    period_spec p;
    p.end_time = kNow + 4;
    UITreasureProp* page = open(p);
    ASSERT_NE(page, nullptr);
    // Changed only after open(), so the page still shows a running period while the next request
    // will find it ended.
    p.status = -1;  // the server has closed it by then
    http_.serve("/loot", reply_of({p}));
    const size_t before = http_.hits("/loot");
    advance(1.0);
    const int64_t left = p.end_time - g()->get_server_time();
    // Guards the test's own premise: the clock moves with the frames run so far, and if the 4
    // seconds were already gone the checks before the end would mean nothing.
    ASSERT_GE(left, 1);
    EXPECT_EQ(page->get_seconds()->getString(), std::to_string(left));
    EXPECT_EQ(http_.hits("/loot"), before);
    ASSERT_TRUE(testkit::frames_until([&] { return g()->get_server_time() >= p.end_time; }));
    // One more second lets the countdown's tick, which comes once a second, notice the end that
    // the server clock has just reached.
    advance(1.0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/loot"), before + 1);
    EXPECT_EQ(page->get_seconds()->getString(), "0");
    EXPECT_EQ(page->get_period().status, -1);
    EXPECT_FALSE(page->is_ticking());
    // Three further seconds would bring repeated requests to light if the page went on asking at
    // each tick.
    advance(3.0);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/loot"), before + 1);
}

TEST_F(StakePage, OwnDataRefreshesTheTicketBar) {
    own(1002, 7);
    UITreasureProp* page = open(period_spec());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_held_label()->getString(), "7");
    own(1002, 9);
    // The message carries no data; the page reads the new number from the global data, where own()
    // has put it.
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
    advance(0.1);
    EXPECT_EQ(page->get_held_label()->getString(), "9");
}

// The default period is running and takes ordinary tickets, the combination that shows the help
// button, so a real tap can open the popup.
TEST_F(StakePage, HelpPopup) {
    own(1002, 100);
    UITreasureProp* page = open(period_spec());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tap(page->get_help()));
    advance(0.3);
    UITreasureOrderHelp* help = UITreasureOrderHelp::Instance();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FLOAT_EQ(help->getSize().width, 660);
    EXPECT_FLOAT_EQ(help->getSize().height, 462);
    save_shot("treasure_help");
}

}  // namespace
}  // namespace exchange_treasure_test
