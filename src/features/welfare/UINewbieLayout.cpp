/*
 * Lays out the newbie task page: two lines of growth tasks, a line of winning-day tasks, a
 * countdown and a mascot. reload_newbie_layout() is the centre: it clears the three row pools,
 * refills them from the web task list and places the rows by status. Two messages drive a claim:
 * the task message with an id marks the row and stores award_task_id_, then the closing of the
 * award window uses that id to try the exchange hint and start the animation. Entering and leaving
 * the page reload it as well, and both messages are ignored while it is hidden.
 */
#include "features/welfare/UINewbieLayout.h"

#include <algorithm>
#include <cstdint>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/actions.h"
#include "engine/value.h"
#include "features/welfare/UINewbieExchangePopup.h"
#include "features/welfare/UINewbieItemEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
const char* const kMsgTasks = "MSG_WEB_TASK_DATA_UPDATA";
const char* const kMsgAwardClosed = "MSG_UI_AWARD_VISIBLE_FALSE";
const char* const kExchangeSetting = "openNewbieExchangePopup";
constexpr uint32_t kModuleExchange = 256;
// The row bits of the two sets, in row order: growth one, two, winning.
constexpr uint32_t kFirstSet[] = {1, 2, 4};
constexpr uint32_t kSecondSet[] = {8, 16, 32};
// Rewards that keep the exchange hint back while their tasks are open.
constexpr int kExchangeProps[] = {1276, 1002};
constexpr int kWinningDone = 5;
constexpr int kStatusRunning = 1;
constexpr int kStatusClaimable = 2;
constexpr int kStatusClaimed = 4;
// Rows are placed claimable first, then running, then claimed.
constexpr int kPlacementOrder[] = {kStatusClaimable, kStatusRunning, kStatusClaimed};
constexpr float kViewWidth = 680;
constexpr float kGrowHeight = 210;
constexpr float kWinningHeight = 100;
constexpr float kGrowOneY = 159;
constexpr float kGrowTwoY = 57;
constexpr float kWinningY = 48;
constexpr float kFirstX = -1;
constexpr float kSlideSeconds = 1;
constexpr float kMascotScale = 0.65f;
constexpr float kMascotPopScale = 0.75f;
constexpr float kMascotPopSeconds = 0.3f;
constexpr float kMascotSettleSeconds = 0.1f;
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

engine::ui::ScrollView* add_view(engine::Node* parent, float height, const engine::Vec2& at) {
    engine::ui::ScrollView* view = engine::ui::ScrollView::create();
    if (view == nullptr) return nullptr;
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setClippingEnabled(true);
    view->setAnchorPoint(engine::Vec2(0, 0));
    view->setSize(engine::Size(kViewWidth, height));
    view->setInnerContainerSize(view->getSize());
    view->setPosition(at);
    parent->addChild(view);
    return view;
}
}  // namespace

UINewbieLayout::UINewbieLayout() {
    listening_.listen(kMsgTasks, &UINewbieLayout::on_update_task_data);
    listening_.listen(kMsgAwardClosed, &UINewbieLayout::on_update_award_visible);
}

UINewbieLayout::~UINewbieLayout() = default;

UINewbieLayout* UINewbieLayout::create() {
    auto* page = engine::createAutoreleased<UINewbieLayout>();
    if (page == nullptr) return nullptr;
    return page;
}

