// UITask: the task popup, with its task groups by style label.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h). Each opening selects its group
// as the real popup does.
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UITask : public feature_stand_in {
public:
    static void ShowTask();
    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UITask* Instance();
    // The one-shot flag: while it is set, the next opening selects the task
    // group of style label 1 and clears it; otherwise an opening selects
    // label 2.
    static void set_open_first_group(bool set);
    static bool get_open_first_group();
    // The label the last opening selected (0 before any).
    static int get_opened_label();

protected:
    void on_open() override;
};
