#include "features/shop/UIShop.h"

#include "features/feature_calls.h"

std::vector<std::string>& UIShop::calls() {
    static std::vector<std::string> log;
    return log;
}

UIShop* UIShop::Instance() {
    static UIShop shop;
    return &shop;
}

UIShop* UIShop::ShowShop() {
    calls().push_back("ShowShop()");
    feature_calls::record("UIShop::ShowShop()");
    return Instance();
}

void UIShop::SwitchItem(int page) {
    const std::string call = std::string("SwitchItem(") + std::to_string(page) + ")";
    calls().push_back(call);
    feature_calls::record("UIShop::" + call);
}
