// UIShopIngot: the shop's ingot page (tag 1): every shop product of type 2
// (ingot packages) at its price in yuan ("{PRICE}元"); a tap opens the
// payment.
//
// Thread safety: main thread only.
#pragma once

#include "features/shop/shop_grid_page.h"

class UIShopIngotItem : public shop_product_item {
public:
    static constexpr float kBadgeX = 38;
    static constexpr float kBadgeY = 37;
    static UIShopIngotItem* create();
    std::string getDescription() const override { return "UIShopIngotItem"; }

protected:
    engine::Vec2 badge_position() const override { return engine::Vec2(kBadgeX, kBadgeY); }
    std::string price_text(const struct_product_data& product) const override;
};

class UIShopIngot : public shop_grid_page {
public:
    // The product type the page lists.
    static constexpr int kType = 2;

    std::string getDescription() const override { return "UIShopIngot"; }

protected:
    size_t record_count() const override { return shop_products_of_type(kType).size(); }
    const char* title() const override { return "元宝"; }
    int column_width() const override { return kProductColumn; }
    UIButtonEx* make_item(size_t index) override;
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
};
