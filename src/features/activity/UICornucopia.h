// UICornucopia: the two-pool gold offer. For each pool the player draws a
// multiplier (hundredths, shown on three rolling digits and as "2.50倍"),
// then buys the pool's gold, multiplied, for a fixed price in ingots: pool 1
// 2880 ingots for 28800 x multiplier gold, pool 2 6480 ingots for 64800 x
// multiplier gold. Each pool is bought once.
//
// All state lives on the server as group props; the popup sends rule
// requests (URL id 147, rule prop 220011: type 3 state, 1 draw, 2 buy, the
// pool as the third parameter) and shows the group props their replies
// change. ShowCornucopia only asks for the state: the popup shows when the
// state reply carries changes.
//
// Reply handling: every request keeps the popup retained until its reply
// has been handled; its schedules and actions go with the popup. The state,
// the draw and the buy each have their own call, as one may be out while
// another is sent.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIArmature;
class UIButtonEx;
class UICustomRoll;

class UICornucopia : public UIPopups {
public:
    static constexpr int kRulePropId = 220011;
    static constexpr int kTypeDraw = 1;
    static constexpr int kTypeBuy = 2;
    static constexpr int kTypeState = 3;
    static constexpr uint32_t kPropMultiplierOne = 220012;
    static constexpr uint32_t kPropMultiplierTwo = 220013;
    static constexpr uint32_t kPropBoughtOne = 220016;
    static constexpr uint32_t kPropBoughtTwo = 220017;
    static constexpr uint32_t kPropWaitingOne = 220018;
    static constexpr uint32_t kPropWaitingTwo = 220019;
    static constexpr int kPriceOne = 2880;
    static constexpr int kPriceTwo = 6480;
    static constexpr int kGoldOne = 28800;
    static constexpr int kGoldTwo = 64800;
    static constexpr int kExtraSteps = 30;
    static constexpr float kStepSeconds = 0.05f;
    static constexpr float kSlowStepSeconds = 0.18f;
    static constexpr float kSlowDownAfter = 1.5f;
    static constexpr float kPollSeconds = 0.2f;
    static constexpr float kBuyBlockSeconds = 0.5f;
    static constexpr float kWidth = 928;
    static constexpr float kHeight = 404;

    UICornucopia();
    ~UICornucopia() override;
    bool init() override;
    std::string getDescription() const override { return "UICornucopia"; }

    // Makes the popup when there is none under the main layer, keeps the
    // anchor (the lobby's cornucopia button, hidden once both pools are
    // bought) and asks for the state; the state reply shows the popup.
    static void ShowCornucopia(UIButtonEx* button);
    // The popup under the main layer; null when there is none.
    static UICornucopia* Current();

    void send_open();
    void on_btn_get_magnification(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_real_buy();
    void open_btn_buy_click(float dt);
    void on_call_back_buy(int value, std::string text);
    void on_btn_one_to_two(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_two_to_one(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The state is read whatever "rescode" says.
    void on_http_open(const hall_reply::web_reply& reply);
    void on_http_get_magnification(const hall_reply::web_reply& reply);
    void on_http_buy(const hall_reply::web_reply& reply);
    void reload_layout();
    void change_action_speed(float dt);
    void reload_after_action();

    int get_pool() const { return pool_; }
    int get_magnification() const { return magnification_; }
    UIButtonEx* get_anchor() const { return anchor_; }
    UIArmature* get_armature(int pool) const { return pool == 1 ? armature_one_ : armature_two_; }
    UICustomRoll* get_roller(int index) const { return index >= 0 && index < 3 ? rollers_[index] : nullptr; }
    engine::ui::ImageView* get_title() const { return title_; }
    engine::ui::ImageView* get_hint_one() const { return hint_one_; }
    engine::ui::ImageView* get_hint_two() const { return hint_two_; }
    engine::ui::ImageView* get_magnification_hint() const { return magnification_hint_; }
    engine::ui::TextBMFont* get_magnification_label() const { return magnification_label_; }
    engine::ui::Layout* get_gold_row() const { return gold_row_; }
    engine::ui::TextBMFont* get_gold_high() const { return gold_high_; }
    engine::ui::TextBMFont* get_gold_low() const { return gold_low_; }
    engine::ui::TextBMFont* get_left_label() const { return left_label_; }
    engine::ui::ImageView* get_not_bought_hint() const { return not_bought_hint_; }
    engine::ui::ImageView* get_bought_hint() const { return bought_hint_; }
    engine::ui::ImageView* get_bought_mark() const { return bought_mark_; }
    engine::ui::Text* get_price_label() const { return price_label_; }
    UIButtonEx* get_help_button() const { return help_; }
    UIButtonEx* get_again_button() const { return again_; }
    UIButtonEx* get_buy_button() const { return buy_; }
    UIButtonEx* get_first_button() const { return first_; }
    UIButtonEx* get_to_two_button() const { return to_two_; }
    UIButtonEx* get_to_one_button() const { return to_one_; }

private:
    // The rule request of an operation on call (the pool as its third
    // parameter, 0 for the state).
    void send_rule(web_call& call, int type, const web_policy& policy, web_call::handler on_reply);
    void set_buttons_active(bool active);

    int pool_ = 0;
    int magnification_ = 0;
    UIArmature* armature_one_ = nullptr;
    UIArmature* armature_two_ = nullptr;
    engine::ui::ImageView* title_ = nullptr;
    engine::ui::ImageView* hint_one_ = nullptr;
    engine::ui::ImageView* hint_two_ = nullptr;
    engine::ui::ImageView* magnification_hint_ = nullptr;
    engine::ui::TextBMFont* magnification_label_ = nullptr;
    engine::ui::Layout* gold_row_ = nullptr;
    engine::ui::TextBMFont* gold_high_ = nullptr;
    engine::ui::TextBMFont* gold_unit_ = nullptr;
    engine::ui::TextBMFont* gold_low_ = nullptr;
    engine::ui::TextBMFont* gold_currency_ = nullptr;
    engine::ui::TextBMFont* left_label_ = nullptr;
    engine::ui::ImageView* not_bought_hint_ = nullptr;
    engine::ui::ImageView* bought_hint_ = nullptr;
    UIButtonEx* help_ = nullptr;
    UIButtonEx* again_ = nullptr;
    UIButtonEx* buy_ = nullptr;
    UIButtonEx* to_two_ = nullptr;
    UIButtonEx* to_one_ = nullptr;
    engine::ui::ImageView* bought_mark_ = nullptr;
    engine::ui::Text* price_label_ = nullptr;
    engine::ui::ImageView* price_line_ = nullptr;
    UIButtonEx* first_ = nullptr;
    UICustomRoll* rollers_[3] = {nullptr, nullptr, nullptr};
    // The lobby's button; not retained (the lobby scene holds both).
    UIButtonEx* anchor_ = nullptr;
    web_call state_call_{this};
    web_call draw_call_{this};
    web_call buy_call_{this};
};

// The cornucopia's help: one scrolled picture.
class UICornucopiaHelp : public UIPopups {
public:
    static constexpr float kWidth = 533;
    static constexpr float kHeight = 551;

    UICornucopiaHelp() = default;
    ~UICornucopiaHelp() override;
    bool init() override;
    std::string getDescription() const override { return "UICornucopiaHelp"; }

    static void ShowUICornucopiaHelp();
    static UICornucopiaHelp* Current();
};
