// The card duel "比大小" of the bundled room server: the own user and one
// robot each get a card, the higher card takes the stake from the other, an
// equal pair is a draw. The robot readies as soon as the own user does.
//
// The game messages carry short ASCII texts (the script receives them as
// text): the deal "<own card>", the result "<own>,<robot>,<own gold change>".
// A card is a number of one 52-card deck: rank (1 ace to 13 king) plus 13
// times the suit (0 spades, 1 hearts, 2 clubs, 3 diamonds); the two cards of
// a round are two different cards of the deck. The higher rank wins; equal
// ranks are a draw, whatever the suits.
//
// After each result the table hears system notices (main 10, sub 100:
// uint16 flags, uint16 length with the zero, the GBK text): two bullet
// comments (flag 4) and, for a win, a toast (flag 1).
#include <cstdint>
#include <ctime>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "core/class_tools.h"
#include "net/class_game_queue_commands.h"
#include "net/class_game_room_commands.h"
#include "room_server.h"
#include "round_tally.h"

namespace devserver {

namespace {

using room_commands::kMainUsers;
using room_commands::kMainTable;
using room_commands::kMainGame;
using room_commands::kMainFrame;
using room_commands::kSubUserScore;
using room_commands::kSubTableState;
using room_commands::kMainSystem;
using room_commands::kSubSystemMessage;
// The frame messages' numbers are the client's own.
constexpr int kFrameOption = game_queue_commands::kFrameSubOption;
constexpr int kFrameReady = game_queue_commands::kFrameSubReady;
constexpr int kFrameStatus = game_queue_commands::kFrameSubStatus;
constexpr int kFrameScene = game_queue_commands::kFrameSubScene;
constexpr int kFrameChat = game_queue_commands::kFrameSubChat;
constexpr int kFrameLeave = game_queue_commands::kFrameSubLeave;
constexpr size_t kChatHead = 16;
constexpr size_t kChatMax = 500;
constexpr uint16_t kNoticeToast = 1;
constexpr uint16_t kNoticeBullet = 4;

// A table notice: flags, the text's length with its zero, the GBK text.
std::vector<uint8_t> notice_body(uint16_t flags, const std::string& utf8) {
    const std::string text = class_tools::utf2gbk(utf8);
    const size_t length = text.size() + 1;
    std::vector<uint8_t> b;
    b.reserve(4 + length);
    b.push_back(static_cast<uint8_t>(flags));
    b.push_back(static_cast<uint8_t>(flags >> 8));
    b.push_back(static_cast<uint8_t>(length));
    b.push_back(static_cast<uint8_t>(length >> 8));
    for (char c : text) b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
    return b;
}

std::vector<uint8_t> text_body(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> table_state(int table, bool playing) {
    std::vector<uint8_t> b(8, 0);
    b[0] = static_cast<uint8_t>(table);
    b[1] = static_cast<uint8_t>(table >> 8);
    b[2] = playing ? 1 : 0;
    return b;
}

// A table chat: {uint16 size with the zero, 6 zero bytes, uint32 sender,
// 4 zero bytes, text and zero}.
std::vector<uint8_t> chat_body(uint32_t sender, const std::string& text) {
    std::vector<uint8_t> b(kChatHead + text.size() + 1, 0);
    const size_t size = text.size() + 1;
    b[0] = static_cast<uint8_t>(size);
    b[1] = static_cast<uint8_t>(size >> 8);
    for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<uint8_t>(sender >> (8 * i));
    for (size_t i = 0; i < text.size(); ++i) b[kChatHead + i] = static_cast<uint8_t>(text[i]);
    return b;
}

constexpr int kRanks = 13;
constexpr int kDeckCards = 4 * kRanks;

int card_rank(int card) { return (card - 1) % kRanks + 1; }

// Two different cards of a shuffled deck: the first of all 52, the second
// of the 51 left.
std::pair<int, int> random_pair() {
    static std::mt19937 engine{std::random_device{}()};
    const int first = std::uniform_int_distribution<int>(1, kDeckCards)(engine);
    int second = std::uniform_int_distribution<int>(1, kDeckCards - 1)(engine);
    if (second >= first) ++second;
    return {first, second};
}

}  // namespace

void RoomServer::duel_seated(PacketServer&, ConnId conn, size_t listener, const RoomPlayer& robot, int robot_chair) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = sessions_.find(Key{listener, conn});
    if (it == sessions_.end()) return;
    Session& s = it->second;
    s.has_robot = true;
    s.robot = robot;
    s.robot_chair = robot_chair;
    s.playing = false;
}

void RoomServer::duel_deal(Session& s) {
    if (!options_.duel_cards.empty()) {
        const std::pair<int, int>& cards = options_.duel_cards[s.rounds % options_.duel_cards.size()];
        s.own_card = cards.first;
        s.robot_card = cards.second;
    } else {
        const std::pair<int, int> cards = random_pair();
        s.own_card = cards.first;
        s.robot_card = cards.second;
    }
    ++s.rounds;
    s.playing = true;
}

void RoomServer::duel_frame(size_t listener, ConnId conn, int sub, const std::vector<uint8_t>& body) {
    PacketServer& peer = *peers_[listener];
    std::unique_lock<std::mutex> lock(mu_);
    auto it = sessions_.find(Key{listener, conn});
    if (it == sessions_.end() || it->second.table < 0 || !it->second.has_robot) return;
    Session& s = it->second;
    const int table = s.table;
    if (sub == kFrameOption) {
        const std::vector<uint8_t> status{s.playing ? kDuelPlaying : kDuelWaiting, 0};
        const std::string scene = s.playing ? "play," + std::to_string(s.own_card) : "wait";
        lock.unlock();
        peer.send(conn, kMainFrame, kFrameStatus, status);
        peer.send(conn, kMainFrame, kFrameScene, text_body(scene));
    } else if (sub == kFrameReady) {
        if (s.playing) return;
        duel_deal(s);
        const int own_card = s.own_card;
        lock.unlock();
        peer.send(conn, kMainFrame, kFrameStatus, std::vector<uint8_t>{kDuelPlaying, 0});
        peer.send(conn, kMainTable, kSubTableState, table_state(table, true));
        peer.send(conn, kMainGame, kDuelDeal, text_body(std::to_string(own_card)));
    } else if (sub == kFrameChat) {
        // The room hands a well-formed chat to the table; the robot answers.
        if (body.size() <= kChatHead) return;
        const size_t size = static_cast<size_t>(body[0] | (body[1] << 8));
        if (size < 2 || size > kChatMax + 1 || body.size() != kChatHead + size) return;
        const std::string text(reinterpret_cast<const char*>(body.data() + kChatHead), size - 1);
        const uint32_t own = s.self.user_id;
        const uint32_t robot = s.robot.user_id;
        lock.unlock();
        peer.send(conn, kMainFrame, kFrameChat, chat_body(own, text));
        peer.send(conn, kMainFrame, kFrameChat, chat_body(robot, class_tools::utf2gbk(kRobotReply)));
    } else if (sub == kFrameLeave) {
        // The client closes the connection next; the session ends with it.
        s.playing = false;
    }
}

void RoomServer::duel_game(size_t listener, ConnId conn, int sub, const std::vector<uint8_t>&) {
    PacketServer& peer = *peers_[listener];
    std::unique_lock<std::mutex> lock(mu_);
    auto it = sessions_.find(Key{listener, conn});
    if (it == sessions_.end() || !it->second.has_robot || !it->second.playing || sub != kDuelOpen) return;
    Session& s = it->second;
    int64_t change = 0;
    const int own_rank = card_rank(s.own_card);
    const int robot_rank = card_rank(s.robot_card);
    if (own_rank > robot_rank) {
        change = kRoundStake;
        s.self.win_count += 1;
        s.robot.lose_count += 1;
    } else if (own_rank < robot_rank) {
        change = -kRoundStake;
        s.self.lose_count += 1;
        s.robot.win_count += 1;
    }
    // Both sides' gold moves in the account state, so that the next logon
    // and the next login show it.
    s.self.gold = state_->add_gold(s.self.user_id, change, s.self.gold);
    s.robot.gold = state_->add_gold(s.robot.user_id, -change, s.robot.gold);
    // The round counts for the sample tasks that count rounds (and won ones).
    count_round(*state_, s.self.user_id, change > 0, sample_now(*state_));
    s.playing = false;
    const std::string result =
        std::to_string(s.own_card) + "," + std::to_string(s.robot_card) + "," + std::to_string(change);
    const RoomPlayer self = s.self;
    const RoomPlayer robot = s.robot;
    const int table = s.table;
    lock.unlock();
    peer.send(conn, kMainGame, kDuelResult, text_body(result));
    peer.send(conn, kMainUsers, kSubUserScore, user_score_body(self));
    peer.send(conn, kMainUsers, kSubUserScore, user_score_body(robot));
    peer.send(conn, kMainTable, kSubTableState, table_state(table, false));
    peer.send(conn, kMainFrame, kFrameStatus, std::vector<uint8_t>{kDuelWaiting, 0});
    const char* verdict = change > 0 ? "这把牌太好了！" : change < 0 ? "再来一局，下把翻盘！" : "不分上下，平局！";
    peer.send(conn, kMainSystem, kSubSystemMessage, notice_body(kNoticeBullet, verdict));
    peer.send(conn, kMainSystem, kSubSystemMessage, notice_body(kNoticeBullet, "围观群众：精彩的对决！"));
    if (change > 0) peer.send(conn, kMainSystem, kSubSystemMessage, notice_body(kNoticeToast, "恭喜你赢得本局！"));
}

}  // namespace devserver