bool UINewbieLayout::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // An empty node in the middle of the page; children placed under it use coordinates from the
    // centre.
    centre_ = engine::ui::Layout::create();
    if (centre_ == nullptr) return false;
    centre_->setPosition(engine::Vec2(kWidth / 2, kHeight / 2));
    addChild(centre_);
    if (popup_kit::add_picture(centre_, "common/newbietaskEx/back2.png", engine::Vec2(0, 0)) == nullptr) return false;
    grow_view_ = add_view(centre_, kGrowHeight, engine::Vec2(-358, -95));
    winning_view_ = add_view(centre_, kWinningHeight, engine::Vec2(-358, -243));
    countdown_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/newbietaskEx/33.fnt"));
    task_hint_ = popup_kit::add_picture(centre_, "common/newbietaskEx/task_hint.png", engine::Vec2(-20, -200));
    mascot_ = popup_kit::add_picture(centre_, "common/newbietaskEx/mascot.png", engine::Vec2(324, -192));
    if (grow_view_ == nullptr || winning_view_ == nullptr || countdown_ == nullptr || task_hint_ == nullptr ||
        mascot_ == nullptr) {
        return false;
    }
    countdown_->setPosition(engine::Vec2(47, 163));
    centre_->addChild(countdown_);
    mascot_->setScale(kMascotScale);
    if (popup_kit::add_picture(mascot_, "common/newbietaskEx/img_hint.png", engine::Vec2(-100, 140)) == nullptr ||
        popup_kit::add_picture(centre_, "common/newbietaskEx/gold.png", engine::Vec2(-366, -248)) == nullptr) {
        return false;
    }
    task_hint_->setVisible(false);
    mascot_->setVisible(false);
    return true;
}

void UINewbieLayout::clear_ui() {
    for (row_pool<UINewbieItemEx>& rows : rows_) rows.clear();
}

UINewbieItemEx* UINewbieLayout::take(row_kind kind) {
    engine::ui::ScrollView* view = kind == kWinning ? winning_view_ : grow_view_;
    // The pool gets a factory that creates a row and attaches it to the view of its kind; both
    // growth kinds share grow_view_ and differ by their y. A null row is passed on, and the reload
    // skips it.
    UINewbieItemEx* row = rows_[kind].take([view]() -> UINewbieItemEx* {
        UINewbieItemEx* made = UINewbieItemEx::create();
        if (made != nullptr) view->addChild(made);
        return made;
    });
    if (row == nullptr) return nullptr;
    // Hidden until placed.
    row->setVisible(false);
    row->setTouchEnabled(true);
    return row;
}

UINewbieItemEx* UINewbieLayout::get_a_item_grow_task_one() { return take(kGrowOne); }
UINewbieItemEx* UINewbieLayout::get_a_item_grow_task_two() { return take(kGrowTwo); }
UINewbieItemEx* UINewbieLayout::get_a_item_winning_task() { return take(kWinning); }

// Places one growth line, claimable rows first. The count i moves on with each placed or skipped
// row and decides whether a claimed row is passed over: with two rows, claimed then running shows
// just the running one at x -1, while claimable then claimed shows both. Rows not placed stay
// hidden, as take() left them.
void UINewbieLayout::place_growth(row_kind kind, float y) {
    const std::vector<UINewbieItemEx*>& rows = rows_[kind].rows();
    const size_t n = rows.size();
    size_t i = 1;
    float x = kFirstX;
    bool all_claimed = true;
    for (int wanted : kPlacementOrder) {
        for (UINewbieItemEx* row : rows) {
            const int status = row->getData().status;
            if (status == kStatusClaimed && i != n) {
                ++i;
                continue;
            }
            if (status != kStatusClaimed) all_claimed = false;
            if (status == wanted) {
                row->setPosition(engine::Vec2(x, y));
                row->setVisible(true);
                x += kRowStep;
                ++i;
            }
        }
    }
    // A fully claimed line shows its last row alone in the first slot; n != 0 guards back() on an
    // empty list.
    if (all_claimed && n != 0) {
        for (UINewbieItemEx* row : rows) row->setVisible(false);
        rows.back()->setPosition(engine::Vec2(kFirstX, y));
        rows.back()->setVisible(true);
    }
}

