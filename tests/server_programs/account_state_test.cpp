// The one account state of the bundled login, room and web servers: the
// login award's gold, a round's result and a real-name verification change
// the account, the next login and logon show it, and the state kept in a
// folder is what a second set of servers starts from.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "account_state.h"
#include "kit/sample_web_server.h"
#include "kit/temp_folder.h"
#include "login_server.h"
#include "packet_test_client.h"
#include "room_server.h"
#include "sample_store.h"
#include "web_api_routes.h"
#include "web_server.h"
#include "web_server_state.h"

namespace {

using devserver::AccountState;
using devserver::LoginAccount;
using servertest::Packet;
using servertest::PacketClient;

constexpr int kWaitMs = 10000;
constexpr uint32_t kDemo1 = 10001;
constexpr int64_t kDemo1Gold = 250000;
// demo4 has not verified its real name yet.
constexpr uint32_t kDemo4 = 10004;
constexpr int64_t kDemo4Gold = 80000;
constexpr int64_t kAwardGold = 2000;  // the login award's and the verification's
constexpr int kLoginMain = 9000;
constexpr int kSubAccount = 9011;
constexpr int kSubRecord = 9301;
constexpr int kSubRefusal = 9302;
constexpr int kSubPropAnswer = 9020;
constexpr int kSubPropRows = 9215;
constexpr int kSubPropEnd = 9216;
// The bytes of one prop row; the prop id is read at offset 0 and its amount at offset 4.
constexpr size_t kPropRow = 28;

// HALL_SOURCE_DIR has to be defined by the build as a string literal, since it is turned into a
// std::string here.
const std::string kData = std::string(HALL_SOURCE_DIR) + "/devserver/data";

// Reads eight bytes with the lowest first, going from the last byte down. The bytes 01 02 followed
// by six zeros give 0x0201, which is 513. at() throws when the body is too short, so such a packet
// fails the test.
int64_t i64_at(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<size_t>(i));
    return static_cast<int64_t>(v);
}

// Reads a text field of fixed width. It ends at the first zero byte, at the width or at the end of
// the body, so a full field needs no zero and a short body gives a shorter text.
std::string text_at(const std::vector<uint8_t>& b, size_t at, size_t width) {
    std::string out;
    for (size_t i = at; i < at + width && i < b.size() && b[i] != 0; ++i) out.push_back(static_cast<char>(b[i]));
    return out;
}

// What one account login got: the record's rights and token, the props.
struct Login {
    bool ok = false;
    uint32_t rights = 0;
    std::string token;
    std::string nickname;  // as sent (GBK; the tests' names are ASCII)
    int64_t server_time = 0;
    std::map<uint32_t, int64_t> props;
};

Login log_in(uint16_t port, const std::string& account, const std::string& password) {
    Login out;
    PacketClient client;
    if (!client.connect(port)) return out;
    std::vector<uint8_t> body(154, 0);
    servertest::put_text(body, 56, account);
    servertest::put_text(body, 88, password);
    Packet p;
    if (!client.send(kLoginMain, kSubAccount, body)) return out;
    // The record, or the refusal that ends the login.
    do {
        if (!client.next(p, kWaitMs) || (p.main == kLoginMain && p.sub == kSubRefusal)) return out;
    } while (p.main != kLoginMain || p.sub != kSubRecord);
    out.rights = servertest::u32_at(p.body, 162);
    out.nickname = text_at(p.body, 73, 32);
    out.server_time = servertest::u32_at(p.body, 196);
    out.token = text_at(p.body, 105, 33);
    if (!client.send(kLoginMain, kSubPropAnswer)) return out;
    while (client.next(p, kWaitMs)) {
        if (p.main != kLoginMain) continue;
        if (p.sub == kSubPropEnd) {
            out.ok = true;
            break;
        }
        if (p.sub != kSubPropRows) continue;
        for (size_t at = 0; at + kPropRow <= p.body.size(); at += kPropRow) {
            out.props[servertest::u32_at(p.body, at)] = i64_at(p.body, at + 4);
        }
    }
    return out;
}

