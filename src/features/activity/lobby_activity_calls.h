// The activity popups the lobby opens. Until that subsystem is built, each
// call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

class UIButtonEx;

class UILottery {
public:
    static void ShowLottery(int page);
};

class UICornucopia {
public:
    // The button's red dot follows the popup's state.
    static void ShowCornucopia(UIButtonEx* button);
};

class UIRegression {
public:
    static void ShowRegression();
};

class UIActivity {
public:
    // Shows or hides the close button of the visible activity popup.
    static void ShowActivityCloseBtn(bool show);
    static void ShowActivity(std::string argument);
};

class UIInvite {
public:
    static void ShowInvite();
};

class UILuckWheel {
public:
    static void ShowLuckWheel();
};

class UIOracle {
public:
    static void ShowOracle();
};

class UIOracleNew {
public:
    static void ShowOracleNew();
};

// A pushed action picture shown in the given scene after delay seconds;
// close: a tap closes it.
class UIActionGuide {
public:
    static void ShowActionGuide(int push_id, std::string url, std::string action, int scene, int delay, bool close);
};
