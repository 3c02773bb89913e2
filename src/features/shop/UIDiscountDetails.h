// UIDiscountDetails: what a gift pack of the discount page holds, and its
// purchase. The pack is a product configuration record of the common
// package (props with counts, timed rights with durations in seconds); the
// popup lists its named contents as a row of cells (icon and name) in a
// sideways scroll view and as one line of text ("购买后立得" followed by
// "NAMExCOUNT" or "NAMExDAYS天", "," between entries), shows the price
// ("{P}元宝" at ten ingots a yuan while payment by ingots is on, else
// "{P}元") and either the buy button or the bought mark.
//
// Buying hands the shop product of the same id to the payment popups
// (UIPayByIngot or UIPay); their verdict alone counts. A pack without a
// configuration record shows nothing; one without a shop product shows its
// contents but its buy button does nothing.
//
// UIDiscountDetailsItem: one cell (background picture, name, icon). Cells are
// reused from pack to pack: the popup keeps the shown ones and the free
// (hidden) ones, and never destroys a cell while it lives.
//
// One popup per main layer; closing only hides it.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIButtonEx;
class UILabelEx;

class UIDiscountDetailsItem : public engine::ui::ImageView {
public:
    static constexpr float kNameSize = 26;
    // The kinds of set_data.
    static constexpr int kKindProp = 1;
    static constexpr int kKindStatus = 2;

    UIDiscountDetailsItem() = default;
    ~UIDiscountDetailsItem() override = default;
    static UIDiscountDetailsItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIDiscountDetailsItem"; }

    // Fills the cell; kind 1 is a prop (value its count; its name as
    // get_prop_name_by_id gives it), any other kind a timed right (value its
    // seconds). What has no name keeps the cell's name (a timed right
    // without a description also its icon) as it was.
    void set_data(int id, int value, int kind);

    int get_id() const { return id_; }
    int get_value() const { return value_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::ImageView* get_icon() const { return icon_; }

private:
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* icon_ = nullptr;
    int id_ = 0;
    int value_ = 0;
};

class UIDiscountDetails : public UIPopups {
public:
    static constexpr float kWidth = 624;
    static constexpr float kHeight = 426;
    static constexpr float kViewWidth = 562;
    static constexpr float kViewHeight = 178;
    // A cell's width and its room in a row of four or more.
    static constexpr int kCellWidth = 168;
    static constexpr int kCellRoom = 178;
    // The gap between cells in a row of four or more.
    static constexpr int kWideGap = 10;
    static constexpr float kDescSize = 22;
    static constexpr int kDescWidth = 560;
    static constexpr float kPriceScale = 1.4f;
    static constexpr int kSecondsPerDay = 86400;

    UIDiscountDetails() = default;
    ~UIDiscountDetails() override;
    static UIDiscountDetails* create();
    // The popup under the current main layer, built when missing; null when
    // it cannot be built.
    static UIDiscountDetails* Instance();
    // Builds or reuses the popup, raises it and shows the pack.
    static void ShowDiscountDetails(int id, bool can_buy);

    bool init() override;
    std::string getDescription() const override { return "UIDiscountDetails"; }
    std::string page_name() override { return getDescription(); }
    // id = the shown pack id; text "".
    bool page_context(int& id, std::string& text) override;

    // Fills and shows the pack; a pack without a configuration record does
    // nothing at all.
    void show(int id, bool can_buy);
    // The first free cell, or a new one in the scroll view; shown and listed.
    UIDiscountDetailsItem* get_item();
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The centre x of cell k of a row of n cells in the scroll view.
    static int cell_x(int n, int k);

    engine::ui::ScrollView* get_scroll_view() const { return scroll_view_; }
    UILabelEx* get_desc_label() const { return desc_label_; }
    UIButtonEx* get_buy_button() const { return buy_button_; }
    engine::ui::TextBMFont* get_price_label() const { return price_label_; }
    UIButtonEx* get_bought_button() const { return bought_button_; }
    const std::vector<UIDiscountDetailsItem*>& get_shown_items() const { return cells_.rows(); }
    const std::deque<UIDiscountDetailsItem*>& get_free_items() const { return cells_.spares(); }
    int get_shown_id() const { return shown_id_; }

private:
    engine::ui::ScrollView* scroll_view_ = nullptr;
    UILabelEx* desc_label_ = nullptr;
    UIButtonEx* buy_button_ = nullptr;
    engine::ui::TextBMFont* price_label_ = nullptr;
    UIButtonEx* bought_button_ = nullptr;
    // The cells shown and the free (hidden) ones, reused oldest first.
    row_pool<UIDiscountDetailsItem> cells_;
    int shown_id_ = 0;
};
