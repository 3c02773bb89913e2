// UIGameBugle: the game scene's horn marquee, a thin bar across the top of
// the screen in which pushed messages scroll from right to left, one after
// another, with the blinking horn of the lobby strip. It listens to the
// push client itself, and carries the banner panel that announces nobles
// joining the table, below the bar.
//
// The bar shows only while a message scrolls: the background (with the
// window and the horn on it) comes up when a scroll starts and goes when
// the queue runs dry. Each size change lays the bar out again: a window of
// the width less 80 at x 38, the banner panel at (width / 2, -35). The text
// takes touches but has no handler: a tap on the bar does nothing (the
// game's script opens the broadcast history itself).
//
// The banner panel belongs to the lobby floor; the game floor installs its
// maker (set_banner_maker) when the library loads. Without a maker the
// strip has no panel and ignores noble notices.
//
// Instance() is the strip of the running game scene (null outside a game).
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "features/social/bugle_horn.h"
#include "net/class_push_callback.h"

class UIRichText;

class UIGameBugle : public engine::ui::Layout, public class_push_callback {
public:
    static constexpr float kWidth = 560;
    static constexpr float kHeight = 40;
    static constexpr float kFontSize = 22;
    // The window is the strip less this, 2 points left of centre.
    static constexpr float kWindowInset = 80;
    static constexpr float kWindowShift = 2;
    // The banner panel hangs this far below the bar's bottom edge.
    static constexpr float kBannerY = -35;
    // Feature bits: pushed messages, and (second word) the broadcast history.
    static constexpr uint32_t kModuleMessage = 0x200000;
    static constexpr uint32_t kModuleHistory = 0x1000;

    // The banner panel: a maker of the widget and the call that queues a
    // banner on it.
    struct banner_maker {
        std::function<engine::ui::Widget*()> make;
        std::function<void(engine::ui::Widget*, int level, const std::string& name)> show;
    };
    static void set_banner_maker(banner_maker maker);

    UIGameBugle();
    ~UIGameBugle() override;

    static UIGameBugle* create();
    bool init() override;
    std::string getDescription() const override { return "UIGameBugle"; }
    void onSizeChanged() override;

    static UIGameBugle* Instance();

    void on_push_message(std::string text, std::string action) override;
    void on_push_bugle(std::string, std::string) override {}

    // Appends count copies of (text, action) (none below 1) and, when idle,
    // starts the front one.
    void play(std::string text, int count, std::string action);
    // Starts scrolling one message now, abandoning a scroll in progress.
    void play(std::string text, std::string action);
    bool running() const { return running_; }
    void on_play_start();
    void on_play_end();
    // Shows a noble-online banner below the bar.
    void on_push_vip_enter(int level, std::string name);
    // Opens the broadcast history; no widget is connected to it.
    void on_touch_event(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    size_t queued() const { return queue_.size(); }
    const std::string& get_current_text() const { return current_text_; }
    std::string current_action() const;
    engine::ui::ImageView* get_background() const { return background_; }
    engine::ui::Layout* get_window() const { return window_; }
    UIRichText* get_text() const { return text_; }
    engine::ui::ImageView* get_horn(int index) const {
        return index >= 0 && index < bugle_horn::kCount ? horns_[index] : nullptr;
    }
    engine::ui::Widget* get_banner() const { return banner_; }

private:
    engine::ui::ImageView* background_ = nullptr;
    engine::ui::Layout* window_ = nullptr;
    UIRichText* text_ = nullptr;
    engine::ui::ImageView* horns_[bugle_horn::kCount] = {nullptr, nullptr, nullptr};
    engine::ui::Widget* banner_ = nullptr;
    bool running_ = false;
    std::string current_text_;
    std::deque<std::pair<std::string, std::string>> queue_;
};
