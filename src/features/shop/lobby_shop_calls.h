// The shop popups the lobby opens: the shop with its pages, the single
// product offer, the bank and the bank hint. Until the shop is built, each
// call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ref.h"
#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"

class feature_seam_view;
struct struct_product_data;

class UIBank {
public:
    static void ShowBank();
};

class UIBankHint {
public:
    static void ShowBankHint();
};

// The caller's result function of a payment: (value, text) as given.
using SEL_PayFunc = void (engine::Ref::*)(int, std::string);

class UIPay {
public:
    // The payment popup on the main layer, made when missing; not shown.
    static feature_seam_view* Instance();
    // Shows the payment of the product with the hint (empty: none); whether
    // it was shown.
    static bool ShowPay(struct_product_data product, std::string hint);
    // The same for the product with that id; false (nothing shown) when no
    // product has it. On a confirmed payment target's selector gets
    // (value, text).
    static bool ShowPay(std::string product_id, std::string hint, engine::Ref* target, SEL_PayFunc selector,
                        int value, std::string text);
};

class UIFightFail {
public:
    // The bankrupt-relief offer for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
};

class UIMonthExpireHint {
public:
    // Shows at once the expiry hint of that month-card right (101007 to
    // 101010).
    static void ShowMonthExpireHint(int right);
};
