#include "features/shop/UIShop.h"

std::vector<std::string>& UIShop::calls() {
    static std::vector<std::string> log;
    return log;
}

UIShop* UIShop::ShowShop() {
    calls().push_back("ShowShop()");
    static UIShop shown;
    return &shown;
}

void UIShop::SwitchItem(int page) {
    calls().push_back(std::string("SwitchItem(") + std::to_string(page) + ")");
}
