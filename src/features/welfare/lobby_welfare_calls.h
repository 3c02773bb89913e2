// The welfare and task popups the lobby opens. Until that subsystem is
// built, each call is recorded (features/feature_calls.h) and nothing is
// shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIBaseView.h"

class feature_seam_view;

class UINewbieTaskEx {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    // -1 starts on the flop page unless the flop was done today.
    static void ShowNewbieTask(int mode);
};

class UITask {
public:
    static void ShowTask();
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    // The one-shot flag: while it is set, the next opening selects the task
    // group of style label 1 and clears it; otherwise an opening selects
    // label 2.
    static void set_open_first_group(bool set);
    static bool get_open_first_group();
    // The label the last opening selected (0 before any).
    static int get_opened_label();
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

// The task list of a lobby page (a game's node view): rows of the web tasks
// by id at the given size. Until the welfare subsystem is built it is an
// empty layout of that size that records its creation, its enter and its
// leave.
#include <string>
#include <vector>

#include "engine/ui/layout.h"

class UINodeTaskPanel : public engine::ui::Layout {
public:
    static UINodeTaskPanel* create(int width, int height, std::vector<int> task_ids);
    using engine::ui::Layout::init;
    bool init(int width, int height, std::vector<int> task_ids);
    std::string getDescription() const override { return "UINodeTaskPanel"; }
    void enter();
    void leave();
    const std::vector<int>& get_task_ids() const { return task_ids_; }

private:
    std::vector<int> task_ids_;
};
