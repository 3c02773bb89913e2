// The sample tasks that count rounds move by play: each round the room
// server scores for an account moves the account's running tasks that count
// rounds (and, for a won round, those that count won rounds) in the web
// server's task list beside it; a task whose count is reached becomes
// claimable and its claim pays; the day's rounds start again at midnight
// while a completed task stays completed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <ctime>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "account_state.h"
#include "kit/sample_web_server.h"
#include "kit/web_session.h"
#include "login_server.h"
#include "packet_test_client.h"
#include "room_server.h"
#include "round_tally.h"
#include "web_server.h"
#include "web_server_state.h"

namespace {

using servertest::Packet;
using servertest::PacketClient;

constexpr int kWaitMs = 10000;
constexpr uint32_t kDemo1 = 10001;
constexpr uint32_t kDemo2 = 10002;
const std::string kData = std::string(HALL_SOURCE_DIR) + "/devserver/data";

// demo1's sample tasks (task.json): 3001 "每日对局" counts rounds from 1 of
// 3, 3007 from 0 of 5, 3003 "赢得对局" counts won rounds from 1 of 2; 3101
// (weekly) counts nothing by the day.
constexpr int64_t kDailyRounds = 3001;
constexpr int64_t kActiveRounds = 3007;
constexpr int64_t kDailyWins = 3003;
constexpr int64_t kWeeklyWins = 3101;

class RoundTasks : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<devserver::LoginAccount> accounts;
        std::string error;
        ASSERT_TRUE(devserver::LoginServer::load_accounts(kData + "/accounts.json", accounts, error)) << error;
        state_ = std::make_shared<devserver::AccountState>(accounts);

        devserver::RoomServerOptions room;
        ASSERT_TRUE(devserver::RoomServer::bundled_options(kData, room, error)) << error;
        devserver::RoomListener duel;
        duel.game_id = devserver::RoomServer::kCardDuelGame;
        duel.chair_count = 2;
        duel.card_duel = true;
        room.listeners = {duel};
        room.account_state = state_;
        room.duel_cards = {{2, 9}, {9, 2}};  // the own user loses, then wins, in turn
        room_ = std::make_unique<devserver::RoomServer>(std::move(room));
        ASSERT_TRUE(room_->start()) << room_->error();

        devserver::WebServerOptions web = testkit::sample_web_options();
        web_ = std::make_unique<devserver::WebServer>(web);
        web_->state().set_account_state(state_);
        ASSERT_TRUE(web_->start()) << web_->error();
    }
    void TearDown() override {
        if (web_) web_->stop();
        if (room_) room_->stop();
    }

    // Plays rounds on one seat of the card duel: the cards go lose, win, ...
    void play(int rounds, uint32_t user = kDemo1) {
        PacketClient client;
        ASSERT_TRUE(client.connect(room_->port(0)));
        std::vector<uint8_t> logon(100, 0);
        servertest::put_u32(logon, 8, user);
        Packet p;
        ASSERT_TRUE(client.send(1, 4, logon));
        ASSERT_TRUE(client.next_of(1, 102, p, kWaitMs));
        ASSERT_TRUE(client.send(2, 1, std::vector<uint8_t>(7, 0)));
        ASSERT_TRUE(client.next_of(2, 101, p, kWaitMs));
        for (int i = 0; i < rounds; ++i) {
            ASSERT_TRUE(client.send(101, 2));
            ASSERT_TRUE(client.next_of(100, 1, p, kWaitMs));
            ASSERT_TRUE(client.send(100, 2));
            ASSERT_TRUE(client.next_of(100, 3, p, kWaitMs));
            // The table's end: the round is scored.
            ASSERT_TRUE(client.next_of(4, 101, p, kWaitMs));
        }
    }
    Json::Value get(const std::string& path) {
        httplib::Client client("127.0.0.1", web_->api_port());
        client.set_read_timeout(5, 0);
        auto reply = client.Get(testkit::with_session(*web_, path).c_str());
        Json::Value out;
        if (!reply || reply->status != 200) return out;
        std::istringstream in(reply->body);
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, in, &out, &errors);
        return out;
    }
    // Each task of a user's list (demo1's by default): (count, status).
    std::map<int64_t, std::pair<int64_t, int>> tasks(uint32_t user = kDemo1) {
        std::map<int64_t, std::pair<int64_t, int>> out;
        const Json::Value list = get("/mobile/task.php?gameid=0&userid=" + std::to_string(user));
        for (const char* group : {"resdata", "week_tasks"}) {
            for (const Json::Value& t : list[group]) {
                out[t["task_id"].asInt64()] = {t["curr_count"].asInt64(), t["status"].asInt()};
            }
        }
        return out;
    }

    // Moves the end of demo1's rounds of the day into the past.
    void end_the_day() {
        state_->update(kDemo1, [](devserver::LoginAccount& account) {
            for (devserver::LoginProp& p : account.props) {
                if (p.id == devserver::kPropRoundsOfDay || p.id == devserver::kPropWinsOfDay) p.end_time = 1;
            }
        });
    }

    std::shared_ptr<devserver::AccountState> state_;
    std::unique_ptr<devserver::RoomServer> room_;
    std::unique_ptr<devserver::WebServer> web_;
};

