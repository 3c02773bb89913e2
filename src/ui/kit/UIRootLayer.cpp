/*
 * Turns key events on once the touch group has initialised, then forwards back and menu to
 * whatever key_delegate points at when the key arrives.
 */
#include "ui/kit/UIRootLayer.h"

UIRootLayer* UIRootLayer::create() {
    return engine::createAutoreleased<UIRootLayer>();
}

bool UIRootLayer::init() {
    if (!engine::ui::TouchGroup::init()) {
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

void UIRootLayer::keyBackClicked() {
    if (key_delegate != nullptr) {
        key_delegate->keyBackClicked();
    }
}

void UIRootLayer::keyMenuClicked() {
    if (key_delegate != nullptr) {
        key_delegate->keyMenuClicked();
    }
}
