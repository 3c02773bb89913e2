// UITask: the task popup (906 x 582): the web tasks in tabs, one tab per task
// group (the task's label), each tab a list of rows (UITaskPanel), a guide
// row above the lists, the own gold and lottery-ticket counts and a button
// to the prop bag of the user centre.
//
// A task shows when its label, read as a signed number, is at most 128 and
// is 1 or even. The tab chosen at an opening is the first one with a
// claimable task, else the group the opening prefers: label 1 (growth)
// after the lobby's hint set the opened-by-hint flag, else label 2 (daily).
// While open, every change of the task list rebuilds the tabs and keeps the
// player's tab.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIButtonEx;
class UIControlBtn;
class UIGuidePanel;
class UITaskPanel;

class UITask : public UIPopups {
public:
    static constexpr float kWidth = 906;
    static constexpr float kHeight = 582;
    static constexpr float kTabSpacing = 80;
    // The highest label a shown task may have.
    static constexpr int kLabelLimit = 128;

    UITask();
    ~UITask() override;

    // Opens the popup (made when missing) at the next z-order.
    static void ShowTask();
    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UITask* Instance();
    // The opened-by-hint flag: while it is set, the next opening prefers the
    // group of label 1 and clears it; otherwise an opening prefers label 2.
    static void set_open_first_group(bool set);
    static bool get_open_first_group();
    // The group the last opening preferred (0 before any).
    static int get_opened_label();
    // Whether a task of that label shows in the popup.
    static bool label_shows(uint32_t label);

    bool init() override;
    std::string getDescription() const override { return "UITask"; }
    std::string page_name() override { return "UITask"; }
    // id = the current label.
    bool page_context(int& id, std::string& text) override;
    void show() { setVisible(true); }

    void on_enter_start() override;
    void on_leave_finish() override;
    void on_update_user_data(engine::Ref* object);
    void on_update_task_data(engine::Ref* object);
    void on_btn_option(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_package(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_current_label() const { return current_label_; }
    const std::map<int, UITaskPanel*>& get_panels() const { return panels_; }
    const std::vector<UIControlBtn*>& get_tabs() const { return tabs_.rows(); }
    UIControlBtn* get_selected_tab() const { return selected_; }
    UIGuidePanel* get_guides() const { return guides_; }
    engine::ui::Text* get_gold_label() const { return gold_; }
    engine::ui::Text* get_ticket_label() const { return tickets_; }
    UIButtonEx* get_package_button() const { return package_; }
    engine::ui::ScrollView* get_tab_list() const { return tab_list_; }

private:
    void reload_data();
    void clear_ui();
    UITaskPanel* get_task_panel(int label);
    UIControlBtn* get_task_btn(int label);
    void reset_check();

    std::map<int, UITaskPanel*> panels_;
    // The label tabs; the newest hidden tab is reused first.
    row_pool<UIControlBtn> tabs_{row_pool<UIControlBtn>::reuse::newest_first};
    UIControlBtn* selected_ = nullptr;
    int current_label_ = -1;
    bool entered_ = false;
    UIGuidePanel* guides_ = nullptr;
    engine::ui::Text* gold_ = nullptr;
    engine::ui::Text* tickets_ = nullptr;
    UIButtonEx* package_ = nullptr;
    engine::ui::ScrollView* tab_list_ = nullptr;
    bus_listening listening_{this};
};
