// The bundled web server against a hostile client: requests for another
// user's state, made-up sessions, numbers out of range, unknown users,
// uploads without a session and input a route cannot use. Each is refused
// or bounded, and a refused request changes nothing the user could see.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account_state.h"
#include "kit/web_session.h"
#include "login_server.h"
#include "web_server_fixture.h"

namespace {

using webserver_test::WebServerTest;
using webserver_test::sample_data;

constexpr uint32_t kVictim = 10001;
constexpr uint32_t kAttacker = 10002;
constexpr char kVictimSession[] = "victim-session";
constexpr char kAttackerSession[] = "attacker-session";
constexpr char kSessionRefused[] = "登录已失效，请重新登录";

class HostileClient : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        open_sessions();
    }
    void open_sessions() {
        testkit::open_web_session(*server_, kVictim, kVictimSession);
        testkit::open_web_session(*server_, kAttacker, kAttackerSession);
    }
    // The victim's state that the hostile rows aim at: props, bank, mails,
    // delivery address, orders, stakes and purchases.
    std::string victim_view() {
        std::string out;
        for (const char* kind : {devserver::WebState::kPropsKind, "bank", "mail", "address", "exchange",
                                 "exchangeorders", "treasurestakes", "payorders", "fightfailbought"}) {
            out += server_->state().document(kVictim, kind).toStyledString();
        }
        return out;
    }
    // A prop of the victim as the victim's own request reads it; -1 when none.
    int64_t own_prop(int64_t id) {
        const Json::Value props = webserver_test::parse(
            raw("/mobile/userprops.php?userid=10001&session=" + std::string(kVictimSession)).second);
        for (const Json::Value& p : props["resdata"]["lists"]) {
            if (p["propid"].asInt64() == id) return p["value"].asInt64();
        }
        return -1;
    }
    // Status and body of a GET as written.
    std::pair<int, std::string> raw(const std::string& target) {
        httplib::Client client("127.0.0.1", server_->api_port());
        client.set_read_timeout(5, 0);
        auto reply = client.Get(target.c_str());
        return reply ? std::make_pair(reply->status, reply->body) : std::make_pair(-1, std::string());
    }
};

// Every route that reads or moves a user's balance, mails, address or
// orders, asked for the victim's state by a client without the victim's
// session: none at all, an empty one, a made-up one, the attacker's own.
// Each is refused with the envelope the hall reads as refused (rescode 0)
// and the victim's state stays as it was.
TEST_F(HostileClient, AnotherUsersStateIsRefusedAndUnchanged) {
    const std::vector<std::pair<const char*, std::string>> routes = {
        {"bank query (12)", "/mobile/bankquery.php?"},
        {"bank withdrawal (47)", "/mobile/bankaccess.php?opgold=500&optype=1&"},
        {"relief purchase (144)", "/mobile/fightfail.php?awardkey=duel106_relief&"},
        {"prize redemption (25)", "/mobile/exchangeredeem.php?exchangeid=701&"},
        {"treasure stake (105)", "/mobile/duobaobet.php?duobaoid=100001&count=1&"},
        {"prop use (31)", "/mobile/useprop.php?propid=1001&"},
        {"mail claim (98)", "/mobile/mailaward.php?mailid=9001&"},
        {"mail delete (99)", "/mobile/maildelete.php?mailid=9001&"},
        {"address change (91)", "/mobile/changeaddress.php?nickname=x&phone=1&address=y&"},
        {"real-name verification (37)", "/mobile/realname.php?idcard=110101199001011234&name=n&"},
        {"pay order (14)", "/mobile/payorder.php?money=6&paytype=1&fundtype=2&location=0&product=gold_6&paychannel=0&"},
        {"pay query (94)", "/mobile/payquery.php?orderno=P10001-1&"},
        {"props (146)", "/mobile/userprops.php?"},
    };
    const std::vector<std::pair<const char*, std::string>> sessions = {
        {"no session", ""},
        {"empty session", "&session="},
        {"made-up session", "&session=0123456789abcdef"},
        {"the attacker's session", std::string("&session=") + kAttackerSession},
    };
    const std::string before = victim_view();
    for (const auto& [route, path] : routes) {
        for (const auto& [kind, session] : sessions) {
            SCOPED_TRACE(std::string(route) + ", " + kind);
            const auto [status, body] = raw(path + "userid=" + std::to_string(kVictim) + session);
            ASSERT_EQ(status, 200);
            const Json::Value reply = webserver_test::parse(body);
            EXPECT_EQ(reply["rescode"].asInt(), 0) << body;
            EXPECT_EQ(reply["resmsg"].asString(), kSessionRefused);
            EXPECT_FALSE(reply.isMember("resdata")) << "nothing of the user's state goes back";
        }
    }
    EXPECT_EQ(victim_view(), before);
    // The victim's own session still passes: the refusals were the session's.
    const Json::Value own = get_as_sent("/mobile/bankaccess.php?opgold=500&optype=1&userid=10001&session=" +
                                        std::string(kVictimSession));
    EXPECT_EQ(own["rescode"].asInt(), 1);
    EXPECT_NE(victim_view(), before);
}

