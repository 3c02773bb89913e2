// UISimpleShop: the single-product offer popup.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/feature_stand_in.h"

struct struct_product_data;

class UISimpleShop : public feature_stand_in {
public:
    // Offers the product of the id under the title.
    static void ShowSimpleShopWithID(std::string product_id, std::string title, bool from_lobby);
    // Offers the product of the alias with the text.
    static void ShowSimpleShopWithAlias(std::string alias, std::string text, bool from_lobby);
    // Offers the product with the text; with pay_now the ingot purchase of
    // the product starts at once instead.
    static void ShowSimpleShop(const struct_product_data& product, std::string text, bool pay_now);
};
