#include "features/shop/UIShop.h"

UIShop* UIShop::Instance() { return instance<UIShop>("UIShop"); }

UIShop* UIShop::ShowShop() {
    return show<UIShop>("UIShop", call_text("ShowShop"));
}

void UIShop::SwitchItem(int page) { keep("UIShop", call_text("SwitchItem", page)); }
