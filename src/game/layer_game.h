// layer_game: the one layer of the game scene (scene id 4) and the game
// frame of the whole system while a game runs.
//
// While it lives it is the game frame of class_global_data, a listener of
// the room client and of the push client, and a listener of eleven bus
// messages; it schedules the 0.02 s tick that runs the periodic driver. It
// is the key target of the scene's root layer: the back key goes to the
// topmost open view first and reaches the script's "on_click_back" only
// when no view took it; the menu key calls "on_click_menu". Going to the
// background and back calls "on_enter_background" / "on_enter_foreground".
//
// As the room's frame callback it receives the queued room messages one per
// tick; it keeps each message and notice it receives, in order (a log the
// tests and tools read), and hands each to the optional hooks below.
//
// The user records of the table (152-byte room records, copied) live in 8
// chair slots; records of users who left go to a spare list and are reused.
//
// Its members are defined by concern: layer_game.cpp (the life, the tick,
// the keys, the bus), layer_game_delivery.cpp (the room's messages and the
// user table), layer_game_table.cpp (the table's queries),
// layer_game_actions.cpp (the table actions and the replies to them),
// game_commands.cpp (task commands) and game_notices.cpp (notices, pushes).
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/lua_stack.h"
#include "engine/scene.h"
#include "engine/ui/layout.h"
#include "engine/ui/touch_group.h"
#include "net/class_game_room_types.h"
#include "net/class_push_callback.h"

