// The runner's popup rows of activities and rewards (see popup_rows.h).
#include "popup_rows.h"

#include "features/activity/UIActivity.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/UIMoneyRain.h"

std::vector<popup_row> activity_popup_rows() {
    return {
        // The script-hosted activity and the wheel: their packages come from
        // the bundled package server.
        {"UIActivity", [] { UIActivity::ShowActivity("春节"); }},
        {"UILuckWheel", UILuckWheel::ShowLuckWheel},
        {"UIMoneyRain", [] { UIMoneyRain::ShowMoneyRain(1); }},
    };
}
