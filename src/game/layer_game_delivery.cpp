// The delivery of the room's queued messages to the game layer: the table
// info and the chair slots of the users at the table, the game state, the
// frame's packages, and each message turned into a call of a script global.
// The room's notices are kept here too, before game_notices shows them.
#include "game/layer_game.h"

#include <cstring>
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/wire_cursor.h"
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

// A reader over a message's bytes; a negative size reads as none.
net::wire_reader reader(const unsigned char* data, int size) {
    // A negative size must not reach the cast, where it would become a huge unsigned length.
    return net::wire_reader(data, size > 0 ? static_cast<size_t>(size) : 0);
}

// The length of a text field: up to its first zero byte, never past the field.
size_t bounded_length(const unsigned char* p, int size) {
    // This guard keeps memchr away from empty fields. The bytes 'A', 'B', 0, 'C' with size 4 give
    // 2; four bytes without a zero give 4.
    if (size <= 0) return 0;
    const void* zero = std::memchr(p, 0, static_cast<size_t>(size));
    return zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - p) : static_cast<size_t>(size);
}

// The text of a system message: flags (uint16), a length (uint16, with its
// zero byte), the text from offset 4. Only 1 <= length <= size - 4 is
// accepted; the text is copied and ends at its first zero byte or at that
// length.
bool system_text(const unsigned char* data, int size, int& flags, std::string& text) {
    net::wire_reader in = reader(data, size);
    uint16_t flag_bits = 0;
    uint16_t length = 0;
    in.u16(flag_bits);
    in.u16(length);
    // With 10 bytes of data 6 remain after the two heads, so a length of 6 passes and 7 is
    // refused. The outputs are set only after this check, so a refused message leaves them as they
    // were.
    if (!in.ok() || length < 1 || length > in.remaining()) return false;
    flags = flag_bits;
    text.assign(reinterpret_cast<const char*>(in.position()), bounded_length(in.position(), length));
    return true;
}

}  // namespace

// Entry point for a queued message. It is first kept as it arrived, then shown to message_hook,
// then dispatched by its main command. The handlers' results are not used here, so a malformed
// message is kept and seen by the hook but otherwise dropped quietly.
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
    // A negative size, or a size without data, ends here, after keeping and the hook. An empty
    // message with size 0 goes on, since some commands need no payload.
    if (size < 0 || (size > 0 && data == nullptr)) return;
    switch (head->main_cmd) {
        case kGameMainTable:
            on_control_message(head, data, size);
            break;
        case kGameMainUsers:
            on_user_message(head, data, size);
            break;
        case kGameMainFrame:
            // Only the wrapped form carries packages; other subs of this main command are ignored.
            if (head->sub_cmd != kGameSubWrapped) break;
            {
                // 0 uint16 kind; 2 uint16 sub; 4 int32 payload length; 8 payload.
                net::wire_reader in = reader(data, size);
                uint16_t kind = 0;
                uint16_t sub = 0;
                int32_t length = 0;
                in.u16(kind);
                in.u16(sub);
                in.i32(length);
                // The stated payload must lie inside the data.
                if (!in.ok() || length < 0 || static_cast<size_t>(length) > in.remaining()) break;
                if (kind == kPackageGame) {
                    on_game_message(sub, in.position(), length);
                } else if (kind == kPackageFrame) {
                    on_frame_message(sub, in.position(), length);
                }
            }
            break;
        default:
            break;
    }
}

// Calls a script global with user id, chair and looking flag. The values are copied out of the
// record first, so pushing them does not touch it. The chair is read as unsigned 16 bits: a stored
// -1 reaches the script as 65535.
void layer_game::call_user(const char* name, const struct_user_data* user, bool looking) {
    const int user_id = user->user_id;
    const int chair = static_cast<uint16_t>(user->chair_id);
    call_script(name, [&](engine::LuaStack* stack) {
        stack->pushInt(user_id);
        stack->pushInt(chair);
        stack->pushBoolean(looking);
        // The number returned must match the number of values pushed; change both together, here
        // and in the other script calls.
        return 3;
    });
}

