/*
 * Rolls a digit by sliding a container of three labels downwards while each label that leaves the
 * window goes back on top with a new digit. start_roll resets the step count, then roll_type_one
 * and move_down_deal alternate, one round per step, until set_cur_nub puts container and labels
 * back at the origin. Steps are measured from that origin, so a roll has to begin with the
 * container there, as init, set_cur_nub and a finished roll leave it.
 */
#include "ui/kit/UICustomRoll.h"

#include "engine/actions.h"

namespace {
std::string digit_text(int digit) {
    return std::to_string(digit);
}
}  // namespace

UICustomRoll* UICustomRoll::create() {
    return engine::createAutoreleased<UICustomRoll>();
}

bool UICustomRoll::init() {
    if (!engine::ui::ScrollView::init()) {
        return false;
    }
    setAnchorPoint(engine::Vec2(0, 0));
    setDirection(Direction::VERTICAL);
    setSize(engine::Size(100, 110));
    container_ = engine::ui::Layout::create();
    if (container_ == nullptr) {
        return false;
    }
    container_->setPosition(engine::Vec2(0, 0));
    addChild(container_);
    // The third label starts at 154 (two points above its later places).
    const float ys[3] = {52, 102, 154};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = engine::ui::TextBMFont::create();
        if (labels_[i] == nullptr) {
            return false;
        }
        labels_[i]->setText(digit_text(i));
        labels_[i]->setPosition(engine::Vec2(kLabelX, ys[i]));
        container_->addChild(labels_[i]);
    }
    return true;
}

void UICustomRoll::set_cur_nub(int digit) {
    current_ = digit;
    for (int i = 0; i < 3; ++i) {
        labels_[i]->setText(digit_text((digit + i) % 10));
        labels_[i]->setPosition(engine::Vec2(kLabelX, kLabelY + static_cast<float>(i * interval_)));
    }
    container_->setPosition(engine::Vec2(0, 0));
}

void UICustomRoll::set_label_interval(int interval) {
    interval_ = interval;
    for (int i = 0; i < 3; ++i) {
        labels_[i]->setPosition(engine::Vec2(kLabelX, kLabelY + static_cast<float>(i * interval_)));
    }
}

void UICustomRoll::set_label_fnt_file(std::string file) {
    for (engine::ui::TextBMFont* label : labels_) {
        label->setFntFile(file);
    }
}

void UICustomRoll::start_roll(int type) {
    step_ = 0;
    // Set before rolling, because a roll with no steps to make finishes inside this same call.
    state_ = kRolling;
    if (type == 0) {
        roll_type_one();
    }
}

// Dropping the sequence also drops its pending callback, so no further step starts; set_cur_nub
// realigns a container halted between two places.
void UICustomRoll::stop_action() {
    container_->stopAllActions();
}

void UICustomRoll::roll_type_one() {
    // Adding 10 keeps the difference from going negative: from 7 to 2 it is (2 - 7 + 10) % 10 = 5
    // steps, plus the extra ones. Extra steps in multiples of 10 let the last rolled digit match
    // the target.
    const int needed = extra_steps_ + (target_ - current_ + 10) % 10;
    if (step_ < needed) {
        ++step_;
        container_->runAction(engine::Sequence::create(
            engine::MoveTo::create(step_time_, engine::Vec2(0, static_cast<float>(-interval_ * step_))),
            engine::CallFunc::create([this] {
                move_down_deal();
                roll_type_one();
            })));
        return;
    }
    state_ = kFinished;
    set_cur_nub(target_);
}

void UICustomRoll::move_down_deal() {
    const float moved = static_cast<float>(step_ * interval_);
    for (engine::ui::TextBMFont* label : labels_) {
        // Labels keep container coordinates, so the distance moved is subtracted to get the window
        // position. With interval 50, after step 1 the label at 52 stands at 2 and is moved to 50
        // + 100 + 52 = 202, which is 152 in the window; the one at 102 now stands at 52 and stays.
        if (label->getPosition().y - moved < kLeftWindowBelow) {
            label->setPosition(engine::Vec2(kLabelX, moved + static_cast<float>(2 * interval_) + kLabelY));
            label->setText(digit_text((current_ + step_ + 2) % 10));
        }
    }
}
