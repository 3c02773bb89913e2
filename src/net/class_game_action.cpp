// class_game_action: the user-action client.
#include "net/class_game_action.h"

#include <json/json.h>

#include <utility>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"
#include "net/driven_client.h"
#include "net/wire_record.h"

namespace {

// Turns user actions into fixed-size records and sends them to the action server in order. The
// send_event() overloads lead to the one that builds the record and queues it; update() sends from
// the front of the queue while connected. Failed connects and closed connections end in
// connection_lost(), where the backoff decides between reconnecting at once and leaving it to
// update(). send_action() takes a separate way: it hands page reports to a listener and does not
// touch the queue.
constexpr const char kTextSilentDownloadReset[] = "quzlog>>有动作行为，闲时下载重置时间";
constexpr const char kButtonEventName[] = "QNLobbyButton";
constexpr const char kButtonNameKey[] = "qnfs_button_name";
constexpr int32_t kClientKind = 2;
constexpr int kSceneLobby = 3;
constexpr int kSceneGame = 4;
// User values of the own value map.
constexpr int kValuePayCount = 11;
constexpr int kValueExperience = 13;

double clock_now() { return engine::Clock::instance().now(); }

// The text map, then the int map, as {"k","v"} objects in key order, written
// compactly: no blank is added, and blanks inside keys and values stay.
std::string event_json(const struct_event& event) {
    // No entries give an empty text, not "[]".
    if (event.string_map.empty() && event.int_map.empty()) return std::string();
    // A string entry a = "x" and an int entry n = 5 give [{"k":"a","v":"x"},{"k":"n","v":5}].
    Json::Value list(Json::arrayValue);
    for (const auto& entry : event.string_map) {
        Json::Value item(Json::objectValue);
        item["k"] = entry.first;
        item["v"] = entry.second;
        list.append(item);
    }
    for (const auto& entry : event.int_map) {
        Json::Value item(Json::objectValue);
        item["k"] = entry.first;
        item["v"] = entry.second;
        list.append(item);
    }
    return hall_json::write_compact(list);
}

}  // namespace

class_game_action* get_share_game_action() {
    static class_game_action* instance =
        net::new_driven_client<class_game_action, get_share_game_action>(class_global_data::driver_step::action);
    return instance;
}

class_game_action::class_game_action() { socket_.set_socket_callback(this); }

// Returns true even when the connect fails, because the outcome is handled by the callbacks and
// the backoff.
bool class_game_action::start_server() {
    backoff_.reset();
    connect_now();
    return true;
}

// The queue is left as it is: waiting records go out after the next successful connect.
bool class_game_action::stop_server() {
    backoff_.reset();
    socket_.socket_close();
    connected_ = false;
    return true;
}

void class_game_action::connect_now() {
    socket_.socket_close();
    // Goes down with the old socket, so update() sends nothing until on_socket_connect() reports
    // success.
    connected_ = false;
    std::string host;
    int port = 0;
    // Asked for at each attempt, so a changed address is used from the next reconnect on.
    get_share_global_data()->get_action_address(host, port);
    // A connect that cannot start never calls back: count it as a failure.
    if (!socket_.socket_connect(host, port)) connection_lost();
}

void class_game_action::connection_lost() {
    connected_ = false;
    // connect_now() can come straight back here when a connect cannot start; this ends once
    // failed() returns false, and update() then waits for the retry to fall due.
    if (backoff_.failed(clock_now())) connect_now();
}

bool class_game_action::send_event(std::string name, std::string text, std::string json) {
    class_global_data* global = get_share_global_data();
    // Done before the checks, so an event that is refused below also restarts the idle time.
    global->silence_download_time = 0.0f;
    engine::log("%s", kTextSilentDownloadReset);
    if (queue_.size() > kMaxWaiting) return false;
    // The record takes scene, gold and the rest as they are now, not as they will be when it is
    // sent.
    std::vector<unsigned char> record = build_record(name, text, json);
    // A beta version reports success without queueing the record.
    if (engine::Director::getInstance()->isBetaVersion()) return true;
    queue_.push_back(std::move(record));
    return true;
}

bool class_game_action::send_event(struct_event event) {
    const std::string json = event_json(event);
    // The JSON may have at most kMaxJsonBytes - 1 bytes. A longer one is refused here, before the
    // idle time is reset.
    if (json.size() >= kMaxJsonBytes) return false;
    return send_event(event.name, event.text, json);
}

bool class_game_action::send_button_event(std::string button_name) {
    struct_event event;
    event.name = kButtonEventName;
    event.text = class_tools::get_guid();
    // A button named shop gives the JSON [{"k":"qnfs_button_name","v":"shop"}].
    event.string_map[kButtonNameKey] = std::move(button_name);
    return send_event(std::move(event));
}

