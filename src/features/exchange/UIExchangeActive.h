// UIExchangeActive: the snatch-treasure activity, tab page 4 of the exchange
// centre. Its upper half is one horizontal row of the treasure-hunt periods
// staked with the special ticket (URL id 104 with "{TICKETID}" 1061), cells
// (UIExchangeActiveItem) 230 apart in the order of the period list (ended,
// running, not started, drawn); it works as the period list (UIExchangeLoot)
// does (loot_list_page): a one-second tick, a reload about 11 s after the previous request
// while the tab is current, "MSG_UPDATE_DUOBAO" reloading at once, pooled
// cells, a tap opening the period popup. Its lower half shows the ways to
// earn special tickets (prop 1061):
// the two tasks of the web-data service's task list styled 1024 and 2048
// (the last of each wins), worth one ticket each, and the invitation row,
// worth ten tickets for every invited player not yet rewarded (group props
// 220002 minus 220003), with its claim (a rule request, URL id 147), the
// invite share of the WeChat mini program and a refresh of the own props.
//
// The rows follow "MSG_WEB_TASK_DATA_UPDATA" and "MSG_UPDATE_SELF_DATA", and
// the tick polls, only while the page is active: from entering the tab until
// leaving it. A page never entered neither polls nor shows the busy overlay
// (both flags start clear: only entering the tab sets them).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "features/exchange/loot_list_page.h"
#include "features/exchange/struct_exchange_loot.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/web_call.h"
class UILabelEx;
class UIUserFace;

// One period cell of the activity row.
class UIExchangeActiveItem : public loot_cell {
public:
    static constexpr float kWidth = 230;
    static constexpr float kHeight = 280;

    static UIExchangeActiveItem* create();
    bool init() override;
    using loot_cell::init;
    std::string getDescription() const override { return "UIExchangeActiveItem"; }

    void draw_loot_data();
    void set_ui_by_data(int status) override;

    engine::ui::Text* get_title() const { return title_; }
    engine::ui::ImageView* get_countdown() const { return countdown_; }
    engine::ui::Text* get_start_text() const { return start_text_; }
    engine::ui::ImageView* get_prize() const { return prize_; }
    engine::ui::ImageView* get_stakes() const { return stakes_; }
    UILabelEx* get_stakes_label() const { return stakes_label_; }
    engine::ui::ImageView* get_my_stakes() const { return my_stakes_; }
    engine::ui::Text* get_my_label() const { return my_label_; }
    UIButtonEx* get_stake_button() const { return stake_button_; }
    engine::ui::TextBMFont* get_stake_cost() const { return stake_cost_; }
    engine::ui::ImageView* get_drawing() const { return drawing_; }
    engine::ui::ImageView* get_unstart() const { return unstart_; }
    engine::ui::ImageView* get_drawn_shade() const { return drawn_shade_; }
    UIUserFace* get_winner_face() const { return winner_face_; }
    UILabelEx* get_winner_name() const { return winner_name_; }

private:
    engine::ui::Text* title_ = nullptr;
    engine::ui::ImageView* countdown_ = nullptr;
    engine::ui::Text* start_text_ = nullptr;
    engine::ui::ImageView* prize_ = nullptr;
    engine::ui::ImageView* stakes_ = nullptr;
    UILabelEx* stakes_label_ = nullptr;
    engine::ui::ImageView* my_stakes_ = nullptr;
    UIUserFace* my_face_ = nullptr;
    engine::ui::Text* my_label_ = nullptr;
    UIButtonEx* stake_button_ = nullptr;
    engine::ui::TextBMFont* stake_cost_ = nullptr;
    engine::ui::ImageView* drawing_ = nullptr;
    engine::ui::ImageView* unstart_ = nullptr;
    engine::ui::ImageView* drawn_shade_ = nullptr;
    UIUserFace* winner_face_ = nullptr;
    UILabelEx* winner_name_ = nullptr;

};

class UIExchangeActive : public loot_list_page<UIExchangeActiveItem> {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;
    static constexpr uint32_t kFirstTaskLabel = 1024;
    static constexpr uint32_t kSecondTaskLabel = 2048;
    static constexpr uint32_t kInvitedProp = 220002;
    static constexpr uint32_t kRewardedProp = 220003;
    static constexpr int kPeriodsTicket = 1061;
    // The period row: a horizontal view, cells 230 apart from (115, 140).
    static constexpr float kViewWidth = 700;
    static constexpr float kViewHeight = 290;
    static constexpr float kViewLeft = 10;
    static constexpr float kViewBottom = 224;
    static constexpr float kCellStep = 230;
    static constexpr size_t kCellsInView = 3;

    // One earning row: its text, reward and claim button.
    struct task_row {
        engine::ui::ImageView* back = nullptr;
        engine::ui::Text* text = nullptr;
        engine::ui::Text* reward = nullptr;
        UIButtonEx* claim = nullptr;
        std::string claim_picture;
    };

    UIExchangeActive();
    ~UIExchangeActive() override;
    static UIExchangeActive* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeActive"; }
    void on_item_enter(int argument) override;

    void update_panel() override;

    void reload_task();
    void on_update_task_data(engine::Ref* object);
    void on_update_user_data(engine::Ref* object);
    void on_btn_task_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_task_rule(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_task_run_rule(const hall_reply::web_reply& reply);
    void on_btn_invite(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The invitation's link as others receive it (the share address filled
    // in, without the player's session or password).
    static std::string invite_link();
    void on_btn_reflash(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const task_row& get_task_row(int index) const { return index == 0 ? first_ : second_; }
    const task_row& get_invite_row() const { return invite_; }
    UIButtonEx* get_invite_button() const { return invite_button_; }
    UIButtonEx* get_reflash_button() const { return reflash_button_; }

private:
    bool build_row(task_row& row, const engine::Vec2& place, bool invite);
    static void set_claim(task_row& row, const char* picture, bool touchable);

    task_row first_;
    task_row second_;
    task_row invite_;
    UIButtonEx* invite_button_ = nullptr;
    UIButtonEx* reflash_button_ = nullptr;
    // The claim's rule request may be out beside the period list's.
    web_call rule_call_{this};
    bus_listening listening_{this};
};
