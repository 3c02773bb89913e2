// The welfare and task popups the lobby opens. Until that subsystem is
// built, each call is recorded (features/feature_calls.h) and nothing is
// shown.
//
// Thread safety: main thread only.
#pragma once

class UINewbieTaskEx {
public:
    // -1 starts on the flop page unless the flop was done today.
    static void ShowNewbieTask(int mode);
};

class UITask {
public:
    static void ShowTask();
};

class UIWelfareCenter {
public:
    static void ShowWelfareCenter();
    // True when any welfare entry shows its red dot.
    static bool get_red_point_status();
};

class UIMonthToken {
public:
    static void ShowMonthToken();
};

class UIGrowthFund {
public:
    static void ShowGrowthFund();
};

class UIMoneyBox {
public:
    static void ShowMoneyBox();
};

class UIMoneyBoxNew {
public:
    static void ShowMoneyNewBox();
};
