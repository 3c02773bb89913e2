#include "features/social/UIBugle.h"

#include "features/feature_stand_in.h"

UIBugle* UIBugle::create() { return engine::createAutoreleased<UIBugle>(); }

bool UIBugle::init() {
    if (!engine::ui::Layout::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    return true;
}

void UIBugle::play(std::string text, int times, std::string second_text) {
    feature_stand_in::keep("UIBugle", feature_stand_in::call_text("play", text, times, second_text));
}
