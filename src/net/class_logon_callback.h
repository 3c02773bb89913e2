// What the login-server client (class_game_lobby) reports to the one caller
// of its running action (the login screen).
//
// Every call arrives on the main thread: from inside class_game_lobby's
// update (the driver's tick) or from inside the caller's own action call. The
// interface has no destructor slot: callers are never deleted through it.
#pragma once

#include <string>

class class_logon_callback {
public:
    // The action of that kind has ended; code 0 is success, anything else a
    // failure whose text the player is shown.
    virtual void on_logon_result(int kind, int code, std::string text) = 0;
    // One step of the running action, with its percentage and text.
    virtual void on_logon_progress(int kind, int percent, std::string text) = 0;

protected:
    ~class_logon_callback() = default;
};
