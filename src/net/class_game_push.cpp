// class_game_push: the push client.
#include "net/class_game_push.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/clock.h"
#include "net/driven_client.h"
#include "net/wire_record.h"

namespace {

constexpr int32_t kClientKind = 2;
constexpr int kSceneLobby = 3;
constexpr int kSceneGame = 4;
constexpr int kValuePayCount = 11;
constexpr int kValueExperience = 13;
constexpr int kValueVipExperience = 12;

// Gates of the pushes (feature words of both sides).
using feature_bits::kModule2Noble;
using feature_bits::kModule2PhoneCredit;
using feature_bits::kModuleActionPush;
using feature_bits::kModuleMessage;
using feature_bits::kModuleNotice;
using feature_bits::kModuleTask;
// Second-word bit that lets broadcasts about phone credit through.
constexpr const char kPhoneCredit[] = "话费";

// Task notice: ten int32 fields, then the message.
constexpr int kTaskFixedSize = 40;
// One byte of the message field is held back because on_task writes a terminating zero directly
// after the copied text.
constexpr size_t kTaskMessageMax = sizeof(CMD_PUSH_TASK::message) - 1;
// Game ids that a task notice may name without the game being offered.
constexpr int32_t kAnyGame = 0;
// Like 0, this id skips the lookup of the game in on_task, so a notice carrying it is judged by
// place and masks alone.
constexpr int32_t kAnyGame100 = 100;

// Broadcast ext tags: prefix <ext action=<command> message=<text>/> suffix.
constexpr const char kExtOpen[] = "<ext ";
constexpr const char kExtClose[] = "/>";
constexpr const char kExtAction[] = "action=";
constexpr const char kExtMessage[] = "message=";
constexpr size_t kExtMinLength = 4;

// connection_lost() and update() both take the time from here, so the moment a failure is recorded
// and the moment a retry falls due are measured on the same clock.
double clock_now() { return engine::Clock::instance().now(); }

std::string gbk_text(const unsigned char* data, int size, int offset) {
    return class_tools::gbk2utf(net::body_text(data, size, offset), true);
}

// Every bit of a non-zero mask must be set in the word.
bool mask_passes(int32_t mask, uint32_t word) {
    // The cast lets a mask that uses bit 31 take part as plain bits. Mask 0x5 passes against word
    // 0x7 but not against 0x4, because one shared bit is not enough.
    const uint32_t m = static_cast<uint32_t>(mask);
    return m == 0 || (word & m) == m;
}

// Rewrites the ext tags of a broadcast text (GBK); the action of the last
// accepted tag goes to action.
std::string rewrite_ext_tags(std::string text, std::string& action) {
    // Each pass replaces the first complete tag and searches again from the start. Since a pass
    // removes at least the opening and closing marks and inserts only part of what stood between
    // them, the text shrinks every time and the loop ends. An opening mark without a closing one
    // stays in the text as it is.
    const size_t open_len = std::strlen(kExtOpen);
    for (;;) {
        if (text.size() <= kExtMinLength) break;
        const size_t open = text.find(kExtOpen);
        if (open == std::string::npos) break;
        const size_t close = text.find(kExtClose, open + open_len);
        if (close == std::string::npos) break;
        const std::string prefix = text.substr(0, open);
        const std::string attributes = text.substr(open + open_len, close - open - open_len);
        const std::string suffix = text.substr(close + std::strlen(kExtClose));
        // Stays empty unless the action is accepted and a message follows it, so a refused or
        // incomplete tag vanishes from the text. "Hi <ext action=go message=join/> now" becomes
        // "Hi join now" when go is accepted, and otherwise keeps just the two blanks around the
        // tag.
        std::string replacement;
        const size_t at = attributes.find(kExtAction);
        if (at != std::string::npos) {
            const size_t value_start = at + std::strlen(kExtAction);
            // The action value ends at a blank, so a tag whose action is the last attribute is
            // never tried.
            const size_t blank = attributes.find(' ', value_start);
            if (blank != std::string::npos) {
                const std::string value = attributes.substr(value_start, blank - value_start);
                if (get_share_global_data()->try_do_action(value)) {
                    action = value;
                    const std::string rest = attributes.substr(blank + 1);
                    const size_t message = rest.find(kExtMessage);
                    // Everything after the message mark is taken, blanks included, so the message
                    // has to be the last attribute of the tag.
                    if (message != std::string::npos) replacement = rest.substr(message + std::strlen(kExtMessage));
                }
            }
        }
        text = prefix + replacement + suffix;
    }
    return text;
}

}  // namespace

