// The welfare and task popups the lobby opens. Until that subsystem is
// built, each call is recorded (features/feature_calls.h) and nothing is
// shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIBaseView.h"

// The empty stand-in of a welfare popup that Instance() hands out: a hidden
// view on the main layer (the same object while it hangs there), so that
// the lobby can queue it. Shown by the queue, it records "<name> shown" and
// hides itself on its next tick, so the queue goes on.
class welfare_seam_view : public UIBaseView {
public:
    // slot: where the popup class keeps its object; cleared on destruction.
    welfare_seam_view(std::string name, welfare_seam_view** slot) : name_(std::move(name)), slot_(slot) {}
    ~welfare_seam_view() override;
    bool init() override;
    std::string getDescription() const override { return name_; }
    bool on_key_back_clicked() override;
    void on_tick(float dt);

private:
    std::string name_;
    welfare_seam_view** slot_;
};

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
    // The popup, created hidden when missing (recorded); null without a main layer.
    static UIBaseView* Instance();
};

class UIGrowthFund {
public:
    static void ShowGrowthFund();
    // The popup, created hidden when missing (recorded); null without a main layer.
    static UIBaseView* Instance();
};

class UIMoneyBox {
public:
    static void ShowMoneyBox();
    // The popup, created hidden when missing (recorded); null without a main layer.
    static UIBaseView* Instance();
};

class UIMoneyBoxNew {
public:
    static void ShowMoneyNewBox();
    // The popup, created hidden when missing (recorded); null without a main layer.
    static UIBaseView* Instance();
};
