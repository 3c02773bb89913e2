// UIGameBugle: the in-game broadcast strip along the top of the game scene.
//
// The strip's own layout and pictures come with the social messages; for
// now it is an empty layout that keeps the calls it gets
// (features/feature_stand_in.h). Instance() is the strip of the running game
// scene (null outside a game).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"

class UIGameBugle : public engine::ui::Layout {
public:
    UIGameBugle();
    ~UIGameBugle() override;

    static UIGameBugle* create();
    bool init() override;
    std::string getDescription() const override { return "UIGameBugle"; }

    static UIGameBugle* Instance();
    // Shows a noble-online notice.
    void on_push_vip_enter(int level, std::string name);
};
