// class_game_lobby: the object, the actions, the connection and the requests.
#include "net/class_game_lobby.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/clock.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "net/base_info_request.h"
#include "net/class_game_lobby_commands.h"
#include "net/driven_client.h"
#include "net/lobby_config_parsers.h"

#ifndef HALL_LOGIN_HOSTS
#error "HALL_LOGIN_HOSTS comes from src/cmake/login_hosts.cmake"
#endif
#ifndef HALL_LOGIN_PORT
#error "HALL_LOGIN_PORT comes from src/cmake/login_hosts.cmake"
#endif

namespace {

constexpr const char kTextBusy[] = "服务器繁忙，请稍后再试。";
constexpr const char kTextUnknownKind[] = "未知的行为";
constexpr const char kTextConnectFailed[] = "连接登录服务器失败，请稍后再试(%d)";
constexpr const char kTextDisconnected[] = "与登陆服务器断开，请检查网络是否正常(%d)";
constexpr const char kTextConnecting[] = "正在连接服务器...";
constexpr const char kTextFetchingConfig[] = "正在获取配置信息...";
constexpr const char kTextVerifying[] = "正在验证登陆信息...";

constexpr int kPercentConfigStart = 0;
constexpr int kPercentLoginStart = 50;
constexpr int kPercentConfigConnected = 10;
constexpr int kPercentLoginConnected = 50;

// Connect code of an address list without a usable entry (as for a name
// that does not resolve).
constexpr int kConnectCodeNoAddress = 10;

// Request subs (main command 9000).
using namespace login_commands;

// Rights bits that choose the rights indicator of 9004 and 9005.
constexpr uint32_t kRightIndicator4 = 0x2000000;
constexpr uint32_t kRightIndicator2 = 0x20000;

// The base information heads every request.
using net::kBaseInfoSize;

// A trailing text (WeChat authorisation, channel extra data) holds at most
// this many bytes before its terminating zero.
constexpr size_t kTrailingTextMax = 1023;

// Channels of area 1 whose WeChat login goes through the app's own WeChat
// entry (sub 9016).
bool is_app_wechat_channel(int area, int channel) { return area == 1 && channel >= 22 && channel <= 25; }

// Length of a trailing text as it is sent (up to its first zero, cut).
size_t trailing_length(const std::string& value) {
    return std::min(std::strlen(value.c_str()), kTrailingTextMax);
}

std::string zip_md5(int index) {
    return class_tools::file_md5(class_tools::get_document_path() + std::to_string(index) + ".zip");
}

struct login_host_override {
    std::string hosts;
    int port = 0;
};

login_host_override& host_override() {
    static login_host_override value;
    return value;
}

}  // namespace

class_game_lobby* get_share_game_lobby() {
    static class_game_lobby* instance =
        net::new_driven_client<class_game_lobby, get_share_game_lobby>(class_global_data::driver_step::lobby);
    return instance;
}

class_game_lobby::class_game_lobby() {
    socket_.set_socket_callback(this);
    // Other parts of the system draw from the process-wide generator.
    std::srand(static_cast<unsigned>(engine::Clock::instance().epochSeconds()));
}

class_game_lobby::~class_game_lobby() {
    socket_.socket_close();
    close_transfers();
}

std::string class_game_lobby::get_login_hosts() {
    return host_override().hosts.empty() ? std::string(HALL_LOGIN_HOSTS) : host_override().hosts;
}

int class_game_lobby::get_login_port() { return host_override().port != 0 ? host_override().port : HALL_LOGIN_PORT; }

void class_game_lobby::set_login_hosts(const std::string& hosts, int port) {
    host_override().hosts = hosts;
    host_override().port = port;
}

