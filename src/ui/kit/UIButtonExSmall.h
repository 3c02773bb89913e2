// UIButtonExSmall: a plain button whose child widgets take the button
// picture's own scale in every press state (game scripts create it).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIButtonExPress.h"

class UIButtonExSmall : public UIButtonExPress {
public:
    UIButtonExSmall() = default;
    ~UIButtonExSmall() override = default;

    static UIButtonExSmall* create();
    bool init() override;
    using engine::ui::Button::init;
    std::string getDescription() const override { return "UIButtonExSmall"; }

protected:
    void children_pressed(engine::Vec2 to, bool animated) override;
    void children_released(engine::Vec2 normal_to, engine::Vec2 pressed_to, engine::Vec2 from,
                           bool animated) override;
    bool shrinks_without_press_action() const override { return true; }

private:
    void scale_children(float x, float y);
};