class_game_push* get_share_game_push() {
    static class_game_push* instance =
        net::new_driven_client<class_game_push, get_share_game_push>(class_global_data::driver_step::push);
    return instance;
}

// The socket reports back through this pointer, which stays valid because the object cannot be
// copied. It is set before any connect so that the first result already arrives here.
class_game_push::class_game_push() { socket_.set_socket_callback(this); }

// Returns true even if no server is configured or the connect fails; the outcome shows later in
// is_connected() and next_retry_time(). Waiting reports are kept and go out once the server has
// confirmed the registration.
bool class_game_push::start_server() {
    backoff_.reset();
    connect_now();
    return true;
}

bool class_game_push::stop_server(bool drop_reports) {
    backoff_.reset();
    socket_.socket_close();
    connected_ = false;
    registered_ = false;
    // Forgetting the last location makes update() send it again after the next registration,
    // provided the scene or a parameter is not zero.
    last_scene_ = last_param1_ = last_param2_ = 0;
    if (drop_reports) queue_.clear();
    return true;
}

void class_game_push::connect_now() {
    socket_.socket_close();
    connected_ = false;
    registered_ = false;
    last_scene_ = last_param1_ = last_param2_ = 0;
    const std::vector<struct_pushservices_data>& servers = get_share_global_data()->push_services;
    // Also protects the modulo below from a zero divisor. No failure is recorded here, so this
    // path schedules no retry.
    if (servers.empty()) return;
    // The remainder picks an index within the list: with three servers it is 0, 1 or 2.
    const struct_pushservices_data& entry = servers[static_cast<size_t>(std::rand()) % servers.size()];
    // A connect that cannot start never calls back: count it as a failure.
    if (!socket_.socket_connect(entry.address, entry.port)) connection_lost();
}

void class_game_push::connection_lost() {
    connected_ = false;
    registered_ = false;
    // A true result means to reconnect at once; otherwise update() does it when the retry falls
    // due. As connect_now() comes back here when a connect cannot start, a run of immediate
    // retries nests and ends when failed() returns false.
    if (backoff_.failed(clock_now())) connect_now();
}

// Pushes are delivered through this bare pointer, so a listener must be removed before it is
// destroyed.
bool class_game_push::insert_listener(class_push_callback* listener) { return listeners_.insert(listener); }

bool class_game_push::select_listener(class_push_callback* listener) const { return listeners_.contains(listener); }

// Returns true whether or not the listener was in the list.
bool class_game_push::delete_listener(class_push_callback* listener) {
    listeners_.erase(listener);
    return true;
}

bool class_game_push::send_action(unsigned action, int a, int b, int c, int d) {
    // Making room before adding keeps the queue at 100 reports at most; the newest is always
    // accepted.
    if (queue_.size() >= kMaxWaitingReports) queue_.pop_front();
    // The report is a snapshot: gold, rights and masks are those of the moment of the action, even
    // if it leaves much later after a reconnect.
    queue_.push_back(build_report(action, a, b, c, d));
    return true;
}

