/*
 * Keeps friend rooms in memory and answers requests to create, look up, dismiss and list them. A
 * packet passes on_packet and the hook, then answer checks the body length, reads fields at fixed
 * offsets and sends a reply or a refusal. rooms_ and created_ hold the same numbers and change
 * together under mu_; created_ tells which room is oldest when space runs out. load_games and
 * bundled_options fill the options a server is built from.
 */
#include "aux_server.h"

#include <json/json.h>

#include <cstring>
#include <fstream>

#include "config_zips.h"
#include "login_server.h"
#include "server_bytes.h"

namespace devserver {

namespace {

using auxi_commands::kSubCreate;
using auxi_commands::kSubDismiss;
using auxi_commands::kSubLookup;
using auxi_commands::kSubList;
using auxi_commands::kSubCreated;
using auxi_commands::kSubCreateRefused;
using auxi_commands::kSubDismissed;
using auxi_commands::kSubDismissRefused;
using auxi_commands::kSubFound;
using auxi_commands::kSubLookupRefused;
using auxi_commands::kSubListed;
using auxi_commands::kSubListRefused;

// The 138 bytes before the text and at least one byte of it, which is the terminating zero when
// the text is empty.
constexpr size_t kCreateFixed = 139;
// 56 bytes of base information and the 12-byte room number.
constexpr size_t kLookupSize = 68;
// Base information, user id, token and room number: 56 + 4 + 33 + 12 = 105.
constexpr size_t kDismissSize = 105;
// As for a dismissal but without the number: 56 + 4 + 33 = 93.
constexpr size_t kListSize = 93;
// One row has the number at 0, the game id at 12, the room id at 16 and the tally kind at 32; the
// rest is zero. 2040 bytes hold 30 rows.
constexpr size_t kRowSize = 68;
// Rows of one list reply that fit a packet body.
constexpr size_t kMaxRows = 2040 / kRowSize;

// Writes at most width - 1 bytes and no terminator, so the target must already be zeroed and reach
// off + width. A six-digit number in a 12-byte field leaves six zeros behind it.
void wrtext(std::vector<uint8_t>& b, size_t off, size_t width, const std::string& text) {
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(b.data() + off, text.data(), n);
}

// Ignores whether the conversion succeeded: when iconv stops at a character, the part before it is
// used.
std::string to_gbk(const std::string& text) {
    std::string out;
    utf8_to_gbk(text, out);
    return out;
}

// The create request behind the base information (56 bytes):
//   56  int32     the creator's user id
//   60  char[33]  the creator's login token
//   93  char[33]  the device id
//   126 int32     the game id         (the hall's value / 100)
//   130 int32     the option          (value % 10)
//   134 int32     the variant kind    ((value % 100) / 10)
//   138 text, zero-terminated, at most 255 bytes (empty from the hall)
constexpr size_t kCreateUser = 56;
constexpr size_t kCreateToken = 60;
constexpr size_t kCreateGame = 126;
constexpr size_t kCreateOption = 130;
constexpr size_t kCreateKind = 134;
constexpr size_t kCreateText = 138;
constexpr size_t kCreateTextMax = 256;

}  // namespace

AuxServer::AuxServer(AuxServerOptions options) : options_(std::move(options)) {
    peer_.set_packet_handler([this](PacketServer&, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        on_packet(conn, main, sub, body);
    });
}

// The peer lives in the base and is destroyed after rooms_ and mu_, which its handler uses, so it
// must be stopped first.
AuxServer::~AuxServer() { stop(); }

bool AuxServer::start() { return listen(options_.port, options_.keepalive_interval_ms, options_.limits); }

std::vector<AuxRoom> AuxServer::rooms() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<AuxRoom> out;
    for (const auto& entry : rooms_) out.push_back(entry.second);
    return out;
}

void AuxServer::on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
    // Packets of another main command are dropped before the hook sees them, which is why the hook
    // gets no main argument.
    if (main != kMain || hooked(conn, sub, body)) return;
    answer(conn, sub, body);
}

void AuxServer::refuse(ConnId conn, int sub, int32_t code, const std::string& text) {
    peer_.send(conn, kMain, sub, refusal_body(code, text));
}

// Serials only grow, so the smallest one marks the oldest room. The scan over all entries runs
// only when keep_room finds the table full.
void AuxServer::forget_oldest_room() {
    auto oldest = created_.begin();
    for (auto it = created_.begin(); it != created_.end(); ++it) {
        if (it->second < oldest->second) oldest = it;
    }
    // Only an empty created_ leaves oldest at the end, which must not be dereferenced.
    if (oldest == created_.end()) return;
    // rooms_ goes first, as the key is read from the created_ entry that the next line destroys.
    rooms_.erase(oldest->first);
    created_.erase(oldest);
}

