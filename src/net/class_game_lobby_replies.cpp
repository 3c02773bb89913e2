// class_game_lobby: the login server's replies.
//
// Every packet is on main command 9000; other mains and unknown subs are
// ignored. Numbers are little-endian. Bodies are untrusted: every field is
// read within the received size, and bytes beyond it read as zero.
//
//   sub   reply               body
//   9102  zip begin           0 uint32 zip index (0, 1, 2)
//   9101  zip data            0 uint32 zip index; 4 uint32 length n; 8 n bytes
//   9103  zip end             0 uint32 zip index
//   9104  all zips sent       -
//   9201  versions            0 uint32 minimum; 4 uint32 newest; 8 uint32 review
//   9202  login-method word   0 uint32
//   9203  module word         0 uint32
//   9204  payment word        0 uint32
//   9319  module2 word        0 uint32
//   9301  login record        248 bytes (layout at on_logon_record), then JSON
//   9302  login failure       0 int32 code; 4 text (GBK), zero-terminated
//   9205  game items          JSON {"game": [{"id": int, "list": [int]}]}
//   9206  route list          JSON [text, ...]
//   9213  prop list request   -
//   9214  prop list begin     0 uint32 tag
//   9215  prop rows           size / 28 rows (layout at on_prop_rows)
//   9216  prop list end       0 uint32 tag
#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/hall_text.h"
#include "core/web_api.h"
#include "core/wire_cursor.h"
#include "engine/clock.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "net/class_game_lobby.h"
#include "net/class_game_lobby_commands.h"

namespace {

using namespace login_commands;

constexpr const char kTextZipCreateFailed[] = "配置文件创建失败，请稍后重试";
constexpr const char kTextZipWriteFailed[] = "配置文件写入失败，请稍后重试";
constexpr const char kTextOldVersion[] = "当前的应用版本过低";
constexpr const char kTextVersionCheck[] = "正在获取版本信息...";
constexpr const char kTextLoggingIn[] = "正在登陆信息...";
constexpr const char kTextDone[] = "获取信息成功...";
constexpr const char kTextModules[] = "正在获取模块信息...";
constexpr const char kTextAwardButton[] = "去查看";
constexpr const char kRouteLoopback[] = "127.0.0.1";
constexpr const char kLogFolder[] = "logs";
constexpr const char kLogUploadFolder[] = "/logs/";

constexpr int kPercentZipsDone = 20;
constexpr int kPercentVersionsPassed = 30;
constexpr int kPercentAuthWord = 40;
constexpr int kPercentRecord = 80;
constexpr int kPercentDone = 100;

constexpr int kLogonRecordSize = 248;
constexpr int kPropRowSize = 28;

// Reads a little-endian uint32 at offset; bytes beyond size read as zero.
uint32_t u32_at(const unsigned char* data, int size, int offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int at = offset + i;
        if (data != nullptr && at >= 0 && at < size) v |= static_cast<uint32_t>(data[at]) << (8 * i);
    }
    return v;
}

// A zero-terminated text inside a field of `width` bytes at `offset` of a
// fixed record; a text without a zero ends at the field's end.
std::string field_text(const unsigned char* record, size_t offset, size_t width) {
    return hall_text::read_fixed(record, offset + width, offset, width);
}

// The body's text up to its first zero (or its end).
std::string body_text(const unsigned char* data, int size, int offset) {
    if (data == nullptr || size < 0 || offset < 0) return std::string();
    return hall_text::read_fixed(data, static_cast<size_t>(size), static_cast<size_t>(offset),
                                 static_cast<size_t>(size));
}

bool is_integer(const Json::Value& v) { return v.isInt() || (v.isUInt() && v.asUInt() <= 0x7FFFFFFFu); }

std::string zip_path(int index) { return class_tools::get_document_path() + std::to_string(index) + ".zip"; }

class_game_lobby::log_upload_handler& upload_handler() {
    static class_game_lobby::log_upload_handler handler;
    return handler;
}

}  // namespace

