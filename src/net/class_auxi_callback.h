// What the auxiliary client reports to the caller of a request.
//
// Called on the main thread, from inside class_game_auxi's update() or action().
#pragma once

#include <string>

class class_auxi_callback {
public:
    // code 0: success, text the reply's JSON (or empty); otherwise text is a
    // message for the player.
    virtual void on_auxi_result(int kind, int code, std::string text) = 0;

protected:
    ~class_auxi_callback() = default;
};
