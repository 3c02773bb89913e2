// The listener interfaces through which popups hand back what the player
// chose, for listeners on any floor (the update hint, the tester panel, the
// login layer). The popups never own their listener; a listener must outlive
// the popup's use of it.
//
// Thread safety: called on the main thread only.
#pragma once

#include <string>

// The account popups (account form, account list): this account and
// password were chosen.
class class_uilogon_callback {
public:
    virtual ~class_uilogon_callback() = default;
    virtual void on_uilogon_result(std::string account, std::string password) = 0;
};

// The permissions popup: 1 OK, 0 cancel, -1 closed.
class class_permissions_callback {
public:
    virtual ~class_permissions_callback() = default;
    virtual void on_permissions_result(int result) = 0;
};
