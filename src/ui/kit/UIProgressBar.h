// UIProgressBar: a percentage as a radial progress picture over a back
// picture, with a "%d%%" label in the centre.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/progress_timer.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

class UIProgressBar : public engine::ui::Layout {
public:
    static constexpr float kFontSize = 24;

    UIProgressBar() = default;
    ~UIProgressBar() override = default;
    // Null when a picture does not load.
    static UIProgressBar* create(const char* backFile, const char* barFile);
    bool init() override { return engine::ui::Layout::init(); }
    // False (nothing usable built) when either picture is missing.
    virtual bool init(const char* backFile, const char* barFile);
    std::string getDescription() const override { return "UIProgressBar"; }

    void setPercent(float percent);
    float getPercent() const;

    engine::ProgressTimer* get_progress() const { return progress_; }
    engine::ui::Text* get_label() const { return label_; }

private:
    engine::ProgressTimer* progress_ = nullptr;
    engine::ui::Text* label_ = nullptr;
};
