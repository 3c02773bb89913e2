// The auxiliary server reads a friend-room create request as the hall's
// creation popup sends it: an empty text and the value game id x 100 +
// variant kind x 10 + option, packed as value / 100, value % 10 and
// (value % 100) / 10. The bytes below are written out by hand for the value
// 10621 (game 106, kind 2, option 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aux_server.h"
#include "packet_test_client.h"

namespace {

using servertest::Packet;
using servertest::PacketClient;

constexpr int kWaitMs = 10000;

// 139 bytes: the base information (56 bytes, any content), user 10001,
// token "tok-10001", device "dev-1", 106, 1, 2 and an empty text.
std::vector<uint8_t> create_request_10621() {
    std::vector<uint8_t> b(56, 0x5B);
    const uint8_t user[] = {0x11, 0x27, 0x00, 0x00};  // 10001
    b.insert(b.end(), user, user + 4);
    const std::string token = "tok-10001";
    std::vector<uint8_t> field(33, 0);
    std::copy(token.begin(), token.end(), field.begin());
    b.insert(b.end(), field.begin(), field.end());  // 60..92
    const std::string device = "dev-1";
    std::fill(field.begin(), field.end(), 0);
    std::copy(device.begin(), device.end(), field.begin());
    b.insert(b.end(), field.begin(), field.end());  // 93..125
    const uint8_t choices[] = {
        0x6A, 0x00, 0x00, 0x00,  // 126: 10621 / 100 = 106
        0x01, 0x00, 0x00, 0x00,  // 130: 10621 % 10 = 1
        0x02, 0x00, 0x00, 0x00,  // 134: (10621 % 100) / 10 = 2
    };
    b.insert(b.end(), choices, choices + sizeof choices);
    b.push_back(0x00);  // 138: the empty text
    return b;
}

TEST(AuxCreateRequest, TheHallsCreateBytesMakeARoomOfTheirGameAndKind) {
    const std::vector<uint8_t> create = create_request_10621();
    ASSERT_EQ(create.size(), 139u);

    devserver::AuxServerOptions options;
    options.keepalive_interval_ms = 0;
    options.games = {{106, 401}, {102, 201}};
    options.nicknames = {{10001, "演示玩家一"}};
    devserver::AuxServer server(options);
    ASSERT_TRUE(server.start()) << server.error();

    PacketClient client;
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_TRUE(client.send(10000, 10001, create));
    Packet reply;
    ASSERT_TRUE(client.next(reply, kWaitMs));
    ASSERT_EQ(reply.sub, 10011) << "refused: " << std::string(reply.body.begin() + 4, reply.body.end());
    ASSERT_GE(reply.body.size(), 12u);
    EXPECT_EQ(servertest::u32_at(reply.body, 0), 106u);
    EXPECT_EQ(servertest::u32_at(reply.body, 4), 401u);
    const std::string number(reinterpret_cast<const char*>(reply.body.data() + 8));
    ASSERT_EQ(number.size(), 6u);

    // Looked up by its number: the creator, the game, the room and the
    // variant kind as its tally kind.
    std::vector<uint8_t> lookup(56, 0);
    servertest::put_text(lookup, 56, number);
    lookup.resize(68, 0);
    PacketClient finder;
    ASSERT_TRUE(finder.connect(server.port()));
    ASSERT_TRUE(finder.send(10000, 10003, lookup));
    Packet found;
    ASSERT_TRUE(finder.next(found, kWaitMs));
    ASSERT_EQ(found.sub, 10015);
    ASSERT_GE(found.body.size(), 60u);
    EXPECT_EQ(servertest::u32_at(found.body, 0), 10001u);
    EXPECT_EQ(servertest::u32_at(found.body, 36), 106u);
    EXPECT_EQ(servertest::u32_at(found.body, 40), 401u);
    EXPECT_EQ(servertest::u32_at(found.body, 56), 2u);
    // The creator's nickname, "演示玩家一" in GBK.
    const std::vector<uint8_t> nickname = {0xD1, 0xDD, 0xCA, 0xBE, 0xCD, 0xE6, 0xBC, 0xD2, 0xD2, 0xBB, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(found.body.begin() + 4, found.body.begin() + 4 + 11), nickname);

    ASSERT_EQ(server.rooms().size(), 1u);
    EXPECT_EQ(server.rooms()[0].option, 1);
    EXPECT_TRUE(server.has_room(106, number));
    EXPECT_FALSE(server.has_room(102, number));
    server.stop();
}

// A test seeds rooms of other users and of games without friend rooms; a
// creator without a configured nickname is named by the id.
TEST(AuxCreateRequest, SeededRoomsAreLookedUpLikeCreatedOnes) {
    devserver::AuxServerOptions options;
    options.keepalive_interval_ms = 0;
    options.games = {{106, 401}};
    devserver::AuxServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    devserver::AuxRoom seeded;
    seeded.number = "246810";
    seeded.gameid = 107;
    seeded.roomid = 401;
    seeded.creator = 20002;
    EXPECT_EQ(server.seed_room(seeded), "246810");
    const std::string renumbered = server.seed_room(seeded);  // the number is taken
    EXPECT_NE(renumbered, "246810");
    EXPECT_EQ(renumbered.size(), 6u);
    EXPECT_TRUE(server.has_room(107, "246810"));
    EXPECT_FALSE(server.has_room(107, "135790"));

    std::vector<uint8_t> lookup(56, 0);
    servertest::put_text(lookup, 56, "246810");
    lookup.resize(68, 0);
    PacketClient finder;
    ASSERT_TRUE(finder.connect(server.port()));
    ASSERT_TRUE(finder.send(10000, 10003, lookup));
    Packet found;
    ASSERT_TRUE(finder.next(found, kWaitMs));
    ASSERT_EQ(found.sub, 10015);
    EXPECT_EQ(servertest::u32_at(found.body, 0), 20002u);
    EXPECT_EQ(servertest::u32_at(found.body, 36), 107u);
    // "玩家20002" in GBK.
    const std::vector<uint8_t> name = {0xCD, 0xE6, 0xBC, 0xD2, '2', '0', '0', '0', '2', 0x00};
    EXPECT_EQ(std::vector<uint8_t>(found.body.begin() + 4, found.body.begin() + 4 + 10), name);
    server.stop();
}

// A game that allows no friend rooms is still refused with its text.
TEST(AuxCreateRequest, AGameWithoutFriendRoomsIsRefused) {
    std::vector<uint8_t> create = create_request_10621();
    create[126] = 0x6B;  // game 107
    devserver::AuxServerOptions options;
    options.keepalive_interval_ms = 0;
    options.games = {{106, 401}};
    devserver::AuxServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    PacketClient client;
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_TRUE(client.send(10000, 10001, create));
    Packet reply;
    ASSERT_TRUE(client.next(reply, kWaitMs));
    ASSERT_EQ(reply.sub, 10012);
    EXPECT_EQ(static_cast<int32_t>(servertest::u32_at(reply.body, 0)), devserver::AuxServer::kCodeNoGame);
    // "该游戏暂不支持好友房" in GBK.
    const std::vector<uint8_t> text = {0xB8, 0xC3, 0xD3, 0xCE, 0xCF, 0xB7, 0xD4, 0xDD, 0xB2, 0xBB, 0xD6, 0xA7,
                                       0xB3, 0xD6, 0xBA, 0xC3, 0xD3, 0xD1, 0xB7, 0xBF, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(reply.body.begin() + 4, reply.body.end()), text);
    EXPECT_TRUE(server.rooms().empty());
    server.stop();
}

}  // namespace
