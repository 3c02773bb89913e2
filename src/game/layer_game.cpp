// The game layer.
#include "game/layer_game.h"

#include <cstring>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/feature_bits.h"
#include "engine/lua_engine.h"
#include "engine/lua_stack.h"
#include "engine/script_engine.h"
#include "core/class_tools.h"
#include "features/shop/UIShop.h"
#include "features/social/UIBarrage.h"
#include "features/social/UIGameBugle.h"
#include "engine/director.h"
#include "net/class_game_action.h"
#include "engine/main_queue.h"
#include "game/script_host.h"
#include "game/game_commands.h"
#include "game/game_notices.h"
#include "engine/value.h"
#include "web/scene_update.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "net/class_game_push.h"
#include "net/class_game_room.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIBaseView.h"

using feature_bits::kModule2DirectGame;

namespace {

// Low byte first: the bytes 34 12 (hex) give 0x1234. The result lies between 0 and 65535 and is
// never negative. There is no bounds check, so callers must test the size first.
int read16(const unsigned char* p, int at) { return static_cast<int>(p[at] | (p[at + 1] << 8)); }

// Builds the value from the highest byte down in an unsigned variable, so the shifts cannot
// overflow a signed int. The result can still be negative: four FF bytes give -1, which is why
// lengths read this way need a sign check.
int read32(const unsigned char* p, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[at + i];
    return static_cast<int>(v);
}

// The length of a text field: up to its first zero byte, never past the field.
size_t bounded_length(const unsigned char* p, int size) {
    // A zero or negative size gives 0 before p is read, and before the cast would turn a negative
    // size into a huge one.
    if (size <= 0) return 0;
    const void* zero = std::memchr(p, 0, static_cast<size_t>(size));
    return zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - p) : static_cast<size_t>(size);
}

// The text of a system message: flags, a length (with its zero byte), the
// text from offset 4. Only 1 <= length <= size - 4 is accepted; the text is
// copied and ends at its first zero byte or at that length.
bool system_text(const unsigned char* data, int size, std::string& text) {
    if (size < 4) return false;
    const int length = read16(data, 2);
    if (length < 1 || length > size - 4) return false;
    text.assign(reinterpret_cast<const char*>(data + 4), bounded_length(data + 4, length));
    return true;
}

}  // namespace

// The order matters: the constructor pairs entry i with handlers[i], and the destructor
// unsubscribes by the same names. A new message needs an entry here and in the handler table at
// the same position, and both array sizes must change with it.
const char* const layer_game::kBusMessages[11] = {
    "MSG_ENTER_BACKGROUND", "MSG_ENTER_FOREGROUND", "MSG_DO_TASK",           "MSG_UPDATE_SELF_DATA",
    "MSG_PAY_SUCCESS",      "MSG_PAY_FAIL",         "MSG_PAY_CANCEL",        "MSG_INGOT_PAY_SUCCESS",
    "MSG_INGOT_PAY_FAIL",   "MSG_INGOT_PAY_CANCEL", "MSM_CALLBACK_SHARE",
};

layer_game::layer_game() {
    get_share_global_data()->set_game_frame(this);
    get_share_game_room()->insert_listener(this);
    get_share_game_push()->insert_listener(this);
    class_game_observer* bus = get_share_game_observer();
    using handler = void (layer_game::*)(engine::Ref*);
    static const handler handlers[11] = {
        &layer_game::on_enter_background,       &layer_game::on_enter_foreground,
        &layer_game::on_do_task,                &layer_game::on_update_user_data,
        &layer_game::on_push_pay_success,       &layer_game::on_push_pay_fail,
        &layer_game::on_push_pay_cancel,        &layer_game::on_push_ingot_pay_success,
        &layer_game::on_push_ingot_pay_fail,    &layer_game::on_push_ingot_pay_cancel,
        &layer_game::on_push_share_callback,
    };
    // One subscription per message name; the destructor removes each of them again, so the bus
    // keeps no pointer to a deleted layer.
    for (int i = 0; i < 11; ++i) bus->insert_listener(this, handlers[i], kBusMessages[i]);
}

layer_game::~layer_game() {
    class_game_observer* bus = get_share_game_observer();
    for (const char* name : kBusMessages) bus->delete_listener(this, name);
    class_game_room* room = get_share_game_room();
    room->delete_listener(this);
    get_share_game_push()->delete_listener(this);
    // A newer game layer may already have taken over the frame.
    class_global_data* g = get_share_global_data();
    if (g->get_game_frame() == this) g->set_game_frame(nullptr);
    if (room->get_frame_callback() == static_cast<class_frame_callback*>(this)) room->set_frame_callback(nullptr);
    // The layer owns its user records. A record sits either in a chair slot or in spare_, never in
    // both, so these two loops delete each one once.
    for (struct_user_data*& slot : chairs_) {
        delete slot;
        slot = nullptr;
    }
    for (struct_user_data* record : spare_) delete record;
    spare_.clear();
}

