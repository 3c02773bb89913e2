// The bundled web server's discount routes: the day's luck bag claimed once
// per user with its reward, then refused, after which the catalogue and the
// draw state report the bag taken for that user alone; and the sample sale
// windows relative to the server's start (one sale open now, one ahead).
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
#include "web_server_state.h"

namespace shop_test {
namespace {

class DiscountRoutes : public testkit::RouteTest {
protected:
    bool can_draw(uint32_t user) {
        return get("/mobile/discount.php?userid=" + std::to_string(user))["resdata"]["can_draw"].asBool();
    }
    bool is_limit(uint32_t user) {
        return get("/mobile/discountdraw.php?id=9001&userid=" + std::to_string(user))["resdata"]["is_limit"].asBool();
    }

};

TEST_F(DiscountRoutes, TheLuckBagIsClaimedOnceADayAndThenReportedTaken) {
    EXPECT_TRUE(can_draw(10001));
    EXPECT_FALSE(is_limit(10001));
    const Json::Value first = get("/mobile/luckbag.php?id=9001&userid=10001");
    EXPECT_EQ(first["rescode"].asInt(), 1);
    ASSERT_TRUE(first["resdata"]["reward"]["prop_award"].isArray());
    EXPECT_EQ(first["resdata"]["reward"]["prop_award"][0]["id"].asInt(), 1);
    EXPECT_GT(first["resdata"]["reward"]["prop_award"][0]["cnt"].asInt(), 0);
    const Json::Value second = get("/mobile/luckbag.php?id=9001&userid=10001");
    EXPECT_NE(second["rescode"].asInt(), 1);
    EXPECT_FALSE(second["resmsg"].asString().empty());
    EXPECT_FALSE(can_draw(10001));
    EXPECT_TRUE(is_limit(10001));
    // Another user's bag is still there.
    EXPECT_TRUE(can_draw(10002));
    EXPECT_FALSE(is_limit(10002));
    EXPECT_EQ(get("/mobile/luckbag.php?id=9001&userid=10002")["rescode"].asInt(), 1);
}

TEST_F(DiscountRoutes, SampleSaleWindowsStandRelativeToTheStart) {
    const int64_t start = web_->state().start_time();
    const Json::Value catalogue = get("/mobile/discount.php?userid=10001")["resdata"];
    EXPECT_EQ(catalogue["limited_time_start"].asInt64(), start - 3600);
    EXPECT_EQ(catalogue["limited_time_end"].asInt64(), start + 2 * 3600);
    const Json::Value items = get("/mobile/discountinfo.php?ids=3035&userid=10001")["resdata"]["items"];
    int open = 0, ahead = 0;
    for (const Json::Value& item : items) {
        if (item["starttime"].asInt64() == 0) continue;
        if (item["starttime"].asInt64() <= start && item["endtime"].asInt64() > start) ++open;
        if (item["starttime"].asInt64() > start) ++ahead;
    }
    EXPECT_GE(open, 1);
    EXPECT_EQ(ahead, 1);
    // The last window listed is an open one, so that the page's sale runs.
    EXPECT_EQ(items[items.size() - 1]["starttime"].asInt64(), start - 3600);
}

}  // namespace
}  // namespace shop_test