bool AuxServer::has_room(int32_t gameid, const std::string& number) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = rooms_.find(number);
    // The number alone is not enough: a room of that number for another game gives false.
    return it != rooms_.end() && it->second.gameid == gameid;
}

std::string AuxServer::seed_room(AuxRoom room) {
    // Done before taking mu_, since nickname_of reads only options_, which stays unchanged after
    // construction.
    if (room.nickname.empty()) room.nickname = nickname_of(room.creator);
    std::lock_guard<std::mutex> lock(mu_);
    return keep_room(std::move(room));
}

// Room is made before the number is settled, so rooms_ never grows past kMaxRooms. A wanted number
// that is already in use does not replace that room: the new room gets another number, so callers
// must go by the returned one.
std::string AuxServer::keep_room(AuxRoom room) {
    if (rooms_.size() >= kMaxRooms) forget_oldest_room();
    if (room.number.empty() || rooms_.count(room.number) != 0) room.number = new_number();
    const std::string number = room.number;
    created_[number] = next_serial_++;
    rooms_[number] = std::move(room);
    return number;
}

std::string AuxServer::nickname_of(int32_t user) const {
    auto it = options_.nicknames.find(user);
    return it != options_.nicknames.end() ? it->second : "玩家" + std::to_string(user);
}

std::string AuxServer::new_number() {
    std::uniform_int_distribution<int> pick(100000, 999999);
    for (;;) {
        // Of 900000 possible numbers fewer than 4096 are taken here, so more than 99 draws in 100
        // succeed at once and the loop seldom repeats.
        std::string number = std::to_string(pick(random_));
        if (rooms_.find(number) == rooms_.end()) return number;
    }
}

// Each request is first checked against its minimum length, because the reads that follow use
// fixed offsets; longer bodies are accepted. An unknown sub command gets no reply.
void AuxServer::answer(ConnId conn, int sub, const std::vector<uint8_t>& body) {
    switch (sub) {
    case kSubCreate: {
        if (body.size() < kCreateFixed) return refuse(conn, kSubCreateRefused, kCodeBadRequest, kTextBadRequest);
        AuxRoom room;
        room.creator = rd32(body, kCreateUser);
        room.token = fixed_text(body, kCreateToken, 33);
        // Reads offsets 126, 130 and 134, so rules holds game, option and kind in that order;
        // option and kind are also read into their own fields below.
        for (int i = 0; i < 3; ++i) room.rules[i] = rd32(body, kCreateGame + 4 * i);
        room.option = rd32(body, kCreateOption);
        room.tallykind = static_cast<uint32_t>(rd32(body, kCreateKind));
        room.text = fixed_text(body, kCreateText, kCreateTextMax);
        const int32_t game = rd32(body, kCreateGame);
        const AuxFriendGame* found = nullptr;
        for (const AuxFriendGame& g : options_.games) {
            // There is no break, so of two entries with the same game id the later one wins.
            if (g.gameid == game) found = &g;
        }
        if (found == nullptr) return refuse(conn, kSubCreateRefused, kCodeNoGame, kTextNoGame);
        room.gameid = found->gameid;
        room.roomid = found->roomid;
        room.nickname = nickname_of(room.creator);
        std::vector<uint8_t> reply(8 + 12, 0);
        {
            std::lock_guard<std::mutex> lock(mu_);
            // keep_room stores a copy. The room has no number yet, so one is drawn, and it is
            // written back here for the reply.
            room.number = keep_room(room);
        }
        put_u32(reply, 0, static_cast<uint32_t>(room.gameid));
        put_u32(reply, 4, static_cast<uint32_t>(room.roomid));
        wrtext(reply, 8, 12, room.number);
        peer_.send(conn, kMain, kSubCreated, reply);
        break;
    }
    case kSubLookup: {
        if (body.size() < kLookupSize) return refuse(conn, kSubLookupRefused, kCodeBadRequest, kTextBadRequest);
        AuxRoom room;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = rooms_.find(fixed_text(body, 56, 12));
            if (it == rooms_.end()) return refuse(conn, kSubLookupRefused, kCodeNoRoom, kTextNoRoom);
            // Copied so that the reply can be built after mu_ is released; a reference could
            // dangle once another thread makes this room give way.
            room = it->second;
        }
        // Bytes 44 to 55 are never written and go out as zeros.
        std::vector<uint8_t> reply(60, 0);
        put_u32(reply, 0, static_cast<uint32_t>(room.creator));
        wrtext(reply, 4, 32, to_gbk(room.nickname));
        put_u32(reply, 36, static_cast<uint32_t>(room.gameid));
        put_u32(reply, 40, static_cast<uint32_t>(room.roomid));
        put_u32(reply, 56, room.tallykind);
        peer_.send(conn, kMain, kSubFound, reply);
        break;
    }
    case kSubDismiss: {
        if (body.size() < kDismissSize) return refuse(conn, kSubDismissRefused, kCodeBadRequest, kTextBadRequest);
        std::lock_guard<std::mutex> lock(mu_);
        auto it = rooms_.find(fixed_text(body, 93, 12));
        if (it == rooms_.end()) return refuse(conn, kSubDismissRefused, kCodeNoRoom, kTextNoRoom);
        if (it->second.creator != rd32(body, 56) || it->second.token != fixed_text(body, 60, 33)) {
            return refuse(conn, kSubDismissRefused, kCodeNotCreator, kTextNotCreator);
        }
        // Must come before the erase from rooms_, which invalidates the iterator and the key it
        // holds.
        created_.erase(it->first);
        rooms_.erase(it);
        peer_.send(conn, kMain, kSubDismissed);
        break;
    }
    case kSubList: {
        if (body.size() < kListSize) return refuse(conn, kSubListRefused, kCodeBadRequest, kTextBadRequest);
        const int32_t user = rd32(body, 56);
        const std::string token = fixed_text(body, 60, 33);
        std::vector<uint8_t> reply;
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& entry : rooms_) {
            const AuxRoom& room = entry.second;
            // From the 31st match on, rooms are left out. The map is ordered by number, so those
            // with the highest numbers are missing.
            if (room.creator != user || room.token != token || reply.size() / kRowSize >= kMaxRows) continue;
            const size_t at = reply.size();
            // The zeroed row supplies the terminators wrtext does not write. The third row, for
            // example, starts at 136.
            reply.resize(at + kRowSize, 0);
            wrtext(reply, at, 12, room.number);
            put_u32(reply, at + 12, static_cast<uint32_t>(room.gameid));
            put_u32(reply, at + 16, static_cast<uint32_t>(room.roomid));
            put_u32(reply, at + 32, room.tallykind);
        }
        // A caller without rooms gets an empty list, not a refusal.
        peer_.send(conn, kMain, kSubListed, reply);
        break;
    }
    default:
        break;
    }
}