void class_game_lobby::set_log_upload_handler(log_upload_handler handler) { upload_handler() = std::move(handler); }

void class_game_lobby::on_socket_receive(int main, int sub, unsigned char* data, int size) {
    if (main != kMainLobby) return;
    if (size < 0) size = 0;
    switch (sub) {
    case kSubZipBegin: on_zip_begin(data, size); break;
    case kSubZipData: on_zip_data(data, size); break;
    case kSubZipEnd: on_zip_end(data, size); break;
    case kSubZipsDone: on_zips_done(); break;
    case kSubVersions: on_versions(data, size); break;
    case kSubAuthWord: on_auth_word(data, size); break;
    case kSubModuleWord: on_module_word(data, size); break;
    case kSubPaymentWord: on_payment_word(data, size); break;
    case kSubModule2Word: on_module2_word(data, size); break;
    case kSubLogonRecord: on_logon_record(data, size); break;
    case kSubLogonFailure: on_logon_failure(data, size); break;
    case kSubGameItems: on_game_items(data, size); break;
    case kSubRouteList: on_route_list(data, size); break;
    case kSubPropRequest: on_prop_request(); break;
    case kSubPropBegin: on_prop_begin(data, size); break;
    case kSubPropRows: on_prop_rows(data, size); break;
    case kSubPropEnd: on_prop_end(data, size); break;
    default: break;
    }
}

// ---- Configuration zips ---------------------------------------------------------

void class_game_lobby::on_zip_begin(const unsigned char* data, int size) {
    const uint32_t index = u32_at(data, size, 0);
    if (index >= static_cast<uint32_t>(kZipCount)) return;
    const int i = static_cast<int>(index);
    close_transfer(i);
    // The old zip stays until the new one is whole. A folder in the zip's
    // place could never be replaced by it: that zip cannot be created.
    const std::string path = zip_path(i);
    std::error_code ec;
    auto file = std::make_unique<engine::AtomicFileWriter>(path);
    if (std::filesystem::is_directory(path, ec) || !file->ok()) {
        engine::logWithPrefix("configuration zip %d cannot be created: %s", i, std::strerror(errno));
        page_finish(kCodeBusy, kTextZipCreateFailed);
        return;
    }
    transfer_files_[i] = std::move(file);
}

void class_game_lobby::on_zip_data(const unsigned char* data, int size) {
    net::wire_reader in(data, static_cast<size_t>(size));
    uint32_t index = 0;
    uint32_t length = 0;
    if (!in.u32(index) || !in.u32(length) || index >= static_cast<uint32_t>(kZipCount)) return;
    // A length beyond the body is a damaged message: ignored.
    if (length > in.remaining()) return;
    if (transfer_files_[index] == nullptr) return;
    if (length > 0 && !transfer_files_[index]->write(in.position(), length)) {
        engine::logWithPrefix("configuration zip %u cannot be written: %s", index, std::strerror(errno));
        close_transfer(static_cast<int>(index));
        page_finish(kCodeBusy, kTextZipWriteFailed);
    }
}

void class_game_lobby::on_zip_end(const unsigned char* data, int size) {
    const uint32_t index = u32_at(data, size, 0);
    if (index >= static_cast<uint32_t>(kZipCount) || transfer_files_[index] == nullptr) return;
    // Synced, closed and renamed over the old zip; any of the three failing
    // leaves the old zip and ends the action.
    const bool whole = transfer_files_[index]->commit();
    const int saved_errno = errno;
    close_transfer(static_cast<int>(index));
    if (!whole) {
        engine::logWithPrefix("configuration zip %u cannot be completed: %s", index, std::strerror(saved_errno));
        page_finish(kCodeBusy, kTextZipWriteFailed);
    }
}

void class_game_lobby::on_zips_done() {
    init_common_data();
    init_package_data();
    init_gamelist_data();
    action_progress(kPercentZipsDone, kTextVersionCheck);
    send_base_request(kSubAfterZips);
}

// ---- Versions and feature words ------------------------------------------------

