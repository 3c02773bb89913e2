// The table actions of the game layer (game and frame messages to the room,
// seats, reconnecting and leaving) and its answers to the frame's kick and
// praise replies and to the message boxes that end a game.
#include "game/layer_game.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/wire_cursor.h"
#include "engine/director.h"
#include "engine/main_queue.h"
#include "features/shop/UIShop.h"
#include "features/social/UIGameBugle.h"
#include "net/class_game_queue_commands.h"
#include "net/class_game_room.h"
#include "net/class_game_room_commands.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "web/scene_update.h"

using feature_bits::kModule2DirectGame;
using namespace game_queue_commands;

namespace {

// The frame records the layer packs, little-endian, zero where not named:
//   chat (sub kFrameSubChat), 16 + text size bytes of a 528-byte buffer:
//     0 u16 text size (the text's bytes and its zero), 2 six zero bytes,
//     8 i32 sender user id (the own), 12 four zero bytes, 16 the text, a zero
//   report (sub kFrameSubReport), 40 bytes:
//     0 eight i32 user ids (the given ones, then zeros), 32 u16 id count,
//     34 two zero bytes, 36 i32 report kind
//   kick and praise (subs kFrameSubKick, kFrameSubPraise), 8 bytes:
//     0 i32 own user id, 4 i32 target user id
//   leave (sub kFrameSubLeave), 4 bytes: 0 i32 the value 1
constexpr size_t kChatBufferSize = 528;
// Counts bytes, not characters. The longest text fills 16 + 500 + 1 = 517 bytes of the 528-byte
// buffer, so raising this limit above 511 would need a larger buffer.
constexpr size_t kChatTextLimit = 500;
constexpr size_t kReportSize = 40;
constexpr int kReportIdSlots = 8;
// One less than the slots, so a report's last id slot is always zero.
constexpr int kReportIdLimit = 7;
constexpr int kReportKindFirst = 1;
constexpr int kReportKindLast = 3;
constexpr size_t kTwoIdsSize = 8;
constexpr size_t kLeaveSize = 4;

// The two ids of a kick or a praise.
bool pack_two_ids(uint8_t (&buffer)[kTwoIdsSize], int own_id, int target_id) {
    net::wire_writer out(buffer, sizeof buffer);
    out.i32(own_id);
    out.i32(target_id);
    // Two int32 fill the 8 bytes exactly. A further field would need a larger kTwoIdsSize, or this
    // turns false and neither kick nor praise is sent.
    return out.ok();
}

}  // namespace

// The layer's records go out through here, which lets an installed send_hook take over the sending
// completely: the room is then not called and the hook's result is returned.
bool layer_game::send(int main, int sub, const unsigned char* data, int size) {
    if (send_hook) return send_hook(main, sub, data, size);
    // Null data or a size of zero or less still sends the message, only without a payload.
    if (data == nullptr || size <= 0) return get_share_game_room()->send_data_to_server(main, sub);
    // The room call is handed writable bytes, so it gets a copy and the caller's const data stays
    // untouched.
    std::vector<unsigned char> copy(data, data + size);
    return get_share_game_room()->send_data_to_server(main, sub, copy.data(), size);
}

bool layer_game::send_data(int sub) { return send(room_commands::kMainGame, sub, nullptr, 0); }

bool layer_game::send_data(int sub, const unsigned char* data, int size) {
    return send(room_commands::kMainGame, sub, data, size);
}

bool layer_game::send_ready_data(const unsigned char* data, int size) {
    return send(room_commands::kMainFrame, kFrameSubReady, data, size);
}

// Packs a chat line under the own user id; false when there is no own record, the text is empty or
// it is over the limit. For "hi" the size field is 3 (two bytes and the zero) and 16 + 3 = 19
// bytes are sent. on_frame_message checks incoming chat by the same sum.
bool layer_game::send_user_chat(std::string text) {
    struct_user_data* self = get_self_user_data();
    if (self == nullptr) return false;
    if (text.empty() || text.size() > kChatTextLimit) return false;
    uint8_t buffer[kChatBufferSize] = {};
    net::wire_writer out(buffer, sizeof buffer);
    out.u16(static_cast<uint16_t>(text.size() + 1));
    out.u16(0);
    out.u32(0);
    out.i32(self->user_id);
    out.u32(0);
    out.bytes(text.data(), text.size());
    out.u8(0);
    if (!out.ok()) return false;
    return send(room_commands::kMainFrame, kFrameSubChat, buffer, static_cast<int>(out.written()));
}

// Accepts 1 to 7 ids and a kind from 1 to 3; anything else returns false and nothing is sent.
bool layer_game::send_user_report(const int* user_ids, int count, int kind) {
    if (user_ids == nullptr || count < 1 || count > kReportIdLimit || kind < kReportKindFirst ||
        kind > kReportKindLast) {
        return false;
    }
    uint8_t buffer[kReportSize] = {};
    net::wire_writer out(buffer, sizeof buffer);
    // All eight slots are written whatever the count, which keeps the count at offset 32 and the
    // kind at 36. Ids 7 and 9 with count 2 give 7, 9 and six zeros.
    for (int i = 0; i < kReportIdSlots; ++i) out.i32(i < count ? user_ids[i] : 0);
    out.u16(static_cast<uint16_t>(count));
    out.u16(0);
    out.i32(kind);
    if (!out.ok()) return false;
    return send(room_commands::kMainFrame, kFrameSubReport, buffer, static_cast<int>(out.written()));
}