// The bundled login, room (one card-duel listener) and web servers on
// ephemeral ports around one state.
class Servers {
public:
    // The state is shared with the test, which reads the gold from it directly while the servers
    // run.
    explicit Servers(std::shared_ptr<AccountState> state) : state_(std::move(state)) {}
    // An ASSERT leaves a test early, so stopping is left to the destructor.
    ~Servers() { stop(); }

    bool start() {
        devserver::LoginServerOptions login;
        std::string error;
        if (!devserver::LoginServer::bundled_options(kData, login, error)) return fail(error);
        login.port = 0;
        login.config_folder.clear();
        login.account_state = state_;
        login_ = std::make_unique<devserver::LoginServer>(std::move(login));
        if (!login_->start()) return fail(login_->error());

        devserver::RoomServerOptions room;
        if (!devserver::RoomServer::bundled_options(kData, room, error)) return fail(error);
        devserver::RoomListener duel;
        duel.game_id = devserver::RoomServer::kCardDuelGame;
        duel.chair_count = 2;
        duel.card_duel = true;
        room.listeners = {duel};
        room.account_state = state_;
        room.duel_cards = {{2, 9}};  // the own user loses
        devserver::LoginServer* issuer = login_.get();
        room.token_check = [issuer](uint32_t user, const std::string& token) { return issuer->check_token(user, token); };
        room_ = std::make_unique<devserver::RoomServer>(std::move(room));
        if (!room_->start()) return fail(room_->error());

        devserver::WebServerOptions web = testkit::sample_web_options();
        web_ = std::make_unique<devserver::WebServer>(web);
        devserver::connect_login_accounts(*web_, *login_);
        if (!web_->start()) return fail(web_->error());
        return true;
    }
    void stop() {
        if (web_) web_->stop();
        if (room_) room_->stop();
        if (login_) login_->stop();
    }
    uint16_t login_port() const { return login_->port(); }
    uint16_t room_port() const { return room_->port(0); }
    // The web API's reply to a GET, as JSON (null when none came).
    Json::Value get(const std::string& path) const {
        httplib::Client client("127.0.0.1", web_->api_port());
        auto reply = client.Get(path.c_str());
        Json::Value out;
        if (!reply || reply->status != 200) return out;
        std::istringstream in(reply->body);
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, in, &out, &errors);
        return out;
    }
    const std::string& error() const { return error_; }
    devserver::WebState& web_state() const { return web_->state(); }

private:
    // Returns false so that start() can store the reason and leave in one statement.
    bool fail(const std::string& error) {
        error_ = error;
        return false;
    }
    std::shared_ptr<AccountState> state_;
    // Members are destroyed in reverse order, so the room server goes before the login server its
    // token check points to.
    std::unique_ptr<devserver::LoginServer> login_;
    std::unique_ptr<devserver::RoomServer> room_;
    std::unique_ptr<devserver::WebServer> web_;
    std::string error_;
};

std::shared_ptr<AccountState> sample_state() {
    std::vector<LoginAccount> accounts;
    std::string error;
    // An EXPECT, because ASSERT can only be used in functions that return void; a failed load
    // still marks the test as failed.
    EXPECT_TRUE(devserver::LoginServer::load_accounts(kData + "/accounts.json", accounts, error)) << error;
    return std::make_shared<AccountState>(accounts);
}

int64_t gold_of(const AccountState& state, uint32_t user) { return state.gold(user, -1); }

// Number and session go into the path unescaped, so they must hold only characters a URL allows.
// The name is already escaped: %E5%BC%A0 is 张 and %E4%B8%89 is 三.
std::string verify_path(const std::string& number, const std::string& session, uint32_t user = kDemo1) {
    // "张三" in UTF-8, escaped as the hall's HTTP client sends it.
    return "/mobile/realname.php?idcard=" + number + "&name=%E5%BC%A0%E4%B8%89&userid=" + std::to_string(user) +
           "&session=" + session;
}

