// UIButtonExSmall: a plain button whose child widgets take the button
// picture's own scale in every press state (game scripts create it).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/button.h"

class UIButtonExSmall : public engine::ui::Button {
public:
    static constexpr float kPressShrink = 0.1f;
    static constexpr float kPressSeconds = 0.05f;

    UIButtonExSmall() = default;
    ~UIButtonExSmall() override = default;

    static UIButtonExSmall* create();
    bool init() override;
    using engine::ui::Button::init;
    std::string getDescription() const override { return "UIButtonExSmall"; }

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    bool is_picture(const engine::Node* child) const;
    void scale_children(float x, float y);
};
