#include "room_server.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "core/class_tools.h"
#include "net/class_game_room_commands.h"
#include "net/packet_format.h"
#include "round_tally.h"
#include "server_bytes.h"

namespace devserver {

namespace {

using room_commands::kMainLogon;
using room_commands::kMainUsers;
using room_commands::kMainTable;
using room_commands::kMainSystem;
using room_commands::kMainGame;

using room_commands::kSubLogonRequest;
using room_commands::kSubLogonAccepted;
using room_commands::kSubLogonRefused;
using room_commands::kSubLogonFinished;
using room_commands::kSubAutoSeat;
using room_commands::kSubStandUp;
using room_commands::kSubSit;
using room_commands::kSubUserCome;
using room_commands::kSubUserStatus;
using room_commands::kSubUserScore;
using room_commands::kSubSitRefused;
using room_commands::kSubPropsBegin;
using room_commands::kSubPropRows;
using room_commands::kSubPropsEnd;
using room_commands::kSubSeatGranted;
using room_commands::kSubTableState;
using room_commands::kSubSystemMessage;

// The least length of a logon body. Its fields are read at fixed offsets, the furthest ending at
// byte 78.
constexpr size_t kLogonSize = 100;
constexpr size_t kSeatSize = 4;
constexpr size_t kUserComeSize = 248;
constexpr size_t kScoreSize = 136;
constexpr size_t kPropRow = 32;
// Integer division, so a row is never split between two packets.
constexpr size_t kPropRowsPerPacket = static_cast<size_t>(net::kPacketMaxBody) / kPropRow;
constexpr size_t kTableStateSize = 8;
constexpr uint16_t kNicknameExtension = 10;
// Counted in GBK bytes without the terminating zero, so the text takes up to 32 bytes in the
// packet.
constexpr size_t kNicknameMax = 31;
// Prop id of the gold among an account's props.
constexpr uint32_t kPropGold = 1;

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. There is no bounds check, so the caller
// must have tested the body's length.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}
uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

std::string to_gbk(const std::string& utf8) { return class_tools::utf2gbk(utf8); }

// A text in GBK with its terminating zero.
std::vector<uint8_t> gbk_text(const std::string& utf8) {
    const std::string gbk = to_gbk(utf8);
    std::vector<uint8_t> b(gbk.begin(), gbk.end());
    b.push_back(0);
    return b;
}

// Unlike a missing file, a file that does not parse is reported with the parser's own message
// behind the path.
bool read_json(const std::string& path, Json::Value& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    Json::CharReaderBuilder builder;
    std::string errs;
    if (!Json::parseFromStream(builder, in, &out, &errs)) {
        error = path + ": " + errs;
        return false;
    }
    return true;
}

}  // namespace

RoomServer::RoomServer(RoomServerOptions options) : options_(std::move(options)) {
    // A state passed in the options is shared with its other holders, so gold won or lost here
    // shows there too. Otherwise the server builds its own from the account list.
    state_ = options_.account_state ? options_.account_state : std::make_shared<AccountState>(options_.accounts);
}

// The handlers of the packet servers capture this, so they must be stopped before the members go
// away.
RoomServer::~RoomServer() { stop(); }

bool RoomServer::start() {
    // A server that has listeners must be stopped before it can be started again.
    if (!peers_.empty()) return false;
    // Every listener exists before the first one runs: their handlers read
    // peers_ on their own threads, so it does not change while they run.
    for (size_t i = 0; i < options_.listeners.size(); ++i) {
        auto peer = std::make_unique<PacketServer>();
        // i is captured by value: it tells the handler which listener the packet came in on, after
        // the loop has moved on.
        peer->set_packet_handler([this, i](PacketServer&, ConnId conn, int main, int sub,
                                           const std::vector<uint8_t>& body) { on_packet(i, conn, main, sub, body); });
        peer->set_close_handler([this, i](PacketServer&, ConnId conn) {
            std::lock_guard<std::mutex> lock(mu_);
            // Dropping the session also frees its chair for other players.
            sessions_.erase(Key{i, conn});
        });
        peers_.push_back(std::move(peer));
    }
    for (size_t i = 0; i < peers_.size(); ++i) {
        if (!listen_on(*peers_[i], options_.listeners[i].port, options_.keepalive_interval_ms, options_.limits,
                       error_)) {
            // All or nothing: when one port fails, the listeners already running are stopped too.
            // The reason stays in error_.
            stop();
            return false;
        }
    }
    return true;
}

void RoomServer::stop() {
    // Every server is stopped before the list is cleared, because running handlers index peers_.
    // mu_ is taken only afterwards, since the close handlers lock it themselves.
    for (auto& peer : peers_) peer->stop();
    peers_.clear();
    std::lock_guard<std::mutex> lock(mu_);
    sessions_.clear();
}

uint16_t RoomServer::port(size_t listener) const {
    return listener < peers_.size() ? peers_[listener]->port() : 0;
}

void RoomServer::set_hook(Hook hook) { hook_.set(std::move(hook)); }

// Finds a listener by the address of its server. The result is peers_.size() for a server that is
// not in the list, an index no session uses.
size_t RoomServer::index_of(const PacketServer& peer) const {
    for (size_t i = 0; i < peers_.size(); ++i) {
        if (peers_[i].get() == &peer) return i;
    }
    return peers_.size();
}

// False without a session or while the player is not seated; table and chair then keep the
// caller's values.
bool RoomServer::seat_of(PacketServer& peer, ConnId conn, int& table, int& chair) const {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it = sessions_.find(Key{index_of(peer), conn});
    if (it == sessions_.end() || it->second.table < 0) return false;
    table = it->second.table;
    chair = it->second.chair;
    return true;
}

void RoomServer::on_packet(size_t listener, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
    // When the hook takes the packet, the server gives no reply of its own.
    if (hook_.take(*this, *peers_[listener], conn, main, sub, body)) return;
    answer(*peers_[listener], conn, main, sub, body);
}

// Finds the listener from peer again rather than taking an index, so a caller needs only the
// server and the connection. A server not in the list is ignored.
void RoomServer::answer(PacketServer& peer, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
    const size_t listener = index_of(peer);
    if (listener >= peers_.size()) return;
    if (main == kMainLogon && sub == kSubLogonRequest) {
        on_logon(listener, conn, body);
        return;
    }
    // Main commands 100 and 101 belong to the duel only on a card_duel listener; on others they
    // fall through to the checks below.
    if (options_.listeners[listener].card_duel && (main == 100 || main == 101)) {
        if (main == 101) {
            duel_frame(listener, conn, sub, body);
        } else {
            duel_game(listener, conn, sub, body);
        }
        return;
    }
    if (main != kMainUsers) return;
    if (sub == kSubAutoSeat) {
        // Negative numbers ask on_sit() for any free seat.
        on_sit(listener, conn, -1, -1);
    } else if (sub == kSubSit) {
        if (body.size() < kSeatSize) return;
        // Read as signed, so FF FF becomes -1 and also means any seat.
        on_sit(listener, conn, static_cast<int16_t>(u16_at(body, 0)), static_cast<int16_t>(u16_at(body, 2)));
    } else if (sub == kSubStandUp) {
        on_stand(listener, conn);
    }
}

void RoomServer::refuse(PacketServer& peer, ConnId conn, int32_t code, const std::string& text) {
    // Four bytes for the code, lowest first, then the GBK text with its zero. The connection is
    // not closed here.
    std::vector<uint8_t> b(4, 0);
    put_u32(b, 0, static_cast<uint32_t>(code));
    const std::vector<uint8_t> t = gbk_text(text);
    b.insert(b.end(), t.begin(), t.end());
    peer.send(conn, kMainLogon, kSubLogonRefused, b);
}

// Builds the fixed part of 248 bytes plus one extension for the nickname. Bytes that are not set
// stay zero, and a table or chair of -1 goes out as FF FF.
std::vector<uint8_t> RoomServer::user_come_body(const RoomPlayer& p, int table, int chair, uint8_t status) {
    std::vector<uint8_t> b(kUserComeSize, 0);
    put_u16(b, 0, p.face_id);
    b[2] = p.sex;
    b[3] = p.member;
    put_u32(b, 4, p.user_id);
    put_u16(b, 20, static_cast<uint16_t>(table));
    put_u16(b, 22, static_cast<uint16_t>(chair));
    b[26] = status;
    put_u64(b, 32, p.gold);
    put_u32(b, 44, static_cast<uint32_t>(p.win_count));
    put_u32(b, 48, static_cast<uint32_t>(p.lose_count));
    std::string gbk = to_gbk(p.nickname);
    if (gbk.size() > kNicknameMax) gbk.resize(kNicknameMax);
    // Nickname extension {size, type 10, text and zero}, then the end mark.
    const size_t at = b.size();
    // 4 bytes of extension header, the text, its zero, and 4 zero bytes as the end mark. A
    // nickname of 4 GBK bytes gives 248 + 4 + 4 + 1 + 4 = 261 bytes.
    b.resize(at + 4 + gbk.size() + 1 + 4, 0);
    // The size counts the text and its zero, but not the 4 header bytes.
    put_u16(b, at, static_cast<uint16_t>(gbk.size() + 1));
    put_u16(b, at + 2, kNicknameExtension);
    std::memcpy(b.data() + at + 4, gbk.data(), gbk.size());
    return b;
}

// A table and chair of -1 become FF FF, the form on_stand() uses for a player without a seat.
std::vector<uint8_t> RoomServer::user_status_body(uint32_t user_id, int table, int chair, uint8_t status) {
    std::vector<uint8_t> b(12, 0);
    put_u32(b, 0, user_id);
    put_u16(b, 4, static_cast<uint16_t>(table));
    put_u16(b, 6, static_cast<uint16_t>(chair));
    b[10] = status;
    return b;
}

// Carries the player's totals after the round, not the change, so the caller must update gold and
// counts first.
std::vector<uint8_t> RoomServer::user_score_body(const RoomPlayer& p) {
    std::vector<uint8_t> b(kScoreSize, 0);
    put_u32(b, 0, p.user_id);
    put_u64(b, 8, p.gold);
    put_u32(b, 20, static_cast<uint32_t>(p.win_count));
    put_u32(b, 24, static_cast<uint32_t>(p.lose_count));
    return b;
}

// Checks in order the length, the user id, the token, the account and the friend room. The first
// failure sends its refusal and returns without touching the session. On success it stores the
// session and then sends the whole logon sequence, from accepted to finished.
void RoomServer::on_logon(size_t listener, ConnId conn, const std::vector<uint8_t>& body) {
    PacketServer& peer = *peers_[listener];
    if (body.size() < kLogonSize) {
        refuse(peer, conn, kCodeBadLogon, kTextBadLogon);
        return;
    }
    const uint32_t user_id = u32_at(body, 8);
    if (user_id == 0) {
        refuse(peer, conn, kCodeUnknownUser, kTextUnknownUser);
        return;
    }
    const std::string token = fixed_text(body, 45, 33);
    // The check is optional; when none is set, the logon goes on without comparing the token.
    if (options_.token_check && !options_.token_check(user_id, token)) {
        refuse(peer, conn, kCodeBadToken, kTextBadToken);
        return;
    }
    LoginAccount account;
    // An unknown user is refused only with known_users_only. Otherwise the logon goes on with a
    // made-up nickname and the defaults of RoomPlayer.
    const bool known = state_->find(user_id, account);
    if (options_.known_users_only && !known) {
        refuse(peer, conn, kCodeUnknownUser, kTextUnknownUser);
        return;
    }
    // The room code goes as a decimal number, 0 without one.
    const int32_t room_code = static_cast<int32_t>(u32_at(body, 0));
    // A code of 0 skips the check, and so does a server without a friend_room_check.
    if (room_code != 0 && options_.friend_room_check &&
        !options_.friend_room_check(options_.listeners[listener].game_id, std::to_string(room_code))) {
        refuse(peer, conn, kCodeNoFriendRoom, kTextNoFriendRoom);
        return;
    }
    RoomPlayer self;
    self.user_id = user_id;
    self.nickname = "玩家" + std::to_string(user_id);
    self.gold = state_->gold(user_id, options_.default_gold);
    std::vector<LoginProp> props;
    if (known) {
        self.nickname = account.nickname;
        self.face_id = account.face_id;
        self.sex = account.face_sex;
        self.member = account.vip;
        props = account.props;
    }
    // An account without props still gets one row, its gold, with both times 0.
    if (props.empty()) props.push_back(LoginProp{kPropGold, self.gold, 0, 0});
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Creates the session or reuses the one of this connection, so a second logon replaces the
        // player and gives up the seat.
        Session& s = sessions_[Key{listener, conn}];
        s.logged_on = true;
        s.self = self;
        s.table = -1;
        s.chair = -1;
    }
    peer.send(conn, kMainLogon, kSubLogonAccepted);
    // The sample players are announced first and the own user last, all without a table or chair.
    for (const RoomPlayer& p : options_.players) peer.send(conn, kMainUsers, kSubUserCome, user_come_body(p, -1, -1, kStatusFree));
    peer.send(conn, kMainUsers, kSubUserCome, user_come_body(self, -1, -1, kStatusFree));
    peer.send(conn, kMainUsers, kSubPropsBegin);
    // Rows in packets of whole rows: a body holds at most kPropRowsPerPacket.
    for (size_t first = 0; first < props.size(); first += kPropRowsPerPacket) {
        // The last packet takes what is left: if a packet held 2 rows, 5 props would go as 2, 2
        // and 1.
        const size_t n = std::min(kPropRowsPerPacket, props.size() - first);
        std::vector<uint8_t> rows(n * kPropRow, 0);
        for (size_t r = 0; r < n; ++r) {
            const LoginProp& p = props[first + r];
            // Each row holds the id at 0, the value at 8 and the two times at 16 and 24; bytes 4
            // to 7 stay zero.
            put_u32(rows, r * kPropRow, p.id);
            put_u64(rows, r * kPropRow + 8, p.value);
            put_u64(rows, r * kPropRow + 16, p.start_time);
            put_u64(rows, r * kPropRow + 24, p.end_time);
        }
        peer.send(conn, kMainUsers, kSubPropRows, rows);
    }
    peer.send(conn, kMainUsers, kSubPropsEnd);
    peer.send(conn, kMainLogon, kSubLogonFinished);
}

