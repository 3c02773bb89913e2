// class_game_room: the object, the connection, the requests and the users.
//
// Packets of the room server, by main command (little-endian):
//   1  logon      100 accepted, 101 refused {int32 code, GBK text}, 102 finished
//   2  users      100 user come (>= 248), 101 status (>= 12), 102 score (>= 136),
//                 103 sit refused (GBK text), 106/107/108 own props,
//                 203 member (>= 8), 204 noble entry (>= 68), 211 seat granted
//   4  table      101 table state (>= 8): {uint16 table, uint8 playing, ...}
//   10 system     100 system message, queued as 4/3 (word bit 0x1000) or 4/4
//   100, 101      game and frame messages, queued as 1/1
#include "net/class_game_room.h"

#include <algorithm>
#include <cstring>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/log.h"
#include "net/class_game_push.h"
#include "net/class_game_queue_commands.h"
#include "net/class_game_room_commands.h"
#include "net/driven_client.h"

namespace {

constexpr const char kTextConnectFailed[] = "连接游戏服务器失败，请稍后再试(%d)";
constexpr const char kTextDisconnected[] = "与游戏服务器连接断开(%d)";

using room_commands::kMainLogon;
using room_commands::kMainUsers;
using room_commands::kMainTable;
using room_commands::kMainSystem;
using room_commands::kMainGame;
using room_commands::kMainFrame;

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
using room_commands::kSubMemberChange;
using room_commands::kSubNobleEntry;
using room_commands::kSubSeatGranted;
using room_commands::kSubTableState;
using room_commands::kSubSystemMessage;

// Minimum bodies.
constexpr int kUserComeSize = 248;
constexpr int kUserStatusSize = 12;
constexpr int kUserScoreSize = 136;
constexpr int kMemberChangeSize = 8;
constexpr int kNobleEntrySize = 68;
constexpr int kTableStateSize = 8;
constexpr int kLogonRefusedSize = 4;

constexpr int kLogonSize = 100;
constexpr int kSeatRequestSize = 7;
constexpr int kPropRowSize = 32;

// Messages queued for the game.
using game_queue_commands::kGameMainFrame;
using game_queue_commands::kGameSubWrapped;
using game_queue_commands::kGameMainUsers;
using game_queue_commands::kGameSubStatus;
using game_queue_commands::kGameSubScore;
using game_queue_commands::kGameSubStart;
using game_queue_commands::kGameSubEnd;
using game_queue_commands::kGameSubMember;
using game_queue_commands::kGameSubNoble;
using game_queue_commands::kGameMainTable;
using game_queue_commands::kGameSubSystemUrgent;
using game_queue_commands::kGameSubSystem;
constexpr uint16_t kSystemUrgentBit = 0x1000;
constexpr int kScoreRecordSize = 56;
constexpr int kNobleRecordSize = 65;

constexpr int kNicknameExtension = 10;
constexpr uint16_t kNicknameExtensionMax = 64;
constexpr size_t kNicknameTaken = 32;
// Room type bit: every own gold change from the room is announced.
constexpr int32_t kRoomTypeAnnounceGold = 0x10;

// Little-endian reads at an offset the caller has checked against the size.
uint16_t u16_at(const unsigned char* p, int offset) {
    return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8));
}
int32_t i32_at(const unsigned char* p, int offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[offset + i];
    return static_cast<int32_t>(v);
}
int64_t i64_at(const unsigned char* p, int offset) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[offset + i];
    return static_cast<int64_t>(v);
}
void put_i32(unsigned char* p, int offset, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}
void put_i16(unsigned char* p, int offset, int16_t value) {
    const uint16_t v = static_cast<uint16_t>(value);
    p[offset] = static_cast<unsigned char>(v);
    p[offset + 1] = static_cast<unsigned char>(v >> 8);
}
void put_i64(unsigned char* p, int offset, int64_t value) {
    const uint64_t v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) p[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A text of at most max bytes from data, ending at its first zero.
std::string text_at(const unsigned char* data, int size, int offset, size_t max) {
    if (data == nullptr || offset >= size) return std::string();
    const size_t n = std::min(static_cast<size_t>(size - offset), max);
    const char* p = reinterpret_cast<const char*>(data + offset);
    const void* zero = std::memchr(p, 0, n);
    return std::string(p, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - p) : n);
}

