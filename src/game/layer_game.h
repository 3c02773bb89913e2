// layer_game: the top layer of the game scene (scene id 4).
//
// While it lives it is the game frame of class_global_data and a listener of
// the room client; it schedules the 0.02 s tick that runs the periodic
// driver. As the room's frame callback it receives the queued room messages
// one per tick. Until the game's script runs inside the scene, the layer
// keeps every message and notice it receives, in order, and hands each to
// the optional hooks below (the game host replaces them).
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "net/class_game_room_types.h"

class layer_game : public engine::Layer, public class_frame_callback, public class_room_callback {
public:
    // Period of the driver's tick, in seconds.
    static constexpr float kTickSeconds = 0.02f;

    struct received_message {
        GF_COMMAND head;
        std::vector<unsigned char> data;
    };
    struct received_notice {
        int code = 0;
        std::string text;
        int game_id = 0;
        int room_id = 0;
        std::string room_code;
    };

    layer_game();
    ~layer_game() override;

    static layer_game* create();
    bool init() override;
    std::string getDescription() const override { return "layer_game"; }

    // class_frame_callback
    void on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) override;
    // class_room_callback
    void on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) override;

    const std::vector<received_message>& get_messages() const { return messages_; }
    const std::vector<received_notice>& get_notices() const { return notices_; }

    // Called after a message or notice was kept.
    std::function<void(const GF_COMMAND* head, unsigned char* data, int size)> message_hook;
    std::function<void(const received_notice&)> notice_hook;

private:
    void on_tick(float dt);

    std::vector<received_message> messages_;
    std::vector<received_notice> notices_;
};