// Reads sessions_ without locking, so the caller must hold mu_. Table numbers are separate for
// each listener, hence the comparison of the listener too.
bool RoomServer::chair_taken(size_t listener, int table, int chair) const {
    for (const auto& entry : sessions_) {
        if (entry.first.first == listener && entry.second.table == table && entry.second.chair == chair) return true;
    }
    return false;
}

// Chooses or checks the seat under the lock, then sends the seating packets and starts the game
// without it. Requests before a logon are ignored.
void RoomServer::on_sit(size_t listener, ConnId conn, int table, int chair) {
    PacketServer& peer = *peers_[listener];
    const RoomListener& room = options_.listeners[listener];
    std::unique_lock<std::mutex> lock(mu_);
    auto it = sessions_.find(Key{listener, conn});
    if (it == sessions_.end() || !it->second.logged_on) return;
    Session& s = it->second;
    if (table < 0 || chair < 0) {
        // Any seat: the first table nobody else sits at, chair 0.
        std::set<int> used;
        // The player's own seat is left out, so asking again may give the same table. With others
        // at tables 0, 1 and 3 the result is table 2.
        for (const auto& entry : sessions_) {
            if (entry.first.first == listener && entry.first.second != conn && entry.second.table >= 0)
                used.insert(entry.second.table);
        }
        table = 0;
        while (used.count(table) != 0) ++table;
        chair = 0;
    } else if (table >= room.table_count || chair >= room.chair_count || chair_taken(listener, table, chair)) {
        lock.unlock();
        peer.send(conn, kMainUsers, kSubSitRefused, gbk_text(kTextChairTaken));
        return;
    }
    s.table = table;
    s.chair = chair;
    // A copy, because s refers into sessions_ and the close handler may erase that entry once the
    // lock is released.
    const Session seated = s;
    lock.unlock();

    // Sample players fill the other chairs of the table (the duel: one robot).
    std::vector<std::pair<RoomPlayer, int>> mates;
    // Hands out chairs from 0 upwards and skips the player's own. With 3 chairs and the player on
    // chair 1, the sample players get chairs 0 and 2. They have no sessions, so chair_taken() does
    // not count them.
    int next_chair = 0;
    for (const RoomPlayer& p : options_.players) {
        // The 1 stands for the player, so the table never gets more people than it has chairs.
        if (static_cast<int>(mates.size()) + 1 >= room.chair_count) break;
        if (room.card_duel && !mates.empty()) break;
        if (next_chair == chair) ++next_chair;
        RoomPlayer mate = p;
        // Earlier rounds may have changed the gold in state_, so the configured amount is not
        // simply reused.
        mate.gold = state_->gold(p.user_id, p.gold);
        mates.emplace_back(mate, next_chair++);
    }
    peer.send(conn, kMainUsers, kSubSeatGranted);
    for (const auto& mate : mates) {
        peer.send(conn, kMainUsers, kSubUserCome, user_come_body(mate.first, table, mate.second, kStatusSitting));
    }
    // The own status follows the other players, so the client knows the table's members before its
    // own user sits down.
    peer.send(conn, kMainUsers, kSubUserStatus, user_status_body(seated.self.user_id, table, chair, kStatusSitting));
    if (room.card_duel) {
        // The duel needs an opponent; without a sample player nothing follows the seating packets.
        if (!mates.empty()) duel_seated(peer, conn, listener, mates.front().first, mates.front().second);
        return;
    }
    play_round(peer, conn, seated, mates);
}

