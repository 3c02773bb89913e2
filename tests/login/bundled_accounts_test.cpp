// The bundled login server with the sample data: each sample account gets
// the feature words of its own, and a password changed on the bundled web
// server is the one the next login needs.
#include <httplib.h>
#include <json/json.h>

#include <ctime>
#include <sstream>

#include "kit/popup_fixture.h"
#include "login_test_support.h"
#include "web_server.h"

using logintest::LoginTest;
using logintest::Recorder;

namespace {

class BundledAccountsTest : public LoginTest {
protected:
    devserver::LoginServer& start_bundled() {
        devserver::LoginServerOptions options;
        std::string error;
        EXPECT_TRUE(devserver::LoginServer::bundled_options(std::string(HALL_SOURCE_DIR) + "/devserver/data", options,
                                                            error))
            << error;
        options.port = 0;
        return start_server(std::move(options));
    }
    // The code of an account login (0: logged in), with the words received.
    int log_in(const char* account, const char* password) {
        lobby()->stop();
        g()->set_server_words(0, 0, 0, 0);
        Recorder r;
        lobby()->action(102, account, password, "", &r);
        if (!wait_result(r)) return -1;
        testkit::ticks_for(50);
        return r.results.empty() ? -1 : r.results[0].code;
    }
};

}  // namespace

TEST_F(BundledAccountsTest, EachSampleAccountGetsItsOwnFeatureWords) {
    start_bundled();
    struct row {
        const char* account;
        const char* password;
        uint32_t module2;
    };
    // demo2 plays without the group-prop activities (bit 0x200000) and without
    // the exchange centre's treasure tabs (bits 16 and 0x10000).
    const row rows[] = {{"demo1", "hall-demo-1", 0xFFFFFFFBu},
                        {"demo2", "hall-demo-2", 0xFFDEFFEBu},
                        {"demo3", "hall-demo-3", 0xFFFFFFFBu}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.account);
        ASSERT_EQ(log_in(r.account, r.password), 0);
        EXPECT_TRUE(testkit::ticks_until([&] { return g()->get_server_module2_word() != 0; }));
        EXPECT_EQ(g()->get_server_module2_word(), r.module2);
        EXPECT_EQ(g()->get_server_module_word(), 0xFFFFFFFFu);
        EXPECT_EQ(g()->get_server_module_payment_word(), 0xFFFFFFFFu);
    }
}

// The user centre's samples: demo1 paid 600 yuan (noble level 3) with its
// noble status in force, demo2 paid nothing, demo3 under its guest nickname
// with a rename card.
TEST_F(BundledAccountsTest, SampleNoblesAndTheGuestNickname) {
    start_bundled();
    ASSERT_EQ(log_in("demo1", "hall-demo-1"), 0);
    EXPECT_EQ(g()->prop_map[12].value, 600);
    ASSERT_EQ(g()->prop_map.count(101024), 1u);
    const int64_t now = std::time(nullptr);
    EXPECT_LT(g()->prop_map[101024].start_time, now);
    EXPECT_GT(g()->prop_map[101024].end_time, now);
    ASSERT_EQ(log_in("demo2", "hall-demo-2"), 0);
    EXPECT_EQ(g()->prop_map.count(12), 0u);
    ASSERT_EQ(log_in("demo3", "hall-demo-3"), 0);
    EXPECT_EQ(g()->self_user_data.nickname, "yk" + std::to_string(g()->self_user_data.user_id));
    EXPECT_EQ(g()->prop_map[1031].value, 1);
}

TEST_F(BundledAccountsTest, APasswordChangedOnTheWebServerIsTheOneTheNextLoginNeeds) {
    devserver::LoginServer& login = start_bundled();
    // The web server shares the login server's accounts; the client's
    // addresses stay those of the login.
    testkit::sample_web web;
    testkit::sample_web_setup setup;
    setup.point_urls = false;
    setup.before_start = [&login](devserver::WebServer& server) { devserver::connect_login_accounts(server, login); };
    std::string error;
    ASSERT_TRUE(web.start(setup, error)) << error;

    ASSERT_EQ(log_in("demo1", "hall-demo-1"), 0);
    const uint32_t user = g()->self_user_data.user_id;
    const std::string session = g()->self_user_data.session;
    ASSERT_EQ(user, 10001u);
    auto change = [&](const std::string& password, uint32_t to_user, const std::string& with_session) {
        httplib::Client client("127.0.0.1", web->api_port());
        auto reply = client.Get(("/mobile/changepwd.php?newpwd=" + password + "&userid=" + std::to_string(to_user) +
                                 "&session=" + with_session)
                                    .c_str());
        Json::Value body;
        std::istringstream in(reply ? reply->body : std::string());
        Json::CharReaderBuilder reader;
        std::string error;
        Json::parseFromStream(reader, in, &body, &error);
        return body;
    };
    // Without the user's own session nothing changes.
    EXPECT_EQ(change("Other2024", user, "not-the-session")["rescode"].asInt(), 0);
    EXPECT_EQ(change("Other2024", 10002, session)["rescode"].asInt(), 0);
    EXPECT_EQ(change("Other2024", user, "")["rescode"].asInt(), 0);

    const Json::Value changed = change("Fresh2024", user, session);
    ASSERT_EQ(changed["rescode"].asInt(), 1);
    EXPECT_EQ(changed["resdata"]["newpwd"].asString(), "Fresh2024");
    EXPECT_EQ(log_in("demo1", "hall-demo-1"), devserver::LoginServer::kCodeWrongPassword);
    EXPECT_EQ(log_in("demo1", "Other2024"), devserver::LoginServer::kCodeWrongPassword);
    EXPECT_EQ(log_in("demo1", "Fresh2024"), 0);
    EXPECT_EQ(log_in("demo2", "hall-demo-2"), 0);
    web.stop();
}