class layer_game : public engine::ui::Layout,
                   public engine::ui::KeypadDelegate,
                   public class_frame_callback,
                   public class_room_callback,
                   public class_push_callback {
public:
    // Period of the driver's tick, in seconds.
    static constexpr float kTickSeconds = 0.02f;
    static constexpr int kChairSlots = 8;
    // Delay of close_game's leave, in seconds.
    static constexpr float kCloseDelaySeconds = 0.1f;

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
    // What the room's table-info message tells.
    struct table_info {
        int user_id = 0;
        int game_id = 0;
        int room_id = 0;
        int table_id = -1;
        int chair_id = -1;
        int chair_count = 0;
    };

    layer_game();
    ~layer_game() override;

    static layer_game* create();
    bool init() override;
    std::string getDescription() const override { return "layer_game"; }

    // engine::ui::KeypadDelegate
    void keyBackClicked() override;
    void keyMenuClicked() override;
    // class_room_callback
    void on_room_notice(int code, std::string text, int game_id, int room_id, std::string room_code) override;
    // class_frame_callback
    void on_channel_message(const GF_COMMAND* head, unsigned char* data, int size) override;
    // class_push_callback (game_notices.cpp): action pictures, the task push
    // and the red-packet pushes; the other pushes do nothing in a game.
    void on_push_action(int id, std::string json) override;
    void on_push_task(CMD_PUSH_TASK task) override;
    void on_push_redpacket_status(int id, int game_id, int status, int start_time, std::string message) override;
    void on_push_redpacket_result(int id, int result, std::string message) override;

    // The tick: runs the periodic driver.
    void on_update(float dt);

    // Bus listeners.
    void on_enter_background(engine::Ref* object);
    void on_enter_foreground(engine::Ref* object);
    void on_do_task(engine::Ref* object);
    void on_update_user_data(engine::Ref* object);
    void on_push_pay_success(engine::Ref* object);
    void on_push_pay_fail(engine::Ref* object);
    void on_push_pay_cancel(engine::Ref* object);
    void on_push_ingot_pay_success(engine::Ref* object);
    void on_push_ingot_pay_fail(engine::Ref* object);
    void on_push_ingot_pay_cancel(engine::Ref* object);
    void on_push_share_callback(engine::Ref* object);
    // Result of the package update that an "enter" task command started
    // (game_commands.cpp): the command comes back to run once more.
    void on_update_result(int code, std::string command);

    // Calls a global function of the running script when the script runs
    // on this layer; `push` pushes the arguments and gives their count. A
    // global the script lacks is skipped with its arguments dropped.
    bool call_script(const char* name, const std::function<int(engine::LuaStack*)>& push = nullptr);

    // Delivery of the queued room messages; false drops a message whose
    // data is shorter than its kind needs.
    bool on_control_message(const GF_COMMAND* head, const unsigned char* data, int size);
    bool on_user_message(const GF_COMMAND* head, const unsigned char* data, int size);
    bool on_game_message(int sub, const unsigned char* payload, int size);
    bool on_frame_message(int sub, const unsigned char* payload, int size);

    // Sends to the table. Game messages are room main 100, frame messages
    // main 101; each is true when the packet was handed to the connection.
    bool send_data(int sub);
    bool send_data(int sub, const unsigned char* data, int size);
    bool send_ready_data(const unsigned char* data, int size);
    // Frame chat: 1 to 500 bytes, the own record at the table.
    bool send_user_chat(std::string text);
    // Frame report: 1 to 7 ids, kind 1 to 3.
    bool send_user_report(const int* user_ids, int count, int kind);
    // Kick and praise; of oneself: nothing is sent and the result is true.
    bool send_user_kickout(int own_id, int target_id);
    bool send_user_praise(int own_id, int target_id);
    void stand_up();
    // Only when the own record is at the table and not playing.
    void sit_down(int table, int chair);
    // Leaves the room: frame message 620, then the room client stops. With
    // to_hall the scene switch follows once the current call has returned:
    // the launch scene (no automatic login) in the direct-game mode, else
    // the lobby.
    void leave_game(bool to_hall);
    // Builds the lobby scene after a game (the lobby's scene_room; tests may
    // put another factory in its place).
    static std::function<engine::Scene*()>& lobby_scene_factory();
    // Reconnects to the current room (same game, room and room code).
    bool enter_game();
    // Message-box handler: leaves the game back to the lobby.
    void on_messagebox_left(int value, void* data);
    // Message-box handler: opens the shop on the page of the box's value.
    void on_messagebox_shop(int value, void* data);
    // Message-box handler: asks for any free seat when not playing.
    void on_messagebox_changetable(int value, void* data);

    // Replies of the frame to kicks and praises.
    void on_game_kickedout_ret(int kicker_id, int target_id, int result);
    void on_game_kickout_notice(int kicker_id, int kicked_id);
    void on_game_praise_ret(int praiser_id, int value, int result);
    void on_game_praise_notice(int praiser_id, int praised_id);
    // A noble of the table came online: the broadcast strip shows it.
    void on_game_noble_enter(int level, const std::string& name);
    struct_user_data* get_self_user_data() const { return get_user_data_by_user_id(table_.user_id); }

    // When set (tests), takes every packet instead of the room client.
    std::function<bool(int main, int sub, const unsigned char* data, int size)> send_hook;

    // Seats relative to the own chair: the own chair has view n / 2.
    int switch_to_chair_id(int view) const;
    int switch_to_view_id(int chair) const;
    // The record at a chair below the table's chair count, or null.
    struct_user_data* get_user_data(int chair) const;
    struct_user_data* get_user_data_by_user_id(int user_id) const;

    // The latest room messages, notices and bus messages heard, oldest first:
    // nothing in the hall reads them back, they are there to be looked at, so
    // only the last kKeptRecords of each are kept for the length of a game.
    static constexpr size_t kKeptRecords = 64;
    const std::deque<received_message>& get_messages() const { return messages_; }
    const std::deque<received_notice>& get_notices() const { return notices_; }
    // The bus messages heard, in order (by name).
    const std::deque<std::string>& get_bus_log() const { return bus_log_; }

    int get_game_status() const { return game_status_; }
    void set_game_status(int status) { game_status_ = status; }
    int get_allow_look() const { return allow_look_; }
    int get_look_mode() const { return look_mode_; }
    const table_info& get_table_info() const { return table_; }
    struct_user_data* get_chair(int chair) const;
    bool is_game_running() const { return game_running_; }

    // Called after a message or notice was kept.
    std::function<void(const GF_COMMAND* head, unsigned char* data, int size)> message_hook;
    std::function<void(const received_notice&)> notice_hook;

    // The eleven bus messages the layer listens to, in order of registration.
    static const char* const kBusMessages[11];

private:
    int chair_limit() const;
    bool send(int main, int sub, const unsigned char* data, int size);
    void insert_user_data(const unsigned char* record);
    void call_user(const char* name, const struct_user_data* user, bool looking);

    void log_bus(const char* name) { keep(bus_log_, std::string(name)); }
    template <typename T>
    static void keep(std::deque<T>& records, T record) {
        if (records.size() >= kKeptRecords) records.pop_front();
        records.push_back(std::move(record));
    }

    int game_status_ = 0;
    int allow_look_ = 0;
    int look_mode_ = 0;
    table_info table_;
    struct_user_data* chairs_[kChairSlots] = {};
    std::list<struct_user_data*> spare_;
    bool game_running_ = false;
    int game_start_time_ = 0;

    std::deque<received_message> messages_;
    std::deque<received_notice> notices_;
    std::deque<std::string> bus_log_;
    bus_listening listening_{this};
};