// Numbers out of range, sent with the user's own session: refused or
// bounded, and no balance goes below zero or wraps.
TEST_F(HostileClient, NumbersOutOfRangeAreRefusedOrBounded) {
    const std::string own = "&userid=" + std::to_string(kVictim) + "&session=" + kVictimSession;
    struct Row {
        const char* name;
        std::string target;
    };
    const std::vector<Row> refused = {
        {"an order's money beyond every product's price",
         "/mobile/payorder.php?money=922337203685477581&paytype=1&fundtype=2&location=0&product=none&paychannel=0"},
        {"an order's money of zero", "/mobile/payorder.php?money=0&paytype=1&fundtype=2&location=0&product=gold_6&paychannel=0"},
        {"a page number whose offset overflows", "/mobile/exchangerecord.php?pageno=92233720368547759&pagesize=100"},
        {"a withdrawal beyond the bank", "/mobile/bankaccess.php?opgold=999999999999999999&optype=1"},
        {"a deposit beyond the pocket", "/mobile/bankaccess.php?opgold=999999999999999999&optype=0"},
        {"a negative withdrawal", "/mobile/bankaccess.php?opgold=-500&optype=1"},
        {"a stake count that overflows its cost", "/mobile/duobaobet.php?duobaoid=100001&count=999999999999999999"},
        {"a standing order that overflows its cost", "/mobile/duobaoorder.php?duobaoid=100001&count=999999999999999999"},
        {"an ingot purchase of too many", "/mobile/ingotbuy.php?id=1006&num=999999999999999999"},
    };
    const std::string before = victim_view();
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        const auto [status, body] = raw(row.target + own);
        ASSERT_EQ(status, 200) << "the server answered";
        EXPECT_EQ(webserver_test::parse(body)["rescode"].asInt(), 0) << body;
    }
    EXPECT_EQ(victim_view(), before);

    // A page size beyond the bound gives at most a page of the bound.
    const Json::Value page = get_as_sent("/mobile/exchangerecord.php?pageno=1&pagesize=999999999999999999" + own);
    EXPECT_EQ(page["rescode"].asInt(), 1);
    EXPECT_LE(page["resdata"]["list"].size(), 100u);

    // An order the state holds with money out of range (a state written
    // before the bound) credits nothing when queried.
    Json::Value orders(Json::objectValue);
    Json::Value order(Json::objectValue);
    order["orderno"] = "P10001-7";
    order["product"] = "none";
    order["money"] = Json::Int64(922337203685477581LL);
    order["fundtype"] = 2;
    order["paid"] = false;
    orders["orders"].append(order);
    server_->state().set_document(kVictim, "payorders", orders);
    const int64_t ingots = own_prop(2);
    EXPECT_EQ(get_as_sent("/mobile/payquery.php?orderno=P10001-7" + own)["rescode"].asInt(), 0);
    EXPECT_EQ(own_prop(2), ingots);
    EXPECT_GE(ingots, 0);
}