layer_game* layer_game::create() { return engine::createAutoreleased<layer_game>(); }

bool layer_game::init() {
    // When the base class fails to initialise, the tick is not scheduled and the caller gets
    // false.
    if (!engine::ui::Layout::init()) return false;
    game_running_ = false;
    schedule(&layer_game::on_update, kTickSeconds);
    return true;
}

void layer_game::on_update(float dt) { get_share_global_data()->update(dt); }

// Calls a global Lua function by name. The push callback puts the arguments on the stack and
// returns how many there are. True means only that the call was made; what the script function
// returned is dropped.
bool layer_game::call_script(const char* name, const std::function<int(engine::LuaStack*)>& push) {
    // Events reach the script only while one is running and this layer is its host, so a layer
    // that has been replaced does not call into its successor's script.
    if (hall_script_host::running_handle() == 0 || hall_script_host::host_layout() != this) return false;
    auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
    if (lua == nullptr) return false;
    // Keeps the layer alive while the script runs: a handler may leave.
    retain();
    {
        // The inner block ends the guard before release(), which may drop the last reference and
        // destroy the layer.
        hall_script_host::call_guard guard;
        engine::LuaStack* stack = lua->getLuaStack();
        // Without a push callback the function is called with no arguments, as the key and
        // background handlers do.
        const int count = push ? push(stack) : 0;
        stack->executeGlobalFunction(name, count);
    }
    release();
    return true;
}

// A result of false from the view means the key is used up, and the script then hears nothing of
// it.
void layer_game::keyBackClicked() {
    // An open view takes the key first.
    if (!UIBaseView::onKeyBackClicked()) return;
    call_script("on_click_back");
}

void layer_game::keyMenuClicked() { call_script("on_click_menu"); }

void layer_game::on_enter_background(engine::Ref*) {
    log_bus("MSG_ENTER_BACKGROUND");
    call_script("on_enter_background");
}

void layer_game::on_enter_foreground(engine::Ref*) {
    log_bus("MSG_ENTER_FOREGROUND");
    call_script("on_enter_foreground");
}

// Each bus message is kept in the bus log, then carried out: task commands
// by game_commands, the rest by game_notices.
void layer_game::on_do_task(engine::Ref* object) {
    log_bus("MSG_DO_TASK");
    // An object that is null or not a String fails the cast and is ignored, though the message has
    // already been logged.
    if (auto* text = dynamic_cast<engine::String*>(object)) game_commands::run(this, text->getString());
}
void layer_game::on_update_user_data(engine::Ref*) {
    log_bus("MSG_UPDATE_SELF_DATA");
    game_notices::on_update_user_data(this);
}
// The six payment handlers differ only in the name they pass on; on_payment gets that name to tell
// success, failure and cancel apart, for both the plain and the ingot kind.
void layer_game::on_push_pay_success(engine::Ref*) {
    log_bus("MSG_PAY_SUCCESS");
    game_notices::on_payment(this, "MSG_PAY_SUCCESS");
}
void layer_game::on_push_pay_fail(engine::Ref*) {
    log_bus("MSG_PAY_FAIL");
    game_notices::on_payment(this, "MSG_PAY_FAIL");
}
void layer_game::on_push_pay_cancel(engine::Ref*) {
    log_bus("MSG_PAY_CANCEL");
    game_notices::on_payment(this, "MSG_PAY_CANCEL");
}
void layer_game::on_push_ingot_pay_success(engine::Ref*) {
    log_bus("MSG_INGOT_PAY_SUCCESS");
    game_notices::on_payment(this, "MSG_INGOT_PAY_SUCCESS");
}
void layer_game::on_push_ingot_pay_fail(engine::Ref*) {
    log_bus("MSG_INGOT_PAY_FAIL");
    game_notices::on_payment(this, "MSG_INGOT_PAY_FAIL");
}
void layer_game::on_push_ingot_pay_cancel(engine::Ref*) {
    log_bus("MSG_INGOT_PAY_CANCEL");
    game_notices::on_payment(this, "MSG_INGOT_PAY_CANCEL");
}
void layer_game::on_push_share_callback(engine::Ref* object) {
    log_bus("MSM_CALLBACK_SHARE");
    game_notices::on_share_result(this, object);
}

// Checks against the full slot array, while get_user_data() stops at the table's chair count. A
// record in a slot beyond that count can be reached here but not there.
struct_user_data* layer_game::get_chair(int chair) const {
    if (chair < 0 || chair >= kChairSlots) return nullptr;
    return chairs_[chair];
}

