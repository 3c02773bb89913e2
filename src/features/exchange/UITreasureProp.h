// UITreasureProp: the stake page, tab 1 of the treasure-hunt period popup.
// Each time it becomes the current tab it fetches its period anew (URL id
// 104 by the period id, element 0 of the reply) and shows the prize, the
// period number, the description, the countdown to the end, the stakes
// placed and needed, the own stakes and, by status, the stake controls
// (running) or the winner (drawn). Every request shows the busy overlay and
// every reply hides it.
//
// The count chooses how many stakes the next stake (105) or standing order
// (132) asks for; it is never below 1. While a standing order runs the
// order button cancels it (133) and stays usable whatever tickets are held;
// only the stake button is greyed when one stake cannot be paid. After a
// successful stake, order or cancellation the page fetches the period
// again, refreshes the own props and posts "MSG_UPDATE_DUOBAO".
//
// Tickets are the prop 1061 for periods of the special ticket, else 1002
// (standing orders exist only for the latter).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "features/exchange/struct_exchange_loot.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UILabelEx;
class UIRichText;
class UIUserFace;

class UITreasureProp : public UIPopupItem {
public:
    static constexpr float kWidth = 644;
    static constexpr float kHeight = 532;
    // Affordable stakes above this show the maximum button.
    static constexpr int32_t kMaxButtonAbove = 5;
    // The step of the +5 button.
    static constexpr int32_t kMoreStep = 5;
    // The smallest count a stake or order asks for.
    static constexpr int32_t kMinCount = 1;

