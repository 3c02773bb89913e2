// The bundled web server's cornucopia rule (220011 on the rule route): the
// state answers the pools, a draw moves the pool's multiplier through 250,
// 347, 120, a buy is refused with code 8 while the ingots are short and else
// takes the price, gives the gold and marks the pool bought.
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

constexpr uint32_t kUser = 10001;  // userprops_10001.json: 250000 gold, 60 ingots

class CornucopiaRule : public WebServerTest {
protected:
    Json::Value rule(int type, int pool) {
        return get("/mobile/rule.php?propid=220011&type=" + std::to_string(type) + "&param3=" + std::to_string(pool) +
                   "&param4=0&target=0&userid=" + std::to_string(kUser))["resdata"];
    }
    static int64_t changed(const Json::Value& data, int64_t propid) {
        for (const Json::Value& c : data["changes"]) {
            if (c["propid"].asInt64() == propid) return c["endvalue"].asInt64();
        }
        return -1;
    }
};

TEST_F(CornucopiaRule, DrawsCycleAndABuyNeedsTheIngots) {
    Json::Value state = rule(3, 0);
    EXPECT_EQ(changed(state, 220012), 0);
    EXPECT_EQ(changed(state, 220016), -1);  // no mark before a buy
    for (int64_t expected : {250, 347, 120, 250}) EXPECT_EQ(changed(rule(1, 1), 220012), expected);
    EXPECT_EQ(changed(rule(1, 2), 220013), 250);
    EXPECT_EQ(rule(2, 1)["code"].asInt(), 8);
    // Enough ingots: set through the props route's owner, the user's state.
    server_->state().edit_user(kUser, [](devserver::WebUserEdit& user) {
        user.set_prop(2, 3000);
        return Json::Value();
    });
    const int64_t gold = prop(kUser, 1);
    const Json::Value bought = rule(2, 1);
    EXPECT_EQ(bought["code"].asInt(), 0);
    EXPECT_EQ(changed(bought, 220016), 1);
    EXPECT_EQ(prop(kUser, 2), 120);
    EXPECT_EQ(prop(kUser, 1), gold + 250 * 28800);
    EXPECT_EQ(rule(2, 1)["code"].asInt(), 2);  // once
    EXPECT_EQ(changed(rule(3, 0), 220016), 1);
    EXPECT_EQ(rule(1, 3)["code"].asInt(), 4);
}

// The older fortune draw (142) gives the levels 1, 2, 3 in turn.
TEST_F(CornucopiaRule, TheOlderFortuneDrawGivesTheLevelsInTurn) {
    for (int expected : {1, 2, 3, 1}) {
        const Json::Value reply = get("/mobile/oracle.php?userid=" + std::to_string(kUser));
        EXPECT_EQ(reply["rescode"].asInt(), 1);
        EXPECT_EQ(reply["resdata"]["level"].asInt(), expected);
    }
}

// The newer fortune draw (rule 220030, type 2) moves 220031 through 1, 2, 3.
TEST_F(CornucopiaRule, TheNewerFortuneDrawMovesTheDaysDraw) {
    for (int64_t expected : {1, 2, 3, 1}) {
        const Json::Value data = get("/mobile/rule.php?propid=220030&type=2&param3=0&param4=0&target=0&userid=" +
                                     std::to_string(kUser))["resdata"];
        EXPECT_EQ(changed(data, 220031), expected);
    }
}

}  // namespace
}  // namespace webserver_test
