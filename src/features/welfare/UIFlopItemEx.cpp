/*
 * Rolls one digit reel by sliding a strip that carries three labels. roll works out the whole
 * distance and starts the first move; after each move real_roll runs as its callback, puts the
 * labels back over the window and starts the next, shorter one. Near the end it jumps to the full
 * distance, posts the stop message and leaves reload to bring strip and labels back to their rest
 * places. The step number and the offset are the state these calls share.
 */
#include "features/welfare/UIFlopItemEx.h"

#include <cmath>

#include "core/class_game_observer.h"
#include "engine/actions.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kFont = "common/newbietaskEx/flop_nub.fnt";
const char* const kMsgStopped = "MSG_UI_FLOP_GET_AWARD";
constexpr int kLabels = 3;
constexpr int kTurnDigits = 10;
constexpr int kWrapDigits = 20;
}  // namespace

UIFlopItemEx* UIFlopItemEx::create() {
    auto* reel = engine::createAutoreleased<UIFlopItemEx>();
    if (reel == nullptr) return nullptr;
    return reel;
}

bool UIFlopItemEx::init() {
    if (!engine::ui::ScrollView::init()) return false;
    setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    setClippingEnabled(true);
    setAnchorPoint(engine::Vec2(0, 0));
    setSize(engine::Size(kWidth, kHeight));
    setInnerContainerSize(getSize());
    // The player must not scroll the window; only the strip's actions move the digits.
    setTouchEnabled(false);
    strip_ = engine::ui::Layout::create();
    if (strip_ == nullptr) return false;
    strip_->setPosition(engine::Vec2(0, 0));
    addChild(strip_);
    const std::string font = popup_kit::common_file(kFont);
    for (int j = 0; j < kLabels; ++j) {
        labels_[j] = engine::ui::TextBMFont::create("", font);
        if (labels_[j] == nullptr) return false;
        labels_[j]->setPosition(engine::Vec2(kLabelX, kLabelMadeY + kDigitHeight * static_cast<float>(j)));
        strip_->addChild(labels_[j]);
    }
    return true;
}

int UIFlopItemEx::roll_digits(int target, int start, int turns) {
    const int extra = turns >= 1 ? kTurnDigits * turns - kTurnDigits : 0;
    // Start 7 to target 3 with turns 0 covers 3 - 7 + 20 = 16 digits, and 7 + 16 ends in 3. Start
    // 3 to 7 with turns 3 covers 4 + 10 + 20 = 34. Equal digits still make a full lap of 10, and
    // turns 0 and 1 give the same length.
    return target - start + (target < start ? kWrapDigits : kTurnDigits) + extra;
}

void UIFlopItemEx::place_labels_at_rest() {
    for (int j = 0; j < kLabels; ++j) {
        labels_[j]->setPosition(engine::Vec2(kLabelX, kLabelRestY + kDigitHeight * static_cast<float>(j)));
    }
}

void UIFlopItemEx::stop_action() {
    // Removes the pending move together with its callback, so a roll cut short posts no stop
    // message. The label texts stay as they are.
    strip_->stopAllActions();
    strip_->setPosition(engine::Vec2(0, 0));
    place_labels_at_rest();
    rolling_ = false;
}

double UIFlopItemEx::offset_at(int step) const {
    // Step 0 gives offset 0. For 10 digits the distance is 900 and its root 30, so step 1 reaches
    // 900 - 841 = 59 and step 2 reaches 116.
    const double lag = static_cast<double>(step) - std::sqrt(total_offset_);
    return total_offset_ - lag * lag;
}

void UIFlopItemEx::roll(int target, int start, int turns) {
    // An earlier roll must be gone and the strip back at 0, as the new offsets count from there.
    stop_action();
    flop_tar_num_ = target;
    start_num_ = start;
    turns_ = turns;
    roll_time_ = 0;
    step_ = 0;
    extra_nubs_ = turns >= 1 ? kTurnDigits * turns - kTurnDigits : 0;
    total_offset_ = kDigitHeight * static_cast<double>(roll_digits(target, start, turns));
    curr_offset_ = offset_at(0);
    if (curr_offset_ > total_offset_) return;
    rolling_ = true;
    strip_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kStepSeconds, engine::Vec2(0, static_cast<float>(-curr_offset_))),
        engine::CallFunc::create([this]() { real_roll(); }), nullptr));
    step_ = 1;
    roll_time_ = kRollTimeStep;
    // Label 0 keeps the text it already shows, such as the mark of a closed reel.
    labels_[1]->setString(std::to_string((start + 1) % kDigits));
    labels_[2]->setString(std::to_string((start + 2) % kDigits));
}

void UIFlopItemEx::real_roll() {
    // The tape index at the bottom of the window for the offset just reached. At m = 4, labels 1,
    // 2 and 0 take the indices 4, 5 and 6.
    const int m = static_cast<int>(curr_offset_) / static_cast<int>(kDigitHeight);
    for (int j = 0; j < kLabels; ++j) {
        // The smallest tape index of label j's class that is at least m.
        const int k = m + ((j - m % kLabels) + kLabels) % kLabels;
        labels_[j]->setPosition(engine::Vec2(kLabelX, kLabelMadeY + kDigitHeight * static_cast<float>(k)));
    }
    // Only the label at index m + 2, the topmost of the three, gets a new digit.
    labels_[(m + 2) % kLabels]->setString(std::to_string((start_num_ + m + 2) % kDigits));
    curr_offset_ = offset_at(step_);
    // With a distance of 900 the limit is 898: step 28 reaches 896 and still moves, step 29 would
    // reach 899 and ends the roll.
    if (curr_offset_ <= total_offset_ - kStopDistance) {
        strip_->runAction(engine::Sequence::create(
            engine::MoveTo::create(kStepSeconds, engine::Vec2(0, static_cast<float>(-curr_offset_))),
            engine::CallFunc::create([this]() { real_roll(); }), nullptr));
        ++step_;
        roll_time_ = kRollTimeStep * static_cast<double>(step_);
        return;
    }
    strip_->runAction(engine::Sequence::create(
        engine::MoveTo::create(0, engine::Vec2(kStopNudgeX, static_cast<float>(-total_offset_))),
        engine::CallFunc::create([this]() { reload(); }), nullptr));
    get_share_game_observer()->post(kMsgStopped, nullptr);
}

void UIFlopItemEx::reload() {
    // With the strip at 0 again only label 0 lies in the window, so it must carry the target
    // digit.
    strip_->setPosition(engine::Vec2(0, 0));
    labels_[0]->setString(std::to_string(flop_tar_num_));
    place_labels_at_rest();
    rolling_ = false;
}

void UIFlopItemEx::set_m_ptr_nub_label_new_text(const std::string& text) { labels_[0]->setString(text); }
