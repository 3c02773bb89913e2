// The runner's popup rows of activities and rewards (see popup_rows.h).
#include "popup_rows.h"

#include <string>

#include "core/class_global_data.h"
#include "core/web_api.h"
#include "features/activity/UIActionGuide.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UICornucopia.h"
#include "features/activity/UICourse.h"
#include "features/activity/UIInvite.h"
#include "features/activity/UILottery.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/UIMoneyBox.h"
#include "features/activity/UIMoneyBoxNew.h"
#include "features/activity/UIMoneyRain.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIRegression.h"
#include "features/welfare/UIAwardCenter.h"

namespace {

// The web server's address of the configuration (from the piggy bank's
// route, 143), as far as "/mobile/".
std::string web_mobile_base() {
    const std::string& address = get_share_global_data()->url_map[web_api::kMoneyBox];
    const size_t at = address.find("/mobile/");
    return at == std::string::npos ? std::string() : address.substr(0, at + 8);
}

// The sample push's action picture, shown at once in the lobby.
void open_action_picture() {
    UIActionGuide::ShowActionGuide(501, web_mobile_base() + "picture.php?name=first_pay", "open:1", 3, 0, true);
}

}  // namespace

std::vector<popup_row> activity_popup_rows() {
    return {
        // The script-hosted activity and the wheel: their packages come from
        // the bundled package server.
        {"UIActivity", [] { UIActivity::ShowActivity("春节"); }},
        {"UILuckWheel", UILuckWheel::ShowLuckWheel},
        {"UIMoneyRain", [] { UIMoneyRain::ShowMoneyRain(1); }},
        {"UIActionGuide", open_action_picture},
        // Returning-player sign-in, lottery page, invitation, award centre, picture course.
        {"UIRegression", UIRegression::ShowRegression},
        {"UILottery", [] { UILottery::ShowLottery(0); }},
        {"UIInvite", UIInvite::ShowInvite},
        // The hub below the lobby's top bar, near its left edge.
        {"UIAwardCenter", [] { UIAwardCenter::ShowAwardCenter(engine::Vec2(160, 560)); }},
        {"UICourse", [] { UICourse::ShowCourse(nullptr, 0, ""); }},
        // The cornucopia asks the bundled server for its pools and shows with the reply.
        {"UICornucopia", [] { UICornucopia::ShowCornucopia(nullptr); }},
        {"UIOracle", UIOracle::ShowOracle},
        // Both piggy banks show the sample player's full bank: the group
        // props of the bundled rule route, the money-box record of its own.
        {"UIMoneyBoxNew", UIMoneyBoxNew::ShowMoneyNewBox},
        {"UIMoneyBox", UIMoneyBox::ShowMoneyBox},
    };
}
