// class_global_data: the refresh of the own values and props over the web
// API, the addresses of head pictures, and the predicate that decides whether
// a pushed message's action can be carried out now.
#include <json/json.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/own_props.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"

using feature_bits::kModuleLobbyList;
using feature_bits::kModuleShop;

namespace {

constexpr int kMinPropId = 0;
constexpr int kMaxPropId = 1000000;
constexpr int kHeadSmallBelow = 160;
constexpr int kHeadMediumBelow = 240;
constexpr uint32_t kMasterRightBank = 0x20;
constexpr int kBankNobleLevel = 3;

// The tag of an own-data request: this text and the request's number.
constexpr char kUserDataTag[] = "user_data#";

// The number of the own-data request a reply answers; 0 for a reply without
// one (not sent by request_user_data).
uint64_t user_data_number(const engine::network::HttpResponse* response) {
    const engine::network::HttpRequest* request = response != nullptr ? response->getHttpRequest() : nullptr;
    if (request == nullptr) return 0;
    const std::string& tag = request->getTag();
    const size_t prefix = sizeof kUserDataTag - 1;
    if (tag.size() <= prefix || tag.compare(0, prefix, kUserDataTag) != 0) return 0;
    uint64_t number = 0;
    for (size_t i = prefix; i < tag.size(); ++i) {
        if (tag[i] < '0' || tag[i] > '9') return 0;
        number = number * 10 + static_cast<uint64_t>(tag[i] - '0');
    }
    return number;
}

// Prop ids whose arrival or rise is announced to the screens.
bool is_announced_id(uint32_t id) {
    return (id >= 1001 && id <= 1500) || (id >= 200000 && id <= 210000);
}

// A JSON number as a 64-bit integer without letting jsoncpp throw: integers
// in range, and reals in range (truncated); null reads as 0. False for text,
// objects, arrays, booleans and numbers out of range.
bool json_int64(const Json::Value& v, int64_t& out) {
    if (v.isNull()) {
        out = 0;
        return true;
    }
    return hall_json::to_int64(v, out);
}

// The prop id: a 32-bit integer (signed or not) used as unsigned.
bool json_prop_id(const Json::Value& v, uint32_t& out) {
    int64_t n = 0;
    if (!json_int64(v, n) || n < INT32_MIN || n > static_cast<int64_t>(UINT32_MAX)) return false;
    out = static_cast<uint32_t>(n);
    return true;
}

// The number at the start of an action's arguments: optional blanks, an
// optional sign, then digits up to the first other character (0 when there
// are none). False when it does not fit 32 bits.
bool leading_number(const std::string& text, int& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

std::vector<std::string> split_bar(const std::string& text) {
    std::vector<std::string> items;
    class_tools::get_space_values(text, items, "|");
    if (items.empty()) items.emplace_back();
    return items;
}

}  // namespace

void class_global_data::request_user_data() {
    std::string url = make_url(web_api::kUserProps);
    url = class_tools::string_replace_key_with_integer(url, "{MINID}", kMinPropId);
    url = class_tools::string_replace_key_with_integer(url, "{MAXID}", kMaxPropId);
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);  // carries the session: never logged
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setTag(kUserDataTag + std::to_string(++user_data_sent_));
    request->setResponseCallback(this, httpresponse_selector(class_global_data::on_http_user_data));
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
}

void class_global_data::forget_self_user() {
    self_user_data = struct_global_user_data();
    props_->entries().clear();
    logon_award = struct_award_data();
    // Every request sent so far counts as older than the last applied one.
    user_data_applied_ = user_data_sent_ + 1;
}

void class_global_data::on_http_user_data(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    const hall_reply::web_reply reply = hall_reply::read_reply(response);
    if (!reply.success()) return;
    const Json::Value& data = reply.resdata;
    if (!data.isObject() || !data.isMember("lists")) return;
    const Json::Value& lists = data["lists"];
    if (!lists.isArray()) return;
    // A reply of a request of this client's own (numbered) that is older
    // than the last applied one carries older values: dropped.
    const uint64_t number = user_data_number(response);
    if (number != 0) {
        if (number < user_data_applied_) return;
        user_data_applied_ = number;
    }

    bool announce = false;
    for (Json::ArrayIndex i = 0; i < lists.size(); ++i) {
        const Json::Value& item = lists[i];
        uint32_t id = 0;
        int64_t value = 0;
        int64_t start_time = 0;
        int64_t end_time = 0;
        // An element that is not an object or holds a field that is no
        // number is left out; the others are stored.
        if (!item.isObject() || !json_prop_id(item["propid"], id) || !json_int64(item["value"], value) ||
            !json_int64(item["starttime"], start_time) || !json_int64(item["endtime"], end_time)) {
            continue;
        }
        if (is_announced_id(id)) {
            auto it = prop_map.find(id);
            if (it == prop_map.end()) {
                announce = true;
            } else if (it->second.value < value && !get_prop_name_by_id(id).empty()) {
                announce = true;
            }
        }
        set_group_prop_data(id, value, start_time, end_time);
    }
    if (announce) get_share_game_observer()->post("MSG_PROP_HAS_CHANGED", nullptr);
    if ((self_user_data.master_right & kMasterRightBank) == 0 && get_self_noble() >= kBankNobleLevel) {
        add_master_right(kMasterRightBank);
    }
    get_share_game_observer()->post("MSG_UPDATE_SELF_DATA", nullptr);
}

