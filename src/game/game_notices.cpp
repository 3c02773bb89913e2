// Room notices, pushes and bus results during a game.
#include "game/game_notices.h"

#include <json/json.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/lua_stack.h"
#include "engine/main_queue.h"
#include "engine/value.h"
#include "features/activity/UIActionGuide.h"
#include "game/layer_game.h"
#include "net/class_game_room.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"

namespace game_notices {
namespace {

// Room notice codes.
constexpr int kNoticeSeated = class_game_room::kNoticeSeated;
constexpr int kNoticeSitRefused = class_game_room::kNoticeSitRefused;
constexpr int kNoticeDisconnected = class_game_room::kNoticeDisconnected;
// Defaults of an action push without "delay" or "close".
constexpr int kDefaultDelay = 0;
constexpr int kDefaultClose = 1;

const char* const kNoticeTitle = "提示";
const char* const kNoticeButton = "我知道了";

// One member of a record: its name and its value written as JSON.
using member = std::pair<const char*, std::string>;

std::string scalar(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // Texts keep their bytes: a GBK text stays GBK for the script to convert.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}
member signed_member(const char* name, int32_t value) { return {name, scalar(Json::Value(value))}; }
member unsigned_member(const char* name, int32_t value) {
    return {name, scalar(Json::Value(static_cast<Json::UInt>(static_cast<uint32_t>(value))))};
}
member text_member(const char* name, const std::string& value) { return {name, scalar(Json::Value(value))}; }

// The record in the JSON library's indented form, members in the given order.
std::string styled(const std::vector<member>& members) {
    std::string out = "{\n";
    for (size_t i = 0; i < members.size(); ++i) {
        out += "   " + scalar(Json::Value(members[i].first)) + " : " + members[i].second;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

// An integer member, or the fallback when it is missing or not an integer.
int int_member(const Json::Value& record, const char* name, int fallback) {
    const Json::Value& v = record[name];
    return v.isInt() ? v.asInt() : fallback;
}

int own_user_id(layer_game* layer) { return layer->get_table_info().user_id; }

void push_data(layer_game* layer, int type, const std::string& json) {
    layer->call_script("on_push_data", [&](engine::LuaStack* stack) {
        stack->pushInt(type);
        stack->pushString(json.data(), json.size());
        return 2;
    });
}

void push_lobby_data(layer_game* layer, const char* name, const std::string& text) {
    const int user_id = own_user_id(layer);
    layer->call_script("on_push_lobby_data", [&](engine::LuaStack* stack) {
        stack->pushString(name);
        stack->pushInt(user_id);
        stack->pushString(text.data(), text.size());
        return 3;
    });
}

// Reconnects to the room the client was in, once the room client's own
// call (its socket's close) has returned.
void reconnect(layer_game* layer) {
    layer->retain();
    engine::MainQueue::instance().post([layer] {
        const bool ours = get_share_global_data()->get_game_frame() == layer;
        layer->release();
        if (!ours) return;  // another scene took over meanwhile
        layer->enter_game();
    });
}

}  // namespace

std::string task_json(const CMD_PUSH_TASK& task) {
    // The message field always ends with a zero byte; never read past it.
    const std::string message(task.message, strnlen(task.message, sizeof task.message));
    return styled({
        signed_member("taskid", task.taskid),
        signed_member("gameid", task.gameid),
        signed_member("type", task.type),
        signed_member("location", task.location),
        unsigned_member("authmask", task.authmask),
        unsigned_member("modulemask1", task.modulemask1),
        unsigned_member("modulemask2", task.modulemask2),
        unsigned_member("paymask", task.paymask),
        signed_member("param1", task.param1),
        signed_member("param2", task.param2),
        text_member("message", message),
    });
}

std::string redpacket_status_json(int id, int game_id, int status, int start_time, const std::string& message) {
    return styled({
        signed_member("redpacketid", id),
        signed_member("gameid", game_id),
        signed_member("status", status),
        signed_member("start_time", start_time),
        text_member("message", message),
    });
}

std::string redpacket_result_json(int id, int result, const std::string& message) {
    return styled({
        signed_member("redpacketid", id),
        signed_member("result", result),
        text_member("message", message),
    });
}

void on_room_notice(layer_game* layer, int code, const std::string& text) {
    if (code == kNoticeSeated) {
        UILoading::ShowLoading(false, std::string(), true);
    } else if (code == kNoticeDisconnected) {
        // A lost connection never shows a box first: it reconnects behind
        // the overlay, and a seat in the room brings a new game scene.
        UILoading::ShowLoading(true, std::string(), true);
        reconnect(layer);
    } else if (code == kNoticeSitRefused) {
        UIMessageBox::ShowMessageBox(text, kNoticeTitle, 0, kNoticeButton, "", nullptr, nullptr, nullptr, nullptr, 0,
                                     nullptr);
    } else {
        UIMessageBox::ShowMessageBox(text, kNoticeTitle, 0, kNoticeButton, "", layer,
                                     messagebox_selector(&layer_game::on_messagebox_left), nullptr, nullptr, 0,
                                     nullptr);
    }
}

void on_push_action(int id, const std::string& json) {
    if (json.empty()) return;
    Json::Value root;
    if (!parse_json_text(json, root) || !root.isObject()) return;
    const Json::Value& url = root["url"];
    const Json::Value& command = root["command"];
    const Json::Value& scene = root["scene"];
    if (!url.isString() || !command.isString() || !scene.isInt() || scene.asInt() == 0) return;
    UIActionGuide::ShowActionGuide(id, url.asString(), class_tools::gbk2utf(command.asString(), true), scene.asInt(),
                                   int_member(root, "delay", kDefaultDelay),
                                   int_member(root, "close", kDefaultClose) == 1);
}

void on_push_task(layer_game* layer, const CMD_PUSH_TASK& task) { push_data(layer, kPushTask, task_json(task)); }

void on_push_redpacket_status(layer_game* layer, int id, int game_id, int status, int start_time,
                              const std::string& message) {
    // Red packets of other games are not this table's.
    if (game_id != kAnyGame && game_id != layer->get_table_info().game_id) return;
    push_data(layer, kPushRedpacketStatus, redpacket_status_json(id, game_id, status, start_time, message));
}

void on_push_redpacket_result(layer_game* layer, int id, int result, const std::string& message) {
    push_data(layer, kPushRedpacketResult, redpacket_result_json(id, result, message));
}

void on_payment(layer_game* layer, const char* name) { push_lobby_data(layer, name, std::string()); }

void on_share_result(layer_game* layer, engine::Ref* object) {
    auto* text = dynamic_cast<engine::String*>(object);
    if (text == nullptr || text->getString().find(':') == std::string::npos) return;
    push_lobby_data(layer, "MSM_CALLBACK_SHARE", text->getString());
}

void on_update_user_data(layer_game* layer) {
    struct_user_data* self = layer->get_self_user_data();
    if (self == nullptr) return;
    // While the table plays the record keeps the gold of the last score.
    if (get_share_game_room()->self_status != class_game_room::kStatusPlaying) {
        self->gold = get_share_global_data()->get_self_gold();
    }
    const int user_id = self->user_id;
    const int chair = static_cast<uint16_t>(self->chair_id);
    const bool looking = self->user_status == class_game_room::kUserLookingOn;
    layer->call_script("on_game_user_data", [&](engine::LuaStack* stack) {
        stack->pushInt(user_id);
        stack->pushInt(chair);
        stack->pushBoolean(looking);
        return 3;
    });
}

}  // namespace game_notices

// The layer's push slots.
void layer_game::on_push_action(int id, std::string json) { game_notices::on_push_action(id, json); }
void layer_game::on_push_task(CMD_PUSH_TASK task) { game_notices::on_push_task(this, task); }
void layer_game::on_push_redpacket_status(int id, int game_id, int status, int start_time, std::string message) {
    game_notices::on_push_redpacket_status(this, id, game_id, status, start_time, message);
}
void layer_game::on_push_redpacket_result(int id, int result, std::string message) {
    game_notices::on_push_redpacket_result(this, id, result, message);
}