// Copies a text into a fixed field of width bytes, cut so that the zero fits.
void copy_field(char* field, size_t width, const std::string& text) {
    if (width == 0) return;
    const size_t n = std::min(std::strlen(text.c_str()), width - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

// A decimal room code; 0 when empty or not a number.
int32_t room_code_number(const std::string& code) {
    if (code.empty() || code.size() > 9) return 0;
    int32_t v = 0;
    for (char c : code) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

class_game_room::push_action_sink& push_sink() {
    static class_game_room::push_action_sink sink;
    return sink;
}

class_game_room::package_version_reader& package_version_reader_of() {
    static class_game_room::package_version_reader* reader = new class_game_room::package_version_reader;  // never freed
    return *reader;
}

}  // namespace

class_game_room* get_share_game_room() {
    static class_game_room* instance =
        net::new_driven_client<class_game_room, get_share_game_room>(class_global_data::driver_step::room);
    return instance;
}

class_game_room::class_game_room() { socket_.set_socket_callback(this); }

class_game_room::~class_game_room() {
    socket_.socket_close();
    for (auto& entry : users_) delete entry.second;
    for (struct_user_data* user : spare_users_) delete user;
}

void class_game_room::set_push_action_sink(push_action_sink sink) { push_sink() = std::move(sink); }

void class_game_room::report_push_action(unsigned action, int a, int b, int c, int d) {
    if (push_sink()) {
        push_sink()(action, a, b, c, d);
        return;
    }
    get_share_game_push()->send_action(action, a, b, c, d);
}

void class_game_room::set_package_version_reader(package_version_reader reader) {
    package_version_reader_of() = std::move(reader);
}

bool class_game_room::start_server(int game_id, int room_id, std::string room_code) {
    stop_server();
    class_global_data* g = get_share_global_data();
    self_user_id_ = static_cast<int32_t>(g->self_user_data.user_id);
    g->get_game_data(game_, game_id);
    g->get_room_data(room_, game_id, room_id);
    room_code_ = std::move(room_code);
    self_status = 0;
    table_playing_ = -1;

    std::string hosts;
    for (const std::string& route : g->route_list) {
        if (!hosts.empty()) hosts += "|";
        hosts += route;
    }
    if (g->route_list.empty()) hosts = room_.address;
    if (!socket_.socket_connect(hosts, room_.port)) {
        // Nothing would ever answer: the caller hears the failure at once,
        // as for an address that does not resolve.
        engine::log("room: no connection could be started to \"%s\":%d", hosts.c_str(), room_.port);
        send_notice(kNoticeConnectFailed, engine::formatString(kTextConnectFailed, 10));
    }
    return true;
}

bool class_game_room::stop_server() {
    drop_queue();
    for (auto& entry : users_) spare_user_record(entry.second);
    users_.clear();
    pause_count_ = 0;
    socket_.socket_close();
    frame_callback_ = nullptr;
    return true;
}

bool class_game_room::insert_listener(class_room_callback* listener) { return listeners_.insert(listener); }

bool class_game_room::select_listener(class_room_callback* listener) const { return listeners_.contains(listener); }

bool class_game_room::delete_listener(class_room_callback* listener) {
    listeners_.erase(listener);
    return true;
}

void class_game_room::send_notice(int code, std::string text) {
    // A listener may stop or restart the room: the notice keeps the room it
    // began with.
    const int game_id = room_.gameid;
    const int room_id = room_.roomid;
    const std::string room_code = room_code_;
    listeners_.for_each([&](class_room_callback* listener) {
        listener->on_room_notice(code, text, game_id, room_id, room_code);
    });
}

// Seat requests, 7 bytes: {int16 table, int16 chair, 3 zero bytes}; the
// auto-seat request (sub 1) sends the own current table and chair -1.
void class_game_room::sit_down(int table, int chair) {
    struct_user_data* self = select_user_data(self_user_id_);
    if (self == nullptr) return;
    unsigned char body[kSeatRequestSize] = {};
    if (table == -1 || chair == -1) {
        put_i16(body, 0, self->table_id);
        put_i16(body, 2, -1);
        send_data_to_server(kMainUsers, kSubAutoSeat, body, kSeatRequestSize);
    } else {
        put_i16(body, 0, static_cast<int16_t>(table));
        put_i16(body, 2, static_cast<int16_t>(chair));
        send_data_to_server(kMainUsers, kSubSit, body, kSeatRequestSize);
    }
}

void class_game_room::stand_up() { send_data_to_server(kMainUsers, kSubStandUp); }

bool class_game_room::send_data_to_server(int main, int sub) { return socket_.send_data(main, sub) > 0; }

bool class_game_room::send_data_to_server(int main, int sub, unsigned char* data, int size) {
    return socket_.send_data(main, sub, data, size) > 0;
}

struct_user_data* class_game_room::select_user_data(int user_id) {
    auto it = users_.find(user_id);
    return it == users_.end() ? nullptr : it->second;
}

bool class_game_room::insert_user_data(struct_user_data* user) {
    if (user == nullptr) return false;
    // A record never sits in the map and among the spares at once.
    auto spare = std::find(spare_users_.begin(), spare_users_.end(), user);
    if (spare != spare_users_.end()) spare_users_.erase(spare);
    for (auto it = users_.begin(); it != users_.end(); ++it) {
        if (it->second == user && it->first != user->user_id) {
            users_.erase(it);
            break;
        }
    }
    struct_user_data*& slot = users_[user->user_id];
    if (slot != nullptr && slot != user) spare_user_record(slot);
    slot = user;
    return true;
}

void class_game_room::place_user_record(struct_user_data* user) {
    struct_user_data*& slot = users_[user->user_id];
    if (slot != nullptr) spare_user_record(slot);
    slot = user;
}

bool class_game_room::delete_user_data(int user_id) {
    auto it = users_.find(user_id);
    if (it == users_.end()) return false;
    struct_user_data* user = it->second;
    users_.erase(it);
    spare_user_record(user);
    return true;
}

struct_user_data* class_game_room::take_user_record() {
    if (spare_users_.empty()) return new struct_user_data();
    struct_user_data* user = spare_users_.back();
    spare_users_.pop_back();
    std::memset(static_cast<void*>(user), 0, sizeof(*user));
    return user;
}

void class_game_room::spare_user_record(struct_user_data* user) {
    if (user == nullptr) return;
    if (std::find(spare_users_.begin(), spare_users_.end(), user) == spare_users_.end()) spare_users_.push_back(user);
}

void class_game_room::update() {
    socket_.socket_update();
    deliver_message();
}

// ---- Connection -----------------------------------------------------------------------

void class_game_room::on_socket_connect(int code) {
    if (code != 0) {
        send_notice(kNoticeConnectFailed, engine::formatString(kTextConnectFailed, code));
        return;
    }
    send_logon();
}

void class_game_room::on_socket_close(int code) {
    send_notice(kNoticeDisconnected, engine::formatString(kTextDisconnected, code));
}

void class_game_room::protocol_error() {
    socket_.socket_close();
    send_notice(kNoticeDisconnected, engine::formatString(kTextDisconnected, kCloseShortBody));
}

// Logon request, main 1 sub 4, 100 bytes:
//   0   4   room code as a decimal number (0 when empty or not a number)
//   4   4   installed version of the game's package (0 when not installed)
//   8   4   own user id
//   12  33  password digest (lower-case hex MD5), zero-terminated
//   45  33  login token, zero-terminated, at most 32 characters
//   78  2   zero
//   80  4   2
//   84  4   area id
//   88  4   channel id
//   92  4   app id
//   96  4   application version
void class_game_room::send_logon() {
    class_global_data* g = get_share_global_data();
    unsigned char body[kLogonSize] = {};
    put_i32(body, 0, room_code_number(room_code_));
    const package_version_reader& installed_version = package_version_reader_of();
    put_i32(body, 4, installed_version ? installed_version(room_.gameid) : 0);
    put_i32(body, 8, self_user_id_);
    copy_field(reinterpret_cast<char*>(body + 12), 33, g->self_user_data.password_md5);
    copy_field(reinterpret_cast<char*>(body + 45), 33, g->self_user_data.session);
    put_i32(body, 80, 2);
    put_i32(body, 84, g->get_area_id());
    put_i32(body, 88, g->get_channel_id());
    put_i32(body, 92, g->get_app_id());
    put_i32(body, 96, g->get_version());
    send_data_to_server(kMainLogon, kSubLogonRequest, body, kLogonSize);
}

void class_game_room::on_socket_receive(int main, int sub, unsigned char* data, int size) {
    if (size < 0 || data == nullptr) size = 0;
    switch (main) {
    case kMainLogon: on_logon(sub, data, size); break;
    case kMainUsers: on_users(sub, data, size); break;
    case kMainTable:
        if (sub != kSubTableState) break;
        if (size < kTableStateSize) {
            protocol_error();
            break;
        }
        on_table_state(data, size);
        break;
    case kMainSystem:
        if (sub == kSubSystemMessage) on_system_message(data, size);
        break;
    case kMainGame:
    case kMainFrame: on_game_message(main, sub, data, size); break;
    default: break;
    }
}

void class_game_room::on_logon(int sub, const unsigned char* data, int size) {
    class_global_data* g = get_share_global_data();
    switch (sub) {
    case kSubLogonAccepted:
        g->set_config_value(engine::formatString("last_playtime_%d", room_.gameid),
                            std::to_string(g->get_server_time()));
        g->set_config_value("last_game_location", engine::formatString("%d%d", room_.gameid, room_.roomid));
        break;
    case kSubLogonRefused: {
        // A refusal without its code would read as notice 0, the success of
        // the entry: it is a damaged message instead.
        const int32_t code = size >= kLogonRefusedSize ? i32_at(data, 0) : 0;
        if (code == kNoticeSeated) {
            engine::log("room: logon refusal without a code (%d bytes)", size);
            protocol_error();
            break;
        }
        const std::string text = class_tools::gbk2utf(text_at(data, size, 4, static_cast<size_t>(size)), true);
        socket_.socket_close();
        send_notice(code, text);
        break;
    }
    case kSubLogonFinished: {
        struct_user_data* self = select_user_data(self_user_id_);
        if (self == nullptr) break;
        if (self->table_id == -1) {
            sit_down(-1, -1);
        } else {
            send_notice(kNoticeSeated, std::string());
            start_game_client();
        }
        break;
    }
    default: break;
    }
}

void class_game_room::on_users(int sub, const unsigned char* data, int size) {
    int minimum = 0;
    switch (sub) {
    case kSubUserCome: minimum = kUserComeSize; break;
    case kSubUserStatus: minimum = kUserStatusSize; break;
    case kSubUserScore: minimum = kUserScoreSize; break;
    case kSubMemberChange: minimum = kMemberChangeSize; break;
    case kSubNobleEntry: minimum = kNobleEntrySize; break;
    default: break;
    }
    if (size < minimum) {
        engine::log("room: main 2 sub %d of %d bytes, below its %d", sub, size, minimum);
        protocol_error();
        return;
    }
    switch (sub) {
    case kSubUserCome: on_user_come(data, size); break;
    case kSubUserStatus: on_user_status(data, size); break;
    case kSubUserScore: on_user_score(data, size); break;
    case kSubSitRefused:
        send_notice(kNoticeSitRefused,
                    class_tools::gbk2utf(text_at(data, size, 0, static_cast<size_t>(size)), true));
        break;
    case kSubPropsBegin: get_share_global_data()->prop_map.clear(); break;
    case kSubPropRows: on_prop_rows(data, size); break;
    case kSubPropsEnd: get_share_global_data()->update_user_data(); break;
    case kSubMemberChange: on_member_change(data, size); break;
    case kSubNobleEntry: on_noble_entry(data, size); break;
    case kSubSeatGranted: on_seat_granted(); break;
    default: break;
    }
}

// User come, 248 bytes and extensions:
//   0 uint16 face_id; 2 uint8 sex; 3 uint8 member; 4 int32 user_id;
//   8 int32 pay_count; 12 int32 user_right; 16 int32 master_right;
//   20 int16 table_id; 22 int16 chair_id; 26 uint8 user_status (low 4 bits);
//   32 int64 gold; 40 int32 socre; 44 win_count; 48 lose_count;
//   52 draw_count; 56 flee_count; 60 exp; 144 int32 charm; 152 int32 praise.
// Extensions {uint16 size, uint16 type, size bytes}: read while more than 4
// bytes remain, up to a type 0 or one that would run past the body. Type 10
// is the GBK nickname (at most 64 bytes, its first 32 taken).
void class_game_room::on_user_come(const unsigned char* data, int size) {
    struct_user_data* user = take_user_record();
    user->face_id = u16_at(data, 0);
    user->sex = data[2];
    user->member = data[3];
    user->user_id = i32_at(data, 4);
    user->pay_count = i32_at(data, 8);
    user->user_right = i32_at(data, 12);
    user->master_right = i32_at(data, 16);
    user->table_id = static_cast<int16_t>(u16_at(data, 20));
    user->chair_id = static_cast<int16_t>(u16_at(data, 22));
    user->user_status = static_cast<uint8_t>(data[26] & 0x0F);
    user->gold = i64_at(data, 32);
    user->socre = i32_at(data, 40);
    user->win_count = i32_at(data, 44);
    user->lose_count = i32_at(data, 48);
    user->draw_count = i32_at(data, 52);
    user->flee_count = i32_at(data, 56);
    user->exp = i32_at(data, 60);
    user->charm = i32_at(data, 144);
    user->praise = i32_at(data, 152);

    int pos = kUserComeSize;
    while (size - pos > 4) {
        const uint16_t ext_size = u16_at(data, pos);
        const uint16_t ext_type = u16_at(data, pos + 2);
        if (ext_type == 0) break;
        if (ext_size > size - pos - 4) break;
        if (ext_type == kNicknameExtension && ext_size <= kNicknameExtensionMax) {
            const std::string gbk = text_at(data, pos + 4 + ext_size, pos + 4, kNicknameTaken);
            copy_field(user->nickname, sizeof(user->nickname), class_tools::gbk2utf(gbk, true));
        }
        pos += 4 + ext_size;
    }

    place_user_record(user);
    struct_user_data* self = select_user_data(self_user_id_);
    if (self == nullptr) return;
    if (user != self) {
        if (self->table_id != -1 && user->table_id == self->table_id) send_table_user_to_client(user);
    } else if (user->user_status == kStatusPlaying) {
        self_status = kStatusPlaying;
        table_playing_ = 1;
    }
}

void class_game_room::queue_status(int32_t user_id, int32_t delay, int32_t status) {
    unsigned char body[12];
    put_i32(body, 0, user_id);
    put_i32(body, 4, delay);
    put_i32(body, 8, status);
    send_data_to_client(kGameMainUsers, kGameSubStatus, body, sizeof(body));
}

// User status, 12 bytes: 0 int32 user id; 4 uint16 table; 6 uint16 chair;
// 8 uint16 delay; 10 uint8 status.
void class_game_room::on_user_status(const unsigned char* data, int /*size*/) {
    const int32_t user_id = i32_at(data, 0);
    const int16_t table = static_cast<int16_t>(u16_at(data, 4));
    const int16_t chair = static_cast<int16_t>(u16_at(data, 6));
    const uint16_t delay = u16_at(data, 8);
    const uint8_t status = data[10];
    struct_user_data* user = select_user_data(user_id);
    struct_user_data* self = select_user_data(self_user_id_);
    if (user == nullptr || self == nullptr) return;
    const int16_t old_table = user->table_id;
    const int16_t own_table = self->table_id;

    if (status == 0 || status == 1) {
        if (own_table != -1 && own_table == old_table) queue_status(user_id, delay, status);
        delete_user_data(user_id);
        return;
    }
    const bool moved = user->table_id != table || user->chair_id != chair;
    const bool is_self = user == self;
    user->user_status = status;
    user->table_id = table;
    user->chair_id = chair;
    user->delay = delay;
    const int16_t own_now = self->table_id;
    if (table != -1 && moved && !is_self && own_now == table) send_table_user_to_client(user);
    if (is_self || (own_now != -1 && (own_now == table || own_now == old_table))) queue_status(user_id, delay, status);
    if (table != -1 && is_self && moved) {
        send_notice(kNoticeSeated, std::string());
        start_game_client();
    }
}

// User score, 136 bytes: 0 int32 user id; 8 int64 gold; 16 int32 socre;
// 20 win_count; 24 lose_count; 28 draw_count; 32 flee_count; 36 exp;
// 116..131 passed to the game (charm at 120, praise at 128).
void class_game_room::on_user_score(const unsigned char* data, int /*size*/) {
    const int32_t user_id = i32_at(data, 0);
    struct_user_data* user = select_user_data(user_id);
    if (user == nullptr) return;
    const int64_t gold = i64_at(data, 8);
    const int32_t win_count = i32_at(data, 20);
    const int32_t lose_count = i32_at(data, 24);
    const int32_t charm = i32_at(data, 120);
    const int32_t praise = i32_at(data, 128);
    const bool is_self = user_id == self_user_id_;

    if (is_self) {
        // The streak as it stood before this message decides the report.
        const bool was_losing = lose_streak >= 1;
        if (win_count > user->win_count) {
            ++win_streak;
            lose_streak = 0;
        }
        if (lose_count > user->lose_count) {
            win_streak = 0;
            ++lose_streak;
            if (was_losing) report_push_action(kPushActionLoseStreak, room_.gameid, room_.roomid, lose_streak, 0);
        }
        if (gold != user->gold) gold_change += gold - user->gold;
    }
    user->gold = gold;
    user->socre = i32_at(data, 16);
    user->win_count = win_count;
    user->lose_count = lose_count;
    user->draw_count = i32_at(data, 28);
    user->flee_count = i32_at(data, 32);
    user->exp = i32_at(data, 36);
    user->charm = charm;
    user->praise = praise;

    if (is_self) {
        class_global_data* g = get_share_global_data();
        bool changed = false;
        if (g->get_user_data_value(4) != praise) {
            g->set_user_data_value(4, praise);
            changed = true;
        }
        if (g->get_self_charm() != charm) {
            g->set_self_charm(charm);
            changed = true;
        }
        if (g->get_self_gold() != gold) {
            g->set_self_gold(gold);
            if (changed || (room_.type & kRoomTypeAnnounceGold) != 0) g->update_user_data();
        } else if (changed) {
            g->update_user_data();
        }
    }

    struct_user_data* self = select_user_data(self_user_id_);
    if (self != nullptr && self->table_id != -1 && self->table_id == user->table_id) {
        unsigned char* record = queue_message(kGameMainUsers, kGameSubScore, kScoreRecordSize);
        std::memset(record, 0, kScoreRecordSize);
        put_i32(record, 0, user_id);
        put_i64(record, 8, gold);
        put_i32(record, 16, user->socre);
        put_i32(record, 20, user->win_count);
        put_i32(record, 24, user->lose_count);
        put_i32(record, 28, user->draw_count);
        put_i32(record, 32, user->flee_count);
        put_i32(record, 36, user->exp);
        std::memcpy(record + 40, data + 116, 16);
    }
}

// Prop rows of 32 bytes: 0 uint32 id; 8 int64 value; 16 int64 start time;
// 24 int64 end time. A part row at the end is ignored.
void class_game_room::on_prop_rows(const unsigned char* data, int size) {
    auto& props = get_share_global_data()->prop_map;
    for (int row = 0; row + kPropRowSize <= size; row += kPropRowSize) {
        struct_prop_info& info = props[static_cast<uint32_t>(i32_at(data, row))];
        info.id = static_cast<uint32_t>(i32_at(data, row));
        info.value = i64_at(data, row + 8);
        info.start_time = i64_at(data, row + 16);
        info.end_time = i64_at(data, row + 24);
    }
}

// Member change, 8 bytes: {int32 user id, int32 member}.
void class_game_room::on_member_change(const unsigned char* data, int /*size*/) {
    const int32_t user_id = i32_at(data, 0);
    const int32_t member = i32_at(data, 4);
    struct_user_data* user = select_user_data(user_id);
    if (user == nullptr) return;
    user->member = member;
    struct_user_data* self = select_user_data(self_user_id_);
    if (self != nullptr && self->table_id != -1 && user->table_id == self->table_id) {
        unsigned char record[8];
        put_i32(record, 0, user_id);
        put_i32(record, 4, member);
        send_data_to_client(kGameMainUsers, kGameSubMember, record, sizeof(record));
    }
}

// Noble entry, 68 bytes at least: 0 int32 user id, 4..31 values, 32 text.
// Queued as 65 bytes: the first 32 bytes, then the text cut to 32 bytes.
void class_game_room::on_noble_entry(const unsigned char* data, int size) {
    const int32_t user_id = i32_at(data, 0);
    struct_user_data* user = select_user_data(user_id);
    struct_user_data* self = select_user_data(self_user_id_);
    if (user == nullptr || self == nullptr || self->table_id == -1 || user->table_id != self->table_id) return;
    unsigned char record[kNobleRecordSize] = {};
    std::memcpy(record, data, 32);
    copy_field(reinterpret_cast<char*>(record + 32), 33, text_at(data, size, 32, 32));
    send_data_to_client(kGameMainUsers, kGameSubNoble, record, kNobleRecordSize);
}

void class_game_room::on_seat_granted() {
    for (auto it = users_.begin(); it != users_.end();) {
        if (it->first == self_user_id_) {
            ++it;
            continue;
        }
        spare_user_record(it->second);
        it = users_.erase(it);
    }
}

// Table state, 8 bytes at least: 0 uint16 table; 2 uint8 playing; the rest
// belongs to the game. The table is compared as the number it is: 65535 is
// a table of its own, not the -1 of a user at no table.
void class_game_room::on_table_state(const unsigned char* data, int size) {
    const int table = u16_at(data, 0);
    const uint8_t playing = data[2];
    struct_user_data* self = select_user_data(self_user_id_);
    if (self == nullptr || table != static_cast<int>(self->table_id)) return;
    if (playing != 0) {
        self_status = kStatusPlaying;
        if (playing != table_playing_) {
            table_playing_ = playing;
            send_data_to_client(kGameMainUsers, kGameSubStart, const_cast<unsigned char*>(data), size);
        }
    } else {
        self_status = 0;
        if (table_playing_ != 0) {
            table_playing_ = 0;
            send_data_to_client(kGameMainUsers, kGameSubEnd, const_cast<unsigned char*>(data), size);
        }
    }
}

void class_game_room::on_system_message(const unsigned char* data, int size) {
    const uint16_t word = size >= 2 ? u16_at(data, 0) : 0;
    const int sub = (word & kSystemUrgentBit) != 0 ? kGameSubSystemUrgent : kGameSubSystem;
    send_data_to_client(kGameMainTable, sub, const_cast<unsigned char*>(data), size);
}

// Game and frame messages reach the game as main 1 sub 1:
// {uint16 main, uint16 sub, int32 body size, body}.
void class_game_room::on_game_message(int main, int sub, const unsigned char* data, int size) {
    if (size + 8 > kMessageCapacity) return;
    unsigned char* wrapped = queue_message(kGameMainFrame, kGameSubWrapped, size + 8);
    wrapped[0] = static_cast<unsigned char>(main);
    wrapped[1] = static_cast<unsigned char>(main >> 8);
    wrapped[2] = static_cast<unsigned char>(sub);
    wrapped[3] = static_cast<unsigned char>(sub >> 8);
    put_i32(wrapped, 4, size);
    if (size > 0) std::memcpy(wrapped + 8, data, static_cast<size_t>(size));
}
