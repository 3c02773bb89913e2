// The room client against a scripted room server: the logon bytes, the
// hosts it connects to, its notices, and how it keeps the room's users.
#include <fstream>

#include "core/class_tools.h"
#include "loopback_ports.h"
#include "net/class_game_push.h"
#include "room_test_support.h"

using namespace roomtest;

namespace {

// The result points into the caller's vector, so that vector must outlive it: keep packets() in a
// local first, as LogonCutsALongToken does, and don't pass the call's result directly. With
// several matches the first one wins.
const devserver::ReceivedPacket* find_packet(const std::vector<devserver::ReceivedPacket>& packets, int main, int sub) {
    for (const auto& p : packets) {
        if (p.main == main && p.sub == sub) return &p;
    }
    return nullptr;
}

}  // namespace

// Logon, main 1 sub 4, 100 bytes, checked field by field.
TEST_F(RoomTest, LogonCarriesTheRoomCodeVersionAndIdentity) {
    struct Case {
        const char* code;
        int32_t number;
        const char* list;  // installed manifest of the game, or null
        int32_t version;
    };
    // The code counts as a number only when it is one as a whole: "12a" gives 0, not 12. Without
    // an installed manifest the version is 0 too.
    const Case cases[] = {
        {"123456", 123456, "<?xml version=\"1.0\"?><list version=\"37\"></list>", 37},
        {"", 0, nullptr, 0},
        {"12a", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string dir = g()->get_game_install_path(kGame);
        // The cases share one install folder. Without this the manifest with version 37 would
        // still lie there for the two cases that expect version 0.
        std::filesystem::remove_all(dir);
        if (c.list != nullptr) {
            std::filesystem::create_directories(dir);
            // The name is appended without a separator, so the install path has to end in one. The
            // unnamed stream closes at the end of the statement, which puts the text on disk
            // before logon() runs.
            std::ofstream(dir + "list.xml") << c.list;
        }
        // The peer keeps the packets of earlier cases, so the count before the logon is the index
        // of this case's logon packet.
        const size_t before = server_->peer().packets().size();
        logon(c.code);
        const auto packets = server_->peer().packets();
        ASSERT_GT(packets.size(), before);
        const devserver::ReceivedPacket& p = packets[before];
        ASSERT_EQ(p.main, 1);
        ASSERT_EQ(p.sub, 4);
        const std::vector<uint8_t>& b = p.body;
        // This has to stop the test on a mismatch, because the checks below read at fixed offsets
        // up to byte 99.
        ASSERT_EQ(b.size(), 100u);
        EXPECT_EQ(get32(b, 0), c.number);
        EXPECT_EQ(get32(b, 4), c.version);
        EXPECT_EQ(get32(b, 8), kSelf);
        // The string ends at the first zero. The 32 hex digits fill bytes 12 to 43, so a missing
        // zero at 44 would let the token run into the text and fail the comparison.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[12])), class_tools::md5("secret"));
        EXPECT_EQ(b[44], 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[45])), "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(b[77], 0);
        // The token's zero is at 77 and this field starts at 80, on a 4-byte boundary; bytes 78
        // and 79 are not checked. Five 4-byte fields from here end the body at 100.
        EXPECT_EQ(get32(b, 80), 2);
        EXPECT_EQ(get32(b, 84), g()->get_area_id());
        EXPECT_EQ(get32(b, 88), 3);
        EXPECT_EQ(get32(b, 92), g()->get_app_id());
        EXPECT_EQ(get32(b, 96), 120);
        room()->stop_server();
    }
}

// A token longer than its field is cut so that its zero fits.
TEST_F(RoomTest, LogonCutsALongToken) {
    g()->self_user_data.session = std::string(40, 'k');
    logon();
    const auto packets = server_->peer().packets();
    const auto* p = find_packet(packets, 1, 4);
    ASSERT_NE(p, nullptr);
    // The field runs from 45 to 77, 33 bytes: 32 characters and the zero. Reading exactly 32 back
    // from a token of 40 shows that the zero is there and that the text did not spill into the
    // next field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p->body[45])), std::string(32, 'k'));
}

