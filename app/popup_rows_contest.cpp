// The runner's popup rows of contests and records (see popup_rows.h).
#include "features/contest/UIContestDetails.h"
#include "features/contest/UIContestHelp.h"
#include "features/contest/UIContestPush.h"
#include "features/contest/UIContestReward.h"
#include "features/contest/UIMatch.h"
#include "features/contest/UIMatchHelp.h"
#include "features/contest/UIRank.h"
#include "features/contest/UIGameGrade.h"
#include "features/contest/UIGameHelp.h"
#include "features/contest/UIGameRecord.h"
#include "features/contest/UIRecordDetails.h"
#include "popup_rows.h"

#include "core/class_game_observer.h"
#include "engine/director.h"
#include "engine/value.h"
#include "engine/ui/ui_testing.h"
#include "features/contest/UIContest.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/scene_room.h"
#include "ui/kit/UIButtonEx.h"

namespace {

// A contest of the bundled web server's sample data: the timed contest of
// game 106 in its contest room 601, with its four prize rules and two
// sign-up costs.
struct_contest_data sample_contest() {
    struct_contest_data contest;
    contest.id = 2;
    contest.type = 1;
    contest.gameid = 106;
    contest.roomid = 601;
    contest.playercount = 4;
    contest.playermax_count = 64;
    contest.title = "比大小周赛";
    contest.desc_apply = "报名费：10元宝或1张门票";
    contest.desc_start = "开赛前1小时开放报名";
    contest.desc_play = "比大小，积分排名";
    contest.apply_cost = {{2, 10}, {1061, 1}};
    struct_contest_reward first;
    first.begin = first.end = 1;
    first.data = {{2, 100}};
    struct_contest_reward second;
    second.begin = second.end = 2;
    second.data = {{2, 50}};
    struct_contest_reward third;
    third.begin = third.end = 3;
    third.data = {{1061, 2}};
    struct_contest_reward rest;
    rest.begin = 4;
    rest.end = 10;
    rest.data = {{1, 20000}};
    contest.reward = {first, second, third, rest};
    contest.first_prize_id = 2;
    return contest;
}

// A friend-room sheet as a game script hands it over.
struct_grade_data sample_sheet() {
    struct_grade_data sheet;
    sheet.room_code = "386514";
    const std::pair<const char*, int32_t> rows[] = {
        {"演示玩家一", 36}, {"机器人阿福", -12}, {"机器人小美", 36}, {"机器人大壮", -60}, {"机器人晴晴", 0}};
    for (const auto& row : rows) {
        struct_game_grade grade;
        grade.name = row.first;
        grade.grade = row.second;
        sheet.grade_list.push_back(grade);
    }
    return sheet;
}

// The lobby layer of the running scene, null elsewhere.
layer_room* lobby_layer() {
    auto* scene = dynamic_cast<scene_room*>(engine::Director::getInstance()->getRunningScene());
    return scene != nullptr ? scene->get_room_layer() : nullptr;
}

// Lobby view 4, the contest view, opened by the task command of the lobby's
// contest openers and left by the top bar's return button.
void open_contest_view() {
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("contest:124"));
}

bool contest_view_shown() {
    layer_room* lobby = lobby_layer();
    if (lobby == nullptr || lobby->contest_panel() == nullptr) return false;
    for (engine::Node* n = lobby->contest_panel(); n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

void leave_contest_view() {
    layer_room* lobby = lobby_layer();
    if (lobby != nullptr && lobby->button("return") != nullptr) engine::testing::tapWidget(lobby->button("return"));
}

}  // namespace

std::vector<popup_row> contest_popup_rows() {
    return {
        {"UIContestDetails", [] { UIContestDetails::ShowContestDetails(sample_contest()); }},
        {"UIContestReward", [] { UIContestReward::ShowContestReward(sample_contest()); }},
        {"UIContestHelp", [] { UIContestHelp::ShowContestHelp(0); }},
        {"UIContestPush", [] { UIContestPush::ShowContestPush(106, 601, 300, "比大小周赛"); }},
        {"UIMatch", [] { UIMatch::ShowMatch("106"); }},
        {"UIMatchHelp", [] { UIMatchHelp::ShowMathHelp(); }},
        {"UIRank", [] { UIRank::ShowRank(106); }},
        // demo1's records of the sample game's node, and the players of its second game.
        {"UIGameRecord", [] { UIGameRecord::ShowRecord(106); }},
        {"UIRecordDetails", [] { UIRecordDetails::ShowRecordDetails("202612271911-880002", 880002); }},
        {"UIGameGrade", [] {
             struct_grade_data sheet = sample_sheet();
             UIGameGrade::ShowGameGrade(sheet);
         }},
        {"UIGameHelp", [] { UIGameHelp::ShowGameHelp(106); }},
        {"UIContest", open_contest_view, contest_view_shown, leave_contest_view},
    };
}
