#include "features/contest/UIContest.h"

#include "engine/director.h"
#include "features/feature_stand_in.h"

UIContest* UIContest::create() { return engine::createAutoreleased<UIContest>(); }

bool UIContest::init() {
    if (!engine::ui::Layout::init()) return false;
    setContentSize(engine::Director::getInstance()->getVisibleSize());
    return true;
}

void UIContest::enter() { feature_stand_in::keep("UIContest", feature_stand_in::call_text("enter")); }

void UIContest::leave() { feature_stand_in::keep("UIContest", feature_stand_in::call_text("leave")); }
