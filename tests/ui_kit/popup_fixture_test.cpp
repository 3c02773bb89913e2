// The popup test's fixture: settling waits for every reply and for the
// requests a reply starts later, the sample web server's login opens the
// session its routes check, and the client's URL map is given back.
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"
#include "kit/held_route.h"
#include "kit/popup_fixture.h"
#include "kit/web_session.h"

namespace {

constexpr uint32_t kUser = 10001;
constexpr char kBankQueryPath[] = "/mobile/bankquery\\.php";

class PopupFixtureTest : public testkit::PopupTest {
protected:
    PopupFixtureTest() { setup_.user = kUser; }

    // A password change, and a bank query, of the own user.
    std::string change_url() const { return web_->api_base() + "/mobile/changepwd.php?newpwd=Fresh2024&" + own(); }
    std::string bank_url() const { return web_->api_base() + "/mobile/bankquery.php?" + own(); }
    static std::string own() {
        const struct_global_user_data& self = get_share_global_data()->self_user_data;
        return "userid=" + std::to_string(self.user_id) + "&session=" + self.session;
    }
    void send(const std::string& url, const std::function<void(engine::network::HttpResponse*)>& then) {
        auto* request = new engine::network::HttpRequest();
        request->setUrl(url);
        request->setRequestType(engine::network::HttpRequest::Type::GET);
        request->setResponseCallback(
            [then](engine::network::HttpClient*, engine::network::HttpResponse* response) { then(response); });
        engine::network::HttpClient::getInstance()->send(request);
        request->release();
    }
    // What the replies' handlers saw; a member, as a reply that a failed
    // case left due lands in TearDown.
    std::vector<std::string> landed_;
    int own_ = -1, other_ = -1;

    // The reply's "rescode" (-1: no envelope).
    static int rescode_of(engine::network::HttpResponse* response) {
        Json::Value doc;
        const std::string body(response->getResponseData()->begin(), response->getResponseData()->end());
        if (!hall_json::parse(body, doc, nullptr) || !doc.isObject()) return -1;
        return doc.get("rescode", -1).asInt();
    }
};

TEST_F(PopupFixtureTest, SettleWaitsForAHeldReplyAndItsHandler) {
    testkit::held_route held;
    ASSERT_TRUE(held.install(server(), web_api::kBankQuery, kBankQueryPath));
    send(bank_url(), [this](engine::network::HttpResponse*) { landed_.push_back("bank"); });
    EXPECT_FALSE(settle(200)) << "a reply the server holds is still due";
    EXPECT_TRUE(landed_.empty());
    EXPECT_FALSE(testkit::web_idle());
    held.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(landed_, std::vector<std::string>{"bank"});
    EXPECT_TRUE(testkit::web_idle());
}

// A handler that sends its next request a moment later (a popup's delayed
// step) is waited for too: settling does not end between the two.
TEST_F(PopupFixtureTest, SettleWaitsForARequestAReplyStartsLater) {
    send(change_url(), [this](engine::network::HttpResponse*) {
        landed_.push_back("first");
        root()->scheduleOnce(
            [this](float) {
                send(change_url(), [this](engine::network::HttpResponse*) { landed_.push_back("second"); });
            },
            static_cast<float>(testkit::kSettleSeconds / 2), "next");
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(landed_, (std::vector<std::string>{"first", "second"}));
}

// The login the fixture gives: the own user's id and session, and the
// session opened on the server, whose user routes refuse any other.
TEST_F(PopupFixtureTest, TheLoginOpensTheSessionTheRoutesCheck) {
    const struct_global_user_data& self = g()->self_user_data;
    EXPECT_EQ(self.user_id, kUser);
    EXPECT_EQ(self.session, testkit::test_session(kUser));
    send(change_url(), [this](engine::network::HttpResponse* r) { own_ = rescode_of(r); });
    send(web_->api_base() + "/mobile/changepwd.php?newpwd=Fresh2024&userid=10001&session=not-the-session",
         [this](engine::network::HttpResponse* r) { other_ = rescode_of(r); });
    ASSERT_TRUE(settle());
    EXPECT_EQ(own_, 1);
    EXPECT_EQ(other_, 0);
}

// The configuration's addresses lead to the server while it runs; the URL
// map the test found comes back at stop, as it does for a server that was
// never pointed at.
TEST(SampleWeb, PointsTheAddressesAtItselfAndGivesTheMapBack) {
    class_global_data* g = get_share_global_data();
    const std::map<int32_t, std::string> found = g->url_map;
    g->url_map = {{web_api::kChangePassword, "http://test.invalid/own"}};
    {
        testkit::sample_web web;
        std::string error;
        ASSERT_TRUE(web.start(error)) << error;
        EXPECT_EQ(g->url_map[web_api::kChangePassword].rfind(web->api_base() + "/mobile/changepwd.php?", 0), 0u)
            << g->url_map[web_api::kChangePassword];
        EXPECT_GT(g->url_map.size(), 1u);
        web.stop();
        EXPECT_EQ(g->url_map, (std::map<int32_t, std::string>{{web_api::kChangePassword, "http://test.invalid/own"}}));
        EXPECT_FALSE(web.running());

        testkit::sample_web_setup unpointed;
        unpointed.point_urls = false;
        ASSERT_TRUE(web.start(unpointed, error)) << error;
        EXPECT_EQ(g->url_map.size(), 1u);
    }
    EXPECT_EQ(g->url_map, (std::map<int32_t, std::string>{{web_api::kChangePassword, "http://test.invalid/own"}}));
    g->url_map = found;
}

}  // namespace