    UITreasureProp();
    ~UITreasureProp() override;
    static UITreasureProp* create();
    bool init() override;
    std::string getDescription() const override { return "UITreasureProp"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    void set_exchange_id(int id) { period_id_ = id; }
    void request_exchange_loot();
    void on_http_exchange_loot(const hall_reply::web_reply& reply);
    void set_loot_data(struct_exchange_loot period);
    void set_now_time();
    void on_schedule(float dt);
    void on_update_user_data(engine::Ref* object);

    // The buttons (they act when the touch ends).
    void on_btn_sub(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_add(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_add_more(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_add_max(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_bet(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_order_bet(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Sets the count (at least kMinCount) and shows it with its costs.
    void set_curr_bet(int32_t count);
    void on_http_bet(const hall_reply::web_reply& reply);

    // The tickets of the shown period's kind the player holds, and the
    // stakes they pay for (0 when a stake costs nothing).
    int32_t held_tickets() const;
    int32_t affordable_stakes() const;

    int32_t get_count() const { return count_; }
    int get_period_id() const { return period_id_; }
    bool is_active() const { return active_; }
    bool is_ticking() const;
    const struct_exchange_loot& get_period() const { return period_; }
    const std::string& get_order_line_text() const { return order_line_text_; }
    const std::string& get_status_line_text() const { return status_line_text_; }
    // The standing-order button's picture: ordering or cancelling.
    const std::string& get_order_picture() const { return order_picture_; }

    engine::ui::ImageView* get_prize() const { return prize_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_period_label() const { return period_label_; }
    UILabelEx* get_description() const { return description_; }
    engine::ui::ImageView* get_status_back() const { return status_back_; }
    engine::ui::ImageView* get_countdown() const { return countdown_; }
    engine::ui::Text* get_hours() const { return hours_; }
    engine::ui::Text* get_minutes() const { return minutes_; }
    engine::ui::Text* get_seconds() const { return seconds_; }
    engine::ui::ImageView* get_my_panel() const { return my_panel_; }
    UIUserFace* get_my_face() const { return my_face_; }
    engine::ui::Text* get_my_label() const { return my_label_; }
    engine::ui::ImageView* get_ticket_icon() const { return ticket_icon_; }
    engine::ui::Text* get_held_label() const { return held_label_; }
    UIRichText* get_order_line() const { return order_line_; }
    UIButtonEx* get_help() const { return help_; }
    engine::ui::ImageView* get_winner_panel() const { return winner_panel_; }
    engine::ui::ImageView* get_no_winner() const { return no_winner_; }
    UIUserFace* get_winner_face() const { return winner_face_; }
    UILabelEx* get_winner_name() const { return winner_name_; }
    engine::ui::Text* get_winner_puts() const { return winner_puts_; }
    engine::ui::Text* get_drawn_label() const { return drawn_label_; }
    UIRichText* get_status_line() const { return status_line_; }
    engine::ui::ImageView* get_stake_panel() const { return stake_panel_; }
    UIButtonEx* get_minus() const { return minus_; }
    UIButtonEx* get_plus() const { return plus_; }
    engine::ui::Text* get_count_label() const { return count_label_; }
    UIButtonEx* get_more() const { return more_; }
    UIButtonEx* get_max() const { return max_; }
    UIButtonEx* get_bet() const { return bet_; }
    engine::ui::ImageView* get_bet_icon() const { return bet_icon_; }
    engine::ui::TextBMFont* get_bet_cost() const { return bet_cost_; }
    engine::ui::ImageView* get_bet_cover() const { return bet_cover_; }
    UIButtonEx* get_order() const { return order_; }
    engine::ui::TextBMFont* get_order_cost() const { return order_cost_; }
    engine::ui::ImageView* get_order_cover() const { return order_cover_; }

private:
    bool order_running() const { return period_.order_times >= 1; }
    void set_order_line(const std::string& text);
    void set_status_line(const std::string& text);
    void send_bet(const std::string& address);

    engine::ui::ImageView* prize_frame_ = nullptr;
    engine::ui::ImageView* prize_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::Text* period_label_ = nullptr;
    UILabelEx* description_ = nullptr;
    engine::ui::ImageView* status_back_ = nullptr;
    engine::ui::ImageView* countdown_ = nullptr;
    engine::ui::Text* hours_ = nullptr;
    engine::ui::Text* minutes_ = nullptr;
    engine::ui::Text* seconds_ = nullptr;
    engine::ui::ImageView* my_panel_ = nullptr;
    UIUserFace* my_face_ = nullptr;
    engine::ui::Text* my_label_ = nullptr;
    engine::ui::ImageView* ticket_icon_ = nullptr;
    engine::ui::Text* held_label_ = nullptr;
    UIRichText* order_line_ = nullptr;
    UIButtonEx* help_ = nullptr;
    engine::ui::ImageView* puts_back_ = nullptr;
    engine::ui::ImageView* winner_panel_ = nullptr;
    engine::ui::ImageView* no_winner_ = nullptr;
    UIUserFace* winner_face_ = nullptr;
    UILabelEx* winner_name_ = nullptr;
    engine::ui::Text* winner_puts_ = nullptr;
    engine::ui::Text* drawn_label_ = nullptr;
    UIRichText* status_line_ = nullptr;
    engine::ui::ImageView* stake_panel_ = nullptr;
    engine::ui::ImageView* ticket_bar_ = nullptr;
    engine::ui::ImageView* count_bar_ = nullptr;
    UIButtonEx* minus_ = nullptr;
    UIButtonEx* plus_ = nullptr;
    engine::ui::Text* count_label_ = nullptr;
    UIButtonEx* more_ = nullptr;
    UIButtonEx* max_ = nullptr;
    UIButtonEx* bet_ = nullptr;
    engine::ui::ImageView* bet_icon_ = nullptr;
    engine::ui::TextBMFont* bet_cost_ = nullptr;
    engine::ui::ImageView* bet_cover_ = nullptr;
    UIButtonEx* order_ = nullptr;
    engine::ui::ImageView* order_icon_ = nullptr;
    engine::ui::TextBMFont* order_cost_ = nullptr;
    engine::ui::ImageView* order_cover_ = nullptr;

    int32_t count_ = kMinCount;
    int period_id_ = -1;
    struct_exchange_loot period_;
    bool active_ = false;
    std::string order_line_text_;
    std::string status_line_text_;
    std::string order_picture_;
    // The period's reading and a stake (or order) may be out side by side.
    web_call loot_call_{this};
    web_call bet_call_{this};
    bus_listening listening_{this};
};
