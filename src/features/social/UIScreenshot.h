// UIScreenshot: the screenshot-share widget of the game scene. It holds the
// image view that the scene hands to the game's script ("initScreenshot").
//
// Capturing and sharing come with the social messages; for now the widget
// keeps the calls it gets (features/feature_stand_in.h) and shows nothing.
// Instance() is the widget of the running game scene (null outside a game).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"

class UIScreenshot : public engine::ui::Layout {
public:
    UIScreenshot();
    ~UIScreenshot() override;

    static UIScreenshot* create();
    bool init() override;
    std::string getDescription() const override { return "UIScreenshot"; }

    static UIScreenshot* Instance();
    engine::ui::ImageView* get_image_view() const { return image_view_; }
    // Captures and shares.
    void on_screenshot_share(int prop_id, int share_type, std::string text);

private:
    engine::ui::ImageView* image_view_ = nullptr;
};
