// class_game_auxi: the auxiliary client of the friend rooms.
#include "net/class_game_auxi.h"

#include <json/json.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/clock.h"
#include "net/base_info_request.h"
#include "net/class_game_lobby.h"
#include "net/driven_client.h"
#include "net/wire_record.h"

namespace {

constexpr const char kTextBusy[] = "服务器繁忙，请稍后再试。";
constexpr const char kTextUnknownKind[] = "未知的行为";
constexpr const char kTextConnectFailed[] = "连接辅助服务器失败，请稍后再试";
constexpr const char kTextDisconnected[] = "与辅助服务器断开，请检查网络是否正常";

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

// The fixed part runs up to the text at offset 138, plus one byte for its terminator: a 10-byte
// text makes a record of 149 bytes.
constexpr int kCreateFixedSize = 139;
constexpr size_t kCreateTextMax = 255;
// Each size is the end of the record's last field: 56 + 12 = 68 for a lookup, 93 + 12 = 105 for a
// dismissal and 60 + 33 = 93 for a list.
constexpr int kLookupSize = 68;
constexpr int kDismissSize = 105;
constexpr int kListSize = 93;
constexpr size_t kTokenWidth = 33;
constexpr size_t kNumberWidth = 12;
// The auxiliary server listens next to the login server.
constexpr int kPortAfterLogin = 1;

constexpr int kCreatedFixedSize = 8;
constexpr int kRefusalFixedSize = 4;
constexpr int kFoundFixedSize = 60;
constexpr int kFoundNicknameEnd = 36;
constexpr int kRowSize = 68;

// A room number text as an integer: its leading decimal digits (with an
// optional sign), clamped to 32 bits; 0 when there are none.
int number_of(const std::string& text) {
    errno = 0;
    // strtoll stops at the first non-digit and saturates at 64 bits, so the clamps below also
    // catch longer numbers. "12ab" gives 12, and "3000000000" gives 2147483647.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Reads the same four bytes as the signed reader and reinterprets them, so -1 becomes 4294967295.
uint32_t u32_at(const unsigned char* data, int size, int offset, bool& ok) {
    return static_cast<uint32_t>(net::body_i32(data, size, offset, ok));
}

std::string styled(const Json::Value& value) {
    return hall_json::write_styled(value);
}

// A request of the own user: the base information, then the user id at 56
// and the session token at 60.
net::fixed_record user_request(size_t size) {
    const struct_global_user_data& user = get_share_global_data()->self_user_data;
    // size must be at least 93, the end of the token (60 + 33); the create, dismiss and list sizes
    // all keep to that.
    net::fixed_record r = net::base_info_request(size);
    r.u32(56, user.user_id);
    r.text(60, kTokenWidth, user.session);
    return r;
}

}  // namespace

class_game_auxi* get_share_game_auxi() {
    static class_game_auxi* instance =
        net::new_driven_client<class_game_auxi, get_share_game_auxi>(class_global_data::driver_step::auxi);
    return instance;
}

class_game_auxi::class_game_auxi() {
    socket_.set_socket_callback(this);
    std::srand(static_cast<unsigned>(engine::Clock::instance().epochSeconds()));
}

// One request runs at a time, and a nonzero kind_ marks it as open. The result is true in every
// case; the outcome goes to the callback, which may run before this method returns.
bool class_game_auxi::action(int kind, int value, std::string text, class_auxi_callback* callback) {
    const double now = engine::Clock::instance().now();
    // The busy answer goes to the new caller with the new kind and leaves the open request
    // untouched.
    if (kind_ != 0 && now - started_ < kUnansweredGiveWaySeconds) {
        if (callback != nullptr) callback->on_auxi_result(kind, kCodeBusy, kTextBusy);
        return true;
    }
    // The request that gives way ends silently: stop() drops its callback before the new one is
    // stored.
    if (kind_ != 0) stop();
    started_ = now;
    kind_ = kind;
    value_ = value;
    text_ = std::move(text);
    callback_ = callback;
    socket_.socket_close();
    std::string hosts;
    int port = 0;
    get_share_global_data()->get_lobby_address(hosts, port);
    // Host and port are replaced together, so they come from one source. The connect then goes one
    // port higher: 8000 leads to 8001.
    if (port == 0 || hosts.empty()) {
        hosts = class_game_lobby::get_login_hosts();
        port = class_game_lobby::get_login_port();
    }
    // Nothing will ever answer a connect that did not start: end at once.
    if (!socket_.socket_connect(hosts, port + kPortAfterLogin) && kind_ == kind) {
        // Reached only while the request is still open; one that already ended inside the connect
        // call must not be reported twice.
        page_finish(kCodeConnection, kTextConnectFailed);
    }
    return true;
}

// Cancels without reporting. The request is cleared before the socket closes, so a close reported
// from inside that call would find nothing open and be ignored.
void class_game_auxi::stop() {
    callback_ = nullptr;
    kind_ = 0;
    value_ = 0;
    text_.clear();
    socket_.socket_close();
}

// Ends the open request. kind_ is saved and cleared before the callback, so the caller may start
// its next request from inside on_auxi_result() without getting the busy answer. Touch no member
// after the callback, because it may already belong to that next request.
bool class_game_auxi::page_finish(int code, std::string text) {
    const int kind = kind_;
    kind_ = 0;
    socket_.socket_close();
    if (callback_ != nullptr) callback_->on_auxi_result(kind, code, std::move(text));
    return true;
}

void class_game_auxi::update() { socket_.socket_update(); }

void class_game_auxi::on_socket_connect(int code) {
    if (kind_ == 0) return;
    if (code != 0) {
        page_finish(kCodeConnection, kTextConnectFailed);
        return;
    }
    send_request();
}

void class_game_auxi::on_socket_close(int) {
    // page_finish() clears kind_ before it closes the socket, so an ordinary end is not taken for
    // a lost connection.
    if (kind_ != 0) finish_lost();
}

// Also used for replies too short to hold their fixed fields, so the player sees the same message
// for both.
void class_game_auxi::finish_lost() { page_finish(kCodeConnection, kTextDisconnected); }

void class_game_auxi::send_request() {
    switch (kind_) {
    case kKindCreate: {
        // Counts bytes up to the first zero and at most 255, so the record is 139 to 394 bytes
        // long.
        const size_t text_len = std::min(std::strlen(text_.c_str()), kCreateTextMax);
        net::fixed_record r = user_request(kCreateFixedSize + text_len);
        r.text(93, kTokenWidth, get_share_global_data()->get_mac());
        // The three one-digit choices go out as hundreds, units, tens.
        r.i32(126, value_ / 100);
        // A value_ of 352 writes 3 at 126, 2 at 130 and 5 at 134.
        r.i32(130, value_ % 10);
        r.i32(134, (value_ % 100) / 10);
        r.text(138, text_len + 1, text_);
        socket_.send_data(kMainAuxi, kSubCreate, r.data(), r.size());
        break;
    }
    case kKindLookup: {
        // Unlike the other requests, a lookup carries neither user id nor token. The number goes
        // out as decimal text; the longest int takes 11 characters, which with a terminator fills
        // the 12 bytes.
        net::fixed_record r = net::base_info_request(kLookupSize);
        r.text(56, kNumberWidth, std::to_string(value_));
        socket_.send_data(kMainAuxi, kSubLookup, r.data(), r.size());
        break;
    }
    case kKindDismiss: {
        net::fixed_record r = user_request(kDismissSize);
        r.text(93, kNumberWidth, std::to_string(value_));
        socket_.send_data(kMainAuxi, kSubDismiss, r.data(), r.size());
        break;
    }
    case kKindList: {
        net::fixed_record r = user_request(kListSize);
        socket_.send_data(kMainAuxi, kSubList, r.data(), r.size());
        break;
    }
    default:
        // An unknown kind is noticed only here, so its caller gets this error after the connection
        // is up and not straight from action().
        page_finish(kCodeUnknownKind, kTextUnknownKind);
        break;
    }
}

void class_game_auxi::finish_refusal(const unsigned char* data, int size) {
    bool ok = true;
    int code = net::body_i32(data, size, 0, ok);
    if (!ok) {
        finish_lost();
        return;
    }
    // A refusal that carries the success code would look like success to the caller, so it gets a
    // code of its own.
    if (code == kCodeSuccess) code = kCodeRefusedWithoutCode;
    page_finish(code, class_tools::gbk2utf(net::body_text(data, size, kRefusalFixedSize), true));
}

void class_game_auxi::on_socket_receive(int main, int sub, unsigned char* data, int size) {
    // kind_ only has to be nonzero: from here the sub alone picks the case, and it is not compared
    // with the kind that was asked.
    if (main != kMainAuxi || kind_ == 0) return;
    bool ok = true;
    switch (sub) {
    case kSubCreated: {
        // This check covers both words read below, which is why ok is not looked at afterwards.
        if (size < kCreatedFixedSize) return finish_lost();
        Json::Value o(Json::objectValue);
        o["gameid"] = Json::UInt(u32_at(data, size, 0, ok));
        o["roomid"] = Json::UInt(u32_at(data, size, 4, ok));
        o["code"] = number_of(net::body_text(data, size, 8));
        page_finish(kCodeSuccess, styled(o));
        break;
    }
    case kSubDismissed:
        page_finish(kCodeSuccess, std::string());
        break;
    case kSubFound: {
        if (size < kFoundFixedSize) return finish_lost();
        Json::Value o(Json::objectValue);
        o["gameid"] = net::body_i32(data, size, 36, ok);
        o["roomid"] = net::body_i32(data, size, 40, ok);
        // The number comes from the request, not from the reply; value_ still holds it because
        // page_finish() has not run yet.
        o["code"] = value_;
        o["userid"] = net::body_i32(data, size, 0, ok);
        // Passing 36 as the size ends the nickname at its field, bytes 4 to 35, so the words after
        // it are not read as text.
        o["nickname"] = class_tools::gbk2utf(net::body_text(data, kFoundNicknameEnd, 4), true);
        o["tallykind"] = Json::UInt(u32_at(data, size, 56, ok));
        page_finish(kCodeSuccess, styled(o));
        break;
    }
    case kSubListed: {
        Json::Value list(Json::arrayValue);
        // Only whole rows are read: 150 bytes give two rows and the last 14 are ignored. A body
        // shorter than one row still succeeds, with an empty list.
        for (int row = 0; row + kRowSize <= size; row += kRowSize) {
            const unsigned char* r = data + row;
            Json::Value o(Json::objectValue);
            o["gameid"] = net::body_i32(r, kRowSize, 12, ok);
            o["roomid"] = net::body_i32(r, kRowSize, 16, ok);
            // The number field opens the row, so its width also serves as the end of the text.
            o["code"] = number_of(net::body_text(r, static_cast<int>(kNumberWidth), 0));
            o["tallykind"] = Json::UInt(u32_at(r, kRowSize, 32, ok));
            list.append(o);
        }
        page_finish(kCodeSuccess, styled(list));
        break;
    }
    case kSubCreateRefused:
    case kSubDismissRefused:
    case kSubLookupRefused:
    case kSubListRefused:
        finish_refusal(data, size);
        break;
    default:
        break;  // other subs leave the request open
    }
}
