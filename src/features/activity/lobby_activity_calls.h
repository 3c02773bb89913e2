// The activity popups the lobby opens. Until that subsystem is built, each
// call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

class feature_seam_view;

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
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowRegression();
};

class UIActivity {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance(std::string argument);
    static void ShowActivity(std::string argument);
};

class UIInvite {
public:
    static void ShowInvite();
};

class UILuckWheel {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowLuckWheel();
};

class UIOracle {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowOracle();
};

class UIOracleNew {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowOracleNew();
};

class UIActionGuide {
public:
    // A pushed action picture shown in the given scene after delay seconds;
    // nothing when url and command are both empty.
    static void ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close);
};

class UIMoneyRain {
public:
    // The red-packet rain of that red packet.
    static void ShowMoneyRain(int id);
};
