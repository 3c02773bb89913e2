// UINotice: the notices page of the notice and mail popup. The list of the
// operators' notices on the left (the web-data service's notice list), the
// content panel of the selected notice on the right.
//
// A notice counts as seen from the moment it is selected, by a tap or by
// the page itself; the seen ids are kept per user in the setting
// "notices_%d" as a compact JSON array in ascending order, which the
// web-data service also reads for the red dot. Rows are built at the first
// entry and on each notice-list reload; later entries only select the first
// unseen notice again. Panels are made once per notice id and refilled at
// each selection.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "features/social/list_page.h"
#include "ui/kit/row_pool.h"

class UINoticeItem;
class UINoticePanel;

class UINotice : public list_page {
public:
    // Entered state: before the first entry, and after it.
    static constexpr int kNotEntered = 0;
    static constexpr int kEntered = 2;

    UINotice();
    ~UINotice() override;

    // Does nothing.
    static void ShowNotice() {}

    bool init() override;
    std::string getDescription() const override { return "UINotice"; }
    void on_item_enter(int argument) override;

    void on_update_notice_data(engine::Ref* object);
    void on_behaviour_check_next(engine::Ref* object);
    void reload_data();
    void reset_check();
    void check_item(UINoticeItem* item);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void clear_item();
    UINoticeItem* get_a_item();
    // Whether a row in use is unseen.
    bool tips() const;
    void show() { setVisible(true); }

    // The seen ids as stored: "[3,7,12]".
    static std::string seen_text(const std::set<int>& seen);
    // The seen ids of a stored text: the integer elements of a JSON array;
    // empty for a text that is no JSON array.
    static std::set<int> read_seen(const std::string& text);

    const std::vector<UINoticeItem*>& get_items() const { return item_pool_.rows(); }
    UINoticeItem* get_selected() const { return selected_; }
    UINoticePanel* get_shown_panel() const { return shown_panel_; }
    size_t panel_count() const { return panels_.size(); }
    const std::set<int>& get_seen() const { return seen_; }

private:
    // Scrolls the list so that row i of the rows in use shows.
    void scroll_to_row(size_t i);
    void save_seen();

    row_pool<UINoticeItem> item_pool_;
    std::map<int, UINoticePanel*> panels_;
    UINoticeItem* selected_ = nullptr;
    UINoticePanel* shown_panel_ = nullptr;
    std::set<int> seen_;
    int entered_ = kNotEntered;
    bus_listening listening_{this};
};