// The route list, joined by "|", wins over the room's address; the port is
// always the room's.
TEST_F(RoomTest, RouteListWinsOverTheRoomAddress) {
    // It has the server's port number on another loopback address, so only the host decides where
    // a connection ends up. A client that used the room's address here would be refused and give a
    // notice.
    devserver::RefusingPort other("127.0.0.2", server_->port());
    set_records(server_->port(), "127.0.0.2");
    g()->route_list = {"127.0.0.3", "127.0.0.1"};
    logon();
    EXPECT_EQ(server_->peer().accepted_count(), 1u);
    EXPECT_TRUE(notices_.notices.empty());

    room()->stop_server();
    g()->route_list.clear();
    room()->start_server(kGame, kRoom, "");
    ASSERT_TRUE(wait_notice());
    EXPECT_EQ(notices_.notices[0].code, 101);
    EXPECT_EQ(server_->peer().accepted_count(), 1u);
}

// One room object goes through four failures in turn. The notices are cleared before each, since
// the checks look at notices[0]. Code 101 means that no connection came about, 102 that one was
// lost, and a refused logon brings the server's own code.
TEST_F(RoomTest, NoticesOfConnectFailureCloseAndRefusal) {
    devserver::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    set_records(refusing.port());
    room()->start_server(kGame, kRoom, "77");
    ASSERT_TRUE(wait_notice());
    EXPECT_EQ(notices_.notices[0].code, 101);
    EXPECT_EQ(notices_.notices[0].text, "连接游戏服务器失败，请稍后再试(53)");
    EXPECT_EQ(notices_.notices[0].game_id, kGame);
    EXPECT_EQ(notices_.notices[0].room_id, kRoom);
    EXPECT_EQ(notices_.notices[0].room_code, "77");

    // A room without an address fails at once instead of waiting for ever.
    notices_.notices.clear();
    set_records(server_->port(), "");
    room()->start_server(kGame, kRoom, "");
    // There is no wait here: the notice must already be out when start_server() returns.
    ASSERT_EQ(notices_.notices.size(), 1u);
    EXPECT_EQ(notices_.notices[0].text, "连接游戏服务器失败，请稍后再试(10)");

    // The server closes.
    notices_.notices.clear();
    set_records(server_->port());
    logon();
    server_->peer().close(conn_);
    ASSERT_TRUE(wait_notice());
    EXPECT_EQ(notices_.notices[0].code, 102);
    // Only the beginning is compared; the number in the parentheses is left open for a close by
    // the server.
    EXPECT_EQ(notices_.notices[0].text.rfind("与游戏服务器连接断开(", 0), 0u);

    // The server refuses the logon: its code and text (GBK on the wire).
    notices_.notices.clear();
    logon();
    std::vector<uint8_t> refusal(4, 0);
    // The code takes the first four bytes and the text follows from offset 4.
    put32(refusal, 0, 101102);
    const std::string gbk = class_tools::utf2gbk("您还在游戏中");
    refusal.insert(refusal.end(), gbk.begin(), gbk.end());
    push(1, 101, refusal);  // no terminating zero: the text ends with the body
    ASSERT_TRUE(wait_notice());
    EXPECT_EQ(notices_.notices[0].code, 101102);
    EXPECT_EQ(notices_.notices[0].text, "您还在游戏中");
    // Waiting for the close first, then letting time pass, gives a second notice the chance to
    // show up. The client's own close after a refusal must not be reported as a lost connection
    // with code 102.
    ASSERT_TRUE(server_->peer().wait_closed(2, 2000));
    testkit::ticks_for(50);
    EXPECT_EQ(notices_.notices.size(), 1u);  // the client closed: no second notice
}

