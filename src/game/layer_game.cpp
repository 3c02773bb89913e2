// The game layer.
#include "game/layer_game.h"

#include "core/class_global_data.h"
#include "net/class_game_room.h"

layer_game::layer_game() {
    get_share_global_data()->set_game_frame(this);
    get_share_game_room()->insert_listener(this);
}

layer_game::~layer_game() {
    // A newer game layer may already have taken over both roles.
    class_global_data* g = get_share_global_data();
    if (g->get_game_frame() == this) g->set_game_frame(nullptr);
    class_game_room* room = get_share_game_room();
    room->delete_listener(this);
    if (room->get_frame_callback() == static_cast<class_frame_callback*>(this)) room->set_frame_callback(nullptr);
}

layer_game* layer_game::create() { return engine::createAutoreleased<layer_game>(); }

bool layer_game::init() {
    if (!engine::Layer::init()) return false;
    schedule(&layer_game::on_tick, kTickSeconds);
    return true;
}

void layer_game::on_tick(float dt) { get_share_global_data()->update(dt); }

void layer_game::on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) {
    received_message message;
    message.head = *head;
    if (size > 0 && data != nullptr) message.data.assign(data, data + size);
    messages_.push_back(std::move(message));
    if (message_hook) {
        // A copy: the hook may replace itself.
        auto hook = message_hook;
        hook(head, data, size);
    }
}

void layer_game::on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) {
    notices_.push_back({code, std::move(text), game_id, room_id, std::move(room_code)});
    if (notice_hook) {
        auto hook = notice_hook;
        hook(notices_.back());
    }
}
