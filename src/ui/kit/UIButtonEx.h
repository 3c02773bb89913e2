// UIButtonEx: the base of the hall's item and feature buttons. The engine
// button with its title replaced by a fitted label (cut at the button's
// width), child widgets that shrink with the button while it is pressed,
// two armature slots (below and above the pictures), a red-dot tip, a
// speech bubble (one at a time in the whole application), a free data text
// and an analytics name. It plays no sound; owners' handlers do.
//
// Thread safety: main thread only (the bubble count is a plain integer).
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIButtonExPress.h"

class UIArmature;
class UILabelEx;

class UIButtonEx : public UIButtonExPress {
public:
    static constexpr int kTipZOrder = 10;
    static constexpr int kBubbleZOrder = 10;
    static constexpr int kBottomArmatureZOrder = -3;

    UIButtonEx() = default;
    ~UIButtonEx() override;

    static UIButtonEx* create();
    bool init() override;
    using engine::ui::Button::init;
    void setOpacity(uint8_t opacity) override;
    std::string getDescription() const override { return "UIButtonEx"; }

    // The title is the fitted label: cut with "..." at the button's width.
    void setTitleText(const std::string& text) override;
    std::string getTitleText() const override;
    void setTitleColor(const engine::Color3B& color) override;
    engine::Color3B getTitleColor() const override;
    // Truncated to an integer.
    void setTitleFontSize(float size) override;
    float getTitleFontSize() const override;
    void setTitleFontName(const std::string& name) override;
    std::string getTitleFontName() const override;

    void setData(std::string data) { data_ = std::move(data); }
    std::string getData() const { return data_; }
    void set_btn_name(std::string name) { btn_name_ = std::move(name); }
    std::string get_btn_name() const { return btn_name_; }

    void playBottomAnimation(std::string file, std::string armature, int index);
    void stopBottomAnimation();
    void playTopAnimation(std::string file, std::string armature, int index);
    void stopTopAnimation();

    // The red dot; bounce repeats a pulse every few seconds.
    void show_tip(bool bounce);
    void hide_tip();
    bool get_tips() const;

    // Non-zero: the bubble above the button pointing down; 0: below it.
    void set_bubble_direction(int direction);
    // Starts the bubble with text; false for an empty text or while any
    // bubble of the application runs.
    bool show_bubble(std::string text);
    void on_action_bubble_start();
    void on_action_bubble_end();
    // Bubbles running in the process.
    static int get_bubble_count();

    UIArmature* get_bottom_armature() const { return bottom_armature_; }
    UIArmature* get_top_armature() const { return top_armature_; }
    UILabelEx* get_title_label() const { return title_; }
    engine::ui::ImageView* get_bubble() const { return bubble_; }
    UILabelEx* get_bubble_label() const { return bubble_label_; }
    bool is_bubble_running() const { return bubble_running_; }

    // Members that owners reach directly.
    engine::ui::ImageView* tip = nullptr;  // the red dot
    // Kept for the owner (the shop keeps a tab's last reported showing id
    // here); the button never reads it.
    std::string reported_guid;

protected:
    void children_pressed(engine::Vec2 to, bool animated) override;
    void children_released(engine::Vec2 normal_to, engine::Vec2 pressed_to, engine::Vec2 from,
                           bool animated) override;
    bool shrinks_without_press_action() const override { return false; }

private:

    UIArmature* bottom_armature_ = nullptr;
    UIArmature* top_armature_ = nullptr;
    UILabelEx* title_ = nullptr;
    std::string data_;
    engine::ui::ImageView* bubble_ = nullptr;
    UILabelEx* bubble_label_ = nullptr;
    bool bubble_running_ = false;
    std::string btn_name_;
};
