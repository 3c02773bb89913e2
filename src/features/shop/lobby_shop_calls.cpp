#include "features/shop/lobby_shop_calls.h"

#include "features/feature_calls.h"

UIShop* UIShop::ShowShop() {
    feature_calls::record("UIShop::ShowShop()");
    return Instance();
}

UIShop* UIShop::Instance() {
    static UIShop shop;
    return &shop;
}

void UIShop::SwitchItem(int page) { feature_calls::record("UIShop::SwitchItem(" + std::to_string(page) + ")"); }

void UISimpleShop::ShowSimpleShopWithID(std::string id, std::string text, bool pay_at_once) {
    feature_calls::record("UISimpleShop::ShowSimpleShopWithID(" + id + "," + text + "," +
                          (pay_at_once ? "1" : "0") + ")");
}

void UIBank::ShowBank() { feature_calls::record("UIBank::ShowBank()"); }

void UIBankHint::ShowBankHint() { feature_calls::record("UIBankHint::ShowBankHint()"); }
