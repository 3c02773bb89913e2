// UIShopProp: the shop's prop page (tag 2): every prop-shop record with the
// prop's picture, the product's name (22 pt when wider than 160 points at
// 26) and its price text; a tap opens the prop purchase popup.
//
// Thread safety: main thread only.
#pragma once

#include "features/shop/shop_grid_page.h"

class UIShopPropItem : public UIButtonEx {
public:
    static constexpr float kNameSize = 26;
    static constexpr float kNarrowNameSize = 22;
    static constexpr float kNameWidth = 160;

    static UIShopPropItem* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIShopPropItem"; }
    void setData(const struct_prop_product& product);
    struct_prop_product getData() const { return product_; }

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_name_label() const { return name_label_; }
    engine::ui::TextBMFont* get_price_label() const { return price_label_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* name_label_ = nullptr;
    engine::ui::TextBMFont* price_label_ = nullptr;
    struct_prop_product product_;
};

class UIShopProp : public shop_grid_page {
public:
    std::string getDescription() const override { return "UIShopProp"; }

protected:
    size_t record_count() const override;
    const char* title() const override { return "道具"; }
    int column_width() const override { return kPropColumn; }
    UIButtonEx* make_item(size_t index) override;
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
};
