// oracle_popup: what the two daily fortune draws (UIOracle, UIOracleNew)
// share: a fortune-stick pot that shakes on a draw, the day's prize once the
// day's fortune is bought, and the result panel with its pot, the draw-again
// and the buy button. A draw shows its result 1.5 s after the request when a
// level has arrived by then; each variant says how it asks, where the day's
// state lives and which level plays which result.
//
// Reply handling: the draw's call keeps the popup retained until its reply
// has been handled; its schedules and actions go with the popup.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIArmature;
class UIButtonEx;

class oracle_popup : public UIPopups {
public:
    static constexpr float kWidth = 700;
    static constexpr float kHeight = 500;
    static constexpr float kCheckSeconds = 1.5f;
    static constexpr const char* kUpdateMessage = "MSG_UPDATE_SELF_DATA";
    static constexpr const char* kBuyTask = "pay:3087";
    // Levels of a draw as the variants name them.
    static constexpr int kLevelOne = 1;
    static constexpr int kLevelTwo = 2;
    static constexpr int kLevelThree = 3;

    oracle_popup();
    ~oracle_popup() override;
    bool on_key_back_clicked() override;
    void on_leave_finish() override;

    // Visible, the result panel hidden, the day's state shown.
    void show();
    void on_update_user_data(engine::Ref* object);
    void on_btn_ask(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_close_ask(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type) = 0;
    virtual void request_oracle() = 0;
    // A draw's reply with the success code (the envelope's text was toasted
    // for another).
    virtual void on_http_oracle(const hall_reply::web_reply& reply) = 0;
    virtual void schedule_ask_once(float dt) = 0;

    int get_level() const { return level_; }
    UIArmature* get_pot() const { return pot_; }
    UIArmature* get_result_pot() const { return result_pot_; }
    // The movement last played on each pot ("" for none yet).
    const std::string& get_pot_movement() const { return pot_movement_; }
    const std::string& get_result_movement() const { return result_movement_; }
    UIButtonEx* get_ask_button() const { return ask_; }
    UIButtonEx* get_ask_again_button() const { return ask_again_; }
    UIButtonEx* get_buy_button() const { return buy_; }
    UIButtonEx* get_result_close() const { return result_close_; }
    engine::ui::ImageView* get_award_picture() const { return award_picture_; }
    engine::ui::ImageView* get_hint_picture() const { return hint_; }
    engine::ui::ImageView* get_prize_panel() const { return prize_panel_; }
    engine::ui::Text* get_prize_amount() const { return prize_amount_; }
    engine::ui::Text* get_count_label() const { return count_; }
    engine::ui::ImageView* get_result_panel() const { return result_panel_; }

protected:
    // The layout with the variant's buy picture.
    bool init_layout(const std::string& buy_picture);
    // The variant's day's state; the result panel is already hidden.
    virtual void reload_day() = 0;

    void play_pot(const std::string& movement, bool loop);
    // The prize of a bought day: the pot's movement and the amount text.
    void show_prize(const std::string& movement, const std::string& amount);
    // Either the hint picture or the prize panel with the count.
    void show_count(bool hint_instead, int64_t count);
    // The pot idle, the draw button touchable, the prize picture shown; the
    // hint picture and the prize panel hidden too when asked.
    void show_waiting(bool hide_panels);
    // The result panel with the result pot's movement ("" plays nothing).
    void show_result(const std::string& movement);
    void set_asking(bool asking);
    // Sends the draw of the URL id with the placeholders.
    void send_draw(int url_id, std::initializer_list<web_fill> fills);

    int level_ = 0;

private:
    UIArmature* pot_ = nullptr;
    UIArmature* result_pot_ = nullptr;
    UIButtonEx* ask_ = nullptr;
    UIButtonEx* ask_again_ = nullptr;
    UIButtonEx* buy_ = nullptr;
    UIButtonEx* result_close_ = nullptr;
    engine::ui::Text* close_hint_ = nullptr;
    engine::ui::ImageView* award_picture_ = nullptr;
    engine::ui::ImageView* hint_ = nullptr;
    engine::ui::ImageView* prize_panel_ = nullptr;
    engine::ui::Text* prize_amount_ = nullptr;
    engine::ui::ImageView* count_picture_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    engine::ui::ImageView* result_panel_ = nullptr;
    std::string pot_movement_;
    std::string result_movement_;
    bus_listening listening_{this};
    web_call draw_call_{this};
};