TEST(AccountState, TheLoginAwardAddsItsGoldToTheAccount) {
    auto state = sample_state();
    Servers servers(state);
    ASSERT_TRUE(servers.start()) << servers.error();
    // Two logins show that the award is added each time: 252000 after the first, 254000 after the
    // second.
    for (int64_t login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        const Login got = log_in(servers.login_port(), "demo1", "hall-demo-1");
        ASSERT_TRUE(got.ok);
        // The prop list of the login the award came with shows its gold.
        EXPECT_EQ(got.props.at(AccountState::kPropGold), kDemo1Gold + login * kAwardGold);
        EXPECT_EQ(gold_of(*state, kDemo1), kDemo1Gold + login * kAwardGold);
    }
}

TEST(AccountState, ALostRoundMovesBothPlayersGoldAndTheRoomSendsTheScores) {
    auto state = sample_state();
    Servers servers(state);
    ASSERT_TRUE(servers.start()) << servers.error();
    const Login login = log_in(servers.login_port(), "demo1", "hall-demo-1");
    ASSERT_TRUE(login.ok);
    // Read after the login, so its award is already in it: 250000 + 2000 = 252000.
    const int64_t before = gold_of(*state, kDemo1);
    const devserver::RoomPlayer robot = devserver::RoomServer::sample_players().front();

    PacketClient room;
    ASSERT_TRUE(room.connect(servers.room_port()));
    std::vector<uint8_t> logon(100, 0);
    servertest::put_u32(logon, 8, kDemo1);
    // The token from the login is what lets this user into the room, as the room checks it with
    // the login server.
    servertest::put_text(logon, 45, login.token);
    Packet p;
    ASSERT_TRUE(room.send(1, 4, logon));
    // Each request waits for its answer before the next is sent, so the steps reach the room in
    // this order.
    ASSERT_TRUE(room.next_of(1, 102, p, kWaitMs));
    ASSERT_TRUE(room.send(2, 1, std::vector<uint8_t>(7, 0)));
    ASSERT_TRUE(room.next_of(2, 101, p, kWaitMs));
    ASSERT_TRUE(room.send(101, 2));
    ASSERT_TRUE(room.next_of(100, 1, p, kWaitMs));
    ASSERT_TRUE(room.send(100, 2));
    ASSERT_TRUE(room.next_of(100, 3, p, kWaitMs));
    // The body is plain text: the two fixed cards 2 and 9, then the loss of the own user.
    EXPECT_EQ(std::string(p.body.begin(), p.body.end()), "2,9,-100");

    // The score change of both sides, with the gold as the state now has it.
    std::map<uint32_t, int64_t> scores;
    // Keyed by user id, so the two packets may come in either order.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(room.next_of(2, 102, p, kWaitMs));
        scores[servertest::u32_at(p.body, 0)] = i64_at(p.body, 8);
    }
    const int64_t stake = devserver::RoomServer::kRoundStake;
    // The packets carry the new amount of gold, not the change.
    EXPECT_EQ(scores.at(kDemo1), before - stake);
    EXPECT_EQ(scores.at(robot.user_id), robot.gold + stake);
    EXPECT_EQ(gold_of(*state, kDemo1), before - stake);
    EXPECT_EQ(gold_of(*state, robot.user_id), robot.gold + stake);

    // The next login starts from the gold the round left (and its award).
    const Login next = log_in(servers.login_port(), "demo1", "hall-demo-1");
    ASSERT_TRUE(next.ok);
    EXPECT_EQ(next.props.at(AccountState::kPropGold), before - stake + kAwardGold);
}

