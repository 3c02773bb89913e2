// UINewbieLayout: the newbie task page of the newbie popup (the newbie task
// rows and the countdown of the newbie period).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"

class UINewbieLayout : public engine::ui::Layout {
public:
    static constexpr float kWidth = 752;
    static constexpr float kHeight = 540;

    static UINewbieLayout* create();
    bool init() override;
    std::string getDescription() const override { return "UINewbieLayout"; }

    // Rebuilds the rows from the task list.
    void reload_newbie_layout();
    int get_reload_count() const { return reloads_; }

private:
    int reloads_ = 0;
};
