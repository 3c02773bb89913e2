#include "features/contest/lobby_contest_calls.h"

#include "engine/director.h"
#include "features/feature_calls.h"

UIContest* UIContest::create() { return engine::createAutoreleased<UIContest>(); }

bool UIContest::init() {
    if (!engine::ui::Layout::init()) return false;
    setContentSize(engine::Director::getInstance()->getVisibleSize());
    return true;
}

void UIContest::enter() { feature_calls::record("UIContest::enter()"); }

void UIContest::leave() { feature_calls::record("UIContest::leave()"); }

void UIGameHelp::ShowGameHelp(int game) { feature_calls::record("UIGameHelp::ShowGameHelp(" + std::to_string(game) + ")"); }
void UIMatch::ShowMatch(std::string game_id_text) { feature_calls::record("UIMatch::ShowMatch(" + game_id_text + ")"); }
