#include "features/shop/UISimpleShop.h"

#include "core/struct_config_records.h"

void UISimpleShop::ShowSimpleShopWithID(std::string product_id, std::string title, bool from_lobby) {
    show<UISimpleShop>("UISimpleShop", call_text("ShowSimpleShopWithID", product_id, title, from_lobby));
}

void UISimpleShop::ShowSimpleShopWithAlias(std::string alias, std::string text, bool from_lobby) {
    show<UISimpleShop>("UISimpleShop", call_text("ShowSimpleShopWithAlias", alias, text, from_lobby));
}

void UISimpleShop::ShowSimpleShop(const struct_product_data& product, std::string text, bool pay_now) {
    show<UISimpleShop>("UISimpleShop", call_text("ShowSimpleShop", product.id, text, pay_now));
}