// A refusal without a code would read as the success notice 0.
TEST_F(RoomTest, RefusalWithoutACodeIsNotASuccess) {
    // One body is too short to hold a code, the other holds code 0 and the text "x". Both end like
    // a malformed body, and the text of the second is not shown.
    for (const std::vector<uint8_t>& body : {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 0, 0, 0, 'x', 0}}) {
        notices_.notices.clear();
        logon();
        push(1, 101, body);
        ASSERT_TRUE(wait_notice());
        EXPECT_EQ(notices_.notices[0].code, 102);
        EXPECT_EQ(notices_.notices[0].text, "与游戏服务器连接断开(9)");
    }
}

// Bodies below their minimum close the connection with "(9)".
TEST_F(RoomTest, ShortBodiesCloseWithCode9) {
    struct Case {
        int main, sub, size;
    };
    // Each size is just too small. PropsMembersNoblesAndSystemMessages sends 2/203 with 8 bytes
    // and 2/204 with 68 and both are accepted; for 2/100, 247 is one byte short of offset 248,
    // where the extensions start.
    const Case cases[] = {{2, 100, 247}, {2, 101, 11}, {2, 102, 135}, {2, 203, 7}, {2, 204, 67}, {4, 101, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub));
        notices_.notices.clear();
        logon();
        push(c.main, c.sub, std::vector<uint8_t>(static_cast<size_t>(c.size), 0));
        ASSERT_TRUE(wait_notice());
        EXPECT_EQ(notices_.notices[0].code, 102);
        EXPECT_EQ(notices_.notices[0].text, "与游戏服务器连接断开(9)");
        // A short user come must be refused before anything of it is stored.
        EXPECT_EQ(room()->count_user_data(), 0u);
    }
}

TEST_F(RoomTest, LogonAcceptedRecordsThePlayTimeAndLocation) {
    logon();
    push(1, 100);
    sync();
    EXPECT_EQ(g()->get_config_value("last_playtime_101", ""), std::to_string(g()->get_server_time()));
    EXPECT_EQ(g()->get_config_value("last_game_location", ""), "101102");
}

// Nicknames from the GBK extension: at most 64 bytes, first 32 taken;
// extensions end at a type 0.
TEST_F(RoomTest, UserComeNicknameExtensions) {
    logon();
    const std::string name = class_tools::utf2gbk("赌神阿强");
    // The four characters take 8 bytes in GBK, so 32 letters are added to make 40. Cut to 32
    // bytes, the name keeps its 8 bytes and 24 letters, which is the 32 - name.size() of the
    // expected text.
    std::string forty = name + std::string(40 - name.size(), 'a');
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, std::string>> extensions;
        std::string expected;
    };
    // Type 10 carries the nickname and other types are stepped over. Length is handled in two
    // ways: 40 bytes are within the limit of 64 and are cut to 32, while 70 are over it and leave
    // the nickname empty instead of cut.
    const Case cases[] = {
        {"plain", {{10, name + std::string(1, '\0')}}, "赌神阿强"},
        {"40 bytes keep 32", {{10, forty}}, "赌神阿强" + std::string(32 - name.size(), 'a')},
        {"70 bytes skipped", {{10, std::string(70, 'b')}}, ""},
        {"after another type", {{7, "xyz"}, {10, name}}, "赌神阿强"},
        {"after the end", {{0, ""}, {10, name}}, ""},
        {"running past the body", {{10, name}}, ""},
    };
    int32_t id = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a new id, so a nickname left by an earlier case cannot pass for this
        // one's.
        std::vector<uint8_t> body = user_come(++id, -1, -1, 2);
        for (const auto& e : c.extensions) add_extension(body, e.first, e.second);
        // The first extension starts at offset 248. Writing 200 there makes it claim far more than
        // the 8 bytes of name that follow, and the client must drop it rather than read past the
        // body.
        if (std::string(c.what) == "running past the body") put16(body, 248, 200);
        push(2, 100, body);
        sync();
        const struct_user_data* u = room()->select_user_data(id);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(std::string(u->nickname), c.expected);
        // No table has to read back as -1 and not as 65535, whatever the extensions held; the
        // table state tests below depend on the difference.
        EXPECT_EQ(u->table_id, -1);
    }
}

