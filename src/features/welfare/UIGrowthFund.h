// UIGrowthFund: the growth-fund popup (982 x 585): a ladder of level rows,
// each with a low-tier award open to every player and a high-tier award
// that stays locked until the high tier is bought (the lock button opens
// the purchase, UIGrowthFundHelp); the level badge and experience bar, the
// period's countdown and three task rows that earn experience.
//
// All state is the server's: group props 5092 and 220091 to 220098 of the
// own prop map and the label-4096 tasks of the web task list; every change
// comes through the rule request (claims, the period reload) or the task
// claim. The configuration of the current period,
// "common/growthfund/growthfund_<period>.json" of package 7000, gives the
// rows; they are rebuilt only when a period reload changed the props.
//
// The popup reloads on "MSG_GROWTH_FUND_RELOAD" and "MSG_INGOT_PAY_SUCCESS"
// whether shown or hidden; a reload starts the 1 s countdown, which runs
// until the popup next leaves and sends the period reload once the period
// is over.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIGrowthFundItem;
class UIGrowthFundTaskItem;

class UIGrowthFund : public UIPopups {
public:
    static constexpr float kWidth = 982;
    static constexpr float kHeight = 585;
    static constexpr float kListWidth = 900;
    static constexpr float kListHeight = 300;
    static constexpr float kRowHeight = 70;
    static constexpr float kTickSeconds = 1.0f;
    static constexpr int kTaskRows = 3;
    static constexpr int kConfigPackage = 7000;

    UIGrowthFund();
    ~UIGrowthFund() override;

    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UIGrowthFund* Instance();
    static void ShowGrowthFund();

    bool init() override;
    std::string getDescription() const override { return "UIGrowthFund"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void on_leave_finish() override;

    void show();
    void init_award_info();
    void reload_data();
    void reload_layout();
    void on_update_time(float dt);
    void on_arrival_time_reload();
    void on_http_arrival_time_reload(const hall_reply::web_reply& reply);
    void on_btn_lock(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_reload(engine::Ref* object);
    void on_update_pay_success(engine::Ref* object);

    int get_level() const { return level_; }
    int get_experience() const { return experience_; }
    int32_t get_seconds_left() const { return seconds_left_; }
    bool is_ticking() const { return ticking_; }
    const std::vector<UIGrowthFundItem*>& get_rows() const { return rows_; }
    UIGrowthFundTaskItem* get_task_row(int index) const { return tasks_[index]; }
    engine::ui::TextBMFont* get_level_label() const { return level_label_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    engine::ui::Text* get_experience_label() const { return experience_label_; }
    engine::ui::Text* get_countdown_label() const { return countdown_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    UIButtonEx* get_lock_button() const { return lock_; }

private:
    void start_tick();
    void stop_tick();

    int level_ = 0;
    int experience_ = 0;
    int low_claimed_ = 0;
    int high_claimed_ = 0;
    bool unlocked_ = false;
    int32_t seconds_left_ = 0;
    bool ticking_ = false;
    std::vector<std::vector<int>> low_awards_;
    std::vector<std::vector<int>> high_awards_;
    std::vector<UIGrowthFundItem*> rows_;
    UIGrowthFundTaskItem* tasks_[kTaskRows] = {nullptr, nullptr, nullptr};
    engine::ui::TextBMFont* level_label_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* experience_label_ = nullptr;
    engine::ui::Text* countdown_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    UIButtonEx* lock_ = nullptr;
    bus_listening listening_{this};
    web_call reload_call_{this};
};