// A prop at the top of its range is not wrapped by an award, and a cost
// the state gives as negative does not turn into a gift.
TEST_F(HostileClient, AwardsNeverWrapABalance) {
    const std::string own = "&userid=" + std::to_string(kVictim) + "&session=" + kVictimSession;
    Json::Value props = server_->state().document(kVictim, devserver::WebState::kPropsKind);
    for (Json::Value& p : props["resdata"]["lists"]) {
        if (p["propid"].asInt64() == 1) p["value"] = Json::Int64(INT64_MAX - 10);
    }
    server_->state().set_document(kVictim, devserver::WebState::kPropsKind, props);
    // The luck bag adds 8888 gold: refused rather than wrapped.
    EXPECT_NE(get_as_sent("/mobile/luckbag.php?id=1" + own)["rescode"].asInt(), 1);
    EXPECT_EQ(own_prop(1), INT64_MAX - 10);
    // A withdrawal that would pass the largest value lands neither half.
    const int64_t bank = own_prop(8);
    EXPECT_EQ(get_as_sent("/mobile/bankaccess.php?opgold=500&optype=1" + own)["rescode"].asInt(), 0);
    EXPECT_EQ(own_prop(1), INT64_MAX - 10);
    EXPECT_EQ(own_prop(8), bank);
}

// A bank move on the web server and a round's gold on the room server
// change the same account: every change of both lands.
TEST_F(HostileClient, BankMovesAndRoundGoldOnOneAccountAllLand) {
    std::vector<devserver::LoginAccount> accounts;
    std::string error;
    ASSERT_TRUE(devserver::LoginServer::load_accounts(sample_data() + "/accounts.json", accounts, error)) << error;
    auto state = std::make_shared<devserver::AccountState>(accounts);
    server_->state().set_account_state(state);
    server_->state().set_document(kVictim, "bank", Json::Value(Json::objectValue));  // no deposit limit
    open_sessions();
    constexpr int kMoves = 150;  // even
    const int64_t start = state->gold(kVictim, 0);
    ASSERT_GT(start, 1000);
    // Rounds score all the while the moves go on.
    std::atomic<bool> moving{true};
    int64_t rounds_scored = 0;
    std::thread rounds([&] {
        while (moving) {
            state->add_gold(kVictim, 1, 0);
            ++rounds_scored;
        }
    });
    int refused = 0;
    for (int i = 0; i < kMoves; ++i) {
        // Out, then in again: the moves leave the pocket as it was.
        const std::string type = i % 2 == 0 ? "1" : "0";
        const Json::Value reply = get_as_sent("/mobile/bankaccess.php?opgold=100&optype=" + type +
                                              "&userid=10001&session=" + kVictimSession);
        refused += reply["rescode"].asInt() == 1 ? 0 : 1;
    }
    moving = false;
    rounds.join();
    EXPECT_EQ(refused, 0);
    devserver::LoginAccount after;
    ASSERT_TRUE(state->find(kVictim, after));
    EXPECT_EQ(devserver::AccountState::prop(after, devserver::AccountState::kPropGold), start + rounds_scored);
}

// The room server's gold stops at zero and at the largest value.
TEST(AccountGold, StopsAtZeroAndAtTheTop) {
    devserver::AccountState state;
    EXPECT_EQ(state.add_gold(900001, -500, 100), 0);
    EXPECT_EQ(state.add_gold(900002, INT64_MAX, 100), INT64_MAX);
    EXPECT_EQ(state.add_gold(900002, 1, 100), INT64_MAX);
}

// Requests for user ids that are no sample accounts, with made-up sessions,
// keep no state for them.
TEST_F(HostileClient, UnknownUsersGetNoState) {
    const Json::Value sample = server_->state().document(900000, "address");
    for (uint32_t user = 900000; user < 900300; ++user) {
        SCOPED_TRACE(user);
        const Json::Value reply = get_as_sent("/mobile/changeaddress.php?nickname=kept&phone=1&address=kept&userid=" +
                                              std::to_string(user) + "&session=made-up");
        ASSERT_EQ(reply["rescode"].asInt(), 0);
        ASSERT_EQ(server_->state().document(user, "address"), sample);
    }
}

