// money_box_popup: what the two piggy banks (UIMoneyBoxNew, UIMoneyBox)
// share: the pig, the progress panel with its amount, hint and countdown, the
// sold-out panel, the buy button with its price label and hint picture, and
// the help button. The server fills the bank up to its capacity; once it is
// full the player may open it by buying the current tier's product, until the
// countdown empties it. Each variant says where the bank's state lives, how
// it asks for it again and how the purchase starts.
//
// The countdown tick (every 1.0 s) runs only while the bank is full and the
// popup shows: every reload restarts it, it stops when the seconds left fall
// below 0 and when the popup has finished closing.
//
// The pig's armature file is taken by the constructor and given back by the
// destructor; without the armature there is no pig and animation changes are
// skipped.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

namespace engine {
class Armature;
}
class UIButtonEx;

class money_box_popup : public UIPopups {
public:
    static constexpr float kWidth = 685;
    static constexpr float kHeight = 483;
    static constexpr float kTickSeconds = 1.0f;
    static constexpr int kSecondsPerHour = 3600;
    static constexpr int kSecondsPerMinute = 60;
    static constexpr const char* kArmatureFile = "ani/hall_pig/hall_pig.json";
    static constexpr const char* kArmature = "hall_pig";
    static constexpr const char* kFullMovement = "hall_pig_1";
    static constexpr const char* kFillingMovement = "hall_pig_2";

    money_box_popup();
    ~money_box_popup() override;

    // Only shows the bank's state; the popup base's start work is not run.
    void on_enter_start() override;
    // The popup base's closing, then the countdown stops.
    void on_leave_finish() override;

    virtual void reload_data() = 0;
    // The countdown tick.
    void on_update_time(float dt);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int32_t get_seconds_left() const { return seconds_left_; }
    bool is_counting() const;
    engine::Armature* get_pig() const { return pig_; }
    // The pig's movement ("" without a pig).
    std::string get_pig_movement() const;
    engine::ui::ImageView* get_progress_panel() const { return progress_panel_; }
    engine::ui::ImageView* get_sold_out_panel() const { return sold_out_panel_; }
    engine::ui::LoadingBar* get_loading_bar() const { return loading_bar_; }
    engine::ui::Text* get_amount_label() const { return amount_label_; }
    engine::ui::Text* get_hint_label() const { return hint_label_; }
    engine::ui::Text* get_countdown_label() const { return countdown_label_; }
    UIButtonEx* get_buy_button() const { return buy_; }
    engine::ui::TextBMFont* get_price_label() const { return price_label_; }
    engine::ui::ImageView* get_price_hint() const { return price_hint_; }
    UIButtonEx* get_help_button() const { return help_; }

protected:
    // Builds the layout; the price label with its font, first text and
    // place on the buy button (from the button's centre).
    bool init_layout(const std::string& price_font, const std::string& price_text, const engine::Vec2& price_place);
    // The help popup of the variant.
    virtual void open_help() = 0;
    // The seconds left fell below 0 and the tick has stopped.
    virtual void on_countdown_over() {}

    // The steps of a reload: the amount and the progress panel; all tiers
    // bought; a full bank (countdown running, buy button offered); a bank
    // still filling.
    void show_amount(int32_t gold, int32_t capacity);
    void show_sold_out();
    void show_full();
    void show_filling(int32_t gold, int32_t capacity);
    void stop_countdown();
    void play_pig(const char* movement);
    void set_buy_active(bool active);

    int32_t seconds_left_ = 0;
    engine::Armature* pig_ = nullptr;
    engine::ui::ImageView* progress_panel_ = nullptr;
    engine::ui::ImageView* progress_back_ = nullptr;
    engine::ui::LoadingBar* loading_bar_ = nullptr;
    engine::ui::Text* title_label_ = nullptr;
    engine::ui::Text* amount_label_ = nullptr;
    engine::ui::Text* hint_label_ = nullptr;
    engine::ui::Text* countdown_label_ = nullptr;
    engine::ui::ImageView* sold_out_panel_ = nullptr;
    UIButtonEx* buy_ = nullptr;
    engine::ui::TextBMFont* price_label_ = nullptr;
    engine::ui::ImageView* price_hint_ = nullptr;
    UIButtonEx* help_ = nullptr;

private:
    std::string armature_file_;
    bool armature_loaded_ = false;
};

// The piggy bank's help: one tall picture in a vertical scroll view.
class money_box_help : public UIPopups {
public:
    static constexpr float kWidth = 533;
    static constexpr float kHeight = 551;

    bool init() override;
    void show() { setVisible(true); }
};