void class_game_lobby::on_versions(const unsigned char* data, int size) {
    const uint32_t minimum = u32_at(data, size, 0);
    const uint32_t newest = u32_at(data, size, 4);
    const uint32_t review = u32_at(data, size, 8);
    class_global_data* g = get_share_global_data();
    g->set_versions(minimum, newest, static_cast<int32_t>(review));
    if (static_cast<int32_t>(minimum) > g->get_version()) {
        page_finish(kCodeOldVersion, kTextOldVersion);
        return;
    }
    action_progress(kPercentVersionsPassed, kTextLoggingIn);
    send_number_request(kSubAfterVersions, 0);
}

void class_game_lobby::on_auth_word(const unsigned char* data, int size) {
    get_share_global_data()->set_server_module_auth(u32_at(data, size, 0));
    action_progress(kPercentAuthWord, kTextDone);
    page_finish(kCodeSuccess, "");
}

void class_game_lobby::on_module_word(const unsigned char* data, int size) {
    get_share_global_data()->set_server_module(u32_at(data, size, 0));
}

void class_game_lobby::on_payment_word(const unsigned char* data, int size) {
    get_share_global_data()->set_server_module_payment(u32_at(data, size, 0));
    send_device_name();
}

void class_game_lobby::on_module2_word(const unsigned char* data, int size) {
    get_share_global_data()->set_server_module2(u32_at(data, size, 0));
    // The game list's friend-room order depends on the module words.
    init_gamelist_data();
    action_progress(kPercentDone, kTextDone);
    send_number_request(kSubAfterModule2, rights_indicator());
}

// ---- Login record and refusal -------------------------------------------------

namespace {

// Fills the login award from the "register" object of the record's JSON.
// Values of an unexpected type are skipped.
void fill_logon_award(const Json::Value& root, struct_award_data& award) {
    if (!root.isObject() || !root.isMember("register")) return;
    const Json::Value& reg = root["register"];
    if (!reg.isObject()) return;

    const Json::Value& props = reg["prop"];
    if (props.isArray()) {
        for (const Json::Value& e : props) {
            if (!e.isObject() || !is_integer(e["id"]) || !is_integer(e["cnt"])) continue;
            award.props[e["id"].asInt()] = e["cnt"].asInt();
        }
    }
    const Json::Value& statuses = reg["status"];
    if (statuses.isArray()) {
        for (const Json::Value& e : statuses) {
            if (!e.isObject() || !is_integer(e["id"]) || !is_integer(e["time"])) continue;
            award.statuses[e["id"].asInt()] = e["time"].asInt();
        }
    }
    const Json::Value& command = reg["command"];
    if (command.isString() && !command.asString().empty()) {
        award.button = kTextAwardButton;
        const Json::Value& name = reg["btnname"];
        if (name.isString() && !name.asString().empty()) award.button = class_tools::gbk2utf(name.asString(), true);
        award.type = 0;
        award.action = command.asString();
    }
    const Json::Value& guide = reg["guidetype"];
    if (is_integer(guide)) award.type = guide.asInt();
    const Json::Value& title = reg["title"];
    if (title.isString() && !title.asString().empty()) award.title = class_tools::gbk2utf(title.asString(), true);
    const Json::Value& message = reg["message"];
    if (message.isString() && !message.asString().empty()) award.hint = class_tools::gbk2utf(message.asString(), true);
}

}  // namespace

