// UILoading: the busy overlay. A full-screen dimming mask with the spinning
// loading animation and one line of text, shown while a popup waits for a
// reply. Shown with swallowing on, it takes every touch for 10 s (the lock);
// after that the first tap hides it, so a reply that never comes cannot lock
// the screen. It is not a view of the wait-visible queue; the back-key
// dispatch consults it. While it shows, page id 1 of the page tracker is
// paused.
//
// One instance per scene (Instance()); without a current main layer nothing
// is built and the show functions do nothing.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/class_action_manager.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

class UIArmature;

class UILoading : public engine::ui::Layout, public class_page_object {
public:
    // How long a swallowing overlay refuses to be tapped away, in seconds.
    static constexpr uint32_t kLockSeconds = 10;
    // The page id the overlay pauses while it shows.
    static constexpr int kPausedPage = 1;

    UILoading();
    ~UILoading() override;

    bool init() override;
    void setVisible(bool visible) override;
    std::string getDescription() const override { return "UILoading"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // The overlay of the current scene (made hidden when missing); null when
    // there is no main layer or it cannot be built.
    static UILoading* Instance();
    // Get or create, raise to the next z-order (on hiding too), show or
    // hide, then set the text.
    static void ShowLoading(bool show, std::string text, bool swallow);
    // Swallowing on; the text's colour after the text.
    static void ShowLoading(bool show, std::string text, const engine::Color3B& color);
    // The colour form, then the mask's visibility.
    static void ShowLoading(bool show, std::string text, const engine::Color3B& color, bool mask_visible);

    void show(bool show, bool swallow);
    void show(bool show, std::string text, bool swallow);
    void show(bool show, std::string text, const engine::Color3B& color);
    void show(bool show, std::string text, const engine::Color3B& color, bool mask_visible);

    // Visible, swallowing and younger than the lock.
    bool lock() const;

    void on_btn_touch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_enter_start();
    void on_enter_finish() {}
    void on_leave_start() {}
    void on_leave_finish();

    engine::ui::ImageView* get_mask() const { return mask_; }
    UIArmature* get_animation() const { return animation_; }
    engine::ui::Text* get_text() const { return text_; }
    uint32_t get_lock_deadline() const { return lock_deadline_; }

private:
    static uint32_t now_seconds();

    engine::ui::ImageView* mask_ = nullptr;
    UIArmature* animation_ = nullptr;
    engine::ui::Text* text_ = nullptr;
    uint32_t lock_deadline_ = 0;
};
