// class_game_room: the client of the game server that hosts one room.
//
// One process-wide object (get_share_game_room()). start_server logs the own
// user on to a room, the client keeps the room's users, asks for a seat,
// follows table and system states and turns everything that concerns the
// own table into messages queued for the running game. Screens hear each
// step through class_room_callback notices; the game layer receives the
// queue through class_frame_callback, one message per update().
//
// Notices: 0 seated (the game scene is being opened), 101 "连接游戏服务器失败，
// 请稍后再试(%d)" with the connect code, 102 "与游戏服务器连接断开(%d)" with the
// close code (9 for a body below its minimum), 6 a refused seat with the
// server's text, otherwise the server's logon refusal code and text.
//
// Implementation files: class_game_room.cpp (object, connection, requests,
// users), class_game_room_queue.cpp (the queue and the start of the game).
//
// Thread safety: main thread only. The periodic driver calls update() once
// per tick; every notice and delivery comes from inside update() or from
// inside the caller's own calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/struct_config_records.h"
#include "net/class_game_room_types.h"
#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"
#include "net/listener_list.h"

namespace engine {
class Scene;
}

class class_game_room : public class_game_socket_callback {
public:
    // Notice codes of the client itself.
    static constexpr int kNoticeSeated = 0;
    static constexpr int kNoticeSitRefused = 6;
    static constexpr int kNoticeConnectFailed = 101;
    static constexpr int kNoticeDisconnected = 102;
    // Close code shown for a body below its minimum size.
    static constexpr int kCloseShortBody = 9;
    // Data bytes a queued message holds at most.
    static constexpr int kMessageCapacity = 2048;
    // user_status of a player whose table plays, and self_status then.
    static constexpr int32_t kStatusPlaying = 5;
    // user_status of a player seated at a table between rounds.
    static constexpr uint8_t kUserSeated = 2;
    // user_status of a looker-on.
    static constexpr uint8_t kUserLookingOn = 4;
    // Room mode of a friend room.
    static constexpr int32_t kRoomModeFriend = 4;

    class_game_room();
    ~class_game_room();
    class_game_room(const class_game_room&) = delete;
    class_game_room& operator=(const class_game_room&) = delete;

    // Stops, takes the own user id, the game and room records and the room
    // code, and connects to the route list joined by "|" (else the room's
    // address) on the room's port. Always true; a connect that cannot even
    // start is reported as notice 101 at once.
    bool start_server(int game_id, int room_id, std::string room_code);
    // Drops the queue and the user map, clears the pause count and the frame
    // callback and closes the connection, without a notice. Always true.
    bool stop_server();

    // Listeners, called in order of registration.
    bool insert_listener(class_room_callback* listener);
    bool select_listener(class_room_callback* listener) const;
    bool delete_listener(class_room_callback* listener);
    // Calls every listener registered now that is still registered when its
    // turn comes.
    void send_notice(int code, std::string text);

    // Seat requests: table or chair -1 asks for any seat. Nothing is sent
    // while the own user's record is unknown.
    void sit_down(int table, int chair);
    void stand_up();
    // True when the packet layer took the packet (it sent bytes).
    bool send_data_to_server(int main, int sub);
    bool send_data_to_server(int main, int sub, unsigned char* data, int size);

    // The user map. insert_user_data takes ownership of a record made with
    // new; a record it replaces goes to the spare records.
    struct_user_data* select_user_data(int user_id);
    bool insert_user_data(struct_user_data* user);
    bool delete_user_data(int user_id);
    size_t count_user_data() const { return users_.size(); }
    size_t count_spare_user_data() const { return spare_users_.size(); }

    struct_game_data get_game_data() const { return game_; }
    struct_room_data get_room_data() const { return room_; }
    std::string get_room_code() const { return room_code_; }
    // Whether the connection to the game server is up.
    bool socket_active() { return socket_.socket_active(); }

    // One tick: the socket pump, then at most one delivery.
    void update();

