// class_game_auxi: the client of the auxiliary server that keeps the friend
// rooms (private rooms joined by a six-digit number).
//
// One request at a time: action() opens a connection of its own to the
// login server's host on the login port + 1, sends the request of its kind
// on main command 10000, waits for the one reply, closes and reports to the
// caller through class_auxi_callback. Replies that carry data become styled
// JSON text.
//
// Requests, little-endian, all headed by the 56-byte base information 2:
//   kind 101 create   sub 10001, 139 + text bytes: 56 user id; 60 char[33]
//                     login token; 93 char[33] device id; 126 value / 100;
//                     130 value % 10; 134 (value % 100) / 10; 138 the text
//                     (at most 255 bytes) and its zero
//   kind 102 look up  sub 10003, 68 bytes: 56 char[12] value as decimal text
//   kind 103 dismiss  sub 10002, 105 bytes: 56 user id; 60 char[33] token;
//                     93 char[12] value as decimal text
//   kind 104 list     sub 10004, 93 bytes: 56 user id; 60 char[33] token
//
// Replies (main 10000; texts read within the body):
//   10011 {uint32 gameid, uint32 roomid, number text at 8} -> 0, {"gameid","roomid","code"}
//   10013 -> 0, empty text
//   10015 {int32 userid, GBK nickname at 4, int32 gameid at 36, int32 roomid
//         at 40, uint32 tallykind at 56} -> 0, {"gameid","roomid","code",
//         "userid","nickname","tallykind"} ("code" is the number asked for)
//   10017 rows of 68 bytes {number text, gameid at 12, roomid at 16,
//         tallykind at 32} -> 0, an array of {"gameid","roomid","code","tallykind"}
//   10012, 10014, 10016, 10018 {int32 code, GBK text at 4}: the refusal's
//         code and text (a code of 0 becomes 1, so a refusal never reads
//         as success)
// A reply shorter than its fixed fields ends the request as a lost
// connection does.
//
// Thread safety: main thread only; the periodic driver calls update().
#pragma once

#include <cstdint>
#include <string>

#include "net/class_auxi_callback.h"
#include "net/class_game_auxi_commands.h"
#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"

class class_game_auxi : public class_game_socket_callback {
public:
    static constexpr int kMainAuxi = auxi_commands::kMain;
    static constexpr int kKindCreate = 101;
    static constexpr int kKindLookup = 102;
    static constexpr int kKindDismiss = 103;
    static constexpr int kKindList = 104;
    static constexpr int kCodeSuccess = 0;
    static constexpr int kCodeBusy = 1;
    static constexpr int kCodeUnknownKind = 1;
    static constexpr int kCodeConnection = 101;
    static constexpr int kCodeRefusedWithoutCode = 1;

    class_game_auxi();
    class_game_auxi(const class_game_auxi&) = delete;
    class_game_auxi& operator=(const class_game_auxi&) = delete;

    // A request the server has not answered this long after it started
    // gives way to the next one: as long as the busy overlay of the
    // friend-room popups keeps touches locked, so that once the player can
    // act again the next action is sent.
    static constexpr double kUnansweredGiveWaySeconds = 10;

    // Starts a request; true. While one runs the new caller hears code 1 at
    // once and the running request goes on; once the running one has waited
    // kUnansweredGiveWaySeconds it is dropped as stop() drops it (its caller
    // never hears) and the new one starts.
    bool action(int kind, int value, std::string text, class_auxi_callback* callback);
    // Drops the running request; nobody is called.
    void stop();
    // Ends the running request: closes, then tells the stored caller (which
    // stays stored); true.
    bool page_finish(int code, std::string text);
    void update();

    int get_kind() const { return kind_; }

    // class_game_socket_callback
    void on_socket_connect(int code) override;
    void on_socket_receive(int main, int sub, unsigned char* data, int size) override;
    void on_socket_close(int code) override;

private:
    void send_request();
    void finish_refusal(const unsigned char* data, int size);
    void finish_lost();

    class_game_socket socket_;
    class_auxi_callback* callback_ = nullptr;
    int kind_ = 0;
    int value_ = 0;
    std::string text_;
    double started_ = 0;  // engine clock seconds when the running request started
};

// The one auxiliary client, created on first use (which plugs its update
// into the periodic driver), never freed.
class_game_auxi* get_share_game_auxi();