// A short round: the table plays, the game messages, every score (the own
// user loses the stake to the first sample player), the table ends.
void RoomServer::play_round(PacketServer& peer, ConnId conn, const Session& s,
                            std::vector<std::pair<RoomPlayer, int>>& mates) {
    std::vector<uint8_t> state(kTableStateSize, 0);
    put_u16(state, 0, static_cast<uint16_t>(s.table));
    state[2] = 1;
    peer.send(conn, kMainTable, kSubTableState, state);
    for (int i = 0; i < options_.round_messages; ++i) {
        std::vector<uint8_t> message(8, 0);
        put_u32(message, 0, static_cast<uint32_t>(i + 1));
        put_u32(message, 4, static_cast<uint32_t>(s.chair));
        peer.send(conn, kMainGame, 100 + i, message);
    }
    RoomPlayer self = s.self;
    self.gold = state_->add_gold(self.user_id, -kRoundStake, self.gold);
    self.lose_count += 1;
    count_round(*state_, self.user_id, false, sample_now(*state_));
    peer.send(conn, kMainUsers, kSubUserScore, user_score_body(self));
    if (!mates.empty()) {
        RoomPlayer& winner = mates.front().first;
        winner.gold = state_->add_gold(winner.user_id, kRoundStake, winner.gold);
        winner.win_count += 1;
        peer.send(conn, kMainUsers, kSubUserScore, user_score_body(winner));
    }
    state[2] = 0;
    peer.send(conn, kMainTable, kSubTableState, state);
    std::lock_guard<std::mutex> lock(mu_);
    auto it = sessions_.find(Key{index_of(peer), conn});
    if (it != sessions_.end()) it->second.self = self;
}

