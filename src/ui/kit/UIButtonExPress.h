// UIButtonExPress: the press effect the kit's buttons share (UIButtonEx,
// UIButtonExSmall). On a press the pictures shrink by kPressShrink in
// kPressSeconds (or at once when there is no pressed picture) and on release
// they grow back; the button's own child widgets follow through the two
// hooks, each button in its own way.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/button.h"

class UIButtonExPress : public engine::ui::Button {
public:
    // Press scaling: the pictures shrink by this much, in this time.
    static constexpr float kPressShrink = 0.1f;
    static constexpr float kPressSeconds = 0.05f;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

protected:
    UIButtonExPress() = default;

    // The button's own pictures (normal, pressed, disabled, title), which
    // the press effect scales itself; the hooks scale every other child.
    bool is_picture(const engine::Node* child) const;

    // Pressed: the normal picture now stands at scale `to` (animated: the
    // pressed picture is on its way there over kPressSeconds).
    virtual void children_pressed(engine::Vec2 to, bool animated) = 0;
    // Released: the normal picture goes from scale `from` back to
    // `normal_to` (animated: over kPressSeconds), the pressed picture is at
    // `pressed_to`.
    virtual void children_released(engine::Vec2 normal_to, engine::Vec2 pressed_to, engine::Vec2 from,
                                   bool animated) = 0;
    // Whether a button without a pressed picture shrinks even when the
    // press action is turned off.
    virtual bool shrinks_without_press_action() const = 0;
};
