// UIPay: the payment popup of a product.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ref.h"
#include "features/feature_stand_in.h"

struct struct_product_data;

// The caller's result function of a payment: (value, text) as given.
using SEL_PayFunc = void (engine::Ref::*)(int, std::string);

class UIPay : public feature_stand_in {
public:
    // The payment popup on the main layer, made hidden when missing; null
    // without a main layer.
    static UIPay* Instance();
    // Shows the payment of the product with the hint (empty: none); whether
    // it was shown.
    static bool ShowPay(struct_product_data product, std::string hint);
    // The same for the product with that id; false (nothing shown) when no
    // product has it. On a confirmed payment target's selector gets
    // (value, text).
    static bool ShowPay(std::string product_id, std::string hint, engine::Ref* target, SEL_PayFunc selector,
                        int value, std::string text);
};
