// class_game_push: the long-lived connection to a push server (main 8000)
// while the player is in the lobby or a game.
//
// It registers the own user, reports where the player is and what the
// player does, asks for red packets, and hands the server's pushes to the
// listeners (class_push_callback), keeping the last 21 broadcast messages.
// It keeps reconnecting until stop_server (see reconnect_backoff.h), each
// time to a random entry of the configured push servers.
//
// Requests (little-endian):
//   sub 1    registration, 29 bytes: user id, user right bits, 2, area,
//            channel, app, version (int32 each), one zero byte. Sent on
//            connect; nothing else goes out before the server's sub 1001.
//   sub 3    location, 12 bytes: user id, scene parameter 1, parameter 2;
//            sent when the scene or a parameter changed.
//   sub 2001 action report, 136 bytes (layout at build_report).
//   sub 3001 red-packet request, 72 bytes: user id, the 56-byte base
//            information 2 at 4, a at 60, b at 64, c at 68.
//
// Pushes (texts read within the body; a push shorter than its fixed fields
// is dropped):
//   102  broadcast (module bit 0x200000)   1002 action (module bit 0x8000000)
//   1003 mail (module bit 0x800)           1004 task notice (module bit 0x10000)
//   1005 noble entry, 1006 noble level (second-word bit 0x40)
//   1007 fetch the own data again          1008 red-packet state
//   1009 red-packet result                 1010 contest notice
//
// Thread safety: main thread only; the periodic driver calls update().
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"
#include "net/listener_list.h"
#include "net/class_game_push_commands.h"
#include "net/class_push_callback.h"
#include "net/reconnect_backoff.h"

class class_game_push : public class_game_socket_callback {
public:
    static constexpr int kMainPush = push_commands::kMain;
    static constexpr int kSubRegister = push_commands::kSubRegister;
    static constexpr int kSubLocation = push_commands::kSubLocation;
    static constexpr int kSubActionReport = push_commands::kSubActionReport;
    static constexpr int kSubRedpacket = push_commands::kSubRedpacket;
    static constexpr int kSubBroadcast = push_commands::kSubBroadcast;
    static constexpr int kSubBugle = push_commands::kSubBugle;
    static constexpr int kSubRegistered = push_commands::kSubRegistered;
    static constexpr int kSubAction = push_commands::kSubAction;
    static constexpr int kSubMail = push_commands::kSubMail;
    static constexpr int kSubTask = push_commands::kSubTask;
    static constexpr int kSubNobleEnter = push_commands::kSubNobleEnter;
    static constexpr int kSubNobleLevel = push_commands::kSubNobleLevel;
    static constexpr int kSubRefreshUserData = push_commands::kSubRefreshUserData;
    static constexpr int kSubRedpacketStatus = push_commands::kSubRedpacketStatus;
    static constexpr int kSubRedpacketResult = push_commands::kSubRedpacketResult;
    static constexpr int kSubContest = push_commands::kSubContest;

    static constexpr int kRegisterSize = 29;
    static constexpr int kReportSize = 136;
    static constexpr int kRedpacketSize = 72;
    // Kept broadcast messages, oldest dropped first.
    static constexpr size_t kHistorySize = 21;
    // Reports waiting for a registered connection, oldest dropped first.
    static constexpr size_t kMaxWaitingReports = 100;

    class_game_push();
    class_game_push(const class_game_push&) = delete;
    class_game_push& operator=(const class_game_push&) = delete;

    // Closes, clears the flags and the last location, and connects to a
    // random entry of the configured push servers (none: stays unconnected).
    bool start_server();
    // Closes and clears the same; with drop_reports also empties the queue.
    bool stop_server(bool drop_reports);

    bool insert_listener(class_push_callback* listener);
    bool select_listener(class_push_callback* listener) const;
    bool delete_listener(class_push_callback* listener);

    // Queues an action report built now from the arguments and the own state.
    bool send_action(unsigned action, int a, int b, int c, int d);
    // Sends sub 3001 at once; the packet layer's result.
    int send_redpacket_request(int a, int b, int c);

    // Pumps the socket, runs a due reconnect; when registered, sends a
    // changed location and every queued report.
    void update();

    bool is_connected() const { return connected_; }
    bool is_registered() const { return registered_; }
    size_t waiting() const { return queue_.size(); }
    double next_retry_time() const { return backoff_.pending() ? backoff_.retry_at() : -1.0; }

    // The last broadcast messages, oldest first (the lobby appends its own).
    std::list<struct_push_message> message_history;

    // class_game_socket_callback
    void on_socket_connect(int code) override;
    void on_socket_receive(int main, int sub, unsigned char* data, int size) override;
    void on_socket_close(int code) override;

private:
    void connect_now();
    void connection_lost();
    void send_registration();
    std::vector<unsigned char> build_report(unsigned action, int a, int b, int c, int d) const;
    void on_broadcast(const unsigned char* data, int size);
    void on_task(const unsigned char* data, int size);

    int32_t last_scene_ = 0;
    int32_t last_param1_ = 0;
    int32_t last_param2_ = 0;
    bool connected_ = false;
    bool registered_ = false;
    class_game_socket socket_;
    net::listener_list<class_push_callback> listeners_;
    std::deque<std::vector<unsigned char>> queue_;
    net::reconnect_backoff backoff_;
};

// The one push client, created on first use (which plugs its update into the
// periodic driver), never freed.
class_game_push* get_share_game_push();
