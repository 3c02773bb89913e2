// UIShopGold: the shop's gold page (tag 0): every shop product of type 1 as
// an item with its picture, name, badge and price. With module-2 bit
// 0x200000 the price shows in ingots ("{PRICE}元宝", 10 ingots a yuan) and a
// tap pays with ingots; otherwise "{PRICE}元" and a tap opens the payment.
//
// Thread safety: main thread only.
#pragma once

#include "features/shop/shop_grid_page.h"

class UIShopGoldItem : public shop_product_item {
public:
    static constexpr float kBadgeX = 40;
    static constexpr float kBadgeY = 44;
    static UIShopGoldItem* create();
    std::string getDescription() const override { return "UIShopGoldItem"; }

protected:
    engine::Vec2 badge_position() const override { return engine::Vec2(kBadgeX, kBadgeY); }
    std::string price_text(const struct_product_data& product) const override;
};

class UIShopGold : public shop_grid_page {
public:
    // The product type the page lists.
    static constexpr int kType = 1;
    // Module-2 bit of prices and payments in ingots, and the ingots of a yuan.
    static constexpr uint32_t kPayByIngotModule = 0x200000;
    static constexpr int kIngotsPerYuan = 10;

    std::string getDescription() const override { return "UIShopGold"; }

protected:
    size_t record_count() const override { return shop_products_of_type(kType).size(); }
    const char* title() const override { return "金币"; }
    int column_width() const override { return kProductColumn; }
    UIButtonEx* make_item(size_t index) override;
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
};
