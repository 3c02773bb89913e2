// The records and interfaces that the game-room client shares with the
// screens and the running game: one room user (struct_user_data), the head
// of a message queued for the game (GF_COMMAND), the notice listener
// (class_room_callback) and the receiver of the queue (class_frame_callback).
//
// Thread safety: plain data and interfaces; every call through them happens
// on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One user of the room. It travels unchanged to the game inside queued
// messages (main 3 sub 1), so its layout is fixed: 152 bytes, little-endian.
//
//   offset width field         meaning
//   0      4     user_id
//   4      4     face_id
//   8      4     sex
//   12     4     member        VIP level
//   16     4     pay_count
//   20     4     user_right    right bits
//   24     4     master_right  master right bits
//   28     64    nickname      UTF-8, zero-terminated, at most 63 bytes
//   92     4     -             zero
//   96     8     gold
//   104    4     socre         score
//   108    4     win_count
//   112    4     lose_count
//   116    4     draw_count
//   120    4     flee_count
//   124    4     exp
//   128    2     table_id      -1 when not seated
//   130    2     chair_id
//   132    2     delay         16-bit argument of the last status message
//   134    1     user_status   4 looking on, 5 playing; 0 and 1 mean gone
//   135    1     -             zero
//   136    4     game_time     0 here
//   140    4     charm
//   144    4     praise        praise count
//   148    4     -             zero
struct struct_user_data {
    int32_t user_id = 0;
    int32_t face_id = 0;
    int32_t sex = 0;
    int32_t member = 0;
    int32_t pay_count = 0;
    int32_t user_right = 0;
    int32_t master_right = 0;
    char nickname[64] = {};
    uint8_t reserved1[4] = {};
    int64_t gold = 0;
    int32_t socre = 0;
    int32_t win_count = 0;
    int32_t lose_count = 0;
    int32_t draw_count = 0;
    int32_t flee_count = 0;
    int32_t exp = 0;
    int16_t table_id = -1;
    int16_t chair_id = 0;
    uint16_t delay = 0;
    uint8_t user_status = 0;
    uint8_t reserved2 = 0;
    int32_t game_time = 0;
    int32_t charm = 0;
    int32_t praise = 0;
    uint8_t reserved3[4] = {};
};
static_assert(sizeof(struct_user_data) == 152, "struct_user_data is a wire record of 152 bytes");
static_assert(offsetof(struct_user_data, nickname) == 28, "nickname at 28");
static_assert(offsetof(struct_user_data, gold) == 96, "gold at 96");
static_assert(offsetof(struct_user_data, table_id) == 128, "table_id at 128");
static_assert(offsetof(struct_user_data, user_status) == 134, "user_status at 134");
static_assert(offsetof(struct_user_data, game_time) == 136, "game_time at 136");
static_assert(offsetof(struct_user_data, praise) == 144, "praise at 144");

// Head of a message queued for the game.
struct GF_COMMAND {
    uint16_t main_cmd = 0;
    uint16_t sub_cmd = 0;
};
static_assert(sizeof(GF_COMMAND) == 4, "GF_COMMAND is two 16-bit words");

// Listener of the room client's notices. Code 0 (empty text): the own user
// is seated and the game scene is being opened; 101 connect failure; 102 the
// connection ended; 6 a refused seat; any other code is the server's logon
// refusal. Calls arrive on the main thread from inside the room client's
// calls; a listener may add or remove listeners and stop or restart the room
// inside a notice.
class class_room_callback {
public:
    virtual void on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) = 0;

protected:
    ~class_room_callback() = default;
};

// Receiver of the room's queued messages (the game layer): one message per
// tick of the periodic driver, in arrival order. data points at size bytes
// that stay valid for the whole call; the receiver may pause, restore, queue
// or stop the room inside it.
class class_frame_callback {
public:
    virtual void on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) = 0;

protected:
    ~class_frame_callback() = default;
};
