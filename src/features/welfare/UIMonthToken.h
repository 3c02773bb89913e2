// UIMonthToken: the month-token popup (900 x 480): a season of 30 levels on
// a horizontal track, each level with an award on the free row and one on
// the token row; the level and experience bar, today's experience against
// the daily cap, the days left, a preview of the next milestone level and
// two award boxes that sum what can be claimed now on each track. The token
// track stays locked (shaded, with a pulsing pay hint) while the season's
// recharge is below its limit. One button per track claims all of the
// track's claimable awards in one request.
//
// The state is the web-data service's (class_global_web_data); the popup
// reloads it on opening and, while visible, on every change.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIMonthTokenItem;
class UITokenProp;

class UIMonthToken : public UIPopups {
public:
    static constexpr float kWidth = 900;
    static constexpr float kHeight = 480;
    static constexpr int kLevels = 30;
    static constexpr float kColumnWidth = 116;
    static constexpr int kDailyExpCap = 450;
    static constexpr float kCellSpacing = 56;

    UIMonthToken();
    ~UIMonthToken() override;

    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UIMonthToken* Instance();
    static void ShowMonthToken();

    bool init() override;
    std::string getDescription() const override { return "UIMonthToken"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void on_leave_finish() override;

    void show();
    void reload_data();
    // 0 the free track, 1 the token track.
    void request_award(int track);
    void clear_prop_award();
    UITokenProp* get_prop_common();
    UITokenProp* get_prop_token();
    void updata_prop_award();

    void on_update_token_data(engine::Ref* object);
    void on_btn_get_exp(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_info_common(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_info_token(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_award_common(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_award_token(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_drag_event(engine::Ref* sender, engine::ui::ScrollView::EventType type);
    void on_http_month_award(const hall_reply::web_reply& reply);

    // The milestone a level previews: 10, 15, 20, 25 or 30.
    static int milestone_of_level(int level);
    // The milestone the track's scroll position previews.
    static int milestone_of_scroll(int x);
    // The track's x that brings a level's column to the front.
    static float track_x_of_level(int level);

    UIMonthTokenItem* get_item(int module, int level) const;
    UIMonthTokenItem* get_free_preview() const { return free_preview_; }
    UIMonthTokenItem* get_token_preview() const { return token_preview_; }
    const std::vector<UITokenProp*>& get_common_cells() const { return common_cells_.rows(); }
    const std::vector<UITokenProp*>& get_token_cells() const { return token_cells_.rows(); }
    engine::ui::ScrollView* get_track() const { return track_; }
    engine::ui::ScrollView* get_common_box() const { return common_box_; }
    engine::ui::ScrollView* get_token_box() const { return token_box_; }
    engine::ui::ImageView* get_common_empty() const { return common_empty_; }
    engine::ui::ImageView* get_token_empty() const { return token_empty_; }
    engine::ui::ImageView* get_token_shade() const { return token_shade_; }
    engine::ui::ImageView* get_big_lock() const { return big_lock_; }
    engine::ui::ImageView* get_unlock_picture() const { return unlock_; }
    engine::ui::ImageView* get_pay_hint() const { return pay_hint_; }
    engine::ui::Text* get_pay_hint_label() const { return pay_hint_label_; }
    engine::ui::TextBMFont* get_level_label() const { return level_label_; }
    engine::ui::Text* get_bar_label() const { return bar_label_; }
    engine::ui::LoadingBar* get_bar() const { return bar_; }
    engine::ui::Text* get_day_exp_label() const { return day_exp_; }
    engine::ui::Text* get_days_label() const { return days_; }
    UIButtonEx* get_exp_button() const { return exp_button_; }
    UIButtonEx* get_token_row_button() const { return token_row_button_; }
    UIButtonEx* get_common_claim() const { return common_claim_; }
    UIButtonEx* get_token_claim() const { return token_claim_; }
    const std::map<int, int>& get_hint_props() const { return hint_props_; }
    const std::map<int, int>& get_hint_statuses() const { return hint_statuses_; }
    int get_preview_level() const { return preview_level_; }

private:
    UIButtonEx* add_box(const engine::Vec2& at, engine::ui::ScrollView*& list, engine::ui::ImageView*& empty,
                        engine::ui::ImageView** box_out);
    UITokenProp* take_cell(row_pool<UITokenProp>& cells, engine::ui::ScrollView* box, bool token);
    void preview(int level);
    void stop_pay_hint();

    std::map<int, UIMonthTokenItem*> free_row_;
    std::map<int, UIMonthTokenItem*> token_row_;
    UIMonthTokenItem* free_preview_ = nullptr;
    UIMonthTokenItem* token_preview_ = nullptr;
    // The award boxes' cells: kept hidden when the boxes refill.
    row_pool<UITokenProp> common_cells_;
    row_pool<UITokenProp> token_cells_;
    std::map<int, int> hint_props_;
    std::map<int, int> hint_statuses_;
    int preview_level_ = 0;

    engine::ui::TextBMFont* level_label_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* bar_label_ = nullptr;
    engine::ui::Text* day_exp_ = nullptr;
    engine::ui::Text* days_ = nullptr;
    UIButtonEx* exp_button_ = nullptr;
    engine::ui::ScrollView* track_ = nullptr;
    UIButtonEx* common_row_button_ = nullptr;
    UIButtonEx* token_row_button_ = nullptr;
    engine::ui::ImageView* unlock_ = nullptr;
    engine::ui::ImageView* big_lock_ = nullptr;
    engine::ui::ImageView* pay_hint_ = nullptr;
    engine::ui::Text* pay_hint_label_ = nullptr;
    engine::ui::ScrollView* common_box_ = nullptr;
    engine::ui::ScrollView* token_box_ = nullptr;
    engine::ui::ImageView* common_empty_ = nullptr;
    engine::ui::ImageView* token_empty_ = nullptr;
    engine::ui::ImageView* token_shade_ = nullptr;
    UIButtonEx* common_claim_ = nullptr;
    UIButtonEx* token_claim_ = nullptr;
    bus_listening listening_{this};
    web_call claim_call_{this};
};