TEST(AccountState, ARealNameVerificationIsSeenByTheNextLogin) {
    struct row {
        const char* number;
        bool adult;
    };
    const row rows[] = {{"110101199001011234", true}, {"110101201801011234", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.number);
        auto state = sample_state();
        Servers servers(state);
        ASSERT_TRUE(servers.start()) << servers.error();
        const Login first = log_in(servers.login_port(), "demo4", "hall-demo-4");
        ASSERT_TRUE(first.ok);
        EXPECT_EQ(first.rights & AccountState::kRightRealName, 0u);

        // A session that is not the user's login changes nothing.
        EXPECT_EQ(servers.get(verify_path(r.number, "not-the-session", kDemo4))["rescode"].asInt(), 0);
        EXPECT_EQ(servers.get(verify_path(r.number, first.token, kDemo4))["rescode"].asInt(), 1);

        const Login next = log_in(servers.login_port(), "demo4", "hall-demo-4");
        ASSERT_TRUE(next.ok);
        EXPECT_NE(next.rights & AccountState::kRightRealName, 0u);
        EXPECT_EQ((next.rights & AccountState::kRightAdult) != 0, r.adult);
        // Two login awards and the verification's award.
        EXPECT_EQ(next.props.at(AccountState::kPropGold), kDemo4Gold + 3 * kAwardGold);

        const Json::Value query =
            servers.get("/mobile/queryrealname.php?userid=10004&session=" + next.token)["resdata"];
        EXPECT_EQ(query["realname"].asString(), "张三");
        EXPECT_EQ(query["realnum"].asString(), r.number);
        const Json::Value props = servers.get("/mobile/userprops.php?userid=10004&session=" + next.token);
        EXPECT_EQ(props["resdata"]["lists"][0]["value"].asInt64(), kDemo4Gold + 3 * kAwardGold);
    }
}

TEST(AccountState, AStateKeptInAFolderIsWhatTheNextServersStartFrom) {
    testkit::temp_folder folder("hall-account-state");
    ASSERT_FALSE(folder.path().empty());
    const std::string file = folder.path() + AccountState::kFileName;
    std::string note;
    {
        auto state = sample_state();
        ASSERT_TRUE(state->keep_in(file, note)) << note;
        Servers servers(state);
        ASSERT_TRUE(servers.start()) << servers.error();
        const Login first = log_in(servers.login_port(), "demo4", "hall-demo-4");
        ASSERT_TRUE(first.ok);
        ASSERT_EQ(servers.get(verify_path("110101199001011234", first.token, kDemo4))["rescode"].asInt(), 1);
        ASSERT_TRUE(servers.get("/mobile/changepwd.php?newpwd=abcd1234&userid=10004&session=" + first.token)
                        .isObject());
    }

    // A second launch: a state from the samples, kept in the same file.
    auto state = sample_state();
    ASSERT_TRUE(state->keep_in(file, note)) << note;
    EXPECT_NE(note.find("read"), std::string::npos) << note;
    Servers servers(state);
    ASSERT_TRUE(servers.start()) << servers.error();
    EXPECT_FALSE(log_in(servers.login_port(), "demo4", "hall-demo-4").ok);
    const Login again = log_in(servers.login_port(), "demo4", "abcd1234");
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.rights & AccountState::kRightRealName, 0u);
    EXPECT_EQ(again.props.at(AccountState::kPropGold), kDemo4Gold + 3 * kAwardGold);
    // demo2, untouched, is as the samples have it.
    EXPECT_EQ(log_in(servers.login_port(), "demo2", "hall-demo-2").props.at(AccountState::kPropGold), 5000 + kAwardGold);
}

