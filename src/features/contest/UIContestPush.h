// UIContestPush: the contest start notice that the lobby shows when the push
// server announces a contest of the player.
//
// Countdown mode (seconds 1 or more): the server's text and a running mm:ss
// countdown with an acknowledge button. Started mode (seconds below 1): in
// the lobby a start button, and the contest room is entered by itself 10 s
// after the notice was shown unless the player closed it first; outside the
// lobby only the acknowledge button. Either way the notice hides itself
// 15 s after it was shown. The first tick runs inside show(), so the
// countdown first shows seconds - 1.
//
// Closing it (acknowledge, close button or the back key) hides it and stops
// its tick, so no entry follows. The room is entered by posting the task
// command "enter:%d" with game * 1000 + room on the bus.
//
// One notice per main layer (UIBaseView::single_instance); hiding keeps it
// for the next push.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

namespace engine {
namespace ui {
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace engine

class UIContestPush : public UIPopups {
public:
    static constexpr float kWidth = 417;
    static constexpr float kHeight = 365;
    // Seconds of the countdown in the started mode.
    static constexpr int kStartedSeconds = 15;
    // Ticks after which the notice hides itself, and after which the started
    // mode in the lobby enters the room.
    static constexpr int kHideTicks = 15;
    static constexpr int kEnterTicks = 10;
    static constexpr float kTickSeconds = 1.0f;

    UIContestPush() = default;
    ~UIContestPush() override;
    bool init() override;
    std::string getDescription() const override { return "UIContestPush"; }

    // Seconds above 0 count down to the start; 0 (or less) shows the started form.
    static void ShowContestPush(int game, int room, int seconds, std::string title);
    // The notice on the current main layer, made when missing; not shown.
    static UIContestPush* Instance();

    void show(int game, int room, int seconds, const std::string& text);
    void on_schedule_update(float dt);

    void on_leave_start() override;
    void on_leave_finish() override;
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    bool on_key_back_clicked() override;
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_enter(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_game_id() const { return game_id_; }
    int get_room_id() const { return room_id_; }
    bool is_started() const { return started_; }
    bool is_ticking() const;
    std::string get_text() const;
    std::string get_countdown() const;
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_start() const { return start_; }

private:
    // Hides the notice and stops its tick.
    void dismiss();
    void enter_room();

    int game_id_ = 0;
    int room_id_ = 0;
    int seconds_left_ = 0;
    int shown_ticks_ = 0;
    int started_ticks_ = 0;
    bool in_lobby_ = false;
    bool started_ = false;
    engine::ui::Text* message_ = nullptr;
    engine::ui::TextBMFont* countdown_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* start_ = nullptr;
};