// Frees the chair and tells the client, first with a status without a seat, then with a system
// message. A logged-on player who was not seated gets the same two packets.
void RoomServer::on_stand(size_t listener, ConnId conn) {
    PacketServer& peer = *peers_[listener];
    uint32_t user_id = 0;
    {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = sessions_.find(Key{listener, conn});
        if (it == sessions_.end() || !it->second.logged_on) return;
        it->second.table = -1;
        it->second.chair = -1;
        user_id = it->second.self.user_id;
    }
    peer.send(conn, kMainUsers, kSubUserStatus, user_status_body(user_id, -1, -1, kStatusFree));
    std::vector<uint8_t> message(4, 0);
    const std::vector<uint8_t> text = gbk_text(kTextStoodUp);
    // Bytes 0 and 1 stay zero, and the length at 2 includes the terminating zero: a text of 6 GBK
    // bytes gives 7.
    put_u16(message, 2, static_cast<uint16_t>(text.size()));
    message.insert(message.end(), text.begin(), text.end());
    peer.send(conn, kMainSystem, kSubSystemMessage, message);
}

// Four fixed players with the ids 800001 to 800004, faces 1 to 4, sex alternating between 0 and 1,
// and gold from 50000 to 80000 in steps of 10000.
std::vector<RoomPlayer> RoomServer::sample_players() {
    std::vector<RoomPlayer> out;
    const char* names[] = {"小明", "阿强", "老王", "张三丰"};
    for (uint32_t i = 0; i < 4; ++i) {
        RoomPlayer p;
        p.user_id = 800001 + i;
        p.nickname = names[i];
        p.face_id = static_cast<uint16_t>(i + 1);
        p.sex = static_cast<uint8_t>(i % 2);
        p.gold = 50000 + 10000 * static_cast<int64_t>(i);
        out.push_back(p);
    }
    return out;
}