// Action report, 136 bytes:
//   0 action code (uint32)   4 user id        8 a             12 b
//   16 gold (int64)          24 bank gold (int64)             32 ingots
//   36 user value 11         40 0             44 user value 13
//   48 user right bits       52 login-method word             56 module word
//   60 payment word          64 base information (20 bytes)   84 second module word
//   88 master right bits     92 c             96 d
//   100 OR of the masks of the prop descriptions whose prop the user holds
//   104 OR of the masks of the timed-right descriptions in force
//   108 user value 12 (VIP experience)       112 24 zero bytes
std::vector<unsigned char> class_game_push::build_report(unsigned action, int a, int b, int c, int d) const {
    class_global_data* g = get_share_global_data();
    net::fixed_record r(kReportSize);
    r.u32(0, action);
    r.u32(4, g->self_user_data.user_id);
    r.i32(8, a);
    r.i32(12, b);
    r.i64(16, g->get_self_gold());
    r.i64(24, g->get_self_bank_gold());
    r.i32(32, static_cast<int32_t>(g->get_self_ingot()));
    r.i32(36, static_cast<int32_t>(g->get_user_data_value(kValuePayCount)));
    r.i32(44, static_cast<int32_t>(g->get_user_data_value(kValueExperience)));
    r.u32(48, g->self_user_data.user_right);
    r.u32(52, g->get_module_auth());
    r.u32(56, g->get_module());
    r.u32(60, g->get_module_payment());
    const struct_base_info base = g->get_base_info();
    // The block must stay 20 bytes long, filling 64 to 83, because the next field starts at 84.
    r.bytes(64, base.data(), base.size());
    r.u32(84, g->get_module2());
    r.u32(88, g->self_user_data.master_right);
    r.i32(92, c);
    r.i32(96, d);
    // Masks are merged with OR, so held props with masks 0x1 and 0x4 give 0x5, and two props
    // sharing a bit set it once. Descriptions with mask 0 are skipped before the count is looked
    // up.
    uint32_t prop_mask = 0;
    for (const auto& entry : g->prop_describes) {
        if (entry.second.mask != 0 && g->get_prop_count_by_id(static_cast<uint32_t>(entry.second.id)) != 0) {
            prop_mask |= entry.second.mask;
        }
    }
    uint32_t right_mask = 0;
    for (const struct_status_describe& status : g->status_describes) {
        if (status.mask != 0 &&
            g->get_group_prop_state_by_id(static_cast<uint32_t>(status.id)) == class_global_data::kPropActive) {
            right_mask |= status.mask;
        }
    }
    r.u32(100, prop_mask);
    r.u32(104, right_mask);
    r.i32(108, static_cast<int32_t>(g->get_user_data_value(kValueVipExperience)));
    return r.vector();
}

int class_game_push::send_redpacket_request(int a, int b, int c) {
    class_global_data* g = get_share_global_data();
    net::fixed_record r(kRedpacketSize);
    r.u32(0, g->self_user_data.user_id);
    const struct_base_info2 base = g->get_base_info2();
    // The 56 bytes fill offsets 4 to 59, right up to a at 60.
    r.bytes(4, base.data(), base.size());
    r.i32(60, a);
    r.i32(64, b);
    r.i32(68, c);
    return socket_.send_data(kMainPush, kSubRedpacket, r.data(), r.size());
}

// Runs as soon as the connection is up. The seven fields cover 28 of the 29 bytes, and registered_
// stays false until the server answers.
void class_game_push::send_registration() {
    class_global_data* g = get_share_global_data();
    net::fixed_record r(kRegisterSize);
    r.u32(0, g->self_user_data.user_id);
    r.u32(4, g->self_user_data.user_right);
    r.i32(8, kClientKind);
    r.i32(12, g->get_area_id());
    r.i32(16, g->get_channel_id());
    r.i32(20, g->get_app_id());
    r.i32(24, g->get_version());
    socket_.send_data(kMainPush, kSubRegister, r.data(), r.size());
}

