// UICustomRoll: one decimal digit in a 100 x 110 window that rolls, like a
// slot-machine reel, step by step to a target digit. Three labels take turns
// in the window; after s steps the window shows (current + s) mod 10 with
// the next two digits stacked above. 10 steps make one full turn.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

class UICustomRoll : public engine::ui::ScrollView {
public:
    enum state { kIdle = 0, kRolling = 1, kFinished = 2 };
    static constexpr float kLabelX = 52;
    static constexpr float kLabelY = 52;
    static constexpr int kDefaultInterval = 50;
    // A label below this (relative to the window) has left it at the bottom.
    static constexpr float kLeftWindowBelow = 50;

    UICustomRoll() = default;
    ~UICustomRoll() override = default;
    static UICustomRoll* create();
    bool init() override;
    std::string getDescription() const override { return "UICustomRoll"; }

    void set_cur_nub(int digit);
    int get_cur_nub() const { return current_; }
    void set_target_nub(int digit) { target_ = digit; }
    void set_cur_status(int status) { state_ = status; }
    int get_cur_status() const { return state_; }
    void set_label_interval(int interval);
    void set_label_fnt_file(std::string file);
    void set_roll_time(float seconds) { step_time_ = seconds; }
    void set_roll_all_time(float seconds) { roll_time_ = seconds; }
    void set_roll_speed(int speed) { roll_speed_ = speed; }
    void set_roll_extral_turn(int steps) { extra_steps_ = steps; }
    // Type 0 rolls to the target; any other type only marks the roll begun.
    void start_roll(int type);
    // Halts the roll where it is (the state stays).
    void stop_action();

    int get_step() const { return step_; }
    engine::ui::Layout* get_container() const { return container_; }
    engine::ui::TextBMFont* get_label(int i) const { return labels_[i]; }

private:
    void roll_type_one();
    void move_down_deal();

    engine::ui::Layout* container_ = nullptr;
    engine::ui::TextBMFont* labels_[3] = {nullptr, nullptr, nullptr};
    int current_ = 0;
    int target_ = 0;
    int step_ = 0;
    int state_ = kIdle;
    int interval_ = kDefaultInterval;
    float step_time_ = 0;
    float roll_time_ = 0;
    int roll_speed_ = 0;
    int extra_steps_ = 0;
};
