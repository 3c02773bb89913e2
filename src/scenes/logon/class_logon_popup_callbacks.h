// The listener interfaces through which the login's own popups hand back
// what the player chose (the account and permissions listeners are the
// kit's: ui/kit/popup_callbacks.h). The popups never own their listener; a
// listener must outlive the popup's use of it (the login layer lives as long
// as the scene that holds the popups).
//
// Thread safety: called on the main thread only.
#pragma once

#include <string>

#include "ui/kit/popup_callbacks.h"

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