// Entry point for server messages. Each one is recorded, shown to the hook, then routed by main
// command: 4 to control, 3 to user, and 1 to a wrapper that holds a game or frame message. The
// boolean results of the handlers are not used here.
void layer_game::on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) {
    received_message message;
    message.head = *head;
    if (size > 0 && data != nullptr) message.data.assign(data, data + size);
    // Recording comes before the checks below, so a message that is later dropped as malformed is
    // still kept.
    keep(messages_, std::move(message));
    if (message_hook) {
        // A copy: the hook may replace itself.
        auto hook = message_hook;
        hook(head, data, size);
    }
    // An empty body may come with a null pointer and still goes on, since control command 2 needs
    // no data. The other handlers test the size before they read.
    if (head == nullptr || size < 0 || (size > 0 && data == nullptr)) return;
    switch (head->main_cmd) {
        case 4:
            on_control_message(head, data, size);
            break;
        case 3:
            on_user_message(head, data, size);
            break;
        case 1:
            // The wrapper starts with 8 bytes: the kind at 0, the inner command at 2 and the
            // payload length at 4. A shorter body cannot hold them.
            if (head->sub_cmd != 1 || size < 8) break;
            {
                const int kind = read16(data, 0);
                const int sub = read16(data, 2);
                // Held in 64 bits so that 8 + length cannot overflow. A stated length of
                // 2147483647 gives 2147483655, which is larger than any int size and is rejected.
                const int64_t length = read32(data, 4);
                // The stated payload must lie inside the data.
                if (length < 0 || 8 + length > size) break;
                if (kind == 100) {
                    // Only the stated length is passed on. With a size of 20 and a length of 10,
                    // the handler sees 10 bytes and the last 2 are ignored.
                    on_game_message(sub, data + 8, static_cast<int>(length));
                } else if (kind == 101) {
                    on_frame_message(sub, data + 8, static_cast<int>(length));
                }
            }
            break;
        default:
            break;
    }
}

int layer_game::chair_limit() const {
    // The server's chair count never reaches past the slots.
    if (table_.chair_count < 0) return 0;
    return table_.chair_count < kChairSlots ? table_.chair_count : kChairSlots;
}

struct_user_data* layer_game::get_user_data(int chair) const {
    if (chair < 0 || chair >= chair_limit()) return nullptr;
    return chairs_[chair];
}

// Searches the chairs below chair_limit() and returns the first match or null. The pointer refers
// to the layer's own record, which may be overwritten or moved to spare_ later, so look it up
// again after running a script.
struct_user_data* layer_game::get_user_data_by_user_id(int user_id) const {
    for (int i = 0; i < chair_limit(); ++i) {
        if (chairs_[i] != nullptr && chairs_[i]->user_id == user_id) return chairs_[i];
    }
    return nullptr;
}

// Turns the table so that the own chair lands on view h, which is half the chair count for 2 to 8
// chairs and 0 otherwise. With 4 chairs and own chair 1, chair 1 gives (1 + 4 - 1 + 2) % 4 = 2,
// and chair 3 gives 8 % 4 = 0.
int layer_game::switch_to_view_id(int chair) const {
    const int n = table_.chair_count;
    const int h = (n >= 2 && n <= 8) ? n / 2 : 0;
    const int sum = chair + n - table_.chair_id + h;
    // With a chair count of 0 the remainder would divide by zero, so the plain sum is returned.
    return n == 0 ? sum : sum % n;
}

// The inverse of switch_to_view_id(), so h must be computed the same way in both. With 4 chairs
// and own chair 1, view 2 gives (2 + 4 - 2 + 1) % 4 = 1, the own chair again.
int layer_game::switch_to_chair_id(int view) const {
    const int n = table_.chair_count;
    const int h = (n >= 2 && n <= 8) ? n / 2 : 0;
    const int sum = view + n - h + table_.chair_id;
    return n == 0 ? sum : sum % n;
}

// Shared call for the user events: the script gets the user id, the chair and whether the user is
// looking on. The id and chair are read out before the call, so the arguments do not depend on the
// record while the script runs.
void layer_game::call_user(const char* name, const struct_user_data* user, bool looking) {
    const int user_id = user->user_id;
    const int chair = static_cast<uint16_t>(user->chair_id);
    call_script(name, [&](engine::LuaStack* stack) {
        stack->pushInt(user_id);
        stack->pushInt(chair);
        stack->pushBoolean(looking);
        return 3;
    });
}

