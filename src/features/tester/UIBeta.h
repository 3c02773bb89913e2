// UIBeta: the tester panel, opened from the settings popup with the tester
// right.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/feature_stand_in.h"
#include "ui/kit/popup_callbacks.h"

class UIBeta : public feature_stand_in, public class_uilogon_callback {
public:
    // Opens the tester panel.
    static void ShowBeta();
    // The panel as the listener of the account form: the account chosen
    // there becomes the automatic-login account. The account is kept;
    // passwords never are.
    void on_uilogon_result(std::string account, std::string password) override;
};
