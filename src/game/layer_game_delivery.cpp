// The delivery of the room's queued messages to the game layer: the table
// info and the chair slots of the users at the table, the game state, the
// frame's packages, and each message turned into a call of a script global.
// The room's notices are kept here too, before game_notices shows them.
#include "game/layer_game.h"

#include <cstring>
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/lua_stack.h"
#include "features/social/UIBarrage.h"
#include "game/game_notices.h"
#include "net/class_game_action.h"
#include "net/class_game_queue_commands.h"
#include "net/class_game_room.h"
#include "net/class_game_room_commands.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"

using namespace game_queue_commands;

namespace {

// The statuses of a user record the table's calls tell apart.
constexpr int kStatusPlaying = class_game_room::kStatusPlaying;
constexpr int kUserSeated = class_game_room::kUserSeated;
constexpr int kUserLookingOn = class_game_room::kUserLookingOn;

int read16(const unsigned char* p, int at) { return static_cast<int>(p[at] | (p[at + 1] << 8)); }

int read32(const unsigned char* p, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[at + i];
    return static_cast<int>(v);
}

// The length of a text field: up to its first zero byte, never past the field.
size_t bounded_length(const unsigned char* p, int size) {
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

void layer_game::on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) {
    if (head == nullptr) return;  // no header, nothing to deliver or keep
    received_message message;
    message.head = *head;
    if (size > 0 && data != nullptr) message.data.assign(data, data + size);
    keep(messages_, std::move(message));
    if (message_hook) {
        // A copy: the hook may replace itself.
        auto hook = message_hook;
        hook(head, data, size);
    }
    if (size < 0 || (size > 0 && data == nullptr)) return;
    switch (head->main_cmd) {
        case kGameMainTable:
            on_control_message(head, data, size);
            break;
        case kGameMainUsers:
            on_user_message(head, data, size);
            break;
        case kGameMainFrame:
            if (head->sub_cmd != kGameSubWrapped || size < 8) break;
            {
                const int kind = read16(data, 0);
                const int sub = read16(data, 2);
                const int64_t length = read32(data, 4);
                // The stated payload must lie inside the data.
                if (length < 0 || 8 + length > size) break;
                if (kind == kPackageGame) {
                    on_game_message(sub, data + 8, static_cast<int>(length));
                } else if (kind == kPackageFrame) {
                    on_frame_message(sub, data + 8, static_cast<int>(length));
                }
            }
            break;
        default:
            break;
    }
}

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
        case kGameSubTableRecord:
            if (size < 24) return false;
            table_.user_id = read32(data, 0);
            table_.game_id = read32(data, 4);
            table_.room_id = read32(data, 8);
            table_.table_id = read32(data, 12);
            table_.chair_id = read32(data, 16);
            table_.chair_count = read32(data, 20);
            return true;
        case kGameSubStartMessage: {
            // The table's option: whether looking on is allowed.
            unsigned char option = static_cast<unsigned char>(allow_look_);
            get_share_game_room()->send_data_to_server(room_commands::kMainFrame, kFrameSubOption, &option, 1);
            return true;
        }
        case kGameSubSystemUrgent: {
            // A system message that ends the game: its box leads out.
            std::string text;
            if (!system_text(data, size, text)) return false;
            UIMessageBox::ShowMessageBox(class_tools::gbk2utf(text, true), "提示", 0, "确定", "", this,
                                         messagebox_selector(&layer_game::on_messagebox_left), nullptr, nullptr, 0,
                                         nullptr);
            return true;
        }
        case kGameSubSystem: {
            std::string text;
            if (!system_text(data, size, text)) return false;
            const int flags = read16(data, 0);
            const std::string shown = class_tools::gbk2utf(text, true);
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

void layer_game::insert_user_data(const unsigned char* bytes) {
    struct_user_data incoming;
    std::memcpy(&incoming, bytes, sizeof incoming);
    incoming.nickname[sizeof incoming.nickname - 1] = '\0';
    const int chair = static_cast<uint16_t>(incoming.chair_id);
    if (chair >= kChairSlots) return;
    struct_user_data* record = nullptr;
    if (chairs_[chair] != nullptr) {
        record = chairs_[chair];
    } else if (!spare_.empty()) {
        record = spare_.front();
        spare_.pop_front();
    } else {
        record = new struct_user_data();
    }
    *record = incoming;
    chairs_[chair] = record;
    if (record->user_id == table_.user_id) look_mode_ = record->user_status == kUserLookingOn ? 1 : 0;
    if (chair == table_.chair_id && record->gold != get_share_global_data()->get_self_gold()) {
        get_share_global_data()->set_self_gold(record->gold);
        get_share_global_data()->update_user_data();
    }
    call_user("on_game_user_enter", record, record->user_status == kUserLookingOn);
}

bool layer_game::on_user_message(const GF_COMMAND* head, const unsigned char* data, int size) {
    switch (head->sub_cmd) {
        case kGameSubUser:
            if (size < static_cast<int>(sizeof(struct_user_data))) return false;
            insert_user_data(data);
            return true;
        case kGameSubStatus: {
            if (size < 12) return false;
            const int user_id = read32(data, 0);
            const int delay = read32(data, 4);
            const int status = read32(data, 8);
            struct_user_data* user = get_user_data_by_user_id(user_id);
            if (user == nullptr) return true;
            if (status == 0 || status == 1) {
                if (user_id == table_.user_id) return true;  // the own record stays
                call_user("on_game_user_left", user, user->user_status == kUserLookingOn);
                // The script may have changed the table; find the slot again.
                for (int i = 0; i < kChairSlots; ++i) {
                    if (chairs_[i] == user) {
                        chairs_[i] = nullptr;
                        spare_.push_back(user);
                    }
                }
                return true;
            }
            user->delay = static_cast<uint16_t>(delay);
            if (user_id == table_.user_id) {
                if (user->user_status == kUserLookingOn && status != kUserLookingOn &&
                    static_cast<uint16_t>(user->chair_id) != 0xFFFF) {
                    look_mode_ = 0;
                }
                if (status == kUserLookingOn && user->user_status != kUserLookingOn) look_mode_ = 1;
            }
            user->user_status = static_cast<uint8_t>(status);
            call_user("on_game_user_status", user, status == kUserLookingOn);
            return true;
        }
        case kGameSubScore: {
            if (size < 56) return false;
            struct_user_data* user = get_user_data_by_user_id(read32(data, 0));
            if (user == nullptr) return true;
            int64_t gold = 0;
            std::memcpy(&gold, data + 8, sizeof gold);
            const int score = read32(data, 16);
            if (user->user_id == table_.user_id) {
                const struct_room_data room = get_share_game_room()->get_room_data();
                if ((room.limit & kRoomLimitMinGold) != 0 && user->gold >= room.mingold && gold < room.mingold) {
                    class_game_room::report_push_action(class_game_room::kPushActionBelowMinGold, room.gameid,
                                                        room.roomid, 0, 0);
                }
                if ((room.limit & kRoomLimitMaxGold) != 0 && user->gold <= room.maxgold && gold > room.maxgold) {
                    class_game_room::report_push_action(class_game_room::kPushActionAboveMaxGold, room.gameid,
                                                        room.roomid, 0, 0);
                }
            }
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
            call_user("on_game_user_data", user, user->user_status == kUserLookingOn);
            if (changed) {
                if (struct_user_data* again = get_user_data_by_user_id(user_id)) {
                    call_user("on_game_user_score", again, again->user_status == kUserLookingOn);
                }
            }
            return true;
        }
        case kGameSubMember: {
            if (size < 8) return false;
            struct_user_data* user = get_user_data_by_user_id(read32(data, 0));
            if (user == nullptr) return true;
            if (user->member != data[4]) {
                user->member = data[4];
                call_user("on_game_user_data", user, user->user_status == kUserLookingOn);
            }
            return true;
        }
        case kGameSubNoble: {
            if (size < 65) return false;
            if (get_user_data_by_user_id(read32(data, 0)) == nullptr) return true;
            // The 33-byte name field ends at its first zero byte or its end.
            const std::string gbk(reinterpret_cast<const char*>(data + 32), bounded_length(data + 32, 33));
            on_game_noble_enter(read32(data, 12), class_tools::gbk2utf(gbk, true));
            return true;
        }
        case kGameSubStart:
        case kGameSubEnd: {
            const bool start = head->sub_cmd == kGameSubStart;
            for (int i = 0; i < chair_limit(); ++i) {
                if (chairs_[i] == nullptr) continue;
                chairs_[i]->user_status = static_cast<uint8_t>(start ? kStatusPlaying : kUserSeated);
                call_user("on_game_user_status", chairs_[i], false);
            }
            class_game_action* actions = get_share_game_action();
            if (start) {
                game_running_ = true;
                game_start_time_ = static_cast<int>(get_share_global_data()->get_server_time());
                actions->send_event("QNGameStart", class_tools::get_guid(), "");
            } else {
                const std::string guid = class_tools::get_guid();
                actions->send_event("QNGameEnd", guid, "");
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
    call_script("on_game_message", [&](engine::LuaStack* stack) {
        stack->pushInt(sub);
        stack->pushString(reinterpret_cast<const char*>(payload), bounded_length(payload, size));
        return 2;
    });
    return true;
}

bool layer_game::on_frame_message(int sub, const unsigned char* payload, int size) {
    switch (sub) {
        case kFrameSubStatus:
            if (size < 2) return false;
            game_status_ = payload[0];
            allow_look_ = payload[1];
            return true;
        case kFrameSubScene: {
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
        case kFrameSubChat: {
            if (size < 16) return false;
            const int text_size = read16(payload, 0);
            if (size != 16 + text_size) return false;
            const int sender = read32(payload, 8);
            struct_user_data* user = get_user_data_by_user_id(sender);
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
        case kFrameSubSystemText: {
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
        case kFrameSubKickResult:
            if (size < 12) return false;
            on_game_kickedout_ret(read32(payload, 4), read32(payload, 8), read32(payload, 0));
            return true;
        case kFrameSubKickNotice:
            if (size < 8) return false;
            on_game_kickout_notice(read32(payload, 0), read32(payload, 4));
            return true;
        case kFrameSubPraiseResult:
            if (size < 12) return false;
            on_game_praise_ret(read32(payload, 4), read32(payload, 8), read32(payload, 0));
            return true;
        case kFrameSubPraiseNotice:
            if (size < 8) return false;
            on_game_praise_notice(read32(payload, 0), read32(payload, 4));
            return true;
        default:
            return true;
    }
}

void layer_game::on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) {
    keep(notices_, received_notice{code, text, game_id, room_id, std::move(room_code)});
    if (notice_hook) {
        auto hook = notice_hook;
        hook(notices_.back());
    }
    game_notices::on_room_notice(this, code, text);
}
