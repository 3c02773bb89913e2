// AuxServer: the bundled auxiliary server of the friend rooms on the packet
// protocol (main 10000), one request per connection:
//
//   10001 create  -> 10011 {gameid, roomid, six-digit number} or 10012 refusal
//   10003 look up -> 10015 {creator, nickname, gameid, roomid, tallykind} or 10016
//   10002 dismiss -> 10013, or 10014 when the caller is not the creator
//   10004 list    -> 10017 rows of 68 bytes (the caller's rooms), or 10018
//
// Rooms live in memory, kMaxRooms at most. A create request carries the
// game, the option and the variant kind as three int32 (the hall packs them
// from game id x 100 + kind x 10 + option, see aux_server.cpp); the game must
// be one of the configured friend games, whose friend room id the reply
// carries, and the kind is the room's tally kind. A room keeps its
// creator's user id, login token and nickname (that of the configured
// accounts, else "玩家<id>"): only the same id and token may dismiss it or
// list it, the look-up names the nickname. Refusals carry a code and a GBK
// text.
//
// Tests see every request first through a hook that may answer, delay, drop
// or close instead of the server (answer() gives the server's own reply),
// and may seed rooms of other users or games (seed_room).
//
// Thread safety: start/stop on one thread; the hook runs on the server's
// thread; the accessors may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bundled_packet_server.h"
#include "net/class_game_auxi_commands.h"

namespace devserver {

struct AuxFriendGame {
    int32_t gameid = 0;
    int32_t roomid = 0;  // the game's friend room
};

struct AuxRoom {
    std::string number;  // six digits
    int32_t gameid = 0;
    int32_t roomid = 0;
    uint32_t tallykind = 0;  // the variant kind chosen at creation
    int32_t option = 0;      // the creation option chosen
    int32_t rules[3] = {0, 0, 0};  // the three int32 as the request carried them
    int32_t creator = 0;
    std::string token;
    std::string nickname;  // UTF-8; sent as GBK
    std::string text;
};

struct AuxServerOptions {
    uint16_t port = 0;  // 0: an ephemeral port
    int keepalive_interval_ms = 10000;
    PacketServerLimits limits;
    std::vector<AuxFriendGame> games;
    // Creators' nicknames (UTF-8) by user id.
    std::map<int32_t, std::string> nicknames;
};

class AuxServer : public BundledPacketServer<AuxServer> {
public:
    static constexpr int kMain = auxi_commands::kMain;
    static constexpr uint16_t kBundledPort = 9003;
    static constexpr int32_t kCodeBadRequest = 2;
    static constexpr int32_t kCodeNoGame = 3;
    static constexpr int32_t kCodeNoRoom = 4;
    static constexpr int32_t kCodeNotCreator = 5;
    static constexpr const char* kTextBadRequest = "请求无效";
    static constexpr const char* kTextNoGame = "该游戏暂不支持好友房";
    static constexpr const char* kTextNoRoom = "房间不存在";
    static constexpr const char* kTextNotCreator = "只有房主可以解散房间";
    // Rooms kept at most; a new room beyond them replaces the oldest.
    static constexpr size_t kMaxRooms = 4096;

    explicit AuxServer(AuxServerOptions options = {});
    ~AuxServer();
    AuxServer(const AuxServer&) = delete;
    AuxServer& operator=(const AuxServer&) = delete;

    bool start();
    void answer(ConnId conn, int sub, const std::vector<uint8_t>& body);

    std::vector<AuxRoom> rooms() const;
    // Whether a room of this number is open for the game.
    bool has_room(int32_t gameid, const std::string& number) const;
    // Adds a room as if its creator had made it, of any game; a room without
    // a number gets a new one, a room without a nickname the creator's.
    // Gives the number.
    std::string seed_room(AuxRoom room);

    // The friend games of a game list ("friend" ids, each with the room id
    // of its mode-4 room, 0 when it has none). False with a reason when the
    // file cannot be read.
    static bool load_games(const std::string& gamelist_path, std::vector<AuxFriendGame>& out, std::string& error);
    // Options of the bundled server on port 9003 with the games of
    // <data>/config/2/gamelist.json and the nicknames of
    // <data>/accounts.json.
    static bool bundled_options(const std::string& data_folder, AuxServerOptions& out, std::string& error);

private:
    void on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body);
    void refuse(ConnId conn, int sub, int32_t code, const std::string& text);
    // Under mu_: a six-digit number no room has (kMaxRooms leaves most free).
    std::string new_number();
    // Under mu_: forgets the room created first.
    void forget_oldest_room();
    // Under mu_: keeps the room, numbered anew when it has no number.
    std::string keep_room(AuxRoom room);
    std::string nickname_of(int32_t user) const;

    AuxServerOptions options_;
    mutable std::mutex mu_;
    std::map<std::string, AuxRoom> rooms_;  // by number
    std::map<std::string, uint64_t> created_;  // by number: order of creation
    uint64_t next_serial_ = 0;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace devserver
