// UISimpleShop: The single-product offer popup.
// This body records its calls (as "Name(args)" texts) and shows nothing yet.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/struct_config_records.h"

class UISimpleShop {
public:
    // Offers the product of the id under the title.
    static void ShowSimpleShopWithID(std::string product_id, std::string title, bool from_lobby);
    // Offers the product of the alias with the text.
    static void ShowSimpleShopWithAlias(std::string alias, std::string text, bool from_lobby);
    // Offers a product of the shop list under the text; pay_now starts its
    // purchase at once.
    static void ShowSimpleShop(struct_product_data product, std::string text, bool pay_now);
    // The calls so far, oldest first.
    static std::vector<std::string>& calls();
};