// A second user come for an id replaces the record; the old record goes to
// the spares and is reused, never lost.
TEST_F(RoomTest, ReplacedRecordGoesToTheSpares) {
    logon();
    push(2, 100, user_come(2001, 4, 0, 2, 500));
    sync();
    // This pointer is checked for null and not read again later: once the record is replaced it
    // belongs to the spares and may be filled for another user.
    const struct_user_data* first = room()->select_user_data(2001);
    ASSERT_NE(first, nullptr);
    // With spares at hand, one goes out for the new record and the old one comes in, so the count
    // stays. From 0 a record is made and the old one comes in, which gives 1. Hence the
    // max(spares, 1) below.
    const size_t spares = room()->count_spare_user_data();
    push(2, 100, user_come(2001, 5, 1, 2, 700));
    sync();
    const struct_user_data* second = room()->select_user_data(2001);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gold, 700);
    EXPECT_EQ(second->table_id, 5);
    EXPECT_EQ(room()->count_user_data(), 1u);
    // The new record came from the spares (or was made), the old one went there.
    EXPECT_EQ(room()->count_spare_user_data(), std::max<size_t>(spares, 1));
    (void)first;

    // insert_user_data with another record for a known id, and with the
    // record already in the map.
    auto* fresh = new struct_user_data();
    // The room takes over the record with insert_user_data(), so the test does not delete it.
    fresh->user_id = 2001;
    const size_t before = room()->count_spare_user_data();
    ASSERT_TRUE(room()->insert_user_data(fresh));
    EXPECT_EQ(room()->count_spare_user_data(), before + 1);
    // Inserting the very record that is in the map must not send it to the spares. It would then
    // be in both places, and the next user come could overwrite a user who is still in the room.
    ASSERT_TRUE(room()->insert_user_data(fresh));
    EXPECT_EQ(room()->count_spare_user_data(), before + 1);
    EXPECT_EQ(room()->select_user_data(2001), fresh);
    EXPECT_FALSE(room()->insert_user_data(nullptr));
    EXPECT_TRUE(room()->delete_user_data(2001));
    EXPECT_FALSE(room()->delete_user_data(2001));
}

TEST_F(RoomTest, UserComeAtTheOwnTableIsQueuedOnlyWhenSeated) {
    logon();
    push(2, 100, user_come(kSelf, -1, -1, 2));
    push(2, 100, user_come(2001, 3, 1, 2));
    sync();
    EXPECT_TRUE(frames_.messages.empty());
    seat_self(3, 0);
    // Seating the own user can queue messages of its own; they are dropped so that the count below
    // covers the two arrivals alone. Of these, 2002 is at table 3 and is queued, 2003 at table 4
    // is not.
    frames_.messages.clear();
    push(2, 100, user_come(2002, 3, 2, 2));
    push(2, 100, user_come(2003, 4, 2, 2));
    sync();
    ASSERT_EQ(frames_.messages.size(), 1u);
    EXPECT_EQ(frames_.messages[0].main, 3);
    EXPECT_EQ(frames_.messages[0].sub, 1);
    ASSERT_EQ(frames_.messages[0].data.size(), 152u);
    EXPECT_EQ(get32(frames_.messages[0].data, 0), 2002);
    EXPECT_EQ(get16(frames_.messages[0].data, 128), 3);
}

