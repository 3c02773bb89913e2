// UISimpleShop: The single-product offer popup.
// This body records its calls (as "Name(args)" texts) and shows nothing yet.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

struct struct_product_data;

class UISimpleShop {
public:
    // Offers the product of the id under the title.
    static void ShowSimpleShopWithID(std::string product_id, std::string title, bool from_lobby);
    // Offers the product of the alias with the text.
    static void ShowSimpleShopWithAlias(std::string alias, std::string text, bool from_lobby);
    // Offers the product with the text; with pay_now the ingot purchase of
    // the product starts at once instead.
    static void ShowSimpleShop(const struct_product_data& product, std::string text, bool pay_now);
    // The calls so far, oldest first.
    static std::vector<std::string>& calls();
};
