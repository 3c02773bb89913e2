// UIShop: the shop popup. A column of tabs on the left and one vertically
// scrolling strip beside it that holds every shop page one below the other,
// from the top: month cards (tag 3), discounts (4), gold (0), ingots (1),
// props (2). A page that has nothing to offer hides itself while it is built
// and then has neither a tab nor room in the strip. A tab tap scrolls the
// strip to its page; scrolling by hand moves the selection to the page 150
// points below the view's top. Below the strip a bar shows the own gold and
// ingots and, with module bit 0x8000, the customer-service button.
//
// Openers call ShowShop() and then SwitchItem(tag) on the shop they got (or
// on Instance()); both give null when no shop can be built (no main layer,
// a failed init), so every opener checks the pointer first.
//
// Each page is reported to the page tracker when it is selected and sends
// "QNShowShop" once per page and showing. A page maker may replace the
// pages; without one the shop builds its own (the discount page in its
// group-prop form where payment by ingots is on).
//
// UITabItem: one tab, a tab button that knows its page and the page's range
// [min, max) in the strip's content, measured from the content's top.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIControl.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/UIPopups.h"

class UITabItem : public UIControlBtn {
public:
    UITabItem();
    ~UITabItem() override;
    static UITabItem* create();
    bool init() override;
    using UIControlBtn::init;
    std::string getDescription() const override { return "UITabItem"; }

    void set_min(int value) { min_ = value; }
    int get_min() const { return min_; }
    void set_max(int value) { max_ = value; }
    int get_max() const { return max_; }
    void set_bind_popup(UIPopupItem* page) { bind_popup_ = page; }
    UIPopupItem* get_bind_popup() const { return bind_popup_; }
    // Whether the range [min, max) holds the distance.
    bool holds(int distance) const { return distance >= min_ && distance < max_; }

private:
    int min_ = 0;
    int max_ = 0;
    UIPopupItem* bind_popup_ = nullptr;
    bool registered_ = false;
};

class UIShop : public UIPopups {
public:
    static constexpr float kWidth = 944;
    static constexpr float kHeight = 588;
    static constexpr float kTitleInset = 32;
    static constexpr float kViewWidth = 744;
    static constexpr float kViewHeight = 440;
    static constexpr float kTabWidth = 178;
    static constexpr float kTabHeight = 80;
    static constexpr float kTabX = 89;
    static constexpr float kTabTopInset = 40;
    // A tab's page is shown this far below its top (the first page from 0).
    static constexpr int kScrollInset = 40;
    // Scrolling by hand selects the page under this point below the view's top.
    static constexpr int kSelectProbe = 150;
    static constexpr float kLabelSize = 26;
    // Page tags.
    static constexpr int kTagGold = 0;
    static constexpr int kTagIngot = 1;
    static constexpr int kTagProp = 2;
    static constexpr int kTagMonth = 3;
    static constexpr int kTagDiscount = 4;
    // Module bit of the customer-service button.
    static constexpr uint32_t kCustomerModule = 0x8000;

    // Makes the page of a tag, not yet initialised (the shop calls init);
    // null leaves the page out.
    using page_maker = std::function<UIPopupItem*(int tag)>;

    UIShop();
    ~UIShop() override;

    // The current shop, made and added to the main layer when missing (or
    // when it hangs under another main layer); null when none can be built.
    static UIShop* Instance();
    // Instance(), raised to the next z-order and shown; null as Instance().
    static UIShop* ShowShop();
    // The page maker of shops built from now on; an empty one restores the
    // shop's own pages.
    static void set_page_maker(page_maker maker);
    // The shop's own page of a tag (null for an unknown tag).
    static UIPopupItem* make_own_page(int tag);

    bool init() override;
    std::string getDescription() const override { return "UIShop"; }
    std::string page_name() override { return getDescription(); }
    // id = the tag of the selected tab, -1 without one; text "".
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void on_leave_finish() override;

    void show() { setVisible(true); }
    // Selects the page with this tag; an unknown tag keeps the selection
    // and scrolls back to it.
    void SwitchItem(int tag);

    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_customer(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_drag_event(engine::Ref* sender, engine::ui::ScrollView::EventType type);
    UITabItem* create_a_tab(const std::string& unselected, const std::string& selected);
    void send_action_event();
    void on_update_user_data(engine::Ref* object);
    void on_update_tip_shop(engine::Ref* object);

    // What the shop shows.
    // The tag of the selected page, -1 without one.
    int current_page() const;
    UITabItem* get_current_tab() const { return current_tab_; }
    const std::vector<UITabItem*>& get_tabs() const { return tabs_; }
    const std::vector<UIPopupItem*>& get_pages() const { return pages_; }
    // The tab of a tag, null when the shop has none.
    UITabItem* get_tab(int tag) const;
    engine::ui::ScrollView* get_page_view() const { return page_view_; }
    engine::ui::ScrollView* get_tab_view() const { return tab_view_; }
    engine::ui::Text* get_gold_label() const { return gold_label_; }
    engine::ui::Text* get_ingot_label() const { return ingot_label_; }
    UIButtonEx* get_customer_button() const { return customer_button_; }
    engine::ui::ImageView* get_customer_hint() const { return customer_hint_; }
    // The distance from the strip content's top to the view's top.
    int view_top() const;

private:
    // Every tab bright and touchable, then `tab` (when not null) becomes the
    // selected one; the selected tab is neither.
    void select(UITabItem* tab);
    // Scrolls to the selected tab's page, enters it and reports it.
    void show_current();
    void enter(UITabItem* tab);

    engine::ui::ScrollView* page_view_ = nullptr;
    engine::ui::ScrollView* tab_view_ = nullptr;
    UIPopupItem* month_page_ = nullptr;
    UIPopupItem* discount_page_ = nullptr;
    UIPopupItem* gold_page_ = nullptr;
    UIPopupItem* ingot_page_ = nullptr;
    UIPopupItem* prop_page_ = nullptr;
    std::vector<UIPopupItem*> pages_;
    std::vector<UITabItem*> tabs_;
    UITabItem* current_tab_ = nullptr;
    engine::ui::Text* gold_label_ = nullptr;
    engine::ui::Text* ingot_label_ = nullptr;
    UIButtonEx* customer_button_ = nullptr;
    engine::ui::ImageView* customer_hint_ = nullptr;
    bus_listening listening_{this};
};
