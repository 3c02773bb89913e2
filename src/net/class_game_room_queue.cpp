// class_game_room: the queue of messages to the running game and the start
// of the game client.
//
// A queued message is one fixed buffer: a GF_COMMAND head, an int32 size and
// 2048 bytes of data. Delivered and dropped buffers are kept and reused, so
// a long game allocates no more buffers than its largest backlog.
//
// Messages of the start of the game client, in order:
//   4/1  table record, 24 bytes: 0 own user id; 4 game id; 8 room id;
//        12 own table; 16 own chair; 20 chairs per table
//   3/1  the own user's record (152 bytes)
//   3/1  every other player of the own table, ascending user id
//   3/1  every looker-on of the own table (user_status 4), ascending user id
//   4/2  the start message, no data
#include <cstring>
#include <utility>

#include "core/class_global_data.h"
#include "engine/director.h"
#include "net/class_game_queue_commands.h"
#include "net/class_game_room.h"

namespace {

using game_queue_commands::kGameMainUsers;
using game_queue_commands::kGameSubUser;
using game_queue_commands::kGameMainTable;
using game_queue_commands::kGameSubTableRecord;
using game_queue_commands::kGameSubStartMessage;
constexpr int kTableRecordSize = 24;

void put_i32(unsigned char* p, int offset, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

class_game_room::game_scene_maker& game_scene_maker_of() {
    static class_game_room::game_scene_maker* maker = new class_game_room::game_scene_maker;  // never freed
    return *maker;
}

}  // namespace

void class_game_room::set_game_scene_maker(game_scene_maker maker) { game_scene_maker_of() = std::move(maker); }

unsigned char* class_game_room::queue_message(int main, int sub, int size) {
    if (size > kMessageCapacity) return nullptr;
    std::unique_ptr<message_buffer> buffer;
    if (spare_messages_.empty()) {
        buffer = std::make_unique<message_buffer>();
    } else {
        buffer = std::move(spare_messages_.back());
        spare_messages_.pop_back();
    }
    buffer->head = GF_COMMAND{};
    buffer->head.main_cmd = static_cast<uint16_t>(main);
    buffer->head.sub_cmd = static_cast<uint16_t>(sub);
    buffer->size = size < 0 ? 0 : size;
    unsigned char* data = buffer->data;
    queue_.push_back(std::move(buffer));
    return data;
}

bool class_game_room::send_data_to_client(int main, int sub, unsigned char* data, int size) {
    if (size < 0 || (size > 0 && data == nullptr)) size = 0;
    unsigned char* to = queue_message(main, sub, size);
    if (to == nullptr) return false;
    if (size > 0) std::memcpy(to, data, static_cast<size_t>(size));
    return true;
}

bool class_game_room::send_data_to_client(int main, int sub) { return send_data_to_client(main, sub, nullptr, 0); }

bool class_game_room::send_table_user_to_client(struct_user_data* user) {
    if (user == nullptr) return false;
    return send_data_to_client(kGameMainUsers, kGameSubUser, reinterpret_cast<unsigned char*>(user),
                               static_cast<int>(sizeof(*user)));
}

int class_game_room::pause_message() { return ++pause_count_; }

int class_game_room::restore_message() {
    if (pause_count_ > 0) --pause_count_;
    return pause_count_;
}

void class_game_room::drop_queue() {
    while (!queue_.empty()) {
        spare_messages_.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
}

void class_game_room::deliver_message() {
    if (pause_count_ > 0 || frame_callback_ == nullptr || queue_.empty() || delivering_) return;
    // The buffer stays out of both lists during the call, so that whatever
    // the game does inside it (queue, pause, stop the room) cannot reuse it.
    std::unique_ptr<message_buffer> buffer = std::move(queue_.front());
    queue_.pop_front();
    delivering_ = true;
    frame_callback_->on_channel_message(&buffer->head, buffer->data, buffer->size);
    delivering_ = false;
    spare_messages_.push_back(std::move(buffer));
}

void class_game_room::start_game_client() {
    struct_user_data* self = select_user_data(self_user_id_);
    if (self == nullptr || self->table_id == -1) return;
    drop_queue();

    // The running scene goes now; when this runs inside the tick of that
    // scene's own layer, the director keeps the scene alive until the frame
    // ends. The new scene runs from the next frame.
    engine::Director* director = engine::Director::getInstance();
    director->removeRunningScene();
    frame_callback_ = nullptr;
    class_frame_callback* frame = nullptr;
    engine::Scene* scene = game_scene_maker_of() ? game_scene_maker_of()(room_.gameid, frame) : nullptr;
    if (scene != nullptr) {
        director->pushScene(scene);
        frame_callback_ = frame;
    }
    // Scene constructors stop other clients but never this one; the user
    // map is unchanged, but look the own record up again all the same.
    self = select_user_data(self_user_id_);
    if (self == nullptr) return;

    unsigned char table[kTableRecordSize] = {};
    put_i32(table, 0, self_user_id_);
    put_i32(table, 4, room_.gameid);
    put_i32(table, 8, room_.roomid);
    put_i32(table, 12, self->table_id);
    put_i32(table, 16, self->chair_id);
    put_i32(table, 20, room_.chaircount);
    send_data_to_client(kGameMainTable, kGameSubTableRecord, table, kTableRecordSize);
    send_table_user_to_client(self);
    for (const auto& entry : users_) {
        const struct_user_data* user = entry.second;
        if (user == self || user->table_id != self->table_id || user->user_status == kUserLookingOn) continue;
        send_table_user_to_client(entry.second);
    }
    for (const auto& entry : users_) {
        const struct_user_data* user = entry.second;
        if (user == self || user->table_id != self->table_id || user->user_status != kUserLookingOn) continue;
        send_table_user_to_client(entry.second);
    }
    send_data_to_client(kGameMainTable, kGameSubStartMessage);
}
