#include "features/shop/UISimpleShop.h"

#include "features/feature_calls.h"

std::vector<std::string>& UISimpleShop::calls() {
    static std::vector<std::string> log;
    return log;
}

void UISimpleShop::ShowSimpleShopWithID(std::string product_id, std::string title, bool from_lobby) {
    const std::string call =
        std::string("ShowSimpleShopWithID(") + product_id + "," + title + "," + std::to_string(from_lobby) + ")";
    calls().push_back(call);
    feature_calls::record("UISimpleShop::" + call);
}

void UISimpleShop::ShowSimpleShopWithAlias(std::string alias, std::string text, bool from_lobby) {
    const std::string call =
        std::string("ShowSimpleShopWithAlias(") + alias + "," + text + "," + std::to_string(from_lobby) + ")";
    calls().push_back(call);
    feature_calls::record("UISimpleShop::" + call);
}

void UISimpleShop::ShowSimpleShop(struct_product_data product, std::string text, bool pay_now) {
    const std::string call =
        std::string("ShowSimpleShop(") + product.id + "," + text + "," + std::to_string(pay_now) + ")";
    calls().push_back(call);
    feature_calls::record("UISimpleShop::" + call);
}
