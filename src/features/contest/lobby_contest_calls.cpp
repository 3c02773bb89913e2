/*
 * Writes each call to the contest view, help, notice, details, ranking and record entry points as
 * text through feature_calls::record, in the form "Class::Method(arguments)". UIContest is also a
 * real layout, but without content of its own.
 */
#include "features/contest/lobby_contest_calls.h"

#include "engine/director.h"
#include "features/feature_calls.h"

UIContest* UIContest::create() { return engine::createAutoreleased<UIContest>(); }

bool UIContest::init() {
    if (!engine::ui::Layout::init()) return false;
    // Takes the size of the visible screen area, as read once at creation.
    setContentSize(engine::Director::getInstance()->getVisibleSize());
    return true;
}

void UIContest::enter() { feature_calls::record("UIContest::enter()"); }

void UIContest::leave() { feature_calls::record("UIContest::leave()"); }

void UIGameHelp::ShowGameHelp(int game) { feature_calls::record("UIGameHelp::ShowGameHelp(" + std::to_string(game) + ")"); }

// Arguments are joined by commas without spaces, the title last and unquoted:
// "UIContestPush::ShowContestPush(3,12,60,Cup)".
void UIContestPush::ShowContestPush(int game, int room, int seconds, std::string title) {
    feature_calls::record("UIContestPush::ShowContestPush(" + std::to_string(game) + "," + std::to_string(room) + "," +
                          std::to_string(seconds) + "," + title + ")");
}
void UIContestDetails::HideContestDetails() { feature_calls::record("UIContestDetails::HideContestDetails()"); }

void UIRank::ShowRank(int node_id) { feature_calls::record("UIRank::ShowRank(" + std::to_string(node_id) + ")"); }

void UIGameRecord::ShowRecord(int node_id) {
    feature_calls::record("UIGameRecord::ShowRecord(" + std::to_string(node_id) + ")");
}
