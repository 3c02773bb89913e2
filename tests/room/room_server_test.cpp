// The bundled room server as the room client meets it: logon checks, a
// taken chair, standing up, and its sample configuration.
#include <mutex>
#include <utility>

#include "room_test_support.h"

using namespace roomtest;

namespace {

// Text inside a message delivered to the game stays as the server encoded it, so it is compared in
// GBK. Notice texts are compared with the server's constants directly.
std::string gbk_of(const char* utf8) { return class_tools::utf2gbk(utf8); }

}  // namespace

TEST_F(RoomTest, ServerRefusesBadLogons) {
    devserver::RoomServerOptions options;
    options.keepalive_interval_ms = 0;
    options.listeners.push_back({0, kGame, 3, 10});
    // Only the pair of kSelf and the issued token passes. User 0 would fail here too, yet its case
    // expects the unknown-user code, so that verdict comes before the one on the token.
    options.token_check = [](uint32_t user_id, const std::string& token) {
        return user_id == kSelf && token == "issued-token";
    };
    devserver::RoomServer checked(options);
    ASSERT_TRUE(checked.start()) << checked.error();
    // Listener port 0 lets the system choose, so the real port is known only after start(). The
    // new records replace the fixture's and lead kRoom to this server.
    set_records(checked.port());
    struct Case {
        int32_t user_id;
        const char* token;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {kSelf, "stolen", devserver::RoomServer::kCodeBadToken, devserver::RoomServer::kTextBadToken},
        {0, "issued-token", devserver::RoomServer::kCodeUnknownUser, devserver::RoomServer::kTextUnknownUser},
        {kSelf, "issued-token", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // wait_notice() only counts recorded notices, so one left from the previous case would end
        // the wait at once and be checked in place of the new one.
        notices_.notices.clear();
        g()->self_user_data.user_id = static_cast<uint32_t>(c.user_id);
        g()->self_user_data.session = c.token;
        room()->start_server(kGame, kRoom, "");
        ASSERT_TRUE(wait_notice());
        EXPECT_EQ(notices_.notices[0].code, c.code);
        EXPECT_EQ(notices_.notices[0].text, c.text);
        room()->stop_server();
    }
    checked.stop();
}

// A logon carrying a room code enters only a friend room that is open for
// the listener's game; one without a code is not asked about.
TEST_F(RoomTest, ServerTakesAFriendRoomCodeOnlyForAnOpenRoomOfItsGame) {
    devserver::RoomServerOptions options;
    options.keepalive_interval_ms = 0;
    options.listeners.push_back({0, kGame, 3, 10});
    std::vector<std::pair<int32_t, std::string>> asked;
    // The check is called from the server's side while the test's thread reads the list, so both
    // take the lock.
    std::mutex asked_mutex;
    options.friend_room_check = [&](int32_t game_id, const std::string& code) {
        std::lock_guard<std::mutex> lock(asked_mutex);
        asked.emplace_back(game_id, code);
        return game_id == kGame && code == "123456";
    };
    devserver::RoomServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    set_records(server.port());
    struct Case {
        const char* code;
        int notice;
        bool asked;
    };
    const Case cases[] = {
        {"123456", 0, true},
        {"654321", devserver::RoomServer::kCodeNoFriendRoom, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        notices_.notices.clear();
        {
            // The inner block frees the lock before the logon. Held any longer, it would block the
            // check, and the wait for the notice would run out.
            std::lock_guard<std::mutex> lock(asked_mutex);
            asked.clear();
        }
        room()->start_server(kGame, kRoom, c.code);
        ASSERT_TRUE(wait_notice());
        EXPECT_EQ(notices_.notices[0].code, c.notice);
        if (c.notice != 0) {
            EXPECT_EQ(notices_.notices[0].text, devserver::RoomServer::kTextNoFriendRoom);
        }
        room()->stop_server();
        std::lock_guard<std::mutex> lock(asked_mutex);
        // A logon with a code asks exactly once, whether accepted or refused; an empty code gets
        // notice 0 with no question asked.
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(asked[0], std::make_pair(kGame, std::string(c.code)));
        }
    }
    server.stop();
}

// The server's answers after a seat: a taken chair is refused with 2/103;
// standing up sends the own status unseated and a system message.
TEST_F(RoomTest, ServerRefusesATakenChairAndAnswersStandUp) {
    room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(wait_notice());
    ASSERT_EQ(notices_.notices[0].code, 0);
    room()->set_frame_callback(&frames_);
    room()->sit_down(0, 0);  // the own chair
    room()->sit_down(0, 7);  // beyond the table's chairs
    // Three notices are the logon's and one for each refused chair, so index 1 is the answer to
    // the first sit_down.
    ASSERT_TRUE(wait_notice(3));
    EXPECT_EQ(notices_.notices[1].code, 6);
    EXPECT_EQ(notices_.notices[1].text, devserver::RoomServer::kTextChairTaken);
    // The seat's messages arrive one per tick and must be drained before the clear, or they would
    // count among the two expected after standing up.
    ASSERT_TRUE(testkit::ticks_until([&] { return room()->count_queued_message() == 0; }));
    frames_.messages.clear();
    room()->stand_up();
    // The system message 4/4 comes last, so once it is seen the status 3/2 before it is recorded
    // too.
    ASSERT_TRUE(testkit::ticks_until([&] {
        for (const Message& m : frames_.messages) {
            if (m.main == 4 && m.sub == 4) return true;
        }
        return false;
    }));
    EXPECT_EQ(room()->select_user_data(kSelf)->table_id, -1);
    ASSERT_EQ(frames_.messages.size(), 2u);
    const Message& status = frames_.messages.front();
    EXPECT_EQ(status.main * 10 + status.sub, 32);
    EXPECT_EQ(get32(status.data, 0), kSelf);
    const Message& system = frames_.messages.back();
    // The text lies between 4 leading bytes and one closing byte: a body of 15 bytes would hold 10
    // bytes of text.
    const std::string text(system.data.begin() + 4, system.data.end() - 1);
    EXPECT_EQ(text, gbk_of(devserver::RoomServer::kTextStoodUp));
}

TEST(RoomServerSample, OneListenerPerRoomPortOfTheSampleGameList) {
    devserver::RoomServerOptions options;
    std::string error;
    ASSERT_TRUE(devserver::RoomServer::bundled_options(std::string(HALL_SOURCE_DIR) + "/devserver/data", options,
                                                       error))
        << error;
    std::vector<int> ports;
    for (const auto& l : options.listeners) ports.push_back(l.port);
    // The comparison fixes the order as well, which the indexes below rely on: 1 is port 9102, 5
    // is 9106 and the last is 9107.
    EXPECT_EQ(ports, (std::vector<int>{9101, 9102, 9103, 9104, 9105, 9106, 9107}));
    // 9107: the contest room of the card duel, entered by its room code.
    EXPECT_EQ(options.listeners.back().game_id, 106);
    EXPECT_TRUE(options.listeners.back().card_duel);
    EXPECT_TRUE(options.listeners[5].card_duel);
    EXPECT_FALSE(options.listeners.front().card_duel);
    EXPECT_EQ(options.listeners[1].chair_count, 4);
    EXPECT_FALSE(options.accounts.empty());
    // A folder that does not exist gives false and a filled error text.
    EXPECT_FALSE(devserver::RoomServer::bundled_options("/nonexistent", options, error));
    EXPECT_FALSE(error.empty());
}
