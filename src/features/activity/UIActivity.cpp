#include "features/activity/UIActivity.h"

UIActivity* UIActivity::Instance(std::string argument) {
    keep("UIActivity", call_text("Instance", argument));
    return instance<UIActivity>("UIActivity");
}

void UIActivity::ShowActivity(std::string argument) {
    show<UIActivity>("UIActivity", call_text("ShowActivity", argument));
}

void UIActivity::ShowActivityCloseBtn(bool visible) { keep("UIActivity", call_text("ShowActivityCloseBtn", visible)); }