// A user leaving the own table: 3/2 {id, delay, status}; the user is gone and
// a later score for it is ignored.
TEST_F(RoomTest, StatusOneRemovesTheUserAndItsLaterScoreIsIgnored) {
    logon();
    seat_self(3, 0);
    push(2, 100, user_come(2001, 3, 1, 2));
    sync();
    frames_.messages.clear();
    push(2, 101, user_status(2001, 3, 1, 7, 1));
    // The score follows the status on the same connection, so it is handled when the record is
    // already gone. It must neither queue a message nor bring the user back.
    push(2, 102, user_score(2001, 99, 1, 0));
    sync();
    ASSERT_EQ(frames_.messages.size(), 1u);
    EXPECT_EQ(frames_.messages[0].main, 3);
    EXPECT_EQ(frames_.messages[0].sub, 2);
    ASSERT_EQ(frames_.messages[0].data.size(), 12u);
    EXPECT_EQ(get32(frames_.messages[0].data, 0), 2001);
    EXPECT_EQ(get32(frames_.messages[0].data, 4), 7);
    EXPECT_EQ(get32(frames_.messages[0].data, 8), 1);
    EXPECT_EQ(room()->select_user_data(2001), nullptr);
}

TEST_F(RoomTest, StatusSeatsOtherUsersAtTheOwnTable) {
    logon();
    seat_self(3, 0);
    push(2, 100, user_come(2001, -1, -1, 2));
    sync();
    frames_.messages.clear();
    push(2, 101, user_status(2001, 3, 2, 0, 3));  // sits at the own table
    push(2, 101, user_status(2001, 3, 2, 0, 5));  // same seat, plays
    push(2, 101, user_status(2001, 6, 0, 0, 3));  // moves away
    sync();
    // Main and sub are folded into one number, so 31 is message 3/1, a user coming, and 32 is 3/2,
    // a status.
    std::vector<std::pair<int, int>> got;
    for (const Message& m : frames_.messages) got.emplace_back(m.main * 10 + m.sub, get32(m.data, 0));
    // Sitting down gives two messages, since the game must know the user before it gets a status
    // for it. Playing and moving away give one each; the move is still reported because the user
    // was at the own table until then.
    const std::vector<std::pair<int, int>> expected = {{31, 2001}, {32, 2001}, {32, 2001}, {32, 2001}};
    EXPECT_EQ(got, expected);
    // Moving to another table keeps the record, unlike status 1, which removes it.
    EXPECT_EQ(room()->select_user_data(2001)->table_id, 6);
}

// Loses in a row: push action 32 from the second one, with the streak; a
// win resets the streak; gold changes are summed.
TEST_F(RoomTest, LoseStreakReportsPushAction32) {
    // Prop 1 holds the own gold, which get_self_gold() returns. It starts at the same 1000 as the
    // user record below.
    struct_prop_info gold;
    gold.id = 1;
    gold.value = 1000;
    g()->prop_map[1] = gold;
    logon();
    push(2, 100, user_come(kSelf, -1, -1, 2, 1000));
    sync();
    struct Step {
        int32_t win, lose;
        int64_t gold;
        int32_t streak;
        size_t reports;
    };
    // Wins and losses are totals, and the client compares them with the last ones. After {1, 3}
    // the streak is 0, so the loss in {1, 4} makes it 1 without a report. {2, 5} raises both
    // totals at once: the win resets the streak and the loss makes it 1 again, yet it is reported,
    // because the streak was 1 before the message.
    const Step steps[] = {{0, 1, 900, 1, 0}, {0, 2, 800, 2, 1}, {0, 3, 700, 3, 2}, {1, 3, 1700, 0, 2},
                          {1, 4, 1600, 1, 2}, {2, 5, 1500, 1, 3}};  // the streak before the message counts
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lose);
        push(2, 102, user_score(kSelf, s.gold, s.win, s.lose));
        sync();
        EXPECT_EQ(room()->lose_streak, s.streak);
        EXPECT_EQ(push_reports().size(), s.reports);
    }
    const auto& reports = push_reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].action, 32u);
    EXPECT_EQ(reports[0].a, kGame);
    EXPECT_EQ(reports[0].b, kRoom);
    EXPECT_EQ(reports[0].c, 2);
    EXPECT_EQ(reports[1].c, 3);
    // The report carries the streak after the message: here 1, although a loss came before it.
    EXPECT_EQ(reports[2].c, 1);
    // The changes are -100 three times, +1000, then -100 twice: 500 in all, the same as 1500 less
    // the starting 1000.
    EXPECT_EQ(room()->gold_change, 500);
    EXPECT_EQ(g()->get_self_gold(), 1500);
}