std::string class_global_data::get_head_url(int user_id, int face_id, int sex, int size) const {
    if (face_id != 0) {
        char name[64];
        std::snprintf(name, sizeof name, "%d-%d.png", user_id, face_id);
        std::string url = class_tools::string_replace_key(get_url_data(web_api::kHeadPicture), "{PNGNAME}", name);
        return class_tools::string_replace_key(url, "{STYLE}", size < kHeadSmallBelow ? "simplify" : "original");
    }
    const char* picture = nullptr;
    if (sex != 0) {
        picture = size < kHeadSmallBelow ? "common/boy1.png" : size < kHeadMediumBelow ? "common/boy2.png" : "common/boy3.png";
    } else {
        picture = size < kHeadSmallBelow ? "common/girl1.png" : size < kHeadMediumBelow ? "common/girl2.png" : "common/girl3.png";
    }
    return get_game_install_path(kResourcePackageId) + picture;
}

std::string class_global_data::get_self_head_url(int size) const {
    const struct_global_user_data& user = self_user_data;
    if (user.face_id != 0) {
        return get_head_url(static_cast<int>(user.user_id), static_cast<int>(user.face_id), static_cast<int>(user.face_sex),
                            size);
    }
    return get_game_install_path(kResourcePackageId) + (user.face_sex != 0 ? "common/boy1.png" : "common/girl1.png");
}

bool class_global_data::try_do_action(std::string command) const {
    const size_t colon = command.find(':');
    if (colon == std::string::npos) return false;
    const std::string verb = command.substr(0, colon);
    const std::string args = command.substr(colon + 1);
    const bool game_runs = get_game_frame() != nullptr;

    if (verb == "buy" || verb == "pay") {
        const std::vector<std::string> items = split_bar(args);
        return have_module(kModuleShop) && items.size() <= 2 && !items[0].empty();
    }
    if (verb == "showurl") return class_tools::string_start_with(args, "http");
    if (verb == "open") {
        const std::string code = split_bar(args)[0];
        struct open_gate {
            const char* code;
            uint32_t module;
            uint32_t module2;
        };
        static const open_gate gates[] = {
            {"1", 0x400, 0},     {"2", 0x400, 0},     {"3", 0x400, 0},  {"8", 0x400, 0},      {"23", 0x400, 0},
            {"4", 0x2000, 0},    {"5", 0x10000, 0},   {"6", 0x100, 0},  {"7", 0, 0},          {"10", 0, 0},
            {"11", 0, 0},        {"13", 0, 0},        {"15", 0, 0},     {"16", 0, 0},         {"17", 0, 0},
            {"9", 0x100000, 0},  {"12", 0x800, 0},    {"14", 0x100, 0x10}, {"18", 0, 0x20},   {"19", 0, 0x20},
            {"20", 0, 0x100},    {"21", 0x4, 0},      {"22", 0x1000, 0},
        };
        for (const open_gate& gate : gates) {
            if (code != gate.code) continue;
            return (gate.module == 0 || have_module(gate.module)) && (gate.module2 == 0 || have_module2(gate.module2));
        }
        return false;
    }
    if (verb != "game" && verb != "rule" && verb != "enter") return false;
    int number = 0;
    if (game_runs || !leading_number(args, number)) return false;
    if (verb == "game") {
        std::vector<int> games;
        return get_rule_data(games, number) > 0;
    }
    if (verb == "rule") {
        std::vector<struct_site_data> sites;
        return get_site_data(sites, number % 1000) > 0;
    }
    // "enter": a game id below 1000, else a room code of a site with mode 1.
    if (!have_module(kModuleLobbyList)) return false;
    int room = number;
    if (room == 0 && !game_items.empty() && !game_items.front().list.empty()) room = game_items.front().list.front();
    if (room < 1000) return get_game_data(room);
    const int game_id = room / 1000;
    const int site_id = ((room % 1000) / 100) * 100;
    struct_site_data site;
    return get_game_data(game_id) && get_site_data(site, game_id, site_id) && site.mode == 1;
}
