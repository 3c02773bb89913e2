// UIBeta and UIBetaOperation: the tester panel and the tester operations
// panel, opened from the settings popup with the tester right (or, for the
// operations panel, the hidden tap code).
//
// For now neither panel shows anything: every call is recorded, in order,
// so that the callers can be tested for what they open.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/kit/popup_callbacks.h"

class UIBeta : public class_uilogon_callback {
public:
    // Opens the tester panel.
    static void ShowBeta();
    // The panel as the listener of the account form: the account chosen
    // there becomes the automatic-login account.
    void on_uilogon_result(std::string account, std::string password) override;

    // The operations recorded so far ("ShowBeta", "on_uilogon_result:<account>"),
    // oldest first; passwords are never recorded.
    static const std::vector<std::string>& calls();
    static void clear_calls();
};

class UIBetaOperation {
public:
    // Opens the tester operations panel.
    static void ShowBetaOperation();

    static int shown_count();
    static void clear_calls();
};
