// The shop popups the lobby opens: the shop with its pages, the single
// product offer, the bank and the bank hint. Until the shop is built, each
// call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

class UIShop {
public:
    // Opens the shop on the current main layer.
    static UIShop* ShowShop();
    // The shop instance, not shown.
    static UIShop* Instance();
    // Selects a page: 0 gold, 1 ingots, 3 month cards, 4 discounts.
    void SwitchItem(int page);
};

class UISimpleShop {
public:
    static void ShowSimpleShopWithID(std::string id, std::string text, bool pay_at_once);
};

class UIBank {
public:
    static void ShowBank();
};

class UIBankHint {
public:
    static void ShowBankHint();
};