// Makes one listener for each usable room of the game list, then adds the accounts and sample
// players. out changes only when both files were loaded.
bool RoomServer::bundled_options(const std::string& data_folder, RoomServerOptions& out, std::string& error) {
    RoomServerOptions options;
    Json::Value list;
    if (!read_json(data_folder + "/config/2/gamelist.json", list, error)) return false;
    std::set<int> ports;
    for (const Json::Value& room : list["room"]) {
        if (!room.isObject() || !room["port"].isInt()) continue;
        const int port = room["port"].asInt();
        // A room with an unusable port is skipped, not treated as an error. Of several rooms with
        // one port the first wins, since each listener needs a port of its own.
        if (port <= 0 || port > 65535 || !ports.insert(port).second) continue;
        RoomListener l;
        l.port = static_cast<uint16_t>(port);
        l.game_id = room["gameid"].asInt();
        l.card_duel = l.game_id == kCardDuelGame;
        // A missing or non-positive count leaves the default of RoomListener in place; the same
        // holds for the tables.
        if (room["chaircount"].isInt() && room["chaircount"].asInt() > 0) l.chair_count = room["chaircount"].asInt();
        if (room["tablecount"].isInt() && room["tablecount"].asInt() > 0) l.table_count = room["tablecount"].asInt();
        options.listeners.push_back(l);
    }
    if (!LoginServer::load_accounts(data_folder + "/accounts.json", options.accounts, error)) return false;
    options.players = sample_players();
    out = std::move(options);
    return true;
}

}  // namespace devserver