int class_game_lobby::action(int kind, std::string first, std::string second, std::string third,
                             class_logon_callback* callback) {
    if (kind_ != 0) {
        if (callback != nullptr) callback->on_logon_result(kind, kCodeBusy, kTextBusy);
        return 1;
    }
    kind_ = kind;
    first_ = std::move(first);
    second_ = std::move(second);
    third_ = std::move(third);
    callback_ = callback;

    std::string hosts;
    int port = 0;
    get_share_global_data()->get_lobby_address(hosts, port);
    if (port == 0 || hosts.empty()) {
        hosts = get_login_hosts();
        port = get_login_port();
    }
    socket_.socket_close();
    hosts_ = hosts;
    const bool started = socket_.socket_connect(hosts, port);

    action_progress(kind == kKindConfig ? kPercentConfigStart : kPercentLoginStart, kTextConnecting);
    // Nothing will ever answer a connect that did not start: end at once.
    if (!started && kind_ == kind) {
        page_finish(kCodeConnectFailed, engine::formatString(kTextConnectFailed, kConnectCodeNoAddress));
    }
    return 1;
}

int class_game_lobby::action_progress(int percent, std::string text) {
    if (callback_ != nullptr) callback_->on_logon_progress(kind_, percent, std::move(text));
    return 1;
}

int class_game_lobby::page_finish(int code, std::string text) {
    const int kind = kind_;
    kind_ = 0;
    socket_.socket_close();
    if (code == kCodeSuccess && kind != kKindConfig) get_share_global_data()->logon_host = hosts_;
    if (callback_ != nullptr) callback_->on_logon_result(kind, code, std::move(text));
    return 1;
}

void class_game_lobby::stop() {
    kind_ = 0;
    first_.clear();
    second_.clear();
    third_.clear();
    callback_ = nullptr;
    close_transfers();
    socket_.socket_close();
}

void class_game_lobby::update() { socket_.socket_update(); }

void class_game_lobby::init_common_data() { lobby_config::parse_common_data(); }
void class_game_lobby::init_package_data() { lobby_config::parse_package_data(); }
void class_game_lobby::init_gamelist_data() { lobby_config::parse_gamelist_data(); }

void class_game_lobby::close_transfer(int index) {
    // An unfinished zip's temporary file goes; the old zip stays.
    if (index < 0 || index >= kZipCount) return;
    transfer_files_[index].reset();
}

void class_game_lobby::close_transfers() {
    for (int i = 0; i < kZipCount; ++i) close_transfer(i);
}

void class_game_lobby::on_socket_connect(int code) {
    if (code != 0) {
        page_finish(kCodeConnectFailed, engine::formatString(kTextConnectFailed, code));
        return;
    }
    const int kind = kind_;
    switch (kind) {
    case kKindConfig:
        action_progress(kPercentConfigConnected, kTextFetchingConfig);
        if (kind_ == kind) send_config_request();
        break;
    case kKindAccount:
    case kKindVisitor:
    case kKindWechat:
    case kKindPhone:
    case kKindChannel:
        action_progress(kPercentLoginConnected, kTextVerifying);
        if (kind_ == kind) send_login_request();
        break;
    default:
        page_finish(kCodeBusy, kTextUnknownKind);
        break;
    }
}

void class_game_lobby::on_socket_close(int code) {
    page_finish(kCodeDisconnected, engine::formatString(kTextDisconnected, code));
}

void class_game_lobby::send_request(int sub, const unsigned char* body, int size) {
    socket_.send_data(kMainLobby, sub, const_cast<unsigned char*>(body), size);
}

// Configuration request, sub 9001, 155 bytes:
//   0    56  base information
//   56   33  MD5 of "0.zip" (lower-case hex; "null" when the file is missing)
//   89   33  MD5 of "1.zip"
//   122  33  MD5 of "2.zip"
void class_game_lobby::send_config_request() {
    net::fixed_record r = net::base_info_request(155);
    r.text(56, 33, zip_md5(0));
    r.text(89, 33, zip_md5(1));
    r.text(122, 33, zip_md5(2));
    send_request(kSubConfig, r.data(), r.size());
}