// Writes a database of SQL into file; false when SQLite refuses it.
bool write_database(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::string bytes_of(const std::string& file) {
    std::string out;
    std::getline(std::ifstream(file, std::ios::binary), out, '\0');
    return out;
}

TEST(AccountState, AMissingOrUnreadableFileStartsFromTheSamples) {
    struct row {
        const char* name;
        const char* text;  // written as it is; nullptr: see sql
        const char* sql;   // a database made of it; both nullptr: no file
        const char* said;
    };
    const row rows[] = {
        {"missing", nullptr, nullptr, "sample accounts"},
        {"not a database", "{\"accounts\": [", nullptr, "cannot be read"},
        {"another schema version", nullptr, "PRAGMA user_version=7; CREATE TABLE accounts(user_id, body);",
         "cannot be read"},
        {"a table of other columns", nullptr, "CREATE TABLE sessions(name TEXT);", "cannot be read"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        testkit::temp_folder folder("hall-account-state");
        ASSERT_FALSE(folder.path().empty());
        const std::string file = folder.path() + AccountState::kFileName;
        const std::string neighbour = folder.path() + "ca.pem";
        std::ofstream(neighbour) << "certificate";
        if (r.text != nullptr) std::ofstream(file) << r.text;
        if (r.sql != nullptr) {
            ASSERT_TRUE(write_database(file, r.sql));
        }
        const std::string before = bytes_of(file);

        auto state = sample_state();
        const std::vector<LoginAccount> samples = state->accounts();
        std::string note;
        ASSERT_TRUE(state->keep_in(file, note)) << note;
        EXPECT_NE(note.find(r.said), std::string::npos) << note;
        EXPECT_NE(note.find("sample accounts"), std::string::npos) << note;
        EXPECT_EQ(note.find('\n'), std::string::npos) << note;
        ASSERT_EQ(state->accounts().size(), samples.size());
        EXPECT_EQ(gold_of(*state, kDemo1), kDemo1Gold);

        // What the unreadable file held is kept aside; nothing else moves.
        EXPECT_EQ(bytes_of(file + AccountState::kBrokenSuffix), before);
        EXPECT_EQ(bytes_of(neighbour), "certificate");

        // The samples are written in its place and read back as they are.
        state->add_gold(kDemo1, 5, 0);
        auto again = std::make_shared<AccountState>();
        ASSERT_TRUE(again->keep_in(file, note)) << note;
        EXPECT_NE(note.find("read"), std::string::npos) << note;
        EXPECT_EQ(again->accounts().size(), samples.size());
        EXPECT_EQ(gold_of(*again, kDemo1), kDemo1Gold + 5);
    }
}

// The servers of a state folder: the sample accounts kept in its store.
struct FolderServers {
    explicit FolderServers(const std::string& folder) : state(sample_state()), servers(state) {
        ok = state->keep_in(folder + AccountState::kFileName, note) && servers.start();
        if (ok) login = log_in(servers.login_port(), "demo1", "hall-demo-1");
        ok = ok && login.ok;
    }
    // A GET of demo1 under its login session; target ends with "session=".
    Json::Value get(const std::string& target) const { return servers.get(target + login.token); }
    std::shared_ptr<AccountState> state;
    Servers servers;
    std::string note;
    Login login;
    bool ok = false;
};

int rescode(const Json::Value& reply) { return reply["rescode"].isInt() ? reply["rescode"].asInt() : -1; }

TEST(SampleStore, EveryKindOfChangeSurvivesARestartOfTheServers) {
    struct row {
        const char* name;
        const char* change;  // demo1's request; its session follows
        // What the next servers show of it, to be true; a reply of the
        // first servers (before) for rows that compare.
        std::function<bool(const FolderServers&, const Json::Value& before)> kept;
        const char* before = nullptr;  // request read on the first servers after the change
    };
    const std::string praised = "/mobile/rankpraise.php?type=1&nodeid=1&touserid=20001&userid=10001&session=";
    const row rows[] = {
        {"rename", "/mobile/changenickname.php?nickname=newname7&sex=1&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) { return s.login.nickname == "newname7"; }},
        {"address", "/mobile/changeaddress.php?nickname=Li&phone=13800000009&address=Road1&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) {
             return s.get("/mobile/selectaddress.php?userid=10001&session=")["resdata"]["phone"].asString() ==
                    "13800000009";
         }},
        {"order", "/mobile/exchangeredeem.php?exchangeid=702&showtype=1&userid=10001&session=",
         [](const FolderServers& s, const Json::Value& before) {
             const Json::Value now =
                 s.get("/mobile/exchangerecord.php?pageno=1&pagesize=10&userid=10001&session=")["resdata"]["list"][0];
             return now["fund_name"].asString() == "记牌器" && now["order_no"] == before["resdata"]["list"][0]["order_no"];
         },
         "/mobile/exchangerecord.php?pageno=1&pagesize=10&userid=10001&session="},
        {"sign-in", "/mobile/regressionsign.php?activityid=1&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) {
             const Json::Value record = s.get("/mobile/regression.php?activityid=1&userid=10001&session=")["resdata"];
             return record["signed"].asBool() && record["signin_times"].asInt() == 3;
         }},
        {"month-card award", "/mobile/monthcardaward.php?foundid=1007&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) {
             return s.get("/mobile/monthcardaward.php?foundid=1007&userid=10001&session=")["resmsg"].asString() ==
                    "今日已领取";
         }},
        {"luck bag", "/mobile/luckbag.php?id=1&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) {
             return s.get("/mobile/luckbag.php?id=1&userid=10001&session=")["resmsg"].asString() == "今日福袋已领取";
         }},
        {"relief", "/mobile/fightfail.php?awardkey=duel106_relief&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) {
             return rescode(s.get("/mobile/fightfail.php?awardkey=duel106_relief&userid=10001&session=")) == 3;
         }},
        {"praise", praised.c_str(),
         [praised](const FolderServers& s, const Json::Value&) {
             return s.get(praised)["resmsg"].asString() == "今天已经给他点过赞了";
         }},
        {"worn frame", "/mobile/changeframe.php?frameid=3003&userid=10001&session=",
         [](const FolderServers& s, const Json::Value&) {
             return s.servers.web_state().document(kDemo1, "dress")["head_frame"].asInt() == 3;
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        testkit::temp_folder folder("hall-sample-store");
        ASSERT_FALSE(folder.path().empty());
        Json::Value before;
        int64_t gold = 0;
        {
            FolderServers first(folder.path());
            ASSERT_TRUE(first.ok) << first.note << first.servers.error();
            EXPECT_EQ(rescode(first.get(r.change)), 1);
            if (r.before != nullptr) before = first.get(r.before);
            // Still on the first servers: the change is not yet "kept".
            gold = gold_of(*first.state, kDemo1);
        }
        FolderServers next(folder.path());
        ASSERT_TRUE(next.ok) << next.note << next.servers.error();
        EXPECT_NE(next.note.find("read"), std::string::npos) << next.note;
        EXPECT_TRUE(r.kept(next, before));
        // The gold the change moved is kept with it (and the next login's award).
        EXPECT_EQ(gold_of(*next.state, kDemo1) - kAwardGold, gold);
    }
}

