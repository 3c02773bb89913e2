// UIBugle: the bugle strip of the lobby, scrolling broadcast messages.
//
// Until its feature is built it is an empty layout of the strip's size that
// queues nothing, never runs and keeps each message it is given
// (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"

class UIBugle : public engine::ui::Layout {
public:
    static constexpr float kWidth = 700;
    static constexpr float kHeight = 50;
    static UIBugle* create();
    bool init() override;
    std::string getDescription() const override { return "UIBugle"; }
    void play(std::string text, int times, std::string second_text);
    // True while the strip scrolls a message.
    bool running() const { return false; }
};