bool AuxServer::load_games(const std::string& gamelist_path, std::vector<AuxFriendGame>& out, std::string& error) {
    std::ifstream in(gamelist_path, std::ios::binary);
    if (!in) {
        error = "cannot read " + gamelist_path;
        return false;
    }
    Json::CharReaderBuilder builder;  // comments allowed
    Json::Value root;
    std::string errors;
    // The object test comes first because jsoncpp does not allow a lookup by name in an array or a
    // number. A file that does not parse gives the same message as one without the list.
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject() || !root["friend"].isArray()) {
        error = gamelist_path + ": no \"friend\" list";
        return false;
    }
    std::vector<AuxFriendGame> games;
    for (const Json::Value& f : root["friend"]) {
        if (!f.isObject() || !f["id"].isInt()) continue;
        AuxFriendGame game;
        game.gameid = f["id"].asInt();
        // A missing "room" member reads as null, so the loop runs zero times and roomid stays 0.
        // When several mode-4 rooms match, the last one counts.
        for (const Json::Value& r : root["room"]) {
            if (r.isObject() && r["gameid"].isInt() && r["gameid"].asInt() == game.gameid && r["mode"].isInt() &&
                r["mode"].asInt() == 4 && r["roomid"].isInt()) {
                game.roomid = r["roomid"].asInt();
            }
        }
        games.push_back(game);
    }
    out = std::move(games);
    return true;
}

bool AuxServer::bundled_options(const std::string& data_folder, AuxServerOptions& out, std::string& error) {
    AuxServerOptions options;
    options.port = kBundledPort;
    if (!load_games(data_folder + "/config/2/gamelist.json", options.games, error)) return false;
    std::vector<LoginAccount> accounts;
    if (!LoginServer::load_accounts(data_folder + "/accounts.json", accounts, error)) return false;
    for (const LoginAccount& account : accounts) {
        // When two accounts share a user id, the later nickname replaces the earlier.
        options.nicknames[static_cast<int32_t>(account.user_id)] = account.nickname;
    }
    // Assigned only once both files are loaded, so a failure leaves the caller's options as they
    // were.
    out = std::move(options);
    return true;
}

}  // namespace devserver
