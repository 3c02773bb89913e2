// UINewbieLayout: the newbie task page of the newbie popup (752 x 540):
// the newbie tasks of the web task list (label bit 0x2000) in three
// carousels, two growth rows and the winning row, each showing one task at
// a time, claimable first; the countdown of the newbie period; the winning
// days from prop 1050. After a claim's reward popup closes, the row slides
// on to its next task. The page reads the web-data service's task list and
// never requests it.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/row_pool.h"

class UINewbieItemEx;

class UINewbieLayout : public engine::ui::Layout {
public:
    static constexpr float kWidth = 752;
    static constexpr float kHeight = 540;
    static constexpr uint32_t kNewbieLabel = 0x2000;
    static constexpr uint32_t kModule2FirstSet = 0x40000;
    static constexpr int kWinningDaysProp = 1050;
    static constexpr int kNewbiePeriodProp = 101022;
    static constexpr int kLastDay = 5;
    static constexpr float kRowStep = 680;
    enum row_kind { kGrowOne = 0, kGrowTwo = 1, kWinning = 2, kRowKinds = 3 };

    UINewbieLayout();
    ~UINewbieLayout() override;

    static UINewbieLayout* create();
    bool init() override;
    std::string getDescription() const override { return "UINewbieLayout"; }

    void reload_newbie_layout();
    void clear_ui();
    UINewbieItemEx* get_a_item_grow_task_one();
    UINewbieItemEx* get_a_item_grow_task_two();
    UINewbieItemEx* get_a_item_winning_task();
    void run_action(int task_id);
    void show_pet();
    void run_action_call_bakc();
    void on_update_task_data(engine::Ref* object);
    void on_update_award_visible(engine::Ref* object);
    void on_item_enter();
    void on_item_left();

    const std::vector<UINewbieItemEx*>& get_rows(row_kind kind) const { return rows_[kind].rows(); }
    engine::ui::TextBMFont* get_countdown_label() const { return countdown_; }
    engine::ui::ImageView* get_task_hint() const { return task_hint_; }
    engine::ui::ImageView* get_mascot() const { return mascot_; }
    int get_award_task_id() const { return award_task_id_; }
    int get_reload_count() const { return reloads_; }

private:
    // The children are placed from the page's centre.
    engine::ui::Layout* centre_ = nullptr;
    UINewbieItemEx* take(row_kind kind);
    void place_growth(row_kind kind, float y);
    void exchange_hint();

    // The rows of each kind; the newest hidden row is reused first.
    using row_list = row_pool<UINewbieItemEx>;
    row_list rows_[kRowKinds] = {row_list(row_list::reuse::newest_first), row_list(row_list::reuse::newest_first),
                                 row_list(row_list::reuse::newest_first)};
    engine::ui::ScrollView* grow_view_ = nullptr;
    engine::ui::ScrollView* winning_view_ = nullptr;
    engine::ui::TextBMFont* countdown_ = nullptr;
    engine::ui::ImageView* task_hint_ = nullptr;
    engine::ui::ImageView* mascot_ = nullptr;
    int award_task_id_ = 0;
    bool exchange_hint_ = false;
    int reloads_ = 0;
    bus_listening listening_{this};
};
