// The bundled web server's payment routes: an order made, queried and
// credited once; the product that stays unpaid; buying with ingots and its
// refusal; a product by alias. Each case reads the change back on the next
// request.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "core/hall_json.h"
#include "kit/popup_fixture.h"
#include "kit/route_test.h"
#include "kit/web_session.h"
#include "web_server.h"

namespace pay_test {
namespace {

// Talks to the server in plain GET requests, using two helpers: one makes an order and hands back
// its number, the other reads a balance from the user's prop list. It is the query for an order's
// number that credits the prop, so the cases order first, query second and compare balances around
// that. Ingots credited this way are then the means for the purchase case. Refusals are told apart
// by their rescode.
class PayRoutes : public testkit::RouteTest {
protected:
    // A prop absent from the list reads as 0, so a missing record and an empty balance look the
    // same to the caller.
    int64_t prop(uint32_t user, int64_t id) {
        const Json::Value props = get("/mobile/userprops.php?userid=" + std::to_string(user));
        for (const Json::Value& p : props["resdata"]["lists"]) {
            if (p["propid"].asInt64() == id) return p["value"].asInt64();
        }
        return 0;
    }
    // The expectation does not end the case: after a refusal the text of resdata is still returned
    // as the order number.
    std::string order(uint32_t user, const std::string& product, int money, int fund_type) {
        const Json::Value reply = get("/mobile/payorder.php?money=" + std::to_string(money) +
                                      "&paytype=3002&fundtype=" + std::to_string(fund_type) +
                                      "&location=0&product=" + product + "&paychannel=0&userid=" +
                                      std::to_string(user));
        EXPECT_EQ(reply["rescode"].asInt(), 1);
        return reply["resdata"].asString();
    }
};

TEST_F(PayRoutes, PaidOrderCreditsOnce) {
    const int64_t ingots = prop(10002, 2);
    const std::string number = order(10002, "ingot_30", 30, 2);
    // Numbers are built from the user id and a running count, so these literals hold only while
    // the state has no earlier order of user 10002.
    EXPECT_EQ(number, "P10002-1");
    EXPECT_EQ(order(10002, "ingot_30", 30, 2), "P10002-2");
    // Both queries report the full 300, yet the balance rises by 300 and not 600: a repeated query
    // shows the award without paying it again. The second order is not queried and adds nothing.
    for (int i = 0; i < 2; ++i) {
        const Json::Value reply = get("/mobile/payquery.php?orderno=" + number + "&userid=10002");
        EXPECT_EQ(reply["rescode"].asInt(), 1);
        EXPECT_EQ(reply["resdata"]["status"].asInt(), 1);
        EXPECT_EQ(reply["resdata"]["geted_award"]["prop_award"][0]["cnt"].asInt(), 300);
    }
    EXPECT_EQ(prop(10002, 2), ingots + 300);
    // Another user's order is not this user's.
    EXPECT_EQ(get("/mobile/payquery.php?orderno=" + number + "&userid=10001")["rescode"].asInt(), 0);
    web_->reset_state();
    EXPECT_EQ(prop(10002, 2), ingots);
}

TEST_F(PayRoutes, OneSampleProductStaysUnpaid) {
    const std::string number = order(10002, "pack_12", 12, 3);
    const Json::Value reply = get("/mobile/payquery.php?orderno=" + number + "&userid=10002");
    EXPECT_EQ(reply["rescode"].asInt(), 1);
    EXPECT_EQ(reply["resdata"]["status"].asInt(), 0);
    EXPECT_EQ(get("/mobile/payorder.php?money=x&product=pack_12&userid=10002")["rescode"].asInt(), 0);
}

TEST_F(PayRoutes, BuyingWithIngots) {
    // 300 ingots: a gold product of 6 yuan costs 60 of them.
    const Json::Value paid = get("/mobile/payquery.php?orderno=" + order(10002, "ingot_30", 30, 2) + "&userid=10002");
    ASSERT_EQ(paid["resdata"]["status"].asInt(), 1);
    const int64_t gold = prop(10002, 1);
    const Json::Value bought = get("/mobile/ingotbuy.php?id=1006&num=1&userid=10002");
    EXPECT_EQ(bought["rescode"].asInt(), 1);
    EXPECT_EQ(bought["resdata"]["geted_award"]["prop_award"][0]["cnt"].asInt(), 60000);
    // 300 paid in less 60 spent leaves 240, which also requires that the user starts with no
    // ingots.
    EXPECT_EQ(prop(10002, 2), 240);
    EXPECT_EQ(prop(10002, 1), gold + 60000);
    // A shortfall has its own code, 2, apart from the 0 that an unknown product and a count of
    // zero get below. The balance must still read 240 afterwards.
    const Json::Value refused = get("/mobile/ingotbuy.php?id=1098&num=1&userid=10002");
    EXPECT_EQ(refused["rescode"].asInt(), 2);
    EXPECT_EQ(refused["resmsg"].asString(), "元宝不足");
    EXPECT_EQ(prop(10002, 2), 240);
    EXPECT_EQ(get("/mobile/ingotbuy.php?id=7777&num=1&userid=10002")["rescode"].asInt(), 0);
    EXPECT_EQ(get("/mobile/ingotbuy.php?id=1006&num=0&userid=10002")["rescode"].asInt(), 0);
}

TEST_F(PayRoutes, ProductByAlias) {
    const Json::Value known = get("/mobile/productalias.php?alias=gift_12&userid=10002");
    EXPECT_EQ(known["rescode"].asInt(), 1);
    EXPECT_EQ(known["resdata"]["product_id"].asInt(), 1012);
    EXPECT_EQ(known["resdata"]["product_name"].asString(), "十二万金币");
    EXPECT_EQ(known["resdata"]["product_price"].asInt(), 12);
    EXPECT_EQ(known["resdata"]["product_type"].asInt(), 1);
    EXPECT_EQ(get("/mobile/productalias.php?alias=nothing&userid=10002")["rescode"].asInt(), 0);
}

}  // namespace
}  // namespace pay_test
