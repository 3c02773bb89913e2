/*
 * Makes the items of the gold page and sends a tap to the matching payment. The same module bit
 * picks the price text and the payment popup, so the two tests have to stay alike or an item would
 * show one currency and charge another.
 */
#include "features/shop/UIShopGold.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIPayByIngot.h"
#include "ui/kit/popup_kit.h"

UIShopGoldItem* UIShopGoldItem::create() { return engine::createAutoreleased<UIShopGoldItem>(); }

std::string UIShopGoldItem::price_text(const struct_product_data& product) const {
    if (get_share_global_data()->have_module2(UIShopGold::kPayByIngotModule)) {
        // A price of 6 yuan is shown as 60 ingots here, and as 6 yuan below.
        return class_tools::string_replace_key_with_integer("{PRICE}元宝", "{PRICE}",
                                                            product.price * UIShopGold::kIngotsPerYuan);
    }
    return class_tools::string_replace_key_with_integer("{PRICE}元", "{PRICE}", product.price);
}

UIButtonEx* UIShopGold::make_item(size_t index) {
    const std::vector<struct_product_data> products = shop_products_of_type(kType);
    // Indexes follow the same filtered list that record_count measures; one past its end gives no
    // item.
    if (index >= products.size()) return nullptr;
    UIShopGoldItem* item = UIShopGoldItem::create();
    if (item != nullptr) item->setData(products[index]);
    return item;
}

void UIShopGold::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    auto* item = dynamic_cast<UIShopGoldItem*>(sender);
    if (item == nullptr) return;
    if (get_share_global_data()->have_module2(kPayByIngotModule)) {
        UIPayByIngot::ShowPayByIngot(item->getData());
    } else {
        UIPay::ShowPay(item->getData(), "");
    }
}