bool layer_game::on_control_message(const GF_COMMAND* head, const unsigned char* data, int size) {
    switch (head->sub_cmd) {
        case 1:
            // Six 32-bit fields, the last at offset 20, make 24 bytes. They set the own user id
            // and chair that the user messages are compared with, so records that arrive earlier
            // are not matched against the new values.
            if (size < 24) return false;
            table_.user_id = read32(data, 0);
            table_.game_id = read32(data, 4);
            table_.room_id = read32(data, 8);
            table_.table_id = read32(data, 12);
            table_.chair_id = read32(data, 16);
            table_.chair_count = read32(data, 20);
            return true;
        case 2: {
            // The table's option: whether looking on is allowed.
            unsigned char option = static_cast<unsigned char>(allow_look_);
            get_share_game_room()->send_data_to_server(101, 1, &option, 1);
            return true;
        }
        case 3: {
            // A system message that ends the game: its box leads out.
            std::string text;
            // The text arrives as GBK and is converted to UTF-8 before it is shown. A malformed
            // message shows no box, and the game is not left.
            if (!system_text(data, size, text)) return false;
            UIMessageBox::ShowMessageBox(class_tools::gbk2utf(text, true), "提示", 0, "确定", "", this,
                                         messagebox_selector(&layer_game::on_messagebox_left), nullptr, nullptr, 0,
                                         nullptr);
            return true;
        }
        case 4: {
            std::string text;
            if (!system_text(data, size, text)) return false;
            const int flags = read16(data, 0);
            const std::string shown = class_tools::gbk2utf(text, true);
            // The flags are tested in order and the first match wins: a value of 3 shows only the
            // hint, not the box as well. With none of the three bits set nothing is shown, yet the
            // message counts as handled.
            if ((flags & 1) != 0) {
                UIHinting::ShowHinting(shown, false);
            } else if ((flags & 2) != 0) {
                UIMessageBox::ShowMessageBox(shown, "提示", 0, "", "", nullptr, nullptr, nullptr, nullptr, 0, nullptr);
            } else if ((flags & 4) != 0) {
                UIBarrage::ShowBarrage(shown);
            }
            return true;
        }
        default:
            return true;
    }
}

// Stores a full user record in its chair and tells the script. The caller must have checked that
// bytes holds at least a whole struct_user_data, because the copy reads that much without a test.
void layer_game::insert_user_data(const unsigned char* bytes) {
    struct_user_data incoming;
    std::memcpy(&incoming, bytes, sizeof incoming);
    // The name comes from the network and may fill its field completely; the last byte is forced
    // to zero so that it always ends.
    incoming.nickname[sizeof incoming.nickname - 1] = '\0';
    const int chair = static_cast<uint16_t>(incoming.chair_id);
    // The chair number is used as an index below, so a record with a chair outside the slots is
    // dropped here before anything is stored.
    if (chair >= kChairSlots) return;
    struct_user_data* record = nullptr;
    if (chairs_[chair] != nullptr) {
        // A record already in the chair is overwritten in place. Otherwise the spare that has
        // waited longest is reused, and a new one is allocated only when there is none.
        record = chairs_[chair];
    } else if (!spare_.empty()) {
        record = spare_.front();
        spare_.pop_front();
    } else {
        record = new struct_user_data();
    }
    *record = incoming;
    chairs_[chair] = record;
    // Only the own record sets the look mode; status 4 means looking on.
    if (record->user_id == table_.user_id) look_mode_ = record->user_status == 4 ? 1 : 0;
    // The record in the own chair also carries the player's gold. The global copy is updated, and
    // others are notified, only when the amount really differs.
    if (chair == table_.chair_id && record->gold != get_share_global_data()->get_self_gold()) {
        get_share_global_data()->set_self_gold(record->gold);
        get_share_global_data()->update_user_data();
    }
    call_user("on_game_user_enter", record, record->user_status == 4);
}