TEST(SampleStore, ARequestWhoseChangesCannotAllBeStoredLandsNothing) {
    testkit::temp_folder folder("hall-sample-store");
    ASSERT_FALSE(folder.path().empty());
    FolderServers servers(folder.path());
    ASSERT_TRUE(servers.ok) << servers.note << servers.servers.error();
    const std::string claim = "/mobile/luckbag.php?id=1&userid=10001&session=";
    const int64_t gold = gold_of(*servers.state, kDemo1);

    // The luck bag adds its gold to the account and then writes the day's
    // bag, which the store refuses: neither lands, and the answer says so.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + AccountState::kFileName).c_str(), &db), SQLITE_OK);
    auto sql = [db](const char* text) { return sqlite3_exec(db, text, nullptr, nullptr, nullptr) == SQLITE_OK; };
    ASSERT_TRUE(sql("CREATE TRIGGER full BEFORE INSERT ON documents BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_EQ(rescode(servers.get(claim)), 0);
    EXPECT_EQ(gold_of(*servers.state, kDemo1), gold);
    EXPECT_EQ(servers.get("/mobile/userprops.php?userid=10001&session=")["resdata"]["lists"][0]["value"].asInt64(),
              gold);

    // With room again the same request lands whole: the gold and the bag.
    ASSERT_TRUE(sql("DROP TRIGGER full"));
    sqlite3_close(db);
    EXPECT_EQ(rescode(servers.get(claim)), 1);
    EXPECT_GT(gold_of(*servers.state, kDemo1), gold);
    EXPECT_EQ(rescode(servers.get(claim)), 2);
}

// A new file is made without syncs, but what is stored in it afterwards, and
// in a file opened again, goes through the write-ahead log at the normal
// level: the level of the new file's schema does not stay.
TEST(SampleStore, ANewFileAndAnOpenedOneBothKeepTheLogAtTheNormalLevel) {
    testkit::temp_folder folder("hall-sample-store");
    ASSERT_FALSE(folder.path().empty());
    const std::string file = folder.path() + "store.sqlite";
    for (const bool expect_fresh : {true, false}) {
        SCOPED_TRACE(expect_fresh ? "new file" : "opened again");
        devserver::SampleStore store;
        std::string note;
        bool fresh = false;
        ASSERT_TRUE(store.open_file(file, note, fresh)) << note << store.error();
        EXPECT_EQ(fresh, expect_fresh);
        const auto level = store.one("PRAGMA synchronous");
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->integer, 1);  // NORMAL
        const auto mode = store.one("PRAGMA journal_mode");
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(mode->text, "wal");
        EXPECT_TRUE(store.run("CREATE TABLE IF NOT EXISTS probe (n INTEGER)"));
        EXPECT_TRUE(store.run("INSERT INTO probe VALUES (?)", {expect_fresh ? 1 : 2}));
    }
    devserver::SampleStore store;
    std::string note;
    bool fresh = true;
    ASSERT_TRUE(store.open_file(file, note, fresh)) << note;
    EXPECT_EQ(store.one("SELECT SUM(n) FROM probe")->integer, 3);
}

TEST(SampleStore, TheNextDayTurnsOverTheDayBoundState) {
    struct row {
        const char* name;
        const char* request;  // demo1's, session to follow
        // The figure of the reply compared: its "rescode" unless named.
        std::function<int(const Json::Value&)> figure;
        int first, again, next_day;
    };
    const auto code = [](const Json::Value& reply) { return rescode(reply); };
    const row rows[] = {
        {"returning-player sign-in", "/mobile/regressionsign.php?activityid=1&userid=10001&session=", code, 1, 0, 1},
        {"daily flop", "/mobile/flopsign.php?userid=10001&session=", code, 1, 0, 1},
        {"daily task", "/mobile/taskaward.php?taskid=3002&userid=10001&session=", code, 1, 0, 1},
        {"luck bag", "/mobile/luckbag.php?id=1&userid=10001&session=", code, 1, 2, 1},
        // Card 1009 runs three days, its award of the sample's day taken
        // (card 1007 ends within the day, so the next day it pays nothing).
        {"month-card award", "/mobile/monthcardaward.php?foundid=1009&userid=10001&session=", code, 2, 2, 1},
        {"daily rule award",
         "/mobile/rule.php?propid=220008&type=1&param3=0&param4=0&target=0&userid=10001&session=",
         [](const Json::Value& reply) { return reply["resdata"]["code"].asInt(); }, 0, 2, 0},
        {"fortune draw", "/mobile/oracle.php?userid=10001&session=",
         [](const Json::Value& reply) { return reply["resdata"]["level"].asInt(); }, 1, 2, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        testkit::temp_folder folder("hall-sample-store");
        ASSERT_FALSE(folder.path().empty());
        FolderServers servers(folder.path());
        ASSERT_TRUE(servers.ok) << servers.note << servers.servers.error();
        EXPECT_EQ(r.figure(servers.get(r.request)), r.first);
        EXPECT_EQ(r.figure(servers.get(r.request)), r.again);
        // The development route moves the sample clock to tomorrow.
        const Json::Value moved = servers.servers.get(devserver::kNextDayPath);
        EXPECT_EQ(rescode(moved), 1);
        EXPECT_GE(moved["resdata"]["now"].asInt64(), static_cast<int64_t>(std::time(nullptr)) + 86400 - 5);
        EXPECT_EQ(r.figure(servers.get(r.request)), r.next_day);
        // The next login record's server time is the sample clock's.
        const Login next = log_in(servers.servers.login_port(), "demo1", "hall-demo-1");
        ASSERT_TRUE(next.ok);
        EXPECT_GE(next.server_time, moved["resdata"]["now"].asInt64() - 5);
    }
}

}  // namespace