TEST_F(RoomTest, ScoreOfTheOwnTableIsQueuedWithThePassedBytes) {
    logon();
    seat_self(3, 0);
    push(2, 100, user_come(2001, 3, 1, 2));
    sync();
    frames_.messages.clear();
    std::vector<uint8_t> score = user_score(2001, 4321, 2, 1);
    put32(score, 16, 55);
    // Each byte holds its own offset, so a copy that starts at the wrong place or is too short
    // shows. Bytes 116 to 131 of the score arrive as 40 to 55 of the queued message, its last 16.
    for (int i = 116; i < 132; ++i) score[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    push(2, 102, score);
    sync();
    ASSERT_EQ(frames_.messages.size(), 1u);
    const std::vector<uint8_t>& d = frames_.messages[0].data;
    ASSERT_EQ(d.size(), 56u);
    EXPECT_EQ(get32(d, 0), 2001);
    EXPECT_EQ(get32(d, 4), 0);
    EXPECT_EQ(get32(d, 8), 4321);
    EXPECT_EQ(get32(d, 16), 55);
    EXPECT_EQ(get32(d, 20), 2);
    EXPECT_EQ(get32(d, 24), 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d[static_cast<size_t>(40 + i)], 116 + i);
    // Charm is read from offset 120, inside the block that is also passed on as plain bytes.
    EXPECT_EQ(room()->select_user_data(2001)->charm, get32(score, 120));
}

// Table state: another table changes nothing; playing twice starts once.
TEST_F(RoomTest, TableStateOfTheOwnTable) {
    logon();
    seat_self(3, 0);
    frames_.messages.clear();
    push(4, 101, table_state(4, 1));
    sync();
    EXPECT_TRUE(frames_.messages.empty());
    // The own status goes from 0 to 5 when the own table starts playing and back to 0 when it
    // stops. Messages 3/4 and 3/5 are queued on the change only, so a repeated state queues
    // nothing.
    EXPECT_EQ(room()->self_status, 0);
    push(4, 101, table_state(3, 1));
    push(4, 101, table_state(3, 1));
    sync();
    ASSERT_EQ(frames_.messages.size(), 1u);
    EXPECT_EQ(frames_.messages[0].main, 3);
    EXPECT_EQ(frames_.messages[0].sub, 4);
    EXPECT_EQ(frames_.messages[0].data, table_state(3, 1));
    EXPECT_EQ(room()->self_status, 5);
    push(4, 101, table_state(3, 0));
    push(4, 101, table_state(3, 0));
    sync();
    ASSERT_EQ(frames_.messages.size(), 2u);
    EXPECT_EQ(frames_.messages[1].sub, 5);
    EXPECT_EQ(room()->self_status, 0);
}

// Unseated (table -1), the own user is at no table: a table state for table
// 65535 is another table's, and changes nothing.
TEST_F(RoomTest, TableStateOfTable65535IsNotTheUnseatedUsersTable) {
    logon();
    seat_self(-1, -1);
    // The case means something only if the own record exists and has table -1. Cut to 16 bits, -1
    // is 0xFFFF, so a comparison at that width would take table 65535 for the own one.
    ASSERT_EQ(room()->select_user_data(kSelf)->table_id, -1);
    frames_.messages.clear();
    const int status_before = room()->self_status;
    push(4, 101, table_state(0xFFFF, 1));
    sync();
    EXPECT_TRUE(frames_.messages.empty());
    EXPECT_EQ(room()->self_status, status_before);
}

TEST_F(RoomTest, SeatGrantedLeavesOnlyTheOwnRecord) {
    logon();
    push(2, 100, user_come(kSelf, -1, -1, 2));
    for (int32_t id = 2001; id < 2005; ++id) push(2, 100, user_come(id, 1, 0, 2));
    sync();
    EXPECT_EQ(room()->count_user_data(), 5u);
    // Counted after the five arrivals, since these may use up spares themselves. The four other
    // users then go back to the spares, and none is lost.
    const size_t spares = room()->count_spare_user_data();
    push(2, 211);
    sync();
    EXPECT_EQ(room()->count_user_data(), 1u);
    EXPECT_NE(room()->select_user_data(kSelf), nullptr);
    EXPECT_EQ(room()->count_spare_user_data(), spares + 4);
}

// Props, member and noble entries, system messages and wrapped game messages.
TEST_F(RoomTest, PropsMembersNoblesAndSystemMessages) {
    logon();
    seat_self(3, 0);
    push(2, 100, user_come(2001, 3, 1, 2));
    sync();
    frames_.messages.clear();
    // The list that follows does not name this prop. It must be gone afterwards: the list replaces
    // the map and does not add to it.
    g()->prop_map[77] = struct_prop_info{};
    push(2, 106);
    // A row is 32 bytes. 69 bytes hold two whole rows, and the 5 left over must not become a
    // third, which the map size of 2 checks below.
    std::vector<uint8_t> rows(32 * 2 + 5, 0);
    put32(rows, 0, 1);
    put64(rows, 8, 123456);
    put32(rows, 32, 1005);
    put64(rows, 40, 3);
    put64(rows, 48, 100);
    put64(rows, 56, 200);
    push(2, 107, rows);
    push(2, 108);
    std::vector<uint8_t> member(8, 0);
    put32(member, 0, 2001);
    put32(member, 4, 6);
    push(2, 203, member);
    std::vector<uint8_t> noble(68, 0);
    put32(noble, 0, 2001);
    noble[31] = 0x31;
    // The text fills the body to its last byte with no zero. The queued message has 65 bytes: 32
    // before the text, 32 of text and a zero at 64, so the last 4 letters are cut.
    std::memcpy(&noble[32], std::string(36, 'n').data(), 36);
    push(2, 204, noble);
    // The first two bytes, low byte first, are a type: 0x1000 here and 0x0001 in the next one. The
    // first goes out as 4/3, the second as 4/4, with the type still in front of the text.
    std::vector<uint8_t> urgent = {0x00, 0x10, 'h', 'i'};
    std::vector<uint8_t> plain = {0x01, 0x00};
    push(10, 100, urgent);
    push(10, 100, plain);
    push(101, 7, {1, 2, 3});
    sync();
    EXPECT_EQ(g()->prop_map.count(77), 0u);
    EXPECT_EQ(g()->get_self_gold(), 123456);
    EXPECT_EQ(g()->prop_map[1005].end_time, 200);
    EXPECT_EQ(g()->prop_map.size(), 2u);
    // Member, noble, two system messages and the wrapped game message, in the order sent. The
    // three prop messages queue nothing.
    ASSERT_EQ(frames_.messages.size(), 5u);
    EXPECT_EQ(frames_.messages[0].main * 10 + frames_.messages[0].sub, 37);
    EXPECT_EQ(frames_.messages[0].data, member);
    EXPECT_EQ(frames_.messages[1].main * 10 + frames_.messages[1].sub, 38);
    ASSERT_EQ(frames_.messages[1].data.size(), 65u);
    EXPECT_EQ(frames_.messages[1].data[31], 0x31);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frames_.messages[1].data[32])), std::string(32, 'n'));
    EXPECT_EQ(frames_.messages[2].main * 10 + frames_.messages[2].sub, 43);
    EXPECT_EQ(frames_.messages[2].data, urgent);
    EXPECT_EQ(frames_.messages[3].main * 10 + frames_.messages[3].sub, 44);
    // Main and sub take 2 bytes each and the length 4, low byte first, then the body follows: 101,
    // 7, 3 and the three bytes.
    const std::vector<uint8_t> wrapped = {101, 0, 7, 0, 3, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(frames_.messages[4].main * 10 + frames_.messages[4].sub, 11);
    EXPECT_EQ(frames_.messages[4].data, wrapped);
    EXPECT_EQ(room()->select_user_data(2001)->member, 6);
}