// Keeps the chair records up to date and reports changes to the script. Bodies that are too short
// return false; a message about a user who is not at the table is ignored and returns true.
bool layer_game::on_user_message(const GF_COMMAND* head, const unsigned char* data, int size) {
    switch (head->sub_cmd) {
        case 1:
            if (size < static_cast<int>(sizeof(struct_user_data))) return false;
            insert_user_data(data);
            return true;
        case 2: {
            if (size < 12) return false;
            const int user_id = read32(data, 0);
            const int delay = read32(data, 4);
            const int status = read32(data, 8);
            struct_user_data* user = get_user_data_by_user_id(user_id);
            if (user == nullptr) return true;
            // Status 0 or 1 means the user leaves. The script is told while the record is still in
            // its chair, so it can still look the user up; only then is the slot emptied.
            if (status == 0 || status == 1) {
                if (user_id == table_.user_id) return true;  // the own record stays
                call_user("on_game_user_left", user, user->user_status == 4);
                // The script may have changed the table; find the slot again.
                for (int i = 0; i < kChairSlots; ++i) {
                    // Only the address is compared. If the script's call already led to the record
                    // being taken out of its chair, nothing matches and it is not put in spare_ a
                    // second time.
                    if (chairs_[i] == user) {
                        chairs_[i] = nullptr;
                        spare_.push_back(user);
                    }
                }
                return true;
            }
            // Only the low 16 bits are kept: a delay of 70000 is stored as 4464.
            user->delay = static_cast<uint16_t>(delay);
            if (user_id == table_.user_id) {
                // Both tests compare the old status with the new one, so they must run before
                // user_status is overwritten. Going from 4 to 2 with a valid chair ends the look
                // mode, going from 2 to 4 starts it, and 4 to 4 changes nothing. With chair 0xFFFF
                // the look mode is kept.
                if (user->user_status == 4 && status != 4 && static_cast<uint16_t>(user->chair_id) != 0xFFFF) look_mode_ = 0;
                if (status == 4 && user->user_status != 4) look_mode_ = 1;
            }
            user->user_status = static_cast<uint8_t>(status);
            call_user("on_game_user_status", user, status == 4);
            return true;
        }
        case 3: {
            // The last field read is praise at offset 52, which ends at byte 56. Bytes 48 to 51
            // are not used.
            if (size < 56) return false;
            struct_user_data* user = get_user_data_by_user_id(read32(data, 0));
            if (user == nullptr) return true;
            int64_t gold = 0;
            // Copied rather than read through a cast pointer, because the data need not be aligned
            // for a 64-bit value.
            std::memcpy(&gold, data + 8, sizeof gold);
            const int score = read32(data, 16);
            if (user->user_id == table_.user_id) {
                const struct_room_data room = get_share_game_room()->get_room_data();
                // Reports only the moment the gold falls below the room's minimum, not every
                // update beneath it. With a minimum of 1000, going from 1200 to 900 reports, while
                // 900 to 800 does not. It needs the old amount, so it must come before the record
                // is updated.
                if ((room.limit & 4) != 0 && user->gold >= room.mingold && gold < room.mingold) {
                    class_game_room::report_push_action(8, room.gameid, room.roomid, 0, 0);
                }
                // The same for the maximum: with a limit of 5000, going from 4000 to 5000 reports
                // nothing, but 4000 to 5001 does.
                if ((room.limit & 8) != 0 && user->gold <= room.maxgold && gold > room.maxgold) {
                    class_game_room::report_push_action(16, room.gameid, room.roomid, 0, 0);
                }
            }
            // Worked out before the old values are overwritten; it decides whether the score event
            // follows the data event.
            const bool changed = gold != user->gold || score != user->socre;
            user->gold = gold;
            user->socre = score;
            user->win_count = read32(data, 20);
            user->lose_count = read32(data, 24);
            user->draw_count = read32(data, 28);
            user->flee_count = read32(data, 32);
            user->exp = read32(data, 36);
            user->game_time = read32(data, 40);
            user->charm = read32(data, 44);
            user->praise = read32(data, 52);
            const int user_id = user->user_id;
            call_user("on_game_user_data", user, user->user_status == 4);
            if (changed) {
                // The data event ran script code that may have removed or replaced the record, so
                // it is looked up again by the id saved before the call.
                if (struct_user_data* again = get_user_data_by_user_id(user_id)) {
                    call_user("on_game_user_score", again, again->user_status == 4);
                }
            }
            return true;
        }
        case 7: {
            if (size < 8) return false;
            struct_user_data* user = get_user_data_by_user_id(read32(data, 0));
            if (user == nullptr) return true;
            // Repeated messages with the same member value do not call the script again.
            if (user->member != data[4]) {
                user->member = data[4];
                call_user("on_game_user_data", user, user->user_status == 4);
            }
            return true;
        }
        case 8: {
            // The name field starts at 32 and is 33 bytes long, which makes 65. The user id only
            // serves to check that the user is at this table; the level is read from offset 12.
            if (size < 65) return false;
            if (get_user_data_by_user_id(read32(data, 0)) == nullptr) return true;
            // The 33-byte name field ends at its first zero byte or its end.
            const std::string gbk(reinterpret_cast<const char*>(data + 32), bounded_length(data + 32, 33));
            on_game_noble_enter(read32(data, 12), class_tools::gbk2utf(gbk, true));
            return true;
        }
        case 4:
        case 5: {
            const bool start = head->sub_cmd == 4;
            // Start sets every occupied chair to status 5, end sets it to 2. The limit and the
            // slot are read again on each pass, because the script called for one chair may change
            // the others.
            for (int i = 0; i < chair_limit(); ++i) {
                if (chairs_[i] == nullptr) continue;
                chairs_[i]->user_status = start ? 5 : 2;
                call_user("on_game_user_status", chairs_[i], false);
            }
            class_game_action* actions = get_share_game_action();
            if (start) {
                game_running_ = true;
                game_start_time_ = static_cast<int>(get_share_global_data()->get_server_time());
                actions->send_event("QNGameStart", class_tools::get_guid(), "");
            } else {
                // One id is used for both the end event and the time event, so the two can be
                // matched.
                const std::string guid = class_tools::get_guid();
                actions->send_event("QNGameEnd", guid, "");
                // The play time is sent only if a start was seen. A start at 1000 and an end at
                // 1300 give 300; a second end without a new start sends QNGameEnd alone.
                if (game_running_) {
                    game_running_ = false;
                    struct_event event;
                    event.name = "QNGameTime";
                    event.text = guid;
                    event.int_map["qnfi_interval_time"] =
                        static_cast<int>(get_share_global_data()->get_server_time()) - game_start_time_;
                    actions->send_event(event);
                }
            }
            return true;
        }
        default:
            return true;
    }
}

