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
    static void ShowActivity(std::string argument);
    // The activity popup of the lobby (created hidden when missing, named
    // `name`); null outside the lobby. Until the popup is built: recorded,
    // always null.
    static UIActivity* Instance(std::string name);
    bool isVisible() const { return false; }
    void setVisible(bool) {}
};

class UIInvite {
public:
    static void ShowInvite();
};

class UILuckWheel {
public:
    static void ShowLuckWheel();
    // The luck-wheel popup of the lobby (created hidden when missing); null
    // outside the lobby. Until the popup is built: recorded, always null.
    static UILuckWheel* Instance();
    bool isVisible() const { return false; }
    void setVisible(bool) {}
};

class UIOracle {
public:
    static void ShowOracle();
};

class UIOracleNew {
public:
    static void ShowOracleNew();
};
