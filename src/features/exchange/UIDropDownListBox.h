// UIDropDownListBox: the region drop-down list of the delivery address
// popup (province, city, district). A button shows the current choice or a
// prompt; tapping it opens a panel with a vertical list of entries
// (UIDropDownListBoxItem); tapping an entry makes it the choice, closes the
// panel and posts "MSG_UPDATE_ADDRESS_DATA". Opening posts
// "MSG_UPDATE_ADDRESS_DISPLAY" with the just-opened flag set, so that the
// popup closes the other lists' panels. A chosen text containing "其他"
// ("other") is held as the value "0".
//
// The list keeps its entries: a refill hides the ones it does not need and
// reuses them next time, so no entry is destroyed while the list lives.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "features/exchange/struct_address_data.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/row_pool.h"

class UIDropDownListBoxItem : public UIButtonEx {
public:
    static constexpr float kWidth = 182;
    static constexpr float kHeight = 40;
    static constexpr float kFontSize = 22;
    // A name wider than this is shown in a smaller font.
    static constexpr float kNameWidth = 140;

    static UIDropDownListBoxItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIDropDownListBoxItem"; }

    // Shows the text in the name label, lowering its font size until it is
    // at most 140 wide; the text itself is never shortened.
    void set_label_string(std::string text);
    void set_label_sign(std::string sign);
    void set_back_is_display(bool display);

    const std::string& get_text() const { return text_; }
    engine::ui::Text* get_sign_label() const { return sign_label_; }
    engine::ui::Text* get_name_label() const { return name_label_; }
    engine::ui::ImageView* get_highlight() const { return highlight_; }

private:
    engine::ui::Text* sign_label_ = nullptr;
    engine::ui::Text* name_label_ = nullptr;
    engine::ui::ImageView* highlight_ = nullptr;
    std::string text_;
};

class UIDropDownListBox : public engine::ui::Layout {
public:
    static constexpr float kEntryHeight = 40;
    static constexpr float kInnerWidth = 196;
    static constexpr float kListWidth = 180;
    static constexpr float kListHeight = 230;
    // Up to this many entries start at the top of the list.
    static constexpr size_t kTopPlacedEntries = 6;
    static constexpr float kTopEntryY = 200;
    static constexpr float kEntryX = 90;
    static constexpr float kLabelFontSize = 28;
    // A chosen text wider than this on the button is cut after the
    // character that makes it wider.
    static constexpr float kLabelWidth = 100;
    // The prompts of set_lable_display(int).
    static constexpr int kPromptProvince = 1;
    static constexpr int kPromptCity = 2;
    static constexpr int kPromptDistrict = 3;

    static UIDropDownListBox* create();
    bool init() override;
    std::string getDescription() const override { return "UIDropDownListBox"; }

    void set_menu_data(std::vector<std::string> texts);
    // One entry per province; the first province of each sign shows it.
    void set_menu_data(std::vector<struct_address_data> provinces);
    void set_lable_display(int kind);
    void set_lable_display(std::string text);
    bool set_item_with_string(std::string text);
    std::string get_cur_label() const { return value_; }
    bool get_is_select() const { return just_opened_; }
    void set_select_status(bool status) { just_opened_ = status; }
    bool get_drag_panel_display() const;
    void set_drag_panel_display(bool display);

    void on_btn_display_click(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_seclect(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_display_button() const { return display_button_; }
    engine::ui::Text* get_display_label() const { return display_label_; }
    engine::ui::ScrollView* get_scroll_list() const { return scroll_list_; }
    engine::ui::ImageView* get_panel() const { return panel_; }
    const std::vector<UIDropDownListBoxItem*>& get_entries() const { return pool_.rows(); }
    UIDropDownListBoxItem* get_chosen() const { return chosen_; }

private:
    // Hides the entries, then shows n of them (reusing kept ones) with texts.
    void fill(const std::vector<std::string>& texts);
    void choose(UIDropDownListBoxItem* item);

    UIButtonEx* display_button_ = nullptr;
    engine::ui::Text* display_label_ = nullptr;
    engine::ui::ScrollView* scroll_list_ = nullptr;
    engine::ui::ImageView* panel_ = nullptr;
    UIDropDownListBoxItem* chosen_ = nullptr;
    std::string value_;
    bool just_opened_ = false;
    // The entries shown and the hidden ones kept for the next fill; the
    // scroll list owns them.
    row_pool<UIDropDownListBoxItem> pool_;
};
