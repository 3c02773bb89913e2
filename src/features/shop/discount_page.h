// Internal header of the shop's discount page (UIShopDiscount and its
// group-prop form UIShopDiscountEx): the widgets both forms show and the
// texts they share.
//
// UIDiscountWeek: a gift-pack button (366 x 152) with its price and the
// "bought" mask. UIDiscountProp: a flash-sale card (136 x 240) with the
// number left, its price and a mask; it keeps the product it sells.
//
// discount_page::widgets is the page's widget set, built by build() at the
// places both forms share (page coordinates from the lower left, 744 x 480);
// the helpers give the sale's clock and countdown texts and the luck bag's
// two looks.
//
// Thread safety: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"

class UIDiscountWeek : public UIButtonEx {
public:
    static constexpr float kWidth = 366;
    static constexpr float kHeight = 152;
    static constexpr float kPriceScale = 0.7f;

    UIDiscountWeek() = default;
    ~UIDiscountWeek() override = default;
    static UIDiscountWeek* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIDiscountWeek"; }

    // -1 or 0 hide the mask, any other value shows it.
    void set_status(int status);
    // The price label of the product ("{P}元宝" or "{P}元").
    void set_data(const struct_product_data& product);

    engine::ui::TextBMFont* get_price_label() const { return price_label_; }
    engine::ui::ImageView* get_mask() const { return mask_; }

private:
    engine::ui::TextBMFont* price_label_ = nullptr;
    engine::ui::ImageView* mask_ = nullptr;
};

class UIDiscountProp : public UIButtonEx {
public:
    static constexpr float kWidth = 136;
    static constexpr float kHeight = 240;
    static constexpr float kLeftSize = 18;

    UIDiscountProp() = default;
    ~UIDiscountProp() override = default;
    static UIDiscountProp* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIDiscountProp"; }

    // Keeps the product and the number left (left); total is not shown.
    void set_data(const struct_product_data& product, int total, int left);
    struct_product_data getData() const { return product_; }
    int get_prop_left() const { return left_; }

    engine::ui::Text* get_left_label() const { return left_label_; }
    engine::ui::TextBMFont* get_price_label() const { return price_label_; }
    engine::ui::ImageView* get_mask() const { return mask_; }

private:
    engine::ui::ImageView* left_back_ = nullptr;
    engine::ui::Text* left_label_ = nullptr;
    engine::ui::TextBMFont* price_label_ = nullptr;
    engine::ui::ImageView* mask_ = nullptr;
    struct_product_data product_;
    int left_ = 0;
};

namespace discount_page {

constexpr float kPageWidth = 744;
constexpr float kPageHeight = 480;
constexpr int kGiftButtons = 2;
constexpr int kCards = 4;
constexpr float kTickSeconds = 1.0f;
// One-second ticks between the refreshes while the page is entered.
constexpr int kRefreshTicks = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// The page's widgets (the page's node tree owns them).
struct widgets {
    engine::ui::ImageView* title_line = nullptr;
    engine::ui::Text* title_text = nullptr;
    std::array<UIDiscountWeek*, kGiftButtons> gifts{};
    engine::ui::ImageView* luck_bag = nullptr;
    engine::ui::ImageView* luck_hint = nullptr;
    engine::ui::Text* luck_line = nullptr;
    UIButtonEx* claim_button = nullptr;
    engine::ui::ImageView* sale_title = nullptr;
    engine::ui::Text* sale_time_label = nullptr;
    engine::ui::Text* countdown_label = nullptr;
    std::array<UIDiscountProp*, kCards> cards{};
};

// Builds the widgets on the page in their order; gift buttons hidden and
// cards hidden. False when one cannot be built.
bool build(engine::Node* page, widgets& out);

// The price text of a price in yuan: "{P}元宝" with ten ingots a yuan while
// payment by ingots is on, else "{P}元".
std::string price_text(int price);
// "%02d:%02d" of the hour and minute of a Unix time in local time.
std::string clock_text(uint32_t unix_time);
// The two clock times joined by "-".
std::string window_text(uint32_t start, uint32_t end);
// The countdown label of s seconds, before the start or before the end.
std::string countdown_text(int64_t seconds, bool before_start);
// The picture of a pack, "common/shop/discount/prop_{ID}.png".
std::string pack_picture(const std::string& id);

// The luck bag's claimable look (pulsing hint, "每日限领1次", claim button
// on) or claimed look (still hint, "今日已领取", claim button off).
void show_luck_bag(widgets& w, bool claimable);

}  // namespace discount_page
