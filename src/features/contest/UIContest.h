// UIContest: the contest view of the lobby.
//
// Until its feature is built it is an empty layout of the visible size that
// keeps its enter and its leave (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"

class UIContest : public engine::ui::Layout {
public:
    static UIContest* create();
    bool init() override;
    std::string getDescription() const override { return "UIContest"; }
    // Shows its content and starts its requests.
    void enter();
    // Hides it at once and drops its items.
    void leave();
};
