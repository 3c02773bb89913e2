// The bundled web server's prize routes: one prize by id, the delivery
// contact of the sample users, storing it (the phone alone keeps the rest),
// and redeeming (stock, props, the cost taken, the stock lowered, the order
// recorded, the reward of a game prop and the share text of goods).
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <memory>
#include <set>
#include <string>

#include "core/hall_json.h"
#include "kit/popup_fixture.h"
#include "kit/route_test.h"
#include "kit/web_session.h"
#include "web_server.h"
#include "web_server_state.h"

namespace prize_test {
namespace {

constexpr uint32_t kDemo1 = 10001;
constexpr uint32_t kDemo2 = 10002;

// Balances are read and written straight in the server's state through edit_user, while redeeming
// goes through HTTP. A test can thus set an exact holding and then see what the route itself took.
class PrizeRoutes : public testkit::RouteTest {
protected:
    // The whole reply is returned, so a caller can check both the rescode and resdata. The
    // showtype sent is 0 for goods and game props alike.
    Json::Value redeem(uint32_t user, int id) {
        return get("/mobile/exchangeredeem.php?exchangeid=" + std::to_string(id) + "&showtype=0&userid=" +
                   std::to_string(user));
    }
    int64_t prop(uint32_t user, int64_t id) {
        int64_t value = 0;
        // The callback hands the count out through the captured reference, so value is read only
        // after edit_user returns.
        web_->state().edit_user(user, [&](devserver::WebUserEdit& edit) {
            value = edit.prop(id);
            return Json::Value();
        });
        return value;
    }
    void set_prop(uint32_t user, int64_t id, int64_t value) {
        web_->state().edit_user(user, [&](devserver::WebUserEdit& edit) {
            edit.set_prop(id, value);
            return Json::Value();
        });
    }

};

TEST_F(PrizeRoutes, OnePrizeById) {
    const Json::Value found = get("/mobile/exchangeprize.php?exchangeid=713&userid=10002");
    EXPECT_EQ(found["rescode"].asInt(), 1);
    EXPECT_EQ(found["resdata"]["name"].asString(), "保温水杯");
    EXPECT_EQ(found["resdata"]["cost_config"].size(), 2u);
    // An unknown number, a word and an empty id must each be refused. Only rescode 1 is ruled out
    // here, so the exact refusal code stays free.
    for (const char* id : {"999", "x", ""}) {
        SCOPED_TRACE(id);
        EXPECT_NE(get(std::string("/mobile/exchangeprize.php?exchangeid=") + id + "&userid=10002")["rescode"].asInt(), 1);
    }
}

TEST_F(PrizeRoutes, TheSampleCatalogueCoversEveryCase) {
    const Json::Value catalogue = get("/mobile/exchange.php?userid=10002");
    // Sets fold repeats together. The types must match exactly, so an unexpected fifth type fails
    // too, while the stocks only have to contain the three values looked for.
    std::set<int> types, stocks;
    bool ticket_only = false, mixed = false;
    for (const Json::Value& group : catalogue["resdata"]) {
        for (const Json::Value& x : group["exchanges"]) {
            types.insert(x["show_type"].asInt());
            stocks.insert(x["left_num"].asInt());
            const Json::Value& cost = x["cost_config"];
            ticket_only |= cost.size() == 1 && cost[0]["id"].asInt() == 1002;
            // The check relies on the order of the cost array: prop 2 comes first, then the
            // tickets.
            mixed |= cost.size() == 2 && cost[0]["id"].asInt() == 2 && cost[0]["cnt"].asInt() == 5 &&
                     cost[1]["id"].asInt() == 1002 && cost[1]["cnt"].asInt() == 30;
        }
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4}));
    for (int stock : {0, 20, 21}) EXPECT_EQ(stocks.count(stock), 1u) << stock;
    EXPECT_TRUE(ticket_only);
    EXPECT_TRUE(mixed);
}

