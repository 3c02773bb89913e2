// The runner's popup rows of activities and rewards (see popup_rows.h).
#include "popup_rows.h"

#include "features/activity/UICourse.h"
#include "features/activity/UIInvite.h"
#include "features/activity/UILottery.h"
#include "features/activity/UIRegression.h"
#include "features/welfare/UIAwardCenter.h"

std::vector<popup_row> activity_popup_rows() {
    return {
        // Returning-player sign-in, lottery page, invitation, award centre, picture course.
        {"UIRegression", UIRegression::ShowRegression},
        {"UILottery", [] { UILottery::ShowLottery(0); }},
        {"UIInvite", UIInvite::ShowInvite},
        // The hub below the lobby's top bar, near its left edge.
        {"UIAwardCenter", [] { UIAwardCenter::ShowAwardCenter(engine::Vec2(160, 560)); }},
        {"UICourse", [] { UICourse::ShowCourse(nullptr, 0, ""); }},
    };
}
