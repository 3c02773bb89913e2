// The bundled web server's month-token claim: a track's claimable levels
// are taken once and read back by the next state request; a locked token
// track and a track with nothing left are refused.
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

constexpr uint32_t kLocked = 10001;    // monthtoken_10001.json: the token track locked
constexpr uint32_t kUnlocked = 10002;  // monthtoken_10002.json: level 12, unlocked

class MonthTokenClaim : public WebServerTest {
protected:
    Json::Value claim(uint32_t user, int track) {
        return get("/mobile/monthtokenaward.php?typeid=" + std::to_string(track) + "&userid=" + std::to_string(user));
    }
    Json::Value state(uint32_t user) { return get("/mobile/monthtoken.php?userid=" + std::to_string(user))["resdata"]; }
};

TEST_F(MonthTokenClaim, ATrackIsClaimedOnceAndReadBack) {
    const int64_t gold = prop(kUnlocked, 1);
    ASSERT_EQ(state(kUnlocked)["received_level"]["normal"].asInt(), 8);
    const Json::Value reply = claim(kUnlocked, 0);
    ASSERT_EQ(reply["rescode"].asInt(), 1);
    // Levels 9 to 12 of the free track: gold at 9 and 11, 2 tickets at 10.
    const Json::Value& props = reply["resdata"]["geted_award"]["prop_award"];
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[0]["id"].asInt(), 1);
    EXPECT_EQ(props[0]["cnt"].asInt(), 900);
    EXPECT_EQ(prop(kUnlocked, 1), gold + 900 + 1100);
    EXPECT_EQ(state(kUnlocked)["received_level"]["normal"].asInt(), 12);
    EXPECT_EQ(state(kUnlocked)["received_level"]["high"].asInt(), 5);  // the other track untouched
    EXPECT_EQ(claim(kUnlocked, 0)["rescode"].asInt(), 0);              // nothing left
    EXPECT_EQ(claim(kUnlocked, 1)["rescode"].asInt(), 1);
    EXPECT_EQ(state(kUnlocked)["received_level"]["high"].asInt(), 12);
}

TEST_F(MonthTokenClaim, ALockedTokenTrackAndAnUnknownTrackAreRefused) {
    EXPECT_EQ(claim(kLocked, 1)["rescode"].asInt(), 0);
    EXPECT_EQ(state(kLocked)["received_level"]["high"].asInt(), 0);
    EXPECT_EQ(claim(kLocked, 2)["rescode"].asInt(), 0);
    EXPECT_EQ(get("/mobile/monthtokenaward.php?userid=10001")["rescode"].asInt(), 0);
    // The free track of the locked user still claims.
    EXPECT_EQ(claim(kLocked, 0)["rescode"].asInt(), 1);
}

}  // namespace
}  // namespace webserver_test