void class_game_push::update() {
    // Comes first because its callbacks can change connected_ and registered_, which the checks
    // below then see in the same pass. A reconnect clears both flags again, so nothing is sent
    // until the new connection is registered.
    socket_.socket_update();
    if (backoff_.take_due(clock_now())) connect_now();
    if (!connected_ || !registered_) return;
    class_global_data* g = get_share_global_data();
    const int scene = g->get_curr_scene();
    int param1 = 0;
    int param2 = 0;
    g->get_curr_scene_param(param1, param2);
    if (scene != last_scene_ || param1 != last_param1_ || param2 != last_param2_) {
        // Stored before sending, so an unchanged location is sent once per connection. The scene
        // itself is compared but is not part of the body.
        last_scene_ = scene;
        last_param1_ = param1;
        last_param2_ = param2;
        net::fixed_record r(12);
        r.u32(0, g->self_user_data.user_id);
        r.i32(4, param1);
        r.i32(8, param2);
        socket_.send_data(kMainPush, kSubLocation, r.data(), r.size());
    }
    // Failed sends are not retried: the queue is emptied after each pass.
    std::deque<std::vector<unsigned char>> reports;
    // Swapping into a local queue keeps the loop valid if a report is added while sending; such a
    // report waits for the next pass.
    reports.swap(queue_);
    for (std::vector<unsigned char>& report : reports) {
        socket_.send_data(kMainPush, kSubActionReport, report.data(), static_cast<int>(report.size()));
    }
}

void class_game_push::on_socket_connect(int code) {
    if (code != 0) {
        connection_lost();
        return;
    }
    // This alone does not release the queue: update() also waits for registered_, which the reply
    // to the registration sets.
    connected_ = true;
    backoff_.connected();
    send_registration();
}

void class_game_push::on_socket_close(int) { connection_lost(); }

void class_game_push::on_socket_receive(int main, int sub, unsigned char* data, int size) {
    if (main != kMainPush) return;
    class_global_data* g = get_share_global_data();
    // Cases with several fields test this once after the last read, which relies on body_i32
    // leaving an earlier false in place.
    bool ok = true;
    switch (sub) {
    case kSubBroadcast:
        if (g->have_module(kModuleMessage)) on_broadcast(data, size);
        break;
    case kSubRegistered:
        // Opens the gate in update(), so the location and the waiting reports go out on its next
        // pass.
        registered_ = true;
        break;
    case kSubAction: {
        if (!g->have_module(kModuleActionPush)) break;
        // The value at offset 0 is not read. The text from offset 8 is handed on without the GBK
        // conversion that the other texts get.
        const int kind = net::body_i32(data, size, 4, ok);
        if (!ok) break;
        const std::string json = net::body_text(data, size, 8);
        listeners_.for_each([&](class_push_callback* l) { l->on_push_action(kind, json); });
        break;
    }
    case kSubMail:
        if (g->have_module(kModuleNotice)) listeners_.for_each([](class_push_callback* l) { l->on_push_mail(); });
        break;
    case kSubTask:
        if (g->have_module(kModuleTask)) on_task(data, size);
        break;
    case kSubNobleEnter: {
        if (!g->have_module2(kModule2Noble)) break;
        int v[4];
        for (int i = 0; i < 4; ++i) v[i] = net::body_i32(data, size, 4 * i, ok);
        if (!ok) break;
        // The text starts right behind the four fixed fields, 4 times 4 bytes.
        const std::string text = gbk_text(data, size, 16);
        listeners_.for_each([&](class_push_callback* l) { l->on_push_noble_enter(v[0], v[1], v[2], v[3], text); });
        break;
    }
    case kSubNobleLevel: {
        if (!g->have_module2(kModule2Noble)) break;
        int v[3];
        for (int i = 0; i < 3; ++i) v[i] = net::body_i32(data, size, 4 * i, ok);
        if (!ok) break;
        listeners_.for_each([&](class_push_callback* l) { l->on_push_noble_level_change(v[0], v[1], v[2]); });
        break;
    }
    case kSubRefreshUserData:
        g->request_user_data();
        break;
    case kSubRedpacketStatus: {
        int v[4];
        for (int i = 0; i < 4; ++i) v[i] = net::body_i32(data, size, 4 * i, ok);
        if (!ok) break;
        const std::string text = gbk_text(data, size, 16);
        listeners_.for_each([&](class_push_callback* l) { l->on_push_redpacket_status(v[0], v[1], v[2], v[3], text); });
        break;
    }
    case kSubRedpacketResult: {
        const int id = net::body_i32(data, size, 0, ok);
        const int result = net::body_i32(data, size, 4, ok);
        if (!ok) break;
        const std::string text = gbk_text(data, size, 8);
        listeners_.for_each([&](class_push_callback* l) { l->on_push_redpacket_result(id, result, text); });
        break;
    }
    case kSubContest: {
        int v[6];
        for (int i = 0; i < 6; ++i) v[i] = net::body_i32(data, size, 4 * i, ok);
        if (!ok) break;
        // Six fields take 24 bytes. The listeners get the value at 20 before the one at 16, so the
        // argument order differs from the wire order.
        const std::string text = gbk_text(data, size, 24);
        // The values at 8 and 12 are not passed on.
        listeners_.for_each([&](class_push_callback* l) { l->on_push_contest_data(v[0], v[1], v[5], v[4], text); });
        break;
    }
    case kSubBugle:  // a bugle push: its body is not read
    default:
        break;
    }
}