bool layer_game::on_game_message(int sub, const unsigned char* payload, int size) {
    // The lambda may capture by reference because call_script() runs it before returning.
    call_script("on_game_message", [&](engine::LuaStack* stack) {
        stack->pushInt(sub);
        // The payload is passed as text and stops at its first zero byte: the five bytes a, b, 0,
        // c, d reach the script as "ab".
        stack->pushString(reinterpret_cast<const char*>(payload), bounded_length(payload, size));
        return 2;
    });
    return true;
}

// Handles the messages that belong to the table's frame rather than to the game's own rules.
// Unknown commands return true and are ignored.
bool layer_game::on_frame_message(int sub, const unsigned char* payload, int size) {
    switch (sub) {
        case 100:
            if (size < 2) return false;
            // These two bytes are kept for later: the status is passed with scene message 101, and
            // the look option is sent in reply to control command 2.
            game_status_ = payload[0];
            allow_look_ = payload[1];
            return true;
        case 101: {
            const int status = game_status_;
            const bool look = look_mode_ != 0;
            call_script("on_game_scene_message", [&](engine::LuaStack* stack) {
                stack->pushInt(status);
                stack->pushBoolean(look);
                stack->pushString(reinterpret_cast<const char*>(payload), bounded_length(payload, size));
                return 3;
            });
            return true;
        }
        case 200: {
            if (size < 16) return false;
            const int text_size = read16(payload, 0);
            // The size must match exactly: a 16-byte header plus the stated text. A text size of 6
            // needs 22 bytes in all. This is the layout that send_user_chat() builds.
            if (size != 16 + text_size) return false;
            const int sender = read32(payload, 8);
            struct_user_data* user = get_user_data_by_user_id(sender);
            // Chat from a sender who has no chair record is dropped, since there is no chair to
            // report.
            if (user == nullptr) return true;
            const int chair = static_cast<uint16_t>(user->chair_id);
            call_script("on_game_user_chat", [&](engine::LuaStack* stack) {
                stack->pushInt(sender);
                stack->pushInt(chair);
                stack->pushString(reinterpret_cast<const char*>(payload + 16), bounded_length(payload + 16, text_size));
                return 3;
            });
            return true;
        }
        case 300: {
            // A 4-byte header and at least one byte of text. Together with the exact match below,
            // this rejects a text size of 0.
            if (size < 5) return false;
            const int type = read16(payload, 0);
            const int text_size = read16(payload, 2);
            if (size != 4 + text_size) return false;
            call_script("on_system_message", [&](engine::LuaStack* stack) {
                stack->pushInt(type);
                stack->pushString(reinterpret_cast<const char*>(payload + 4), bounded_length(payload + 4, text_size));
                return 2;
            });
            return true;
        }
        case 603:
            if (size < 12) return false;
            // The result comes first in the message but last in the call, so the offsets run 4, 8,
            // 0. Message 606 is laid out the same way.
            on_game_kickedout_ret(read32(payload, 4), read32(payload, 8), read32(payload, 0));
            return true;
        case 604:
            if (size < 8) return false;
            on_game_kickout_notice(read32(payload, 0), read32(payload, 4));
            return true;
        case 606:
            if (size < 12) return false;
            on_game_praise_ret(read32(payload, 4), read32(payload, 8), read32(payload, 0));
            return true;
        case 607:
            if (size < 8) return false;
            on_game_praise_notice(read32(payload, 0), read32(payload, 4));
            return true;
        default:
            return true;
    }
}

void layer_game::on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) {
    // The text is copied because it is needed again below, while the room code can be moved as
    // nothing uses it afterwards.
    keep(notices_, received_notice{code, text, game_id, room_id, std::move(room_code)});
    if (notice_hook) {
        // Copied first, so that a hook which replaces notice_hook does not destroy the function
        // that is running.
        auto hook = notice_hook;
        hook(notices_.back());
    }
    game_notices::on_room_notice(this, code, text);
}

// All sending by this class goes through here, except the look option reply and the room's own
// stand, sit and start calls. A hook, when set, takes the place of the network, and its result is
// returned.
bool layer_game::send(int main, int sub, const unsigned char* data, int size) {
    if (send_hook) return send_hook(main, sub, data, size);
    // Null data or a size that is not positive sends the command alone, without a body.
    if (data == nullptr || size <= 0) return get_share_game_room()->send_data_to_server(main, sub);
    // The room gets a writable copy, so the caller's const bytes cannot be changed.
    std::vector<unsigned char> copy(data, data + size);
    return get_share_game_room()->send_data_to_server(main, sub, copy.data(), size);
}

// Main command 100 carries the game's own data; the frame messages below use 101.
bool layer_game::send_data(int sub) { return send(100, sub, nullptr, 0); }

bool layer_game::send_data(int sub, const unsigned char* data, int size) { return send(100, sub, data, size); }

bool layer_game::send_ready_data(const unsigned char* data, int size) { return send(101, 2, data, size); }

