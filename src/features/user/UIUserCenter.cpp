#include "features/user/UIUserCenter.h"

UIUserCenter* UIUserCenter::Instance() { return instance<UIUserCenter>("UIUserCenter"); }

UIUserCenter* UIUserCenter::ShowUserCenter() {
    return show<UIUserCenter>("UIUserCenter", call_text("ShowUserCenter"));
}

void UIUserCenter::SwitchItem(int page, int sub) { keep("UIUserCenter", call_text("SwitchItem", page, sub)); }
