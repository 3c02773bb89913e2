// class_game_action: the user-action client. It reports what the player does
// (button presses and other analytics events) to the action server; the page
// tracker hands it each recorded page through send_action.
//
// Each event becomes one 1260-byte event record (layout below). Records wait
// in a queue, oldest first, and go out zero-run packed as main 9000 sub 1003
// whenever the connection is up; the server sends nothing the client reads.
// The client keeps reconnecting until stop_server (see reconnect_backoff.h)
// and records survive disconnections in the queue.
//
// Event record, little-endian, zero unless set ("own" fields only while the
// current scene is the lobby (3) or a game (4)):
//
//   offset size  field
//   0      33    event name, zero-terminated
//   33     33    event text
//   66     33    a fresh GUID of this record
//   99     4     own user id (own)
//   103    4     2
//   107    4     area id
//   111    4     channel id
//   115    4     app id
//   119    4     version of the application
//   123    4     screen width in pixels (the view's frame size)
//   127    4     screen height in pixels
//   131    33    zero
//   164    8     own gold (own)
//   172    8     own bank gold (own)
//   180    4     own ingots (own)
//   184    4     own charm (own)
//   188    4     own user value 11, pay count (own)
//   192    4     own user value 13, experience (own)
//   196    4     own noble level (own)
//   200    4     own user right bits (own)
//   204    4     own master right bits (own)
//   208    4     module word (own)
//   212    4     second module word (own)
//   216    4     login-method word (own)
//   220    4     payment word (own)
//   224    4     current scene id
//   228    4     current scene parameter 1
//   232    4     current scene parameter 2
//   236    1024  JSON text, zero-terminated
//
// Thread safety: main thread only. The periodic driver calls update() last in
// each tick; every callback comes from inside update() or the client's calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"
#include "net/reconnect_backoff.h"

// An event as the screens build it; both maps are ordered by key.
struct struct_event {
    std::string name;
    std::string text;
    std::map<std::string, std::string> string_map;
    std::map<std::string, int> int_map;
};

class class_game_action : public class_game_socket_callback {
public:
    static constexpr int kMainAction = 9000;
    static constexpr int kSubEvent = 1003;
    static constexpr int kRecordSize = 1260;
    // Output bound of the zero-run packing of one record.
    static constexpr int kPackedBound = 2048;
    // send_event refuses a record while more than this many wait.
    static constexpr size_t kMaxWaiting = 100;
    // A JSON text of this many bytes or more drops the event.
    static constexpr size_t kMaxJsonBytes = 1024;

    // Field offsets of the event record.
    static constexpr int kOffName = 0;
    static constexpr int kOffText = 33;
    static constexpr int kOffGuid = 66;
    static constexpr int kTextWidth = 33;
    static constexpr int kOffUserId = 99;
    static constexpr int kOffClientKind = 103;
    static constexpr int kOffArea = 107;
    static constexpr int kOffChannel = 111;
    static constexpr int kOffApp = 115;
    static constexpr int kOffVersion = 119;
    static constexpr int kOffScreenWidth = 123;
    static constexpr int kOffScreenHeight = 127;
    static constexpr int kOffGold = 164;
    static constexpr int kOffBankGold = 172;
    static constexpr int kOffIngots = 180;
    static constexpr int kOffCharm = 184;
    static constexpr int kOffPayCount = 188;
    static constexpr int kOffExperience = 192;
    static constexpr int kOffNoble = 196;
    static constexpr int kOffUserRight = 200;
    static constexpr int kOffMasterRight = 204;
    static constexpr int kOffModule = 208;
    static constexpr int kOffModule2 = 212;
    static constexpr int kOffModuleAuth = 216;
    static constexpr int kOffModulePayment = 220;
    static constexpr int kOffScene = 224;
    static constexpr int kOffSceneParam1 = 228;
    static constexpr int kOffSceneParam2 = 232;
    static constexpr int kOffJson = 236;
    static constexpr int kJsonWidth = 1024;

    class_game_action();
    class_game_action(const class_game_action&) = delete;
    class_game_action& operator=(const class_game_action&) = delete;

    // Closes the socket, clears connected and connects to the action server
    // (class_global_data::get_action_address); true. Starts the reconnect
    // rhythm over.
    bool start_server();
    // Closes the socket, clears connected, cancels any retry; true.
    bool stop_server();

    // Queues one record (see the header). Resets the silent-download timer
    // first. False when more than kMaxWaiting records wait; true but nothing
    // queued in a beta build.
    bool send_event(std::string name, std::string text, std::string json);
    // The maps as a compact JSON array of {"k": key, "v": value} (text map
    // first, then the int map, each in key order; empty maps give an empty
    // text). False when that text has kMaxJsonBytes bytes or more.
    bool send_event(struct_event event);
    // The event "QNLobbyButton" with a fresh GUID as its text and the text
    // map {"qnfs_button_name": button_name}.
    bool send_button_event(std::string button_name);

    // The page tracker's report hook: page name, context id, context text, the
    // entry's (or action's) GUID, the parent entry's GUID, the path GUID,
    // action name, value and text. Nothing is sent; returns true.
    bool send_action(std::string page_name, int context_id, std::string context_text,
                     std::string guid, std::string parent_guid, std::string path_guid,
                     std::string action_name, int action_value, std::string action_text);

    // The nine values of one report, for a listener that watches them (tests).
    struct page_report {
        std::string page_name;
        int context_id = 0;
        std::string context_text, guid, parent_guid, path_guid, action_name;
        int action_value = 0;
        std::string action_text;
    };
    // Installs (or, with an empty function, removes) a listener that sees every
    // report handed to send_action.
    void set_report_listener(std::function<void(const page_report&)> listener);

    // Pumps the socket, runs a due reconnect, then sends queued records from
    // the front until the packet layer refuses one (that one stays in front).
    void update();

    bool is_connected() const { return connected_; }
    // Engine-clock time of the scheduled reconnect; negative when none waits.
    double next_retry_time() const { return backoff_.pending() ? backoff_.retry_at() : -1.0; }
    size_t waiting() const { return queue_.size(); }
    // Empties the queue (tests and a new process state).
    void clear_queue() { queue_.clear(); }

    // Replaces the packet layer's send for tests that make it refuse; an
    // empty function goes back to the packet layer.
    using sender = std::function<int(int main, int sub, unsigned char* data, int size)>;
    void set_sender(sender send) { sender_ = std::move(send); }

    // class_game_socket_callback
    void on_socket_connect(int code) override;
    void on_socket_receive(int main, int sub, unsigned char* data, int size) override;
    void on_socket_close(int code) override;

private:
    void connect_now();
    void connection_lost();
    std::vector<unsigned char> build_record(const std::string& name, const std::string& text,
                                            const std::string& json) const;

    bool connected_ = false;
    class_game_socket socket_;
    std::deque<std::vector<unsigned char>> queue_;  // oldest first
    net::reconnect_backoff backoff_;
    sender sender_;
    std::function<void(const page_report&)> report_listener_;
};

// The process-wide user-action client, created on first use (which also plugs
// its update into the periodic driver and its start into the start-up),
// never freed.
class_game_action* get_share_game_action();