std::vector<unsigned char> class_game_action::build_record(const std::string& name, const std::string& text,
                                                           const std::string& json) const {
    class_global_data* g = get_share_global_data();
    net::fixed_record r(kRecordSize);
    r.text(kOffName, kTextWidth, name);
    r.text(kOffText, kTextWidth, text);
    r.text(kOffGuid, kTextWidth, class_tools::get_guid());
    r.i32(kOffClientKind, kClientKind);
    r.i32(kOffArea, g->get_area_id());
    r.i32(kOffChannel, g->get_channel_id());
    r.i32(kOffApp, g->get_app_id());
    r.i32(kOffVersion, g->get_version());
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
        r.i32(kOffScreenWidth, static_cast<int32_t>(view->getFrameSize().width));
        r.i32(kOffScreenHeight, static_cast<int32_t>(view->getFrameSize().height));
    }
    const int scene = g->get_curr_scene();
    int param1 = 0;
    int param2 = 0;
    g->get_curr_scene_param(param1, param2);
    r.i32(kOffScene, scene);
    r.i32(kOffSceneParam1, param1);
    r.i32(kOffSceneParam2, param2);
    // In other scenes the user fields stay unwritten, so account values are not reported from
    // there.
    if (scene == kSceneLobby || scene == kSceneGame) {
        const struct_global_user_data& user = g->self_user_data;
        r.u32(kOffUserId, user.user_id);
        r.i64(kOffGold, g->get_self_gold());
        r.i64(kOffBankGold, g->get_self_bank_gold());
        r.i32(kOffIngots, static_cast<int32_t>(g->get_self_ingot()));
        r.i32(kOffCharm, static_cast<int32_t>(g->get_self_charm()));
        r.i32(kOffPayCount, static_cast<int32_t>(g->get_user_data_value(kValuePayCount)));
        r.i32(kOffExperience, static_cast<int32_t>(g->get_user_data_value(kValueExperience)));
        r.i32(kOffNoble, g->get_self_noble());
        r.u32(kOffUserRight, user.user_right);
        r.u32(kOffMasterRight, user.master_right);
        r.u32(kOffModule, g->get_module());
        r.u32(kOffModule2, g->get_module2());
        r.u32(kOffModuleAuth, g->get_module_auth());
        r.u32(kOffModulePayment, g->get_module_payment());
    }
    r.text(kOffJson, kJsonWidth, json);
    return r.vector();
}

bool class_game_action::send_action(std::string page_name, int context_id, std::string context_text,
                                    std::string guid, std::string parent_guid,
                                    std::string path_guid, std::string action_name,
                                    int action_value, std::string action_text) {
    // The listener gets a reference to a local record and must copy what it wants to keep. Without
    // a listener the report is dropped, and the result is still true.
    if (report_listener_) {
        page_report report{std::move(page_name), context_id,   std::move(context_text),
                           std::move(guid),      std::move(parent_guid), std::move(path_guid),
                           std::move(action_name), action_value, std::move(action_text)};
        report_listener_(report);
    }
    return true;
}

void class_game_action::set_report_listener(std::function<void(const page_report&)> listener) {
    report_listener_ = std::move(listener);
}

void class_game_action::update() {
    socket_.socket_update();
    if (backoff_.take_due(clock_now())) connect_now();
    if (!connected_) return;
    while (!queue_.empty()) {
        // This reference ends with pop_front(), so the record is packed and sent before it is
        // removed.
        std::vector<unsigned char>& record = queue_.front();
        unsigned char packed[kPackedBound];
        const int size = class_tools::bytes_encode(record.data(), static_cast<int>(record.size()), packed,
                                                   kPackedBound);
        if (size <= 0) {
            queue_.pop_front();  // cannot happen for a 1260-byte record; never block the queue on it
            continue;
        }
        // sender_, when set, takes the place of the socket. A result of 0 or more counts as sent
        // and drops the record; a negative one leaves it in front, to be packed anew in a later
        // call.
        const int sent = sender_ ? sender_(kMainAction, kSubEvent, packed, size)
                                 : socket_.send_data(kMainAction, kSubEvent, packed, size);
        if (sent < 0) break;  // stays in front for the next tick
        queue_.pop_front();
    }
}

void class_game_action::on_socket_connect(int code) {
    if (code == 0) {
        connected_ = true;
        backoff_.connected();
        return;
    }
    // A failed connect takes the same path as a closed connection.
    connection_lost();
}

void class_game_action::on_socket_receive(int, int, unsigned char*, int) {
    // The action server's replies carry nothing the client reads.
}

void class_game_action::on_socket_close(int) { connection_lost(); }