void UINewbieLayout::reload_newbie_layout() {
    ++reloads_;
    class_global_data* global = get_share_global_data();
    // An ended period (or none at all: end time 0) shows no time left
    // instead of a negative count.
    const int64_t left64 =
        std::max<int64_t>(0, global->get_group_prop_endtime_by_id(kNewbiePeriodProp) - global->get_server_time());
    const int32_t left = static_cast<int32_t>(left64);
    // For 93784 seconds, 1 day leaves 7384, which is 2 hours and 184 seconds, so the label reads
    // "1天2小时3分".
    const int32_t rest = left % kSecondsPerDay;
    countdown_->setString(std::to_string(left / kSecondsPerDay) + "天" + std::to_string(rest / kSecondsPerHour) +
                          "小时" + std::to_string(rest % kSecondsPerHour / kSecondsPerMinute) + "分");

    // A slide started by run_action() could go on moving a row after it is placed anew, so it is
    // stopped before the pools are cleared.
    for (int kind = kGrowOne; kind <= kGrowTwo; ++kind) {
        for (UINewbieItemEx* row : rows_[kind].rows()) row->stopAllActions();
    }
    clear_ui();
    const int days = global->get_prop_count_by_id(kWinningDaysProp);
    task_hint_->setVisible(days > 4);

    const std::vector<struct_task_data>& tasks = get_share_global_web_data()->task_list;
    std::vector<const struct_task_data*> twins;
    std::map<uint32_t, int> last_id;
    for (const struct_task_data& task : tasks) {
        if (task.label == kNewbieLabel) twins.push_back(&task);
        // A later task overwrites an earlier one, so the last id in list order remains for each
        // sonLabel value.
        last_id[task.sonLabel] = task.task_id;
    }
    auto id_of = [&last_id](uint32_t son) {
        const auto found = last_id.find(son);
        return found == last_id.end() ? 0 : found->second;
    };
    const bool first_set = global->have_module2(kModule2FirstSet);
    const uint32_t* active = first_set ? kFirstSet : kSecondSet;
    const uint32_t* other = first_set ? kSecondSet : kFirstSet;
    for (const struct_task_data& task : tasks) {
        if ((task.label & kNewbieLabel) == 0) continue;
        struct_task_data copy = task;
        for (int kind = 0; kind < kRowKinds; ++kind) {
            if ((task.sonLabel & active[kind]) == 0) continue;
            // The twin stands as far from the last id of its set as this task does from its own:
            // with last ids 110 and 210, task 108 has twin 208. This relies on both sets being
            // numbered in the same order and steps. If the twin is claimed, this row counts as
            // claimed too.
            const int twin_id = task.task_id - id_of(active[kind]) + id_of(other[kind]);
            for (const struct_task_data* twin : twins) {
                if (twin->task_id != twin_id || twin->status != kStatusClaimed) continue;
                copy.status = kStatusClaimed;
                break;
            }
            // From five winning days the winning task is shown as claimed with full progress,
            // whatever the web data says.
            if (kind == kWinning && days >= kWinningDone) {
                copy.status = kStatusClaimed;
                copy.curr_count = copy.complete_count;
            }
            UINewbieItemEx* row = take(static_cast<row_kind>(kind));
            if (row != nullptr) row->setData(copy);
        }
    }

    // Placing waits until the rows are filled, because the order depends on the statuses of the
    // whole line.
    place_growth(kGrowOne, kGrowOneY);
    place_growth(kGrowTwo, kGrowTwoY);
    float x = kFirstX;
    bool any_claimed = false;
    for (int wanted : kPlacementOrder) {
        for (UINewbieItemEx* row : rows_[kWinning].rows()) {
            if (row->getData().status != wanted) continue;
            row->setPosition(engine::Vec2(x, kWinningY));
            row->setVisible(true);
            // After two finished days the row shows day 3; from five days on the last day's
            // picture replaces it.
            row->set_curr_day(days + 1);
            if (days > 4) row->set_curr_day(kLastDay);
            x += kRowStep;
        }
    }
    for (UINewbieItemEx* row : rows_[kWinning].rows()) {
        if (row->getData().status == kStatusClaimed) any_claimed = true;
    }
    mascot_->setVisible(any_claimed);
    if (any_claimed) {
        // One claimed winning row puts the refresh-tomorrow picture on the whole line and disables
        // its buttons. It must follow setData(), which sets the button from the row's own status.
        for (UINewbieItemEx* row : rows_[kWinning].rows()) row->set_btnok_status(kStatusClaimed);
    }
}