// Login record, 248 bytes, then a JSON text (the login award) to the end:
//   0    1   face sex              1    1   VIP id (member)
//   2    2   face id               4    4   user id
//   8    32  account               40   33  password
//   73   32  nickname              105  33  session token
//   138  16  phone number          154  4   unfinished site (game id * 1000 + room)
//   158  4   -                     162  4   right bits
//   166  4   master right bits     170  26  -
//   196  4   server time (s)       200  4   logon count
//   204  4   reserved word         208  28  -
//   236  2   head frame id         238  1   grade
//   239  1   guide failure count   240  8   -
// Texts are stored as received; a shorter record leaves its missing fields 0.
void class_game_lobby::on_logon_record(const unsigned char* data, int size) {
    class_global_data* g = get_share_global_data();
    const int kind = kind_;
    if (kind == kKindChannel) {
        g->set_config_value("bool_channel_login", 1);
        g->set_temp_value("bool_channel_login", 1);
    } else if (kind == kKindWechat) {
        g->set_config_value("bool_channel_login", 2);
        const int channel = g->get_channel_id();
        if (channel >= 22 && channel <= 25) g->set_temp_value("bool_channel_login", 1);
    } else {
        g->set_config_value("bool_channel_login", 0);
    }

    unsigned char record[kLogonRecordSize] = {};
    if (data != nullptr && size > 0) std::memcpy(record, data, std::min(size, kLogonRecordSize));
    net::wire_reader in(record, sizeof record);
    uint8_t face_sex = 0, member = 0, grade = 0, guide_fails = 0;
    uint16_t face_id = 0, head_frame = 0;
    uint32_t user_id = 0, unfinished = 0, rights = 0, master = 0, server_time = 0, logons = 0, reserved = 0;
    in.u8(face_sex);
    in.u8(member);
    in.u16(face_id);
    in.u32(user_id);
    in.skip(32 + 33 + 32 + 33 + 16);
    in.u32(unfinished);
    in.skip(4);
    in.u32(rights);
    in.u32(master);
    in.skip(26);
    in.u32(server_time);
    in.u32(logons);
    in.u32(reserved);
    in.skip(28);
    in.u16(head_frame);
    in.u8(grade);
    in.u8(guide_fails);

    struct_global_user_data& user = g->self_user_data;
    user.face_sex = face_sex;
    user.member = member;
    user.face_id = face_id;
    user.user_id = user_id;
    user.account = field_text(record, 8, 32);
    user.password = field_text(record, 40, 33);
    user.password_md5 = class_tools::md5(user.password);
    user.nickname = field_text(record, 73, 32);
    user.session = field_text(record, 105, 33);
    user.phone = field_text(record, 138, 16);
    user.unfinished_site = unfinished;
    user.user_right = rights;
    user.master_right = master;
    user.logon_count = logons;
    user.reserved = reserved;
    user.head_frame = head_frame;
    user.grade = grade;
    user.guide_fail_times = guide_fails;
    g->set_server_time(static_cast<int32_t>(server_time));

    if (size > kLogonRecordSize) {
        Json::Value root;
        if (parse_json_text(body_text(data, size, kLogonRecordSize), root)) fill_logon_award(root, g->logon_award);
    }

    start_file_log();
    upload_old_logs();

    g->set_local_accout(user.account, user.password);
    g->set_account_to_list(user.account, user.password, user.nickname);
    g->set_config_value("userid", static_cast<long long>(user.user_id));

    action_progress(kPercentRecord, kTextModules);
    send_number_request(kSubAfterRecord, rights_indicator());
}

// The file log of this login: "<writable>logs/<user id>.<YYYYMMDDhhmmss>" of
// the server time in the device's time zone.
void class_game_lobby::start_file_log() {
    class_global_data* g = get_share_global_data();
    const std::time_t t = static_cast<std::time_t>(g->get_server_time());
    std::tm local{};
    localtime_r(&t, &local);
    const std::string folder = class_tools::get_document_path() + kLogFolder;
    const std::string name = engine::formatString("%d.%04d%02d%02d%02d%02d%02d", static_cast<int>(g->self_user_data.user_id),
                                                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                                  local.tm_min, local.tm_sec);
    if (!engine::FileLog::start(folder, name)) engine::logWithPrefix("file log %s could not be started", name.c_str());
}

