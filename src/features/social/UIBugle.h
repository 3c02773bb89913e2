// UIBugle: the bugle strip of the lobby, a one-line marquee that scrolls
// horn messages from right to left through a clipped window, one after
// another, while a three-picture horn beside the window blinks.
//
// Messages wait in a first-in first-out queue without a limit; the lobby
// shows the strip exactly while running() holds. Between two queued
// messages no tick passes, so the strip never hides between them. A tap on
// the strip opens the broadcast history when the second feature word has
// bit 0x1000; the tap plays no sound and ignores the message's action,
// which only rides on the text widget while it scrolls.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "features/social/bugle_horn.h"

class UIRichText;

class UIBugle : public engine::ui::Layout {
public:
    static constexpr float kWidth = 560;
    static constexpr float kHeight = 40;
    // The window is the strip less 50 points on each side.
    static constexpr float kWindowInset = 100;
    static constexpr float kFontSize = 22;
    static constexpr int kHornCount = bugle_horn::kCount;
    // Second feature word: the strip opens the broadcast history.
    static constexpr uint32_t kModuleHistory = 0x1000;

    UIBugle() = default;
    ~UIBugle() override = default;
    static UIBugle* create();
    bool init() override;
    std::string getDescription() const override { return "UIBugle"; }

    // Appends count copies of (text, action) to the queue (none below 1) and,
    // when idle, starts the front one.
    void play(std::string text, int count, std::string action);
    // Starts scrolling one message now.
    void play(std::string text, std::string action);
    // True from the start of a message's scroll until its end.
    bool running() const { return running_; }
    void on_play_start() {}
    void on_play_end();
    void on_touch_event(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    size_t queued() const { return queue_.size(); }
    // The waiting (text, action) pairs, front first.
    const std::deque<std::pair<std::string, std::string>>& get_queue() const { return queue_; }
    // The text of the message scrolling now or last.
    const std::string& get_current_text() const { return current_text_; }
    engine::ui::ImageView* get_background() const { return background_; }
    engine::ui::Layout* get_window() const { return window_; }
    UIRichText* get_text() const { return text_; }
    engine::ui::ImageView* get_horn(int index) const { return index >= 0 && index < kHornCount ? horns_[index] : nullptr; }
    // The action riding on the text widget, "" for none.
    std::string current_action() const;

private:
    engine::ui::ImageView* background_ = nullptr;
    engine::ui::Layout* window_ = nullptr;
    UIRichText* text_ = nullptr;
    engine::ui::ImageView* horns_[kHornCount] = {nullptr, nullptr, nullptr};
    bool running_ = false;
    std::string current_text_;
    std::deque<std::pair<std::string, std::string>> queue_;
};