void UINewbieLayout::on_update_task_data(engine::Ref* object) {
    if (!isVisible()) return;
    // A String payload is taken as the id of a task; without one the message counts as new data
    // and the page reloads.
    auto* text = dynamic_cast<engine::String*>(object);
    if (text == nullptr) {
        reload_newbie_layout();
        return;
    }
    for (int kind = 0; kind < kRowKinds; ++kind) {
        for (UINewbieItemEx* row : rows_[kind].rows()) {
            if (std::to_string(row->getData().task_id) != text->getString()) continue;
            if (row->getData().status == kStatusClaimable) {
                // Remembered until the award window closes; the page isn't reloaded here, so the
                // row keeps its place for the slide. Growth rows change to the finished picture at
                // once, winning rows keep theirs.
                award_task_id_ = row->getData().task_id;
                if (kind != kWinning) row->set_btnok_status(kStatusClaimable);
            }
            return;
        }
    }
}

void UINewbieLayout::exchange_hint() {
    class_global_data* global = get_share_global_data();
    if (!global->have_module(kModuleExchange)) return;
    // Starts true and is cleared by an unclaimed first-set task that rewards prop 1276 or 1002;
    // the checks after the loop can still end the call without a popup.
    exchange_hint_ = true;
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        if (task.label != kNewbieLabel || (task.sonLabel & (kFirstSet[0] | kFirstSet[1] | kFirstSet[2])) == 0 ||
            task.status == kStatusClaimed) {
            continue;
        }
        for (const struct_item_count& award : task.reward) {
            for (int prop : kExchangeProps) {
                if (award.id == prop) exchange_hint_ = false;
            }
        }
    }
    if (!exchange_hint_) return;
    // Stored as text in the config; it is set before the popup is shown, so later calls stop here.
    if (global->get_config_value(kExchangeSetting, "false") == "true") return;
    if (global->get_prop_count_by_id(kWinningDaysProp) <= 4) return;
    global->set_config_value(kExchangeSetting, "true");
    UINewbieExchangePopup::ShowUINewExchangePopup();
}

void UINewbieLayout::on_update_award_visible(engine::Ref*) {
    if (!isVisible() || award_task_id_ == 0) return;
    exchange_hint();
    const int task_id = award_task_id_;
    // Reset before the animation, so a second close message without a new claim does nothing.
    award_task_id_ = 0;
    run_action(task_id);
}

void UINewbieLayout::run_action(int task_id) {
    for (int kind = kGrowOne; kind <= kGrowTwo; ++kind) {
        const std::vector<UINewbieItemEx*>& rows = rows_[kind].rows();
        for (size_t at = 0; at < rows.size(); ++at) {
            if (rows[at]->getData().task_id != task_id) continue;
            // With no row after the claimed one the line stays put. Otherwise every row moves one
            // step left within a second, which brings the next row into the claimed one's place.
            if (at + 1 != rows.size()) {
                for (UINewbieItemEx* row : rows) {
                    row->runAction(engine::MoveBy::create(kSlideSeconds, engine::Vec2(-kRowStep, 0)));
                    row->light_action();
                }
            }
            return;
        }
    }
    for (UINewbieItemEx* row : rows_[kWinning].rows()) {
        if (row->getData().task_id != task_id) continue;
        if (get_share_global_data()->have_module2(kModule2FirstSet)) show_pet();
        return;
    }
}

void UINewbieLayout::show_pet() {
    // Drops a pop still running, and its pending reload with it. The new one grows from 0 to 0.75
    // in 0.3 seconds, settles at 0.65 in 0.1 and then reloads, which decides again from the data
    // whether the mascot stays.
    mascot_->stopAllActions();
    mascot_->setVisible(true);
    mascot_->setScale(0);
    mascot_->runAction(engine::Sequence::create(engine::ScaleTo::create(kMascotPopSeconds, kMascotPopScale),
                                                engine::ScaleTo::create(kMascotSettleSeconds, kMascotScale),
                                                engine::CallFunc::create([this]() { run_action_call_bakc(); }),
                                                nullptr));
}

void UINewbieLayout::run_action_call_bakc() { reload_newbie_layout(); }

void UINewbieLayout::on_item_enter() {
    setVisible(true);
    reload_newbie_layout();
}

void UINewbieLayout::on_item_left() {
    setVisible(false);
    // Reloading on leaving stops running slides and puts the rows back in their places.
    reload_newbie_layout();
}
