// UIFlopItemEx: one reel of the daily flop (a 100 x 110 window). Its strip
// holds three bitmap-font labels 90 px apart that realise an endless tape:
// tape index k shows (start + k) mod 10 at height 52 + 90k, label j holding
// the indices with k mod 3 = j. A roll moves the strip down in 0.1 s steps
// that slow down evenly: step s ends at D - (s - sqrt(D))^2, D the roll's
// whole distance; within 2 px of D the reel rests on its target and posts
// "MSG_UI_FLOP_GET_AWARD".
//
// The strip's moves are actions of the strip, so they die with the reel.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

class UIFlopItemEx : public engine::ui::ScrollView {
public:
    static constexpr float kWidth = 100;
    static constexpr float kHeight = 110;
    static constexpr float kLabelX = 52;
    static constexpr float kLabelMadeY = 52;
    static constexpr float kLabelRestY = 55;
    static constexpr float kDigitHeight = 90;
    static constexpr int kDigits = 10;
    static constexpr float kStepSeconds = 0.1f;
    static constexpr double kRollTimeStep = 0.05;
    // 20 x the roll's clock is the step number.
    static constexpr double kStepsPerClock = 20;
    static constexpr double kStopDistance = 2;
    // The final jump lands 0.1 px right of the strip's column.
    static constexpr float kStopNudgeX = 0.1f;

    static UIFlopItemEx* create();
    bool init() override;
    std::string getDescription() const override { return "UIFlopItemEx"; }

    // Rolls from the digit `start` to the digit `target`; every turn above
    // the first adds ten digits.
    void roll(int target, int start, int turns);
    void real_roll();
    void reload();
    void stop_action();
    void set_m_ptr_nub_label_new_text(const std::string& text);
    int get_flop_tar_num() const { return flop_tar_num_; }

    // The digits a roll covers: target - start + (20 when target < start,
    // else 10) + 10 x turns - 10 for turns >= 1.
    static int roll_digits(int target, int start, int turns);

    engine::ui::Layout* get_strip() const { return strip_; }
    engine::ui::TextBMFont* get_label(int j) const { return labels_[j]; }
    double get_total_offset() const { return total_offset_; }
    double get_curr_offset() const { return curr_offset_; }
    bool is_rolling() const { return rolling_; }

private:
    void place_labels_at_rest();
    double offset_at(int step) const;

    engine::ui::Layout* strip_ = nullptr;
    engine::ui::TextBMFont* labels_[3] = {nullptr, nullptr, nullptr};
    int flop_tar_num_ = 0;
    int start_num_ = 0;
    int turns_ = 0;
    int extra_nubs_ = 0;
    int step_ = 0;
    double roll_time_ = 0;
    double curr_offset_ = 0;
    double total_offset_ = 0;
    bool rolling_ = false;
};
