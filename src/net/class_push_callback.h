// What the push client hands to the screens: the listener interface, the
// task notice and the kept broadcast message.
//
// Every call arrives on the main thread from inside class_game_push::update().
#pragma once

#include <cstdint>
#include <string>

// The task notice of push 1004, as on the wire: ten int32 fields, then the
// message text (zero-terminated, at most 1023 bytes kept).
struct CMD_PUSH_TASK {
    int32_t taskid = 0;
    int32_t gameid = 0;
    int32_t type = 0;
    int32_t location = 0;
    int32_t authmask = 0;
    int32_t modulemask1 = 0;
    int32_t modulemask2 = 0;
    int32_t paymask = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    char message[1024] = {};
};

// One kept broadcast message: the push client stores kind 0, the UTF-8 text
// and the action of the message; the lobby appends entries of its own.
struct struct_push_message {
    int32_t kind = 0;
    std::string text;
    std::string action;
};

// A listener overrides what it needs; every slot does nothing by default.
class class_push_callback {
public:
    virtual void on_push_message(std::string text, std::string action) {
        (void)text;
        (void)action;
    }
    virtual void on_push_bugle(std::string, std::string) {}
    virtual void on_push_action(int kind, std::string json) {
        (void)kind;
        (void)json;
    }
    virtual void on_push_mail() {}
    virtual void on_push_task(CMD_PUSH_TASK task) { (void)task; }
    virtual void on_push_noble_enter(int, int, int, int, std::string text) { (void)text; }
    virtual void on_push_noble_level_change(int, int, int) {}
    virtual void on_push_redpacket_status(int redpacketid, int gameid, int status, int start_time, std::string message) {
        (void)redpacketid;
        (void)gameid;
        (void)status;
        (void)start_time;
        (void)message;
    }
    virtual void on_push_redpacket_result(int redpacketid, int result, std::string message) {
        (void)redpacketid;
        (void)result;
        (void)message;
    }
    virtual void on_push_contest_data(int, int, int, int, std::string text) { (void)text; }

protected:
    ~class_push_callback() = default;
};