// A user aiming at themselves gets true although nothing is sent, so true does not prove that a
// request went out. send_user_praise keeps the same rule.
bool layer_game::send_user_kickout(int own_id, int target_id) {
    if (own_id == target_id) return true;
    uint8_t buffer[kTwoIdsSize] = {};
    if (!pack_two_ids(buffer, own_id, target_id)) return false;
    return send(room_commands::kMainFrame, kFrameSubKick, buffer, static_cast<int>(sizeof buffer));
}

bool layer_game::send_user_praise(int own_id, int target_id) {
    if (own_id == target_id) return true;
    uint8_t buffer[kTwoIdsSize] = {};
    if (!pack_two_ids(buffer, own_id, target_id)) return false;
    return send(room_commands::kMainFrame, kFrameSubPraise, buffer, static_cast<int>(sizeof buffer));
}

void layer_game::stand_up() { get_share_game_room()->stand_up(); }

// Changing seats is refused without a message while the own user is playing, or before the own
// record is known.
void layer_game::sit_down(int table, int chair) {
    struct_user_data* self = get_self_user_data();
    if (self == nullptr || self->user_status == class_game_room::kStatusPlaying) return;
    get_share_game_room()->sit_down(table, chair);
}

// Built on first use and returned by reference, so a caller can put another factory in its place.
// An empty function is allowed too: leave_game then pushes no scene.
std::function<engine::Scene*()>& layer_game::lobby_scene_factory() {
    static std::function<engine::Scene*()> factory = []() -> engine::Scene* { return scene_room::create(); };
    return factory;
}

// Tells the room about the leaving, stops the connection and, with to_hall, changes scenes. The
// leave record must go before stop_server, as it travels over that connection. Without to_hall the
// current scene stays.
void layer_game::leave_game(bool to_hall) {
    uint8_t leave[kLeaveSize] = {};
    net::wire_writer out(leave, sizeof leave);
    out.i32(1);
    send(room_commands::kMainFrame, kFrameSubLeave, leave, static_cast<int>(sizeof leave));
    get_share_game_room()->stop_server();
    if (!to_hall) return;
    // The scene (and this layer with its script) must outlive the current
    // Lua call and callback: the switch runs from the main queue.
    retain();
    engine::MainQueue::instance().post([this] {
        class_global_data* g = get_share_global_data();
        // Settled before release, which may drop the last reference to this layer. From release
        // on, the callback uses only its locals and the shared objects, not the layer's fields.
        const bool ours = g->get_game_frame() == this;
        release();
        if (!ours) return;  // another scene took over meanwhile
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* next = nullptr;
        if (g->have_module2(kModule2DirectGame)) {
            g->set_temp_value("auth_auto", 0);
            director->removeRunningScene();
            next = scene_update::create();
        } else {
            director->removeRunningScene();
            next = lobby_scene_factory() ? lobby_scene_factory()() : nullptr;
        }
        if (next != nullptr) director->pushScene(next);
    });
}

void layer_game::on_messagebox_left(int, void*) { leave_game(true); }

// Starts the connection again from the game id, room id and room code which the room object still
// holds.
bool layer_game::enter_game() {
    class_game_room* room = get_share_game_room();
    const struct_room_data record = room->get_room_data();
    return room->start_server(record.gameid, record.roomid, room->get_room_code());
}

void layer_game::on_messagebox_shop(int value, void*) {
    UIShop::ShowShop();
    // The instance is looked up after ShowShop and may still be null; then no item is selected.
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(value);
}

void layer_game::on_messagebox_changetable(int, void*) {
    struct_user_data* self = get_self_user_data();
    if (self == nullptr || self->user_status == class_game_room::kStatusPlaying) return;
    // The pair -1, -1 names no particular table or chair, which leaves the choice of the new seat
    // to the room.
    get_share_game_room()->sit_down(-1, -1);
}

namespace {

std::string with_nickname(const char* text, const struct_user_data& user) {
    // A nickname may fill its whole field without a zero byte, so the length is bounded by the
    // field size.
    const std::string nickname(user.nickname, strnlen(user.nickname, sizeof user.nickname));
    return class_tools::string_replace_key(text, "{NICKNAME}", nickname);
}

}  // namespace

// Answers only the own user's kick requests; results for other kickers are ignored. Result 0 is
// success, 1 a game already started, 2 a target of equal or higher noble rank, 3 a missing kick
// card, where the box leads to the shop, and 4 a target already gone. Other values show nothing.
void layer_game::on_game_kickedout_ret(int kicker_id, int target_id, int result) {
    if (get_self_user_data() == nullptr || kicker_id != table_.user_id) return;
    switch (result) {
        case 0:
            // The name comes from the table's records, so no hint appears if the target's record
            // is already gone.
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
    // Standing up comes before the lookup of the kicker, so the seat is given up even when the
    // kicker is unknown and no box can name them.
    get_share_game_room()->stand_up();
    const struct_user_data* kicker = get_user_data_by_user_id(kicker_id);
    if (kicker == nullptr) return;
    // In a friend room the box leads out of the game; in other rooms it leads to a request for a
    // new seat.
    if (get_share_game_room()->get_room_data().mode == class_game_room::kRoomModeFriend) {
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

// Only a successful praise by the own user is confirmed; failures stay silent, and the second
// value is not used.
void layer_game::on_game_praise_ret(int praiser_id, int, int result) {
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
    // Without a bugle on screen the announcement is dropped, not kept for later.
    if (UIGameBugle* bugle = UIGameBugle::Instance()) bugle->on_push_vip_enter(level, name);
}