bool layer_game::on_control_message(const GF_COMMAND* head, const unsigned char* data, int size) {
    switch (head->sub_cmd) {
        case kGameSubTableRecord: {
            // Six int32: own user, game, room, table, chair, chair count.
            net::wire_reader in = reader(data, size);
            // The fields are read into a copy and taken over together, so a record shorter than 24
            // bytes leaves table_ unchanged. Many handlers compare ids with table_.user_id, so
            // this record has to arrive before they can recognise the own user.
            table_info table = table_;
            in.i32(table.user_id);
            in.i32(table.game_id);
            in.i32(table.room_id);
            in.i32(table.table_id);
            in.i32(table.chair_id);
            in.i32(table.chair_count);
            if (!in.ok()) return false;
            table_ = table;
            return true;
        }
        case kGameSubStartMessage: {
            // The table's option: whether looking on is allowed.
            unsigned char option = static_cast<unsigned char>(allow_look_);
            get_share_game_room()->send_data_to_server(room_commands::kMainFrame, kFrameSubOption, &option, 1);
            return true;
        }
        case kGameSubSystemUrgent: {
            // A system message that ends the game: its box leads out.
            int flags = 0;
            std::string text;
            if (!system_text(data, size, flags, text)) return false;
            UIMessageBox::ShowMessageBox(class_tools::gbk2utf(text, true), "提示", 0, "确定", "", this,
                                         messagebox_selector(&layer_game::on_messagebox_left), nullptr, nullptr, 0,
                                         nullptr);
            return true;
        }
        case kGameSubSystem: {
            int flags = 0;
            std::string text;
            if (!system_text(data, size, flags, text)) return false;
            const std::string shown = class_tools::gbk2utf(text, true);
            // The flag bits are tried in order and the first match wins: 3 shows only the hint, 6
            // only the box, 4 the barrage. With none of these three bits the text is not shown,
            // yet the message counts as handled.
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

// Puts a user record into its chair slot and tells the script. The caller must have checked that a
// whole struct_user_data is present, because the bytes are copied without a size. Records are
// reused and not freed here: first the one already in the chair, then a spare one, and only then a
// new one.
void layer_game::insert_user_data(const unsigned char* bytes) {
    struct_user_data incoming;
    std::memcpy(&incoming, bytes, sizeof incoming);
    // The last byte is forced to zero, so a nickname filling its field still ends inside it.
    incoming.nickname[sizeof incoming.nickname - 1] = '\0';
    const int chair = static_cast<uint16_t>(incoming.chair_id);
    // The unsigned reading turns a negative chair into a large number, so this one comparison
    // covers both ends of the range. A record with such a chair is dropped without a script call.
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
    // The shared gold and its update are touched only on a real difference, so a repeated record
    // with the same gold causes no refresh.
    if (chair == table_.chair_id && record->gold != get_share_global_data()->get_self_gold()) {
        get_share_global_data()->set_self_gold(record->gold);
        get_share_global_data()->update_user_data();
    }
    // The call comes last, so the script finds the slot, the look mode and the own gold already up
    // to date.
    call_user("on_game_user_enter", record, record->user_status == kUserLookingOn);
}

// Applies changes to the users at the table and reports them to the script. False means only that
// the data was too short; an unknown user or sub command returns true and changes nothing.
bool layer_game::on_user_message(const GF_COMMAND* head, const unsigned char* data, int size) {
    switch (head->sub_cmd) {
        case kGameSubUser:
            // Longer data is accepted and the extra bytes are ignored.
            if (size < static_cast<int>(sizeof(struct_user_data))) return false;
            insert_user_data(data);
            return true;
        case kGameSubStatus: {
            // Three int32: user, delay, status.
            net::wire_reader in = reader(data, size);
            int32_t user_id = 0;
            int32_t delay = 0;
            int32_t status = 0;
            in.i32(user_id);
            in.i32(delay);
            in.i32(status);
            if (!in.ok()) return false;
            struct_user_data* user = get_user_data_by_user_id(user_id);
            if (user == nullptr) return true;
            // Status 0 or 1 means the user has left the table. The script is told while the record
            // is still in its slot, so it can still look the user up during the call.
            if (status == 0 || status == 1) {
                if (user_id == table_.user_id) return true;  // the own record stays
                call_user("on_game_user_left", user, user->user_status == kUserLookingOn);
                // The script may have changed the table; find the slot again.
                for (int i = 0; i < kChairSlots; ++i) {
                    if (chairs_[i] == user) {
                        chairs_[i] = nullptr;
                        // The record is not deleted but put aside for insert_user_data, which
                        // overwrites it for a later arrival. A pointer kept across that point may
                        // therefore show another user.
                        spare_.push_back(user);
                    }
                }
                return true;
            }
            // Only the low 16 bits are stored: a delay of 70000 would be kept as 4464.
            user->delay = static_cast<uint16_t>(delay);
            if (user_id == table_.user_id) {
                // Look mode follows the change of the own status, so both tests need the old
                // status and must run before it is overwritten below. A repeated status changes
                // nothing.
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
            // 0 int32 user; 8 int64 gold; 16 int32 score; 20 wins, 24 losses,
            // 28 draws, 32 flights, 36 experience, 40 game time, 44 charm
            // (int32 each); 52 int32 praise; 56 bytes.
            net::wire_reader in = reader(data, size);
            int32_t user_id = 0;
            int64_t gold = 0;
            int32_t score = 0;
            int32_t counts[7] = {};
            int32_t praise = 0;
            in.i32(user_id);
            in.skip(4);
            // The eight bytes are copied raw into the integer, which relies on the host having the
            // same byte order as the wire.
            in.bytes(&gold, sizeof gold);
            in.i32(score);
            for (int32_t& count : counts) in.i32(count);
            in.skip(4);
            in.i32(praise);
            if (!in.ok()) return false;
            struct_user_data* user = get_user_data_by_user_id(user_id);
            if (user == nullptr) return true;
            // The limit reports concern the own user only, and they compare the old gold with the
            // new, so they must run before the record is updated.
            if (user->user_id == table_.user_id) {
                const struct_room_data room = get_share_game_room()->get_room_data();
                // Reports only the crossing, not each score below the limit. With mingold 1000,
                // going from 1500 to 800 reports and from 800 to 700 does not; exactly 1000 still
                // counts as enough.
                if ((room.limit & kRoomLimitMinGold) != 0 && user->gold >= room.mingold && gold < room.mingold) {
                    class_game_room::report_push_action(class_game_room::kPushActionBelowMinGold, room.gameid,
                                                        room.roomid, 0, 0);
                }
                // The same on the upper side: with maxgold 5000, going from 5000 to 5001 reports,
                // and from 5001 to 6000 does not.
                if ((room.limit & kRoomLimitMaxGold) != 0 && user->gold <= room.maxgold && gold > room.maxgold) {
                    class_game_room::report_push_action(class_game_room::kPushActionAboveMaxGold, room.gameid,
                                                        room.roomid, 0, 0);
                }
            }
            // Taken before the assignments, after which the old values are gone. Only gold and
            // score count here; a change in wins or charm alone leads to on_game_user_data without
            // on_game_user_score.
            const bool changed = gold != user->gold || score != user->socre;
            user->gold = gold;
            user->socre = score;
            user->win_count = counts[0];
            user->lose_count = counts[1];
            user->draw_count = counts[2];
            user->flee_count = counts[3];
            user->exp = counts[4];
            user->game_time = counts[5];
            user->charm = counts[6];
            user->praise = praise;
            call_user("on_game_user_data", user, user->user_status == kUserLookingOn);
            if (changed) {
                // The first script call may have changed the table, so the record is looked up
                // again and the second call is left out if the user has gone.
                if (struct_user_data* again = get_user_data_by_user_id(user_id)) {
                    call_user("on_game_user_score", again, again->user_status == kUserLookingOn);
                }
            }
            return true;
        }
        case kGameSubMember: {
            // 0 int32 user; 4 uint8 member level; 8 bytes.
            net::wire_reader in = reader(data, size);
            int32_t user_id = 0;
            uint8_t member = 0;
            in.i32(user_id);
            in.u8(member);
            in.skip(3);
            if (!in.ok()) return false;
            struct_user_data* user = get_user_data_by_user_id(user_id);
            if (user == nullptr) return true;
            // An unchanged level makes no script call, so repeated messages are harmless to the
            // script.
            if (user->member != member) {
                user->member = member;
                call_user("on_game_user_data", user, user->user_status == kUserLookingOn);
            }
            return true;
        }
        case kGameSubNoble: {
            // 0 int32 user; 12 int32 noble level; 32 the name, 33 bytes; 65 bytes.
            net::wire_reader in = reader(data, size);
            int32_t user_id = 0;
            int32_t level = 0;
            unsigned char name[33] = {};
            in.i32(user_id);
            in.skip(8);
            in.i32(level);
            in.skip(16);
            in.bytes(name, sizeof name);
            if (!in.ok()) return false;
            // The entrance is announced only for a user who has a record at this table.
            if (get_user_data_by_user_id(user_id) == nullptr) return true;
            // The name field ends at its first zero byte or its end.
            const std::string gbk(reinterpret_cast<const char*>(name), bounded_length(name, sizeof name));
            on_game_noble_enter(level, class_tools::gbk2utf(gbk, true));
            return true;
        }
        case kGameSubStart:
        case kGameSubEnd: {
            const bool start = head->sub_cmd == kGameSubStart;
            // The slot is read afresh on each pass, because the script called for one chair may
            // have changed the others. The status is stored before the call, so the script sees
            // the new one.
            for (int i = 0; i < chair_limit(); ++i) {
                if (chairs_[i] == nullptr) continue;
                chairs_[i]->user_status = static_cast<uint8_t>(start ? kStatusPlaying : kUserSeated);
                call_user("on_game_user_status", chairs_[i], false);
            }
            class_game_action* actions = get_share_game_action();
            if (start) {
                game_running_ = true;
                // Kept for the matching end message. A second start without an end replaces it,
                // and the time is then counted from the later start.
                game_start_time_ = static_cast<int>(get_share_global_data()->get_server_time());
                actions->send_event("QNGameStart", class_tools::get_guid(), "");
            } else {
                // One id is used for both the end event and the time event, so the two can be
                // matched.
                const std::string guid = class_tools::get_guid();
                actions->send_event("QNGameEnd", guid, "");
                // An end without a known start sends no game time, and clearing the flag keeps a
                // repeated end from sending it twice. Server times of 1000 at the start and 1300
                // at the end give an interval of 300.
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

// Hands a game package to the script as its sub command and a string. The string stops at the
// first zero byte, so a payload of 'A', 0, 'B' arrives as "A", and an empty payload as an empty
// string.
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
            // Two bytes are needed: the game status, used by the scene message, and the look
            // option, sent back on the start message. Further bytes are ignored.
            if (size < 2) return false;
            game_status_ = payload[0];
            allow_look_ = payload[1];
            return true;
        case kFrameSubScene: {
            // The scene payload holds neither of these values: the status comes from the last
            // status message and the look flag from the user records, so both must have been
            // delivered earlier for the script to get current values.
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
            // 0 uint16 text size; 8 int32 sender; 16 the text, exactly that size.
            net::wire_reader in = reader(payload, size);
            uint16_t text_size = 0;
            int32_t sender = 0;
            in.u16(text_size);
            in.skip(6);
            in.i32(sender);
            in.skip(4);
            // The stated size must match exactly, neither more nor less. A 19-byte payload leaves
            // 3 bytes after the 16-byte head, so only a text size of 3 is accepted.
            if (!in.ok() || in.remaining() != text_size) return false;
            struct_user_data* user = get_user_data_by_user_id(sender);
            // Chat from a sender without a record at the table is dropped, because there is no
            // chair to report, but it counts as handled.
            if (user == nullptr) return true;
            const int chair = static_cast<uint16_t>(user->chair_id);
            call_script("on_game_user_chat", [&](engine::LuaStack* stack) {
                stack->pushInt(sender);
                stack->pushInt(chair);
                const unsigned char* text = in.position();
                stack->pushString(reinterpret_cast<const char*>(text), bounded_length(text, text_size));
                return 3;
            });
            return true;
        }
        case kFrameSubSystemText: {
            // 0 uint16 type; 2 uint16 text size; 4 the text, exactly that size
            // and at least one byte.
            net::wire_reader in = reader(payload, size);
            uint16_t type = 0;
            uint16_t text_size = 0;
            in.u16(type);
            in.u16(text_size);
            // A text of 5 bytes needs a payload of exactly 9. Unlike system_text, spare bytes
            // after the text make the message invalid.
            if (!in.ok() || text_size < 1 || in.remaining() != text_size) return false;
            call_script("on_system_message", [&](engine::LuaStack* stack) {
                stack->pushInt(type);
                const unsigned char* text = in.position();
                stack->pushString(reinterpret_cast<const char*>(text), bounded_length(text, text_size));
                return 2;
            });
            return true;
        }
        case kFrameSubKickResult:
        case kFrameSubPraiseResult: {
            // Three int32: the result, then kicker and target (or praiser and value).
            net::wire_reader in = reader(payload, size);
            int32_t result = 0;
            int32_t first = 0;
            int32_t second = 0;
            in.i32(result);
            in.i32(first);
            in.i32(second);
            if (!in.ok()) return false;
            // Both results share one layout. The result comes first on the wire but is the last
            // argument of the handlers.
            if (sub == kFrameSubKickResult) {
                on_game_kickedout_ret(first, second, result);
            } else {
                on_game_praise_ret(first, second, result);
            }
            return true;
        }
        case kFrameSubKickNotice:
        case kFrameSubPraiseNotice: {
            // Two int32: the users.
            net::wire_reader in = reader(payload, size);
            int32_t first = 0;
            int32_t second = 0;
            in.i32(first);
            in.i32(second);
            if (!in.ok()) return false;
            // The first id is the user who acted and the second the one acted upon; the handlers
            // ignore notices whose second id is not the own user.
            if (sub == kFrameSubKickNotice) {
                on_game_kickout_notice(first, second);
            } else {
                on_game_praise_notice(first, second);
            }
            return true;
        }
        default:
            return true;
    }
}

// Keeps a notice, shows it to notice_hook and then passes it to game_notices. The text is copied
// into the record because it is still needed at the end, while the room code is not and can be
// moved.
void layer_game::on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) {
    keep(notices_, received_notice{code, text, game_id, room_id, std::move(room_code)});
    if (notice_hook) {
        // The call runs on a copy, so a hook that replaces notice_hook does not destroy the
        // function being run.
        auto hook = notice_hook;
        // This relies on keep leaving the new notice at the back of notices_.
        hook(notices_.back());
    }
    game_notices::on_room_notice(this, code, text);
}