bool layer_game::send_user_chat(std::string text) {
    struct_user_data* self = get_self_user_data();
    // The message carries the own user id, taken from the own record, so without that record
    // nothing can be sent.
    if (self == nullptr) return false;
    // The limit is in bytes, not characters, so multi-byte text reaches it sooner. The largest
    // message is 16 + 501 = 517 bytes, which fits the 528-byte buffer.
    if (text.empty() || text.size() > 500) return false;
    unsigned char buffer[528] = {};
    // Counts the ending zero byte, which the zeroed buffer already supplies. The text "hello"
    // gives 6 and a message of 22 bytes.
    const int text_size = static_cast<int>(text.size()) + 1;
    buffer[0] = static_cast<unsigned char>(text_size);
    buffer[1] = static_cast<unsigned char>(text_size >> 8);
    const uint32_t id = static_cast<uint32_t>(self->user_id);
    for (int i = 0; i < 4; ++i) buffer[8 + i] = static_cast<unsigned char>(id >> (8 * i));
    std::memcpy(buffer + 16, text.data(), text.size());
    return send(101, 200, buffer, 16 + text_size);
}

// Builds a fixed 40-byte message: the user ids from 0, the count at 32 and the kind at 36. Seven
// ids fill bytes 0 to 27, and unused places stay zero. Arguments out of range send nothing and
// return false.
bool layer_game::send_user_report(const int* user_ids, int count, int kind) {
    if (user_ids == nullptr || count < 1 || count > 7 || kind < 1 || kind > 3) return false;
    unsigned char buffer[40] = {};
    auto put = [&](int at, uint32_t v, int width) {
        for (int i = 0; i < width; ++i) buffer[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    for (int i = 0; i < count; ++i) put(i * 4, static_cast<uint32_t>(user_ids[i]), 4);
    put(32, static_cast<uint32_t>(count), 2);
    put(36, static_cast<uint32_t>(kind), 4);
    return send(101, 600, buffer, 40);
}

bool layer_game::send_user_kickout(int own_id, int target_id) {
    // Naming oneself sends nothing but still returns true, so true does not prove that a message
    // went out.
    if (own_id == target_id) return true;
    unsigned char buffer[8] = {};
    for (int i = 0; i < 4; ++i) {
        buffer[i] = static_cast<unsigned char>(static_cast<uint32_t>(own_id) >> (8 * i));
        buffer[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(target_id) >> (8 * i));
    }
    return send(101, 602, buffer, 8);
}

// Same body as send_user_kickout(), the own id and then the target's, each low byte first; only
// the command differs.
bool layer_game::send_user_praise(int own_id, int target_id) {
    if (own_id == target_id) return true;
    unsigned char buffer[8] = {};
    for (int i = 0; i < 4; ++i) {
        buffer[i] = static_cast<unsigned char>(static_cast<uint32_t>(own_id) >> (8 * i));
        buffer[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(target_id) >> (8 * i));
    }
    return send(101, 605, buffer, 8);
}

void layer_game::stand_up() { get_share_game_room()->stand_up(); }

void layer_game::sit_down(int table, int chair) {
    struct_user_data* self = get_self_user_data();
    // Status 5 is set when the game starts, so a player cannot change seats during a round.
    if (self == nullptr || self->user_status == 5) return;
    get_share_game_room()->sit_down(table, chair);
}

namespace {
int g_lobby_runs = 0;
}  // namespace

// Returns a reference to the stored function, so a caller can replace how the lobby scene is made.
// The run counter grows only in the default function, and only when a scene was really created.
std::function<engine::Scene*()>& layer_game::lobby_scene_factory() {
    static std::function<engine::Scene*()> factory = []() -> engine::Scene* {
        scene_room* scene = scene_room::create();
        if (scene != nullptr) ++g_lobby_runs;
        return scene;
    };
    return factory;
}

int layer_game::lobby_stand_in_runs() { return g_lobby_runs; }

// Tells the server, then closes the connection; the message must go out before stop_server(). With
// to_hall false it ends there and the scene stays as it is.
void layer_game::leave_game(bool to_hall) {
    const unsigned char one[4] = {1, 0, 0, 0};
    send(101, 620, one, 4);
    get_share_game_room()->stop_server();
    if (!to_hall) return;
    // The scene (and this layer with its script) must outlive the current
    // Lua call and callback: the switch runs from the main queue.
    retain();
    engine::MainQueue::instance().post([this] {
        class_global_data* g = get_share_global_data();
        // Checked before release(), which may destroy the layer. After that the task uses only
        // locals and static functions, never a member.
        const bool ours = g->get_game_frame() == this;
        release();
        if (!ours) return;  // another scene took over meanwhile
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* next = nullptr;
        if (g->have_module2(kModule2DirectGame)) {
            // Set before scene_update is created, so that the new scene can already see the value.
            g->set_temp_value("auth_auto", 0);
            director->removeRunningScene();
            next = scene_update::create();
        } else {
            director->removeRunningScene();
            // An empty factory or a failed create gives null, and then no scene is pushed after
            // the old one is removed.
            next = lobby_scene_factory() ? lobby_scene_factory()() : nullptr;
        }
        if (next != nullptr) director->pushScene(next);
    });
}

void layer_game::on_messagebox_left(int, void*) { leave_game(true); }

bool layer_game::enter_game() {
    class_game_room* room = get_share_game_room();
    // Starts the server again with the room data and room code that the room object holds at this
    // moment.
    const struct_room_data record = room->get_room_data();
    return room->start_server(record.gameid, record.roomid, room->get_room_code());
}

void layer_game::on_messagebox_shop(int value, void*) {
    UIShop::ShowShop();
    // The shop is looked up again after being shown, and the item is switched only if it really
    // exists.
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(value);
}

// Answers the box that says the system has arranged a new seat, so no table or chair is named
// here: both are -1. The status may have changed while the box was open, so it is checked again.
void layer_game::on_messagebox_changetable(int, void*) {
    struct_user_data* self = get_self_user_data();
    if (self == nullptr || self->user_status == 5) return;
    get_share_game_room()->sit_down(-1, -1);
}

namespace {

std::string with_nickname(const char* text, const struct_user_data& user) {
    // Takes the name up to its zero byte but never past the field, even if no zero is there.
    const std::string nickname(user.nickname, strnlen(user.nickname, sizeof user.nickname));
    return class_tools::string_replace_key(text, "{NICKNAME}", nickname);
}

}  // namespace

void layer_game::on_game_kickedout_ret(int kicker_id, int target_id, int result) {
    // Only the player who asked for the kick sees the result; the others at the table get no hint.
    if (get_self_user_data() == nullptr || kicker_id != table_.user_id) return;
    switch (result) {
        case 0:
            // The name is needed for the hint, so nothing is shown if the target's record has
            // already left its chair.
            if (const struct_user_data* target = get_user_data_by_user_id(target_id)) {
                UIHinting::ShowHinting(with_nickname("玩家【{NICKNAME}】已被踢离房间。", *target), false);
            }
            break;
        case 1:
            UIHinting::ShowHinting("游戏已经开始，无法踢TA离开。", false);
            break;
        case 2:
            UIHinting::ShowHinting("您无法将高等级或同等级的贵族玩家踢出房间", false);
            break;
        case 3:
            UIMessageBox::ShowMessageBox("您当前没有踢人卡，是否立即购买？", "提示", 1, "立即购买", "稍后再说", this,
                                         messagebox_selector(&layer_game::on_messagebox_shop), nullptr, nullptr, 2,
                                         nullptr);
            break;
        case 4:
            UIHinting::ShowHinting("对方已经离开，无需踢TA离开。", false);
            break;
        default:
            break;
    }
}

void layer_game::on_game_kickout_notice(int kicker_id, int kicked_id) {
    if (kicked_id != table_.user_id) return;
    // Standing up comes before the kicker is looked up, so the player leaves the seat even when
    // the kicker is unknown and no box can be shown.
    get_share_game_room()->stand_up();
    const struct_user_data* kicker = get_user_data_by_user_id(kicker_id);
    if (kicker == nullptr) return;
    // In mode 4 closing the box leaves the game. In the other modes it asks for a new seat through
    // on_messagebox_changetable().
    if (get_share_game_room()->get_room_data().mode == 4) {
        UIMessageBox::ShowMessageBox(with_nickname("您被【{NICKNAME}】请出了该游戏桌。", *kicker), "提示", 0, "确定", "",
                                     this, messagebox_selector(&layer_game::on_messagebox_left), nullptr, nullptr, 0,
                                     nullptr);
    } else {
        UIMessageBox::ShowMessageBox(with_nickname("您被【{NICKNAME}】请出游戏桌，系统为您安排了新的座位。", *kicker),
                                     "提示", 0, "确定", "", this,
                                     messagebox_selector(&layer_game::on_messagebox_changetable), nullptr, nullptr, 0,
                                     nullptr);
    }
}

void layer_game::on_game_praise_ret(int praiser_id, int, int result) {
    // Only a result of 0 is confirmed, and only to the player who gave the praise; other results
    // stay silent.
    if (get_self_user_data() == nullptr || result != 0 || praiser_id != table_.user_id) return;
    UIHinting::ShowHinting("点赞成功", false);
}

void layer_game::on_game_praise_notice(int praiser_id, int praised_id) {
    if (praised_id != table_.user_id || get_self_user_data() == nullptr) return;
    const struct_user_data* praiser = get_user_data_by_user_id(praiser_id);
    if (praiser == nullptr) return;
    UIHinting::ShowHinting(with_nickname("玩家【{NICKNAME}】赞扬了你的牌技。", *praiser), false);
}

void layer_game::on_game_noble_enter(int level, const std::string& name) {
    // Without an open bugle view the entry is not announced, and it is not kept for later.
    if (UIGameBugle* bugle = UIGameBugle::Instance()) bugle->on_push_vip_enter(level, name);
}
