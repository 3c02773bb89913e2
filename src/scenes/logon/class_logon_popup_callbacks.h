// The listener interfaces through which the account popups hand back what
// the player chose. The popups never own their listener; a listener must
// outlive the popup's use of it (the login layer and the tester panel live
// as long as the scene that holds the popups).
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

// The phone-code login popup: number and code typed (kind 101, extra empty).
class class_uiphone_callback {
public:
    virtual ~class_uiphone_callback() = default;
    virtual void on_uiphone_result(int kind, std::string phone, std::string code, std::string extra) = 0;
};

// The agreement popup: 1 accepted, 0 declined, -1 closed.
class class_agreement_callback {
public:
    virtual ~class_agreement_callback() = default;
    virtual void on_agreement_result(int result) = 0;
};

// The permissions popup: 1 OK, 0 cancel, -1 closed.
class class_permissions_callback {
public:
    virtual ~class_permissions_callback() = default;
    virtual void on_permissions_result(int result) = 0;
};