// Login requests, by kind (offsets from the start of the body):
//   9011 account, 154:   56 account [32], 88 password [33], 121 device id [33]
//   9010 visitor, 89:    56 device id [33]
//   9016 WeChat (area 1, channels 22..25), 123 + n:
//                        56 WeChat app id [33], 89 device id [33],
//                        122 authorisation text, n <= 1023 bytes, then a zero
//   9013 WeChat, 155:    56 WeChat app id [33], 89 authorisation text [33],
//                        122 device id [33]
//   9012 phone, 121:     56 phone number [16], 72 verification code [16],
//                        88 device id [33]
//   9014 channel, 188 + n:
//                        56 channel app id [33], 89 account [32],
//                        121 password [33], 154 device id [33],
//                        187 extra data, n <= 1023 bytes, then a zero
void class_game_lobby::send_login_request() {
    class_global_data* g = get_share_global_data();
    const std::string device = g->get_mac();
    switch (kind_) {
    case kKindAccount: {
        net::fixed_record r = net::base_info_request(154);
        r.text(56, 32, first_);
        r.text(88, 33, second_);
        r.text(121, 33, device);
        send_request(kSubAccount, r.data(), r.size());
        break;
    }
    case kKindVisitor: {
        net::fixed_record r = net::base_info_request(89);
        r.text(56, 33, device);
        send_request(kSubVisitor, r.data(), r.size());
        break;
    }
    case kKindWechat: {
        if (is_app_wechat_channel(g->get_area_id(), g->get_channel_id())) {
            const size_t n = trailing_length(first_);
            net::fixed_record r = net::base_info_request(122 + n + 1);
            r.text(56, 33, g->get_wechat_data().app_id);
            r.text(89, 33, device);
            r.text(122, n + 1, first_);
            send_request(kSubWechatApp, r.data(), r.size());
        } else {
            net::fixed_record r = net::base_info_request(155);
            r.text(56, 33, g->get_wechat_data().app_id);
            r.text(89, 33, first_);
            r.text(122, 33, device);
            send_request(kSubWechat, r.data(), r.size());
        }
        break;
    }
    case kKindPhone: {
        net::fixed_record r = net::base_info_request(121);
        r.text(56, 16, first_);
        r.text(72, 16, second_);
        r.text(88, 33, device);
        send_request(kSubPhone, r.data(), r.size());
        break;
    }
    case kKindChannel: {
        const size_t n = trailing_length(third_);
        net::fixed_record r = net::base_info_request(187 + n + 1);
        r.text(56, 33, g->get_channel_data().app_id);
        r.text(89, 32, first_);
        r.text(121, 33, second_);
        r.text(154, 33, device);
        r.text(187, n + 1, third_);
        send_request(kSubChannel, r.data(), r.size());
        break;
    }
    default:
        break;
    }
}

// 4 with the right bit 0x2000000, else 2 with 0x20000, else 0.
int class_game_lobby::rights_indicator() const {
    const class_global_data* g = get_share_global_data();
    if (g->select_user_right(kRightIndicator4)) return 4;
    if (g->select_user_right(kRightIndicator2)) return 2;
    return 0;
}

// Follow-up requests: the base information alone (9002, 56 bytes), or with
// one int32 at 56 (60 bytes): 9003 (0), 9004 and 9005 (rights indicator),
// 9020 (123).
void class_game_lobby::send_base_request(int sub) {
    net::fixed_record r = net::base_info_request(kBaseInfoSize);
    send_request(sub, r.data(), r.size());
}

void class_game_lobby::send_number_request(int sub, int32_t value) {
    net::fixed_record r = net::base_info_request(kBaseInfoSize + 4);
    r.i32(kBaseInfoSize, value);
    send_request(sub, r.data(), r.size());
}

// Device name, sub 9009, 88 bytes: 56 device name [32].
void class_game_lobby::send_device_name() {
    net::fixed_record r = net::base_info_request(88);
    r.text(56, 32, class_tools::get_device_name());
    send_request(kSubDeviceName, r.data(), r.size());
}
