/*
 * Makes the items of the ingot page and opens the payment for a tapped one. Prices stay in yuan
 * whatever the module bits say, since no switch to ingots is consulted here.
 */
#include "features/shop/UIShopIngot.h"

#include "core/class_tools.h"
#include "features/shop/UIPay.h"
#include "ui/kit/popup_kit.h"

UIShopIngotItem* UIShopIngotItem::create() { return engine::createAutoreleased<UIShopIngotItem>(); }

std::string UIShopIngotItem::price_text(const struct_product_data& product) const {
    return class_tools::string_replace_key_with_integer("{PRICE}元", "{PRICE}", product.price);
}

UIButtonEx* UIShopIngot::make_item(size_t index) {
    const std::vector<struct_product_data> products = shop_products_of_type(kType);
    // The list is fetched anew for each item, so an index it no longer covers yields null.
    if (index >= products.size()) return nullptr;
    UIShopIngotItem* item = UIShopIngotItem::create();
    if (item != nullptr) item->setData(products[index]);
    return item;
}

void UIShopIngot::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    auto* item = dynamic_cast<UIShopIngotItem*>(sender);
    if (item != nullptr) UIPay::ShowPay(item->getData(), "");
}
