// UIMoneyRain: the red-packet rain, a full-screen view over everything when a
// timed red packet opens.
//
// show(id) lets small packets fall (the armature's animation 1, 2 s), then
// opens the big packet (animation 0, 0.8 s) and only then offers the open
// button; a tap on it hides the rain and claims the packet from the push
// server (main 8000, sub 3001, with the packet's id), whose answer the lobby
// handles. The mask swallows every other touch; the back key hides the rain
// without claiming. The view stays on its main layer for the next packet.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/image_view.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIBaseView.h"

class UIButtonEx;

class UIMoneyRain : public UIBaseView {
public:
    static constexpr float kFallSeconds = 2.0f;
    static constexpr float kOpenSeconds = 0.8f;
    static constexpr int kFallAnimation = 1;
    static constexpr int kOpenAnimation = 0;
    static constexpr float kFallScale = 2.0f;
    static constexpr float kOpenScale = 1.0f;
    static constexpr float kButtonWidth = 200;
    static constexpr float kButtonHeight = 250;

    UIMoneyRain() = default;
    ~UIMoneyRain() override;

    // The rain of that red packet, over every view so far.
    static void ShowMoneyRain(int id);
    // The rain on the current main layer, or null; builds nothing.
    static UIMoneyRain* Current();

    bool init() override;
    std::string getDescription() const override { return "UIMoneyRain"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;

    void show(int id);
    void on_callback_rain();
    void on_btn_open(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_id() const { return id_; }
    engine::ui::ImageView* get_mask() const { return mask_; }
    UIArmature* get_fall() const { return fall_; }
    UIArmature* get_open_armature() const { return open_armature_; }
    UIButtonEx* get_open() const { return open_; }

private:
    static UIMoneyRain* instance_;

    int id_ = 0;
    engine::ui::ImageView* mask_ = nullptr;
    UIArmature* fall_ = nullptr;
    UIArmature* open_armature_ = nullptr;
    UIButtonEx* open_ = nullptr;
};