// A route whose state it cannot use (a member of the wrong type) answers the
// refusal and the server goes on answering.
TEST_F(HostileClient, UnusableInputIsRefusedWithoutEndingTheServer) {
    Json::Value broken(Json::objectValue);
    broken["resdata"] = 5;
    server_->state().set_document(kVictim, "mail", broken);
    const std::string own = "&userid=" + std::to_string(kVictim) + "&session=" + kVictimSession;
    for (const char* path : {"/mobile/mailaward.php?mailid=9001", "/mobile/maildelete.php?mailid=9001"}) {
        SCOPED_TRACE(path);
        const auto [status, body] = raw(path + own);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(webserver_test::parse(body)["rescode"].asInt(), 0) << body;
    }
    EXPECT_EQ(get_as_sent("/mobile/bankquery.php?" + own.substr(1))["rescode"].asInt(), 1);
}

// Uploads need a login session as their first folder (a head its owner's);
// the folder keeps only the newest within its caps.
TEST_F(HostileClient, UploadsNeedASessionAndTheFolderIsCapped) {
    devserver::WebServerOptions options;
    options.package_port = 0;
    options.max_kept_uploads = 3;
    options.max_kept_upload_bytes = 1u << 20;
    start(sample_data(), options);
    open_sessions();
    httplib::Client client("127.0.0.1", server_->package_port());
    client.set_read_timeout(5, 0);
    const std::string body(1000, 'x');
    const std::string victim = std::string("/upload/") + kVictimSession;
    const std::string attacker = std::string("/upload/") + kAttackerSession;
    const struct {
        std::string path;
        int status;
    } rows[] = {
        {"/upload/any/big.bin", 403},
        {"/upload/big.bin", 403},
        {"/upload/head/10001-2.png", 403},
        {attacker + "/head/10001-2.png", 403},  // another user's head
        {victim + "/", 403},                     // no file named
        {victim + "/head/10001-2.png", 200},
        {attacker + "/logs/a.log", 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        auto reply = client.Put(row.path.c_str(), body, "application/octet-stream");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, row.status);
    }
    EXPECT_EQ(server_->uploads().size(), 2u);
    for (int i = 0; i < 4; ++i) {
        auto reply = client.Put((attacker + "/logs/" + std::to_string(i) + ".log").c_str(), body,
                                "application/octet-stream");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
    const std::vector<devserver::WebUpload> kept = server_->uploads();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back().path, attacker + "/logs/3.log");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(kept[0].file).parent_path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 3u) << "the oldest were removed from the disk";
}

// Without a login server or an account state beside it, the web server reads
// the sessions from the sample store of its state folder, and refuses
// every user's route while there is none.
TEST_F(HostileClient, StandaloneServerReadsTheSessionsOfItsStateFolder) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("hostile-state-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    devserver::WebServerOptions options;
    options.state_folder = folder.string();
    start(sample_data(), options);
    const std::string target = "/mobile/realname.php?idcard=110101199001011234&name=n&userid=10001&session=s1";
    EXPECT_EQ(get_as_sent(target)["resmsg"].asString(), kSessionRefused) << "no state file: refused";
    {
        // A login server of another process keeps its sessions there.
        devserver::AccountState login_state;
        std::string note;
        ASSERT_TRUE(login_state.keep_in((folder / devserver::AccountState::kFileName).string(), note)) << note;
        login_state.open_session(kVictim, "s1");
    }
    EXPECT_EQ(get_as_sent(target)["rescode"].asInt(), 1);
    EXPECT_EQ(get_as_sent(target)["rescode"].asInt(), 0) << "the award comes once";
    EXPECT_EQ(get_as_sent("/mobile/userprops.php?userid=10001&session=s2")["resmsg"].asString(), kSessionRefused);
    server_->stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
