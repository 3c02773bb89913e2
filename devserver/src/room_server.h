// RoomServer: the bundled game-room server on the packet protocol.
//
// One PacketServer per room port. Each connection logs on, is seated, plays
// a short round and may stand up again:
//
//   client                          server
//   1/4 logon (100 bytes)       ->  1/100, 2/100 for the room's users and the
//                                   own user (GBK nicknames), 2/106, 2/107
//                                   own props, 2/108, 1/102
//                                   or 1/101 {int32 code, GBK text}
//   2/1 any seat, 2/5 a seat    ->  2/211, 2/100 for the table mates (sample
//                                   players filling the table), 2/101 own
//                                   status, then the round: 4/101 playing,
//                                   main-100 messages, 2/102 scores, 4/101 ended
//                                   or 2/103 (GBK text) for a taken chair
//   2/3 stand up                ->  2/101 own status unseated, 10/100 message
//
// A room of the card duel "比大小" (game 106, RoomListener::card_duel) plays
// on the script's sends instead (room_server_duel.cpp): seated, the own user
// gets one robot opponent and the table waits;
//   101/1 option                ->  101/100 {status, allow-look}, 101/101
//                                   scene: "wait" or "play,<card>"
//   101/2 ready                 ->  the robot readies too: 4/101 playing,
//                                   100/1 "<own card>" (the deal)
//   100/2 open (while playing)  ->  100/3 "<own>,<robot>,<own gold change>",
//                                   2/102 both scores, 4/101 ended, 101/100
//   101/200 chat                ->  the chat back from the own user, then the
//                                   robot's answer (GBK)
//   101/620 leave               ->  nothing; the session ends with the close
//
// The users' gold is that of the account state (account_state.h): a logon
// and a table mate show the gold as it is there, and a round's result moves
// the gold of both sides there before the scores (2/102) go out; it also
// counts the round (and a won one) among the own user's rounds of the day
// (round_tally.h), which the web server's sample tasks read.
//
// The logon is checked for its size, a user id other than 0, when a token
// check is set (the login server that issued the tokens) the token, when
// known_users_only is set that the user is one of the accounts, and when a
// friend-room check is set that a room code it carries names an open friend
// room of the listener's game.
//
// Tests script any exchange with a hook that sees every packet first and may
// answer, delay, drop or close instead of the server (answer() gives the
// server's own reply at any time).
//
// Thread safety: start/stop on one thread; each listener runs its handlers
// on its own thread, under the server's lock but for the hook; the
// accessors may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bundled_packet_server.h"
#include "login_server.h"
#include "packet_peer.h"

namespace devserver {

// One room port of the server and the game it serves.
struct RoomListener {
    uint16_t port = 0;  // 0: an ephemeral port
    int32_t game_id = 0;
    int32_t chair_count = 3;
    int32_t table_count = 100;
    // Plays the card duel on the client's sends instead of a fixed round.
    bool card_duel = false;
};

// A user the server seats at tables besides the connected players.
struct RoomPlayer {
    uint32_t user_id = 0;
    std::string nickname;  // UTF-8; sent as GBK
    uint16_t face_id = 0;
    uint8_t sex = 0;
    uint8_t member = 0;
    int64_t gold = 0;
    int32_t win_count = 0;
    int32_t lose_count = 0;
};

struct RoomServerOptions {
    std::vector<RoomListener> listeners;
    // Keep-alive interval to every connection; 0 sends none.
    int keepalive_interval_ms = 10000;
    // The bounds of every listener.
    PacketServerLimits limits;
    // Known users: nicknames and own props (prop 1 is the gold).
    std::vector<LoginAccount> accounts;
    // The state the accounts and every player's gold live in, shared with
    // the login server beside this one; none: the server keeps one of its
    // own in memory, started from accounts.
    std::shared_ptr<AccountState> account_state;
    // Users standing in every room; the first ones fill a table.
    std::vector<RoomPlayer> players;
    // Checks a logon's user id and token; empty accepts any token.
    std::function<bool(uint32_t user_id, const std::string& token)> token_check;
    // Refuses a logon whose user id is not among the accounts (with
    // kCodeUnknownUser), for a server run without the login server that
    // issued the tokens.
    bool known_users_only = false;
    // Whether a friend room of this number is open for the game (the
    // auxiliary server's rooms); a logon carrying a room code it does not
    // know is refused with kCodeNoFriendRoom. Empty: codes are not checked.
    std::function<bool(int32_t game_id, const std::string& room_code)> friend_room_check;
    // Game messages (main 100) of a round.
    int round_messages = 3;
    // Gold an unknown user gets.
    int64_t default_gold = 100000;
    // Cards of the duel's rounds, {own, robot} each 1 to 52 (rank 1 to 13
    // plus 13 times the suit), used in turn; empty deals two different cards
    // of a deck at random.
    std::vector<std::pair<int, int>> duel_cards;
};

class RoomServer {
public:
    static constexpr int32_t kCodeBadLogon = 1;
    static constexpr const char* kTextBadLogon = "登录数据错误";
    static constexpr int32_t kCodeUnknownUser = 3;
    static constexpr const char* kTextUnknownUser = "用户信息不存在";
    static constexpr int32_t kCodeBadToken = 4;
    static constexpr const char* kTextBadToken = "登录已失效，请重新登录";
    static constexpr int32_t kCodeNoFriendRoom = 5;
    static constexpr const char* kTextNoFriendRoom = "好友房不存在或已解散";
    static constexpr const char* kTextChairTaken = "这个座位已经有人了";
    static constexpr const char* kTextStoodUp = "您已离开座位";
    static constexpr uint8_t kStatusFree = 2;
    static constexpr uint8_t kStatusSitting = 3;
    // Score and round: the stake of one round.
    static constexpr int64_t kRoundStake = 100;
    // The game of the card duel and its game messages (main 100).
    static constexpr int32_t kCardDuelGame = 106;
    static constexpr int kDuelDeal = 1;
    static constexpr int kDuelOpen = 2;
    static constexpr int kDuelResult = 3;
    // Game status of the duel's table (frame 101/100).
    static constexpr uint8_t kDuelWaiting = 0;
    static constexpr uint8_t kDuelPlaying = 1;
    static constexpr const char* kRobotReply = "好牌！再来一局？";