    // ---- The queue to the game (class_game_room_queue.cpp) --------------------------
    // False (nothing queued) for more than kMessageCapacity bytes of data.
    bool send_data_to_client(int main, int sub, unsigned char* data, int size);
    bool send_data_to_client(int main, int sub);
    bool send_table_user_to_client(struct_user_data* user);
    int pause_message();
    int restore_message();
    int get_pause_count() const { return pause_count_; }
    size_t count_queued_message() const { return queue_.size(); }
    size_t count_spare_message() const { return spare_messages_.size() + (delivering_ ? 1 : 0); }
    // Drops the queue, replaces the running scene by the game scene and
    // queues the table record, the own record, the players, the lookers-on
    // and the start message. Nothing happens while the own user is unseated.
    void start_game_client();
    void set_frame_callback(class_frame_callback* callback) { frame_callback_ = callback; }
    class_frame_callback* get_frame_callback() const { return frame_callback_; }
    // Makes the game scene of a game id (autoreleased; null when it cannot
    // be built) and sets frame to the layer that takes the queued messages.
    // The game floor installs it when the library loads; without one no
    // scene starts.
    using game_scene_maker = std::function<engine::Scene*(int game_id, class_frame_callback*& frame)>;
    static void set_game_scene_maker(game_scene_maker maker);
    // The installed version of a game's package, which the logon request
    // carries. The packages live on a floor above this client, which fills
    // the reader when the library loads; without one the logon says 0 (not
    // installed).
    using package_version_reader = std::function<int(int game_id)>;
    static void set_package_version_reader(package_version_reader reader);

    // The push client's action reports of the room and of the game go
    // through here to class_game_push::send_action; a sink set here (tests)
    // takes them instead. An empty sink restores the push client.
    // The kinds: the game scene entered from the lobby (game id, room id) or
    // from a game (game id, room id, the previous scene's two parameters),
    // the own gold fallen below the room's minimum or risen above its
    // maximum (game id, room id), and two or more lost rounds in a row
    // (game id, room id, losing streak).
    static constexpr unsigned kPushActionFromLobby = 2;
    static constexpr unsigned kPushActionBelowMinGold = 8;
    static constexpr unsigned kPushActionAboveMaxGold = 16;
    static constexpr unsigned kPushActionLoseStreak = 32;
    static constexpr unsigned kPushActionFromGame = 64;
    using push_action_sink = std::function<void(unsigned action, int a, int b, int c, int d)>;
    static void set_push_action_sink(push_action_sink sink);
    static void report_push_action(unsigned action, int a, int b, int c, int d);

    // class_game_socket_callback
    void on_socket_connect(int code) override;
    void on_socket_receive(int main, int sub, unsigned char* data, int size) override;
    void on_socket_close(int code) override;

    // Counters the lobby reads and resets after a game.
    int32_t win_streak = 0;
    int32_t lose_streak = 0;
    int64_t gold_change = 0;
    int32_t self_status = 0;

private:
    struct message_buffer {
        GF_COMMAND head;
        int32_t size = 0;
        unsigned char data[kMessageCapacity];
    };

    void send_logon();
    // Closes the socket and reports 102 with kCloseShortBody.
    void protocol_error();
    struct_user_data* take_user_record();
    void spare_user_record(struct_user_data* user);
    // Files a record fresh from take_user_record under its user id: such a
    // record is neither in the map nor among the spares, so the searches
    // insert_user_data makes for a record handed in from outside are skipped.
    void place_user_record(struct_user_data* user);
    // Queues a message of `size` bytes and returns its data for the caller to
    // fill at once, before anything else runs; nullptr (nothing queued) for
    // more than kMessageCapacity bytes. Lets a record be written straight
    // into the queue's buffer instead of built aside and copied.
    unsigned char* queue_message(int main, int sub, int size);
    void on_logon(int sub, const unsigned char* data, int size);
    void on_users(int sub, const unsigned char* data, int size);
    void on_user_come(const unsigned char* data, int size);
    void on_user_status(const unsigned char* data, int size);
    void on_user_score(const unsigned char* data, int size);
    void on_prop_rows(const unsigned char* data, int size);
    void on_member_change(const unsigned char* data, int size);
    void on_noble_entry(const unsigned char* data, int size);
    void on_seat_granted();
    void on_table_state(const unsigned char* data, int size);
    void on_system_message(const unsigned char* data, int size);
    void on_game_message(int main, int sub, const unsigned char* data, int size);
    void queue_status(int32_t user_id, int32_t delay, int32_t status);
    // Delivers the oldest message when allowed (class_game_room_queue.cpp).
    void deliver_message();
    void drop_queue();

    int32_t self_user_id_ = 0;
    struct_game_data game_;
    struct_room_data room_;
    std::string room_code_;
    net::listener_list<class_room_callback> listeners_;
    class_frame_callback* frame_callback_ = nullptr;
    std::map<int32_t, struct_user_data*> users_;
    std::vector<struct_user_data*> spare_users_;
    int32_t table_playing_ = -1;
    std::deque<std::unique_ptr<message_buffer>> queue_;
    std::vector<std::unique_ptr<message_buffer>> spare_messages_;
    int32_t pause_count_ = 0;
    bool delivering_ = false;
    class_game_socket socket_;
};

// The one room client, created on the first call (which also plugs its
// update into the periodic driver), never destroyed.
class_game_room* get_share_game_room();
