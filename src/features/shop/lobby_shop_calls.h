// The shop popups the lobby opens: the shop with its pages, the single
// product offer, the bank and the bank hint. Until the shop is built, each
// call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"

class UIBank {
public:
    static void ShowBank();
};

class UIBankHint {
public:
    static void ShowBankHint();
};
