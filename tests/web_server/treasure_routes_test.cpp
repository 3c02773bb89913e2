// The bundled web server's treasure-hunt routes: the period list by ticket
// kind (a literal "{TICKETID}" reads as the ordinary ticket), one period by
// id, the lanes' periods running, ending, drawn and followed by the next,
// stakes paid from the user's props up to the player's most, and standing
// orders placed and cancelled.
#include <ctime>

#include "web_server_fixture.h"

namespace webserver_test {
namespace {

// Checks the treasure-hunt routes through HTTP GETs that carry the named user's session, reading
// both the JSON replies and the user's prop counts. Each test first calls lanes_started(), which
// rewrites the lanes' start in user 10001's treasure document, so the wall clock falls at a known
// point of their cycle. Stakes and orders change the server's state, so later checks in a test
// build on earlier ones.
constexpr uint32_t kDemo1 = 10001;

class TreasureRoutes : public WebServerTest {
protected:
    Json::Value periods(const std::string& id, const std::string& ticket, uint32_t user = kDemo1) {
        return get("/mobile/duobao.php?duobaoid=" + id + "&ticketid=" + ticket + "&userid=" + std::to_string(user));
    }
    Json::Value stake(int64_t id, int64_t count) {
        return get("/mobile/duobaobet.php?duobaoid=" + std::to_string(id) + "&count=" + std::to_string(count) +
                   "&userid=10001");
    }
    // Keeps the order of the reply, which the comparisons rely on. A null reply, which get()
    // returns when none came, gives an empty list, so the comparison fails.
    static std::vector<int64_t> ids(const Json::Value& reply) {
        std::vector<int64_t> out;
        for (const Json::Value& p : reply["resdata"]) out.push_back(p["id"].asInt64());
        return out;
    }
    // The sample document with the lanes started `ago` seconds before now
    // and rounds of `round` seconds (draw 10 s).
    void lanes_started(int64_t ago, int64_t round = 180) {
        // Works on a copy of the whole document and stores it back, so the fields not set here
        // keep their values.
        Json::Value doc = server_->state().document(kDemo1, "treasure");
        doc["first_start"] = Json::Int64(static_cast<int64_t>(std::time(nullptr)) - ago);
        doc["round_seconds"] = Json::Int64(round);
        server_->state().set_document(kDemo1, "treasure", doc);
    }
};

TEST_F(TreasureRoutes, TheListByTicketKind) {
    lanes_started(5);
    const std::vector<int64_t> ordinary = {100001, 200001, 9001, 9002, 9003};
    const std::vector<int64_t> special = {300001, 9004, 9005, 9006};
    EXPECT_EQ(ids(periods("0", "1002")), ordinary);
    EXPECT_EQ(ids(periods("0", "{TICKETID}")), ordinary);
    EXPECT_EQ(ids(periods("0", "1061")), special);
    const Json::Value list = periods("0", "1002");
    EXPECT_EQ(list["rescode"].asInt(), 1);
    const Json::Value& first = list["resdata"][0];
    EXPECT_EQ(first["status"].asInt(), 1);
    EXPECT_EQ(first["idx"].asInt(), 1);
    EXPECT_EQ(first["exchange"]["name"].asString(), "喇叭礼包");
    EXPECT_GT(first["end_time"].asInt64(), static_cast<int64_t>(std::time(nullptr)));
    EXPECT_GT(list["resdata"][2]["start_time"].asInt64(), 0) << "relative times filled";
    // In list order: the two lanes run (1), then the fixed periods 9001 not started (0), 9002
    // ended but not drawn (-1) and 9003 drawn (-2).
    const std::vector<int> statuses = {1, 1, 0, -1, -2};
    for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(list["resdata"][static_cast<int>(i)]["status"].asInt(), statuses[i]);

    const Json::Value one = periods("9003", "{TICKETID}");
    ASSERT_EQ(ids(one), std::vector<int64_t>{9003});
    EXPECT_EQ(one["resdata"][0]["win_user"]["nickname"].asString(), "演示玩家三");
    EXPECT_NE(periods("100002", "0")["rescode"].asInt(), 1) << "not made yet";
}

TEST_F(TreasureRoutes, ALanePeriodEndsIsDrawnAndIsFollowed) {
    struct phase_case {
        int64_t ago;
        std::vector<int> statuses;  // lane 1's periods in the list
        int64_t first_id;
    };
    // With 180 s rounds and a 10 s draw, a cycle takes 190 s. At 185 the first period has ended
    // and waits for its draw; at 195 it is drawn and its successor, begun at 190, leads the list;
    // at 375 that one has ended too, at 370. 185 and 375 leave 5 s for the request before the next
    // change.
    const phase_case cases[] = {
        {100, {1}, 100001},
        {185, {-1}, 100001},
        {195, {1, -2}, 100002},
        {375, {-1, -2}, 100002},
    };
    for (const phase_case& c : cases) {
        SCOPED_TRACE(c.ago);
        lanes_started(c.ago);
        const Json::Value list = periods("0", "1002");
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            const Json::Value& p = list["resdata"][static_cast<int>(i)];
            EXPECT_EQ(p["status"].asInt(), c.statuses[i]);
            // Newest first, so ids fall by one: at 195 s entry 0 is 100002 and entry 1 is 100001.
            EXPECT_EQ(p["id"].asInt64(), c.first_id - static_cast<int64_t>(i));
            if (c.statuses[i] == -2) {
                EXPECT_EQ(p["win_user"]["userid"].asInt(), 10002);
                EXPECT_EQ(p["winner_puted"]["puts"].asInt(), 4);
            }
        }
    }
}

TEST_F(TreasureRoutes, StakesArePaidAndLimited) {
    lanes_started(5);
    const int64_t tickets = prop(kDemo1, 1002);
    // The accepted cases buy 20 stakes at 2 tickets each, so fewer than 40 would fail them for
    // lack of tickets.
    ASSERT_GE(tickets, 40);
    struct stake_case {
        const char* what;
        int64_t id;
        int64_t count;
        bool taken;
    };
    // The rows share one period and must stay in this order: after the first 2 stakes, 19 more
    // would make 21 and are refused, while 18 reach exactly 20.
    const stake_case cases[] = {
        {"two stakes", 100001, 2, true},
        {"no count", 100001, 0, false},
        {"past the player's most (20)", 100001, 19, false},
        {"up to the most", 100001, 18, true},
        {"a fixed period not running", 9001, 1, false},
        {"no such period", 777, 1, false},
    };
    int64_t paid = 0;
    for (const stake_case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json::Value reply = stake(c.id, c.count);
        EXPECT_EQ(reply["rescode"].asInt() == 1, c.taken);
        if (c.taken) {
            EXPECT_EQ(reply["resmsg"].asString(), "投注成功");
            paid += c.count * 2;
        }
        // Checked after refusals too, which must cost nothing: paid is 4 after the first row and
        // 40 after the fourth.
        EXPECT_EQ(prop(kDemo1, 1002), tickets - paid);
    }
    const Json::Value period = periods("100001", "0");
    EXPECT_EQ(period["resdata"][0]["my_puted"]["puts"].asInt(), 20);
    // The total counts all players: 20 stakes are this user's, the other 12 are not.
    EXPECT_EQ(period["resdata"][0]["puted_count"].asInt(), 32);
    EXPECT_EQ(periods("100001", "0", 10002)["resdata"][0]["my_puted"]["puts"].asInt(), 0) << "per user";

    // The special ticket pays with prop 1061 (one a stake, five stakes at most).
    const int64_t special = prop(kDemo1, 1061);
    ASSERT_GE(special, 2);
    EXPECT_EQ(stake(300001, 2)["rescode"].asInt(), 1);
    EXPECT_EQ(prop(kDemo1, 1061), special - 2);
    // 2 stakes are already held, so 4 more would make 6, over the five allowed; the prop count
    // must stay put.
    EXPECT_EQ(stake(300001, 4)["rescode"].asInt(), 0);
    EXPECT_EQ(prop(kDemo1, 1061), special - 2);
}

TEST_F(TreasureRoutes, StandingOrdersPlacedAndCancelled) {
    lanes_started(5);
    auto order = [&](int64_t id, int64_t count) {
        return get("/mobile/duobaoorder.php?duobaoid=" + std::to_string(id) + "&count=" + std::to_string(count) +
                   "&userid=10001");
    };
    auto cancel = [&](int64_t id) {
        return get("/mobile/duobaocancel.php?duobaoid=" + std::to_string(id) + "&userid=10001");
    };
    EXPECT_EQ(order(300001, 1)["rescode"].asInt(), 0) << "no order on the special ticket";
    EXPECT_EQ(order(9001, 1)["rescode"].asInt(), 0) << "no order on a fixed period";
    EXPECT_EQ(cancel(100001)["rescode"].asInt(), 0) << "nothing to cancel";
    const Json::Value placed = order(100001, 2);
    EXPECT_EQ(placed["rescode"].asInt(), 1);
    EXPECT_EQ(placed["resmsg"].asString(), "包期成功");
    EXPECT_EQ(periods("100001", "0")["resdata"][0]["order_times"].asInt(), 3);
    // An order belongs to its own lane: the second lane still shows none.
    EXPECT_EQ(periods("200001", "0")["resdata"][0]["order_times"].asInt(), 0);
    EXPECT_EQ(order(100001, 2)["rescode"].asInt(), 0) << "one order per lane";
    EXPECT_EQ(cancel(100001)["resmsg"].asString(), "包期已取消");
    EXPECT_EQ(periods("100001", "0")["resdata"][0]["order_times"].asInt(), 0);
}

}  // namespace
}  // namespace webserver_test