TEST_F(PrizeRoutes, TheContactOfTheSampleUsersAndItsStore) {
    // The expected text is percent-encoded because that is how the reply carries it; comparing
    // with the plain characters would fail.
    EXPECT_EQ(get("/mobile/selectaddress.php?userid=10001")["resdata"]["nickname"].asString(), "%E5%BC%A0%E4%B8%89");
    // This user starts without an address, so any address read below must come from the store
    // request.
    EXPECT_EQ(get("/mobile/selectaddress.php?userid=10002")["resdata"]["address"].asString(), "");
    // A whole contact is stored, its texts encoded as the reply carries them.
    EXPECT_EQ(get("/mobile/changeaddress.php?nickname=%E6%9D%8E%E5%9B%9B&phone=13900139000&address=%E5%8C%97%E4%BA%AC-"
                  "%E8%B7%AF&userid=10002")["rescode"].asInt(),
              1);
    Json::Value stored = get("/mobile/selectaddress.php?userid=10002")["resdata"];
    EXPECT_EQ(stored["nickname"].asString(), "%E6%9D%8E%E5%9B%9B");
    EXPECT_EQ(stored["address"].asString(), "%E5%8C%97%E4%BA%AC-%E8%B7%AF");
    // The phone alone keeps the stored name and address.
    get("/mobile/changeaddress.php?nickname=&phone=13700137000&address=&userid=10002");
    stored = get("/mobile/selectaddress.php?userid=10002")["resdata"];
    EXPECT_EQ(stored["phone"].asString(), "13700137000");
    EXPECT_EQ(stored["nickname"].asString(), "%E6%9D%8E%E5%9B%9B");
    EXPECT_EQ(stored["address"].asString(), "%E5%8C%97%E4%BA%AC-%E8%B7%AF");
    // Another user's contact is untouched.
    EXPECT_EQ(get("/mobile/selectaddress.php?userid=10001")["resdata"]["phone"].asString(), "13800138000");
}

TEST_F(PrizeRoutes, RedeemingChecksTakesLowersAndRecords) {
    // Prize 713 costs 5 of prop 2 and 30 of prop 1002. With 5 and 29 held, only the tickets can be
    // what is short.
    set_prop(kDemo2, 2, 5);
    set_prop(kDemo2, 1002, 29);
    EXPECT_EQ(redeem(kDemo2, 713)["rescode"].asInt(), 4);  // tickets short
    EXPECT_EQ(redeem(kDemo2, 714)["rescode"].asInt(), 3);  // no stock
    EXPECT_EQ(redeem(kDemo2, 999)["rescode"].asInt(), 2);
    // A refusal must take nothing, not even the part of the cost that was covered: prop 2 stays at
    // 5.
    EXPECT_EQ(prop(kDemo2, 2), 5);
    // Now the holding equals the cost exactly, so both counts must end at 0.
    set_prop(kDemo2, 1002, 30);
    const Json::Value goods = redeem(kDemo2, 713);
    EXPECT_EQ(goods["rescode"].asInt(), 1);
    EXPECT_FALSE(goods["resdata"]["sharemsg"].asString().empty());
    EXPECT_FALSE(goods["resdata"].isMember("geted_award"));
    EXPECT_EQ(prop(kDemo2, 2), 0);
    EXPECT_EQ(prop(kDemo2, 1002), 0);
    // One left the stock of 21. The earlier refusal of the same prize did not lower it.
    EXPECT_EQ(get("/mobile/exchangeprize.php?exchangeid=713&userid=10002")["resdata"]["left_num"].asInt(), 20);

    // Prop 2 is refilled but the tickets stay at 0, so prize 711 has to be payable with prop 2
    // alone.
    set_prop(kDemo2, 2, 5);
    const Json::Value game_prop = redeem(kDemo2, 711);
    EXPECT_EQ(game_prop["rescode"].asInt(), 1);
    EXPECT_EQ(game_prop["resdata"]["geted_award"]["prop_award"][0]["id"].asInt(), 1020);
    EXPECT_EQ(game_prop["resdata"]["geted_award"]["prop_award"][0]["cnt"].asInt(), 3);
    // The reward is credited to the account as well as named in the reply.
    EXPECT_EQ(prop(kDemo2, 1020), 3);

    // Two orders for five attempts: refusals leave no record, and the orders stand in the sequence
    // they were redeemed.
    const Json::Value orders = web_->state().document(kDemo2, "exchangeorders");
    ASSERT_EQ(orders["resdata"].size(), 2u);
    EXPECT_EQ(orders["resdata"][0]["id"].asInt(), 713);
    EXPECT_EQ(orders["resdata"][1]["name"].asString(), "记牌器三天");
    // Orders are kept per user, so the other sample user has no such document at all.
    EXPECT_TRUE(web_->state().document(kDemo1, "exchangeorders").isNull());
}

}  // namespace
}  // namespace prize_test
