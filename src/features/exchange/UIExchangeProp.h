// UIExchangeProp: the prize catalogue, tab page 1 of the exchange centre.
// The web exchange list is grouped by show type into categories, in the
// order each type first occurs: a row of category buttons (hidden with one
// category) and one vertically scrolling column of category panels, each a
// grid of prize cells three wide, affordable prizes first. A category button
// scrolls its panel to the top of the view; a hand scroll moves the
// highlight to the category under the view's top (150 below it). A prize
// tap opens its redemption.
//
// Panels fill their cells lazily: the chosen category at once, the others
// when a hand scroll reaches them, at most one per scroll event. Buttons,
// panels and cells are hidden and kept for reuse, never destroyed while the
// page lives. Every entry asks the web-data service for a fresh catalogue;
// each user-data change and each catalogue reloads the page, keeping the
// highlighted category, silently.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/row_pool.h"
#include "web/struct_exchange_data.h"

class UIExchangePropPanel;

// One prize cell.
class UIExchangePropItem : public UIButtonEx {
public:
    static UIExchangePropItem* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIExchangePropItem"; }

    void setData(struct_exchange_data record);
    struct_exchange_data getData() const { return record_; }
    bool is_award() const { return award_; }

    engine::ui::ImageView* get_picture() const { return picture_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::ImageView* get_cost_icon() const { return cost_icon_; }
    engine::ui::TextBMFont* get_cost() const { return cost_; }
    engine::ui::ImageView* get_strip() const { return strip_; }
    const std::string& get_icon_file() const { return icon_file_; }
    const std::string& get_strip_file() const { return strip_file_; }

private:
    engine::ui::ImageView* picture_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* cost_icon_ = nullptr;
    engine::ui::TextBMFont* cost_ = nullptr;
    engine::ui::ImageView* strip_ = nullptr;
    struct_exchange_data record_;
    bool award_ = false;
    std::string icon_file_;
    std::string strip_file_;
};

// One category panel.
class UIExchangePropPanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 718;
    static constexpr float kTitleMargin = 40;
    static constexpr float kBottomMargin = 10;
    static constexpr float kCellWidth = 236;
    static constexpr float kCellHeight = 260;
    static constexpr int kColumns = 3;

    static UIExchangePropPanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangePropPanel"; }

    void add_item(struct_exchange_data record) { records_.push_back(std::move(record)); }
    void clear_item();
    void set_panel_type(int type);
    int get_panel_type() const { return type_; }
    // 1: the first panel, without title; else with title.
    void set_panel_style(int style);
    void set_layout_size();
    void update_panel();
    bool get_tips() const;
    int get_exchange_count() const { return static_cast<int>(records_.size()); }
    bool is_filled() const { return filled_; }
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ImageView* get_line() const { return line_; }
    engine::ui::Text* get_title() const { return title_; }
    const std::vector<UIExchangePropItem*>& get_items() const { return items_.rows(); }
    const std::deque<UIExchangePropItem*>& get_spares() const { return items_.spares(); }

private:
    UIExchangePropItem* get_a_item();

    engine::ui::ImageView* line_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    // The cells shown and the hidden ones kept; the last hidden is reused
    // first.
    row_pool<UIExchangePropItem> items_{row_pool<UIExchangePropItem>::reuse::newest_first};
    std::vector<struct_exchange_data> records_;
    int type_ = 0;
    bool filled_ = false;
    float top_margin_ = kTitleMargin;
};

// One category button.
class UIExchangePropBtn : public UIButtonEx {
public:
    static UIExchangePropBtn* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIExchangePropBtn"; }
    void setBright(bool bright) override;

    void set_btn_type(int type);
    int get_btn_type() const { return type_; }
    void set_btn_style(int count, int index);
    void show_tips(bool show);
    bool get_tips_shown() const;
    void set_bind_panel(UIExchangePropPanel* panel) { panel_ = panel; }
    UIExchangePropPanel* get_bind_panel() const { return panel_; }
    void set_min(int offset) { min_ = offset; }
    int get_min() const { return min_; }
    void set_max(int offset) { max_ = offset; }
    int get_max() const { return max_; }

private:
    engine::ui::ImageView* unselected_ = nullptr;
    engine::ui::ImageView* selected_ = nullptr;
    engine::ui::ImageView* tip_picture_ = nullptr;
    UIExchangePropPanel* panel_ = nullptr;
    int type_ = 0;
    int min_ = 0;
    int max_ = 0;
};

class UIExchangeProp : public UIPopupItem {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;
    static constexpr float kViewWidth = 718;
    static constexpr float kViewHeight = 394;
    static constexpr float kViewHeightAlone = 439;
    static constexpr float kFollowDepth = 150;

    UIExchangeProp();
    ~UIExchangeProp() override;
    static UIExchangeProp* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeProp"; }
    // argument: the show type to highlight (1 or more), else none.
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    void reload_data();
    void on_update(engine::Ref* object) { (void)object; reload_data(); }
    void on_btn_option(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_drag_event(engine::Ref* sender, engine::ui::ScrollView::EventType type);

    int get_selected_type() const { return selected_type_; }
    UIExchangePropBtn* get_current() const { return current_; }
    const std::vector<UIExchangePropBtn*>& get_btns() const { return btns_.rows(); }
    const std::deque<UIExchangePropBtn*>& get_spare_btns() const { return btns_.spares(); }
    const std::vector<UIExchangePropPanel*>& get_panels() const { return panels_.rows(); }
    const std::deque<UIExchangePropPanel*>& get_spare_panels() const { return panels_.spares(); }
    engine::ui::ImageView* get_type_back() const { return type_back_; }
    engine::ui::ScrollView* get_view() const { return view_; }

private:
    UIExchangePropBtn* get_a_btn(int type);
    UIExchangePropPanel* get_a_panel(int type);

    // The type buttons and their panels in use, and the hidden ones kept;
    // the last hidden is reused first.
    row_pool<UIExchangePropBtn> btns_{row_pool<UIExchangePropBtn>::reuse::newest_first};
    row_pool<UIExchangePropPanel> panels_{row_pool<UIExchangePropPanel>::reuse::newest_first};
    engine::ui::ImageView* type_back_ = nullptr;
    UIExchangePropBtn* current_ = nullptr;
    engine::ui::ScrollView* view_ = nullptr;
    int selected_type_ = -1;
    bus_listening listening_{this};
};
