// The bundled web server's user-centre routes: the nickname change decodes
// the nickname, checks it as the client does and refuses the reserved ones;
// the WeChat binding gives its reward once per user.
#include <fstream>
#include <sstream>

#include "web_server/web_server_fixture.h"

namespace user_centre_test {
namespace {

using webserver_test::WebServerTest;

// The codes are 1 for success, 2 for a reserved nickname and 0 for a nickname or sex that fails
// the checks. Refused with 0 are an underscore, an empty name, one that is too long and a sex of
// 2.
TEST_F(WebServerTest, NicknameRouteChecksTheDecodedNickname) {
    struct nickname_case {
        const char* query;
        int rescode;
        const char* nickname;  // echoed on success
    };
    const nickname_case cases[] = {
        {"nickname=%E5%B0%8F%E6%98%8E123&sex=0", 1, "小明123"},
        {"nickname=Alpha&sex=1", 1, "Alpha"},
        {"nickname=%E7%AE%A1%E7%90%86%E5%91%98&sex=1", 2, ""},  // 管理员, reserved
        {"nickname=ab_cd&sex=1", 0, ""},
        {"nickname=&sex=1", 0, ""},
        {"nickname=Alpha&sex=2", 0, ""},
        {"nickname=aaaaaaaaaaaaaaaaaaaaaaaaa&sex=1", 0, ""},
    };
    for (const nickname_case& c : cases) {
        SCOPED_TRACE(c.query);
        // The row's query goes in as written, still percent-encoded: %E5%B0%8F%E6%98%8E123 has to
        // come back as 小明123.
        const Json::Value reply = get(std::string("/mobile/changenickname.php?userid=10003&") + c.query);
        EXPECT_EQ(reply["rescode"].asInt(), c.rescode);
        if (c.rescode == 1) {
            EXPECT_EQ(reply["resdata"]["nickname"].asString(), c.nickname);
        } else {
            EXPECT_FALSE(reply["resmsg"].asString().empty());
        }
    }
}

TEST_F(WebServerTest, WechatRouteRewardsTheFirstBindingOnly) {
    // Read beforehand because the sample user may own some already; the reward is checked as a
    // difference, against the amount the reply itself names.
    const int64_t gold = prop(10001, 1);
    // %2B is an encoded plus sign, since a bare one in a query is commonly read as a space.
    const Json::Value first = get("/mobile/bindwechat.php?appid=wx1&code=abc%2B1&userid=10001");
    EXPECT_EQ(first["rescode"].asInt(), 1);
    ASSERT_TRUE(first["resdata"]["geted_award"]["prop_award"].isArray());
    EXPECT_EQ(first["resdata"]["geted_award"]["prop_award"][0]["id"].asInt(), 1);
    EXPECT_EQ(prop(10001, 1), gold + first["resdata"]["geted_award"]["prop_award"][0]["cnt"].asInt64());
    const Json::Value again = get("/mobile/bindwechat.php?appid=wx1&code=abc&userid=10001");
    EXPECT_EQ(again["rescode"].asInt(), 1);
    EXPECT_FALSE(again["resdata"].isMember("geted_award"));
    EXPECT_EQ(get("/mobile/bindwechat.php?appid=wx1&code=&userid=10001")["rescode"].asInt(), 0);
}

TEST_F(WebServerTest, UsePropRouteUsesOneHeldProp) {
    const int64_t held = prop(10001, 1001);
    ASSERT_GT(held, 0);
    const Json::Value used = get("/mobile/useprop.php?propid=1001&param=&userid=10001");
    EXPECT_EQ(used["rescode"].asInt(), 1);
    EXPECT_EQ(prop(10001, 1001), held - 1);
    const char* refused[] = {"propid=1999", "propid=abc", "propid=0"};
    for (const char* query : refused) {
        SCOPED_TRACE(query);
        const Json::Value reply = get(std::string("/mobile/useprop.php?param=&userid=10001&") + query);
        // A refusal may carry any code but 1; what counts is that it gives a message and takes
        // nothing from the held props.
        EXPECT_NE(reply["rescode"].asInt(), 1);
        EXPECT_FALSE(reply["resmsg"].asString().empty());
    }
    EXPECT_EQ(prop(10001, 1001), held - 1);
}

}  // namespace
}  // namespace user_centre_test