    // Sees every packet first; true when it dealt with the packet, so that
    // the server does not answer it.
    using HookFn = bool(RoomServer&, PacketServer&, ConnId, int main, int sub, const std::vector<uint8_t>& body);
    using Hook = std::function<HookFn>;

    explicit RoomServer(RoomServerOptions options = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Listens on every port. False (with a reason in error(), nothing left
    // listening) when a port cannot be bound.
    bool start();
    void stop();
    const std::string& error() const { return error_; }
    size_t listener_count() const { return peers_.size(); }
    uint16_t port(size_t listener = 0) const;
    PacketServer& peer(size_t listener = 0) { return *peers_.at(listener); }
    const RoomListener& listener_options(size_t listener) const { return options_.listeners.at(listener); }

    void set_hook(Hook hook);
    // The server's own answer to a packet, as if no hook had taken it.
    void answer(PacketServer& peer, ConnId conn, int main, int sub, const std::vector<uint8_t>& body);

    // The table and chair a connection sits at; false when not seated.
    bool seat_of(PacketServer& peer, ConnId conn, int& table, int& chair) const;

    // Options of the bundled server: one listener per distinct room port of
    // <data>/config/2/gamelist.json (9101..9107 in the sample), the accounts
    // of <data>/accounts.json and the sample players. False with a reason
    // when a file cannot be read.
    static bool bundled_options(const std::string& data_folder, RoomServerOptions& out, std::string& error);
    static std::vector<RoomPlayer> sample_players();

    // Bodies as the server sends them, for tests.
    static std::vector<uint8_t> user_come_body(const RoomPlayer& player, int table, int chair, uint8_t status);
    static std::vector<uint8_t> user_status_body(uint32_t user_id, int table, int chair, uint8_t status);
    static std::vector<uint8_t> user_score_body(const RoomPlayer& player);

private:
    struct Session {
        bool logged_on = false;
        RoomPlayer self;
        int table = -1;
        int chair = -1;
        // The card duel: the robot, its chair, the round's cards.
        bool has_robot = false;
        RoomPlayer robot;
        int robot_chair = -1;
        bool playing = false;
        int own_card = 0;
        int robot_card = 0;
        size_t rounds = 0;
    };
    using Key = std::pair<size_t, ConnId>;

    size_t index_of(const PacketServer& peer) const;
    void on_packet(size_t listener, ConnId conn, int main, int sub, const std::vector<uint8_t>& body);
    void on_logon(size_t listener, ConnId conn, const std::vector<uint8_t>& body);
    void refuse(PacketServer& peer, ConnId conn, int32_t code, const std::string& text);
    void on_sit(size_t listener, ConnId conn, int table, int chair);
    void on_stand(size_t listener, ConnId conn);
    void play_round(PacketServer& peer, ConnId conn, const Session& session,
                    std::vector<std::pair<RoomPlayer, int>>& mates);
    bool chair_taken(size_t listener, int table, int chair) const;
    // The card duel (room_server_duel.cpp).
    void duel_seated(PacketServer& peer, ConnId conn, size_t listener, const RoomPlayer& robot, int robot_chair);
    void duel_frame(size_t listener, ConnId conn, int sub, const std::vector<uint8_t>& body);
    void duel_game(size_t listener, ConnId conn, int sub, const std::vector<uint8_t>& body);
    void duel_deal(Session& session);

    RoomServerOptions options_;
    std::vector<std::unique_ptr<PacketServer>> peers_;
    std::string error_;
    mutable std::mutex mu_;
    ServerHook<HookFn> hook_;
    std::shared_ptr<AccountState> state_;
    std::map<Key, Session> sessions_;
};

}  // namespace devserver
