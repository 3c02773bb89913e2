/*
 * Runs the contest notice from one repeating timer. ShowContestPush() fetches the single popup and
 * calls show(), which resets both tick counters, notes whether the player is in the lobby, picks
 * the button to offer and runs the first tick itself. After that on_schedule_update() redraws the
 * countdown once a second and decides when to hide the notice or enter the room. The buttons and
 * the timer all end in dismiss(), directly or through enter_room(), so hiding and stopping the
 * tick go together.
 */
#include "features/contest/UIContestPush.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/ui/text.h"
#include "engine/value.h"
#include "features/contest/struct_contest_data.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIContestPush* g_push = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr int kLobbyScene = 3;
constexpr float kPanelRise = 50;
constexpr float kMessageSize = 30;
const engine::Color3B kMessageColour(145, 70, 33);
const engine::Vec2 kMessagePlace(0, 50);
const engine::Vec2 kCountdownPlace(0, -40);
const engine::Vec2 kClosePlace(185, 130);
const engine::Vec2 kLowButtonPlace(0, -240);
const engine::Vec2 kAcknowledgePlace(0, -150);
const char* const kTaskMessage = "MSG_DO_TASK";
constexpr int kSecondsPerMinute = 60;
}  // namespace

UIContestPush::~UIContestPush() {
    // Cleared only while it still names this object, so a notice destroyed late cannot wipe the
    // pointer to a newer one.
    if (g_push == this) g_push = nullptr;
}

bool UIContestPush::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/contest/push_bg.png"));
    UIPopups::setSize(engine::Size(kWidth, kHeight));
    const engine::Vec2 centre = get_back()->getPosition();
    setPosition(engine::Vec2(centre.x, centre.y + kPanelRise));
    close_->loadTextureNormal(popup_kit::common_file("common/contest/btn_close.png"));
    close_->setPosition(kClosePlace);

    message_ = engine::ui::Text::create("", "", kMessageSize);
    countdown_ = engine::ui::TextBMFont::create("00:00", popup_kit::common_file("common/contest/fnt_pushtime.fnt"));
    if (message_ == nullptr || countdown_ == nullptr) return false;
    message_->setColor(kMessageColour);
    message_->setPosition(kMessagePlace);
    addChild(message_);
    countdown_->setPosition(kCountdownPlace);
    addChild(countdown_);
    // Both buttons start at the same place, so at most one may be visible there; show() makes that
    // choice.
    ok_ = popup_kit::add_button(this, "common/contest/btn_know.png", kLowButtonPlace, true);
    start_ = popup_kit::add_button(this, "common/contest/btn_start.png", kLowButtonPlace, true);
    if (ok_ == nullptr || start_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIContestPush::on_btn_ok);
    start_->addTouchEventListener(this, &UIContestPush::on_btn_enter);
    start_->setVisible(false);
    return true;
}

UIContestPush* UIContestPush::Instance() { return UIBaseView::single_instance(g_push); }

void UIContestPush::ShowContestPush(int game, int room, int seconds, std::string title) {
    UIContestPush* notice = Instance();
    if (notice == nullptr) return;
    notice->setLocalZOrder(class_tools::get_index());
    notice->show(game, room, seconds, title);
}

void UIContestPush::show(int game, int room, int seconds, const std::string& text) {
    if (!isVisible()) setVisible(true);
    game_id_ = game;
    room_id_ = room;
    seconds_left_ = seconds;
    message_->setString(text);
    shown_ticks_ = 0;
    started_ticks_ = 0;
    // Read once per showing: a scene change while the notice is up alters neither the button nor
    // the automatic entry.
    in_lobby_ = get_share_global_data()->get_curr_scene() == kLobbyScene;
    // A notice shown again while it is visible keeps its one tick.
    unschedule(&UIContestPush::on_schedule_update);
    schedule(&UIContestPush::on_schedule_update, kTickSeconds);
    if (seconds < 1) {
        // Replaces the caller's value, so a late push with -20 still counts from 15 and first
        // shows 00:14.
        seconds_left_ = kStartedSeconds;
        started_ = true;
        if (in_lobby_) {
            // The notice is reused, so each branch sets the visibility of both buttons; an earlier
            // showing may have left the other form.
            ok_->setVisible(false);
            start_->setVisible(true);
            start_->setPosition(kLowButtonPlace);
        } else {
            ok_->setVisible(true);
            ok_->setPosition(kAcknowledgePlace);
            start_->setVisible(false);
        }
    } else {
        started_ = false;
        ok_->setVisible(true);
        ok_->setPosition(kLowButtonPlace);
        start_->setVisible(false);
    }
    // Paints the label at once instead of a second later, and counts as the first tick.
    on_schedule_update(0);
}

void UIContestPush::on_schedule_update(float) {
    // The label shows the value after the decrement: 90 gives 01:29 and 1 gives 00:00. From 0 down
    // the text is fixed, which keeps negative numbers out of the formatting.
    const int before = seconds_left_--;
    char text[16];
    if (before <= 0) {
        std::snprintf(text, sizeof text, "00:00");
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", seconds_left_ / kSecondsPerMinute,
                      seconds_left_ % kSecondsPerMinute);
    }
    countdown_->setString(text);
    // Tested before the increment: calls 1 to 15 raise the counter to 15, and call 16, 15 s after
    // the first, hides the notice.
    if (shown_ticks_ >= kHideTicks) {
        dismiss();
        return;
    }
    ++shown_ticks_;
    if (started_ && in_lobby_) {
        // Counted the same way: call 11 enters the room with 00:04 on the label. kEnterTicks must
        // stay below kHideTicks, or the notice would hide before it could enter.
        if (started_ticks_ >= kEnterTicks) {
            enter_room();
            return;
        }
        ++started_ticks_;
    }
}

void UIContestPush::dismiss() {
    // The popup object survives this, so the timer has to be stopped explicitly; show() schedules
    // it again.
    unschedule(&UIContestPush::on_schedule_update);
    if (isVisible()) setVisible(false);
}

void UIContestPush::enter_room() {
    // Widened before the multiplication so that a large game id cannot overflow an int. Game 12
    // with room 7 gives 12007.
    const int64_t code = static_cast<int64_t>(game_id_) * 1000 + room_id_;
    get_share_game_observer()->post(kTaskMessage,
                                    engine::String::create(contest_records::enter_command(code)));
    dismiss();
}

void UIContestPush::on_leave_start() { UIPopups::on_leave_start(); }

void UIContestPush::on_leave_finish() { UIPopups::on_leave_finish(); }

void UIContestPush::on_btn_popups_close(engine::Ref*, TouchType type) {
    // The listener is told of other touch phases too; acting on ENDED alone makes one press one
    // click.
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    dismiss();
}

bool UIContestPush::on_key_back_clicked() {
    // As the close button: the tick stops too, so no entry follows.
    if (close_ != nullptr && close_->isVisible() && close_->isTouchEnabled()) {
        dismiss();
        return false;
    }
    // With the close button hidden or disabled, the base popup decides what the back key does.
    return UIPopups::on_key_back_clicked();
}

void UIContestPush::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    dismiss();
}

void UIContestPush::on_btn_enter(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    enter_room();
}

bool UIContestPush::is_ticking() const { return isScheduled(&UIContestPush::on_schedule_update); }

std::string UIContestPush::get_text() const { return message_->getString(); }

std::string UIContestPush::get_countdown() const { return countdown_->getString(); }