// Queues every log file of earlier logins for upload to URL template 40 +
// "/logs/" + the file's name; each is deleted once its upload succeeded. The
// log of this login is open and still being written: it stays.
void class_game_lobby::upload_old_logs() {
    const std::string base = get_share_global_data()->get_url_data(web_api::kUpload);
    const std::string folder = class_tools::get_document_path() + kLogFolder;
    const std::string current = engine::FileLog::currentPath();
    std::vector<std::string> files;
    class_tools::get_files(folder, files);
    if (base.empty() || !upload_handler()) return;
    std::error_code ec;
    for (const std::string& file : files) {
        if (!current.empty() && std::filesystem::equivalent(file, current, ec)) continue;
        upload_handler()(file, base + kLogUploadFolder + class_tools::get_file_name(file));
    }
}

void class_game_lobby::on_logon_failure(const unsigned char* data, int size) {
    int32_t code = static_cast<int32_t>(u32_at(data, size, 0));
    // A refusal is never a success, whatever code the server sent.
    if (code == kCodeSuccess) code = kRefusedWithoutCode;
    page_finish(code, class_tools::gbk2utf(body_text(data, size, 4), true));
}

// ---- Game items, routes and props ------------------------------------------------

void class_game_lobby::on_game_items(const unsigned char* data, int size) {
    Json::Value root;
    if (!parse_json_text(body_text(data, size, 0), root) || !root.isObject() || !root["game"].isArray()) return;
    std::vector<struct_game_item> items;
    for (const Json::Value& e : root["game"]) {
        if (!e.isObject()) continue;
        struct_game_item item;
        if (is_integer(e["id"])) item.id = e["id"].asInt();
        const Json::Value& list = e["list"];
        if (list.isArray()) {
            for (const Json::Value& id : list) {
                if (is_integer(id)) item.list.push_back(id.asInt());
            }
        }
        items.push_back(std::move(item));
    }
    get_share_global_data()->game_items = std::move(items);
}

void class_game_lobby::on_route_list(const unsigned char* data, int size) {
    Json::Value root;
    if (!parse_json_text(body_text(data, size, 0), root) || !root.isArray()) return;
    std::vector<std::string> routes;
    for (const Json::Value& e : root) {
        if (e.isString() && e.asString() != kRouteLoopback) routes.push_back(e.asString());
    }
    get_share_global_data()->route_list = std::move(routes);
}

void class_game_lobby::on_prop_request() { send_number_request(kSubPropAnswer, kPropListTag); }

void class_game_lobby::on_prop_begin(const unsigned char* data, int size) {
    prop_list_tag_ = static_cast<int32_t>(u32_at(data, size, 0));
    if (prop_list_tag_ == kPropListTag) get_share_global_data()->prop_map.clear();
}

// Prop row, 28 bytes: 0 uint32 id; 4 int64 value; 12 int64 start time;
// 20 int64 end time. A trailing part row is ignored.
void class_game_lobby::on_prop_rows(const unsigned char* data, int size) {
    if (prop_list_tag_ != kPropListTag) return;
    auto& props = get_share_global_data()->prop_map;
    const int rows = size / kPropRowSize;
    net::wire_reader in(data, static_cast<size_t>(rows) * kPropRowSize);
    for (int r = 0; r < rows; ++r) {
        struct_prop_info info;
        uint32_t words[6] = {};
        in.u32(info.id);
        for (uint32_t& w : words) in.u32(w);
        if (!in.ok()) break;
        info.value = static_cast<int64_t>(static_cast<uint64_t>(words[0]) | (static_cast<uint64_t>(words[1]) << 32));
        info.start_time = static_cast<int64_t>(static_cast<uint64_t>(words[2]) | (static_cast<uint64_t>(words[3]) << 32));
        info.end_time = static_cast<int64_t>(static_cast<uint64_t>(words[4]) | (static_cast<uint64_t>(words[5]) << 32));
        props[info.id] = info;
    }
}

void class_game_lobby::on_prop_end(const unsigned char* data, int size) {
    const int32_t tag = static_cast<int32_t>(u32_at(data, size, 0));
    prop_list_tag_ = -1;
    if (tag != kPropListTag) return;
    action_progress(kPercentDone, kTextDone);
    page_finish(kCodeSuccess, "");
}