TEST_F(RoundTasks, RoundsTheRoomServerScoresMoveTheTasksThatCountThem) {
    const auto before = tasks();
    ASSERT_EQ(before.at(kDailyRounds), std::make_pair(int64_t{1}, 1));
    EXPECT_NE(get("/mobile/taskaward.php?taskid=3001&userid=10001")["rescode"].asInt(), 1);

    struct step {
        int rounds;  // played at one seat in this step: lose, win, lose, ...
        std::map<int64_t, std::pair<int64_t, int>> expected;
    };
    const step steps[] = {
        {1, {{kDailyRounds, {2, 1}}, {kActiveRounds, {1, 1}}, {kDailyWins, {1, 1}}, {kWeeklyWins, {4, 1}}}},
        {2, {{kDailyRounds, {3, 2}}, {kActiveRounds, {3, 1}}, {kDailyWins, {2, 2}}, {kWeeklyWins, {4, 1}}}},
        {2, {{kDailyRounds, {3, 2}}, {kActiveRounds, {5, 2}}, {kDailyWins, {2, 2}}, {kWeeklyWins, {4, 1}}}},
    };
    for (const step& s : steps) {
        play(s.rounds);
        const auto now = tasks();
        for (const auto& [id, expected] : s.expected) {
            SCOPED_TRACE(id);
            EXPECT_EQ(now.at(id), expected);
        }
    }

    // The completed task's claim pays its reward and marks it claimed.
    const int64_t gold = state_->gold(kDemo1, -1);
    const Json::Value claimed = get("/mobile/taskaward.php?taskid=3001&userid=10001");
    ASSERT_EQ(claimed["rescode"].asInt(), 1) << claimed["resmsg"].asString();
    EXPECT_EQ(state_->gold(kDemo1, -1), gold + 500);
    EXPECT_EQ(tasks().at(kDailyRounds).second, 4);

    // The next day: the day's rounds are 0 again; the completed tasks stay
    // claimable.
    end_the_day();
    const auto next_day = tasks();
    EXPECT_EQ(next_day.at(kActiveRounds), std::make_pair(int64_t{5}, 2));
    EXPECT_EQ(next_day.at(kDailyWins), std::make_pair(int64_t{2}, 2));
}

// The round counts end at the next local midnight; then a running task is
// back at its sample count.
TEST_F(RoundTasks, TheRoundsOfTheDayEndAtMidnight) {
    play(1);
    EXPECT_EQ(tasks().at(kDailyRounds), std::make_pair(int64_t{2}, 1));
    devserver::LoginAccount account;
    ASSERT_TRUE(state_->find(kDemo1, account));
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    bool found = false;
    for (const devserver::LoginProp& p : account.props) {
        if (p.id != devserver::kPropRoundsOfDay) continue;
        found = true;
        EXPECT_EQ(p.value, 1);
        EXPECT_EQ(p.end_time, devserver::next_local_midnight(now));
    }
    EXPECT_TRUE(found);
    // A midnight is a whole local day's start, after now and at most a day on.
    const int64_t midnight = devserver::next_local_midnight(now);
    EXPECT_GT(midnight, now);
    EXPECT_LE(midnight - now, 25 * 3600);
    const time_t t = static_cast<time_t>(midnight);
    tm local{};
    ASSERT_NE(localtime_r(&t, &local), nullptr);
    EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0);

    end_the_day();
    EXPECT_EQ(tasks().at(kDailyRounds), std::make_pair(int64_t{1}, 1));
}

// demo2's newbie tasks move by the rounds it plays as their texts say:
// "新手赢局" (4003, and its twin 4103 of the other row set) asks for two won
// rounds and stands at 1 of 2, "每日胜利" (4004, 4104) for one won round of
// the day; a lost round moves neither, a won one completes both, and the
// completed "新手赢局" pays its award when claimed.
TEST_F(RoundTasks, TheNewbieTasksThatAskForWonRoundsMoveByTheRoundsWon) {
    constexpr int64_t kNewbieWins = 4003;
    constexpr int64_t kNewbieWinsTwin = 4103;
    constexpr int64_t kDailyWin = 4004;
    constexpr int64_t kDailyWinTwin = 4104;
    constexpr int64_t kTicketProp = 1002;
    struct step {
        int rounds;  // played at one seat in this step: lose, win, lose, ...
        std::map<int64_t, std::pair<int64_t, int>> expected;
    };
    const step steps[] = {
        {0, {{kNewbieWins, {1, 1}}, {kNewbieWinsTwin, {1, 1}}, {kDailyWin, {0, 1}}, {kDailyWinTwin, {0, 1}}}},
        {1, {{kNewbieWins, {1, 1}}, {kNewbieWinsTwin, {1, 1}}, {kDailyWin, {0, 1}}, {kDailyWinTwin, {0, 1}}}},
        {2, {{kNewbieWins, {2, 2}}, {kNewbieWinsTwin, {2, 2}}, {kDailyWin, {1, 2}}, {kDailyWinTwin, {1, 2}}}},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.rounds);
        if (s.rounds > 0) play(s.rounds, kDemo2);
        const auto now = tasks(kDemo2);
        for (const auto& [id, expected] : s.expected) {
            SCOPED_TRACE(id);
            EXPECT_EQ(now.at(id), expected);
        }
    }

    const auto tickets = [this] {
        devserver::LoginAccount account;
        EXPECT_TRUE(state_->find(kDemo2, account));
        return devserver::AccountState::prop(account, kTicketProp);
    };
    const int64_t before = tickets();
    const Json::Value claimed = get("/mobile/taskaward.php?taskid=4003&userid=10002");
    ASSERT_EQ(claimed["rescode"].asInt(), 1) << claimed["resmsg"].asString();
    EXPECT_EQ(tickets(), before + 2);
    EXPECT_EQ(tasks(kDemo2).at(kNewbieWins).second, 4);
}

}  // namespace