// Seat requests and a refused seat.
TEST_F(RoomTest, SeatRequestsAndRefusal) {
    logon();
    room()->sit_down(2, 1);  // own record unknown: nothing sent
    push(2, 100, user_come(kSelf, 5, 0, 2));
    sync();
    room()->sit_down(-1, -1);
    room()->sit_down(2, 1);
    room()->stand_up();
    // The logon and the three requests below make four. A request sent by the early sit_down()
    // would be packet 1 and shift the others.
    ASSERT_TRUE(server_->peer().wait_packets(4, 2000));
    const auto packets = server_->peer().packets();
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[1].sub, 1);
    // With -1 for both, the table sent is the user's present one, 5, and the seat stays 0xFFFF. A
    // named place goes out as sub 5 instead, with table 2 and seat 1 as given.
    EXPECT_EQ(packets[1].body, (std::vector<uint8_t>{5, 0, 0xFF, 0xFF, 0, 0, 0}));
    EXPECT_EQ(packets[2].sub, 5);
    EXPECT_EQ(packets[2].body, (std::vector<uint8_t>{2, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(packets[3].sub, 3);
    EXPECT_TRUE(packets[3].body.empty());
    push(2, 103, {0xD7, 0xF9, 0});  // "座" in GBK
    ASSERT_TRUE(wait_notice());
    EXPECT_EQ(notices_.notices[0].code, 6);
    EXPECT_EQ(notices_.notices[0].text, "座");
    room()->stop_server();
    EXPECT_FALSE(room()->send_data_to_server(2, 3));
}

// A listener removed by another during a notice is not called.
TEST_F(RoomTest, ListenerRemovedDuringANoticeIsSkipped) {
    NoticeRecorder second, third;
    // The hook runs inside the first listener's notice, while the room is still going through its
    // listeners. The removed one must be passed over without the third losing its turn.
    notices_.hook = [&](int) { room()->delete_listener(&second); };
    room()->insert_listener(&second);
    room()->insert_listener(&third);
    EXPECT_TRUE(room()->select_listener(&second));
    room()->send_notice(5, "x");
    EXPECT_EQ(notices_.notices.size(), 1u);
    EXPECT_TRUE(second.notices.empty());
    EXPECT_EQ(third.notices.size(), 1u);
    EXPECT_FALSE(room()->select_listener(&second));
    EXPECT_FALSE(room()->insert_listener(nullptr));
    // The recorders are locals, so the room must not keep a pointer to them past the end of the
    // test. The hook refers to one of them and is cleared for the same reason.
    room()->delete_listener(&third);
    notices_.hook = nullptr;
}

// Without a sink the reports go to the push client's queue.
TEST_F(RoomTest, PushReportsReachThePushClient) {
    class_game_room::set_push_action_sink(nullptr);
    class_game_push* push = get_share_game_push();
    // The push client is shared, so its queue may hold reports already; only the growth is
    // checked.
    const size_t before = push->waiting();
    class_game_room::report_push_action(32, kGame, kRoom, 2, 0);
    EXPECT_EQ(push->waiting(), before + 1);
    EXPECT_TRUE(push_reports().empty());
    push->stop_server(true);
}
