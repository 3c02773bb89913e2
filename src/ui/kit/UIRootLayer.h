// UIRootLayer: the root of every scene's widget tree. It is the touch-group
// layer that class_global_data keeps as the current main layer, hears the
// device's back and menu keys and hands them to the scene's top layer
// (key_delegate, not owned; without one both keys are ignored).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/touch_group.h"

class UIRootLayer : public engine::ui::TouchGroup {
public:
    UIRootLayer() = default;
    ~UIRootLayer() override = default;

    static UIRootLayer* create();
    // The touch-group layer with its keys switched on.
    bool init() override;
    std::string getDescription() const override { return "UIRootLayer"; }

    void keyBackClicked() override;
    void keyMenuClicked() override;

    engine::ui::KeypadDelegate* key_delegate = nullptr;
};
