// shop_grid_page: what the shop's gold, ingot and prop pages share: a title
// strip over a grid of item buttons, four per row, 220 points a row. The
// page decides in init whether it shows (a page without records hides
// itself and gets no tab) and how high it is (40 + rows x 220); its items
// are made on the first on_item_enter from the lists as they are then, and
// kept for the life of the shop.
//
// shop_product_item: the item of the gold and ingot pages (icon, name,
// price, badge), which differ only in their badge's place and price text.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopupItem.h"

class shop_grid_page : public UIPopupItem {
public:
    static constexpr float kWidth = 744;
    static constexpr int kTopMargin = 40;
    static constexpr int kBottomMargin = 0;
    static constexpr int kColumns = 4;
    static constexpr int kRowHeight = 220;
    // The items' width and the gap arithmetic of the columns.
    static constexpr int kGridSpan = 704;
    static constexpr int kGaps = 5;
    static constexpr int kProductColumn = 176;
    static constexpr int kPropColumn = 170;
    static constexpr float kTitleSize = 20;

    bool init() override;
    // Builds the items on the first call only.
    void on_item_enter(int argument) override;

    bool is_loaded() const { return loaded_; }
    const std::vector<UIButtonEx*>& get_items() const { return items_; }
    engine::ui::Text* get_title_label() const { return title_label_; }

    // The page's height for so many records.
    static int page_height(size_t count);
    // The centre of the i-th item (from 0) of a page of that size whose
    // columns lie `column` + gap apart.
    static engine::Vec2 item_position(size_t index, const engine::Size& size, int column);

protected:
    shop_grid_page() = default;
    virtual size_t record_count() const = 0;
    virtual const char* title() const = 0;
    virtual int column_width() const = 0;
    // The i-th record's item, filled; null leaves it out.
    virtual UIButtonEx* make_item(size_t index) = 0;
    virtual void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) = 0;

private:
    bool loaded_ = false;
    int top_margin_ = kTopMargin;
    int bottom_margin_ = kBottomMargin;
    engine::ui::Text* title_label_ = nullptr;
    std::vector<UIButtonEx*> items_;
};

// The products of a kind, in list order.
std::vector<struct_product_data> shop_products_of_type(int type);

class shop_product_item : public UIButtonEx {
public:
    static constexpr float kNameSize = 26;
    static constexpr float kBadgeSize = 18;

    bool init() override;
    using UIButtonEx::init;
    void setData(const struct_product_data& product);
    struct_product_data getData() const { return product_; }

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_name_label() const { return name_label_; }
    engine::ui::TextBMFont* get_price_label() const { return price_label_; }
    engine::ui::ImageView* get_badge() const { return badge_; }
    engine::ui::Text* get_badge_label() const { return badge_label_; }

protected:
    shop_product_item() = default;
    virtual engine::Vec2 badge_position() const = 0;
    virtual std::string price_text(const struct_product_data& product) const = 0;

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* name_label_ = nullptr;
    engine::ui::TextBMFont* price_label_ = nullptr;
    engine::ui::ImageView* badge_ = nullptr;
    engine::ui::Text* badge_label_ = nullptr;
    struct_product_data product_;
};

// What every shop item shows the same way: its back, buy picture and labels.
namespace shop_item_kit {
constexpr const char kItemBack[] = "common/shop/propitem/item_back.png";
constexpr const char kBuyPicture[] = "common/shop/propitem/btn_buy.png";
constexpr const char kBadgePicture[] = "common/shop/propitem/tips_back.png";
constexpr const char kPriceFont[] = "common/shop/propitem/fnt_price.fnt";
const engine::Vec2 kNamePosition(0, 82);
const engine::Vec2 kBuyPosition(0, -70);
const engine::Vec2 kBadgeLabelPosition(0, 2);
const engine::Color3B kNameColour(155, 83, 5);
// Loads the back; adds the buy picture holding a price label of the price font.
engine::ui::TextBMFont* build(UIButtonEx* item);
}  // namespace shop_item_kit