void class_game_push::on_broadcast(const unsigned char* data, int size) {
    class_global_data* g = get_share_global_data();
    std::string action;
    // Tags are rewritten while the text is still GBK, so the action and the inserted message are
    // in that encoding; only the finished text is converted afterwards.
    std::string text = rewrite_ext_tags(net::body_text(data, size, 0), action);
    text = class_tools::gbk2utf(text, true);
    // The search has to follow the conversion, since the literal is compared byte by byte with the
    // converted text.
    if (!g->have_module2(kModule2PhoneCredit) && text.find(kPhoneCredit) != std::string::npos) return;
    while (message_history.size() >= kHistorySize) message_history.pop_front();
    // The loop above leaves at most 20 entries, so this one makes 21. It may have to drop several,
    // because the list is public and can have grown elsewhere: from 23 entries it removes three.
    // Storing before notifying lets a listener find the new message in the history.
    message_history.push_back({0, text, action});
    listeners_.for_each([&](class_push_callback* l) { l->on_push_message(text, action); });
}

void class_game_push::on_task(const unsigned char* data, int size) {
    if (size < kTaskFixedSize) return;
    bool ok = true;
    CMD_PUSH_TASK task;
    int32_t* fields[] = {&task.taskid,      &task.gameid,      &task.type,    &task.location, &task.authmask,
                         &task.modulemask1, &task.modulemask2, &task.paymask, &task.param1,   &task.param2};
    // The array order is the wire order: modulemask1 has index 5 and is read at offset 20. Moving
    // an entry would silently shift values between fields.
    for (int i = 0; i < 10; ++i) *fields[i] = net::body_i32(data, size, 4 * i, ok);
    if (!ok) return;
    const std::string message = net::body_text(data, size, kTaskFixedSize, kTaskMessageMax);
    // The copy has no bound of its own and depends on the length limit passed to body_text just
    // above.
    std::memcpy(task.message, message.data(), message.size());
    task.message[message.size()] = '\0';

    class_global_data* g = get_share_global_data();
    if (task.gameid != kAnyGame && task.gameid != kAnyGame100 && !g->get_game_data(static_cast<int>(task.gameid))) return;
    const int scene = g->get_curr_scene();
    // Location 0 addresses players in the lobby. Any other value is a game id and reaches only
    // players in a room of that game: with 205, the current room's gameid must be 205.
    if (task.location == 0) {
        if (scene != kSceneLobby) return;
    } else {
        if (scene != kSceneGame) return;
        int game_id = 0;
        int room_id = 0;
        // In the game scene the two scene parameters are the game id and the room id, which
        // together find the room.
        g->get_curr_scene_param(game_id, room_id);
        struct_room_data room;
        if (!g->get_room_data(room, game_id, room_id) || room.gameid != task.location) return;
    }
    // Each mask is checked against its own word and all four must pass; a zero mask demands
    // nothing.
    if (!mask_passes(task.authmask, g->get_module_auth()) || !mask_passes(task.modulemask1, g->get_module()) ||
        !mask_passes(task.modulemask2, g->get_module2()) || !mask_passes(task.paymask, g->get_module_payment())) {
        return;
    }
    listeners_.for_each([&](class_push_callback* l) { l->on_push_task(task); });
}