namespace user_centre_test {
namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string and no
// error, so a caller notices it only through the content.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample configuration's noble levels: 1 to 8 with rising thresholds.
TEST(SampleNobleData, LevelsOneToEightWithRisingMinpay) {
    const Json::Value config = webserver_test::parse(
        read_text(webserver_test::sample_data() + "/config/0/1.json"));
    const Json::Value& nobles = config["noble_data"];
    ASSERT_EQ(nobles.size(), 8u);
    // Starting from 0 demands a minpay above zero of level 1 as well. Each later level is held
    // against the one before, and after the loop last is the threshold of level 8.
    int64_t last = 0;
    for (Json::ArrayIndex i = 0; i < nobles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nobles[i]["id"].asInt(), static_cast<int>(i) + 1);
        EXPECT_GT(nobles[i]["minpay"].asInt64(), last);
        last = nobles[i]["minpay"].asInt64();
    }
    EXPECT_EQ(last, 8000);
}

}  // namespace
}  // namespace user_centre_test

namespace user_centre_test {
namespace {

using webserver_test::WebServerTest;

// demo1 holds the frames 3001 and 3003: only those are worn.
TEST_F(WebServerTest, ChangeFrameRouteWearsOwnedFramesOnly) {
    struct frame_case {
        const char* frame;
        int rescode;
    };
    // Both owned frames are put on in turn, so the second success is a real change and not the
    // frame already worn.
    const frame_case cases[] = {{"3003", 1}, {"3001", 1}, {"3002", 0}, {"2999", 0}, {"3300", 0}, {"abc", 0}, {"", 0}};
    for (const frame_case& c : cases) {
        SCOPED_TRACE(c.frame);
        const Json::Value reply = get(std::string("/mobile/changeframe.php?userid=10001&frameid=") + c.frame);
        EXPECT_EQ(reply["rescode"].asInt(), c.rescode);
        EXPECT_FALSE(reply["resmsg"].asString().empty());
    }
}

// A head goes up only under the session of the user it belongs to; a stored
// head is what the face address serves and what the face change puts on. A
// log upload needs a login session of any user.
TEST_F(WebServerTest, HeadUploadsNeedTheOwnersSession) {
    devserver::WebServerOptions options;
    // Port 0 lets the system pick a free port, which is why the client asks the server for
    // package_port() afterwards.
    options.package_port = 0;
    start(webserver_test::sample_data(), options);
    testkit::open_web_session(*server_, 10001, "s1");
    // The \x escape ends at 89 because P is no hex digit. The bytes are no real picture, which
    // does not matter here: the upload takes them and the face address must return them unchanged.
    const std::string picture = "\x89PNG fake head of demo1";
    struct put_case {
        const char* path;
        int status;
    };
    // A head's path names the session, then the user and the face id: /upload/s1/head/10001-4.png
    // is face 4 of user 10001 under s1, the session opened above for that user.
    const put_case cases[] = {
        {"/upload/s1/head/10001-4.png", 200},
        {"/upload/s2/head/10001-5.png", 403},  // another session
        {"/upload/s1/head/10002-1.png", 403},  // another user's head
        {"/upload/head/10001-5.png", 403},     // no session
        {"/upload/s1/logs/11.20250101", 200},
    };
    for (const put_case& c : cases) {
        SCOPED_TRACE(c.path);
        httplib::Client client("127.0.0.1", server_->package_port());
        auto reply = client.Put(c.path, picture, "application/octet-stream");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
    }
    ASSERT_EQ(server_->uploads().size(), 2u);
    EXPECT_EQ(server_->uploads_refused(), 3u);

    httplib::Client api("127.0.0.1", server_->api_port());
    auto face = api.Get("/mobile/face.php?style=original&name=10001-4.png");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->status, 200);
    EXPECT_EQ(face->body, picture);
    EXPECT_EQ(get("/mobile/changeface.php?userid=10001&faceid=4")["rescode"].asInt(), 1);
    // Face 5 was refused at the upload, and face 4 was stored for 10001 and not for 10002, so
    // neither this change nor the next succeeds.
    EXPECT_EQ(get("/mobile/changeface.php?userid=10001&faceid=5")["rescode"].asInt(), 0);
    EXPECT_EQ(get("/mobile/changeface.php?userid=10002&faceid=4")["rescode"].asInt(), 0);
    EXPECT_EQ(get("/mobile/changeface.php?userid=10001&faceid=x")["rescode"].asInt(), 0);
}

}  // namespace
}  // namespace user_centre_test
