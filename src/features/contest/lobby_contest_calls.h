// The contest view of the lobby and the rule-help popup. Until the contest
// subsystem is built, the view is an empty layout whose enter and leave are
// recorded (features/feature_calls.h); the help popup records its call.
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

class UIGameHelp {
public:
    static void ShowGameHelp(int game);
};

// The daily-match popup of a game (its id as text).
class UIMatch {
public:
    static void ShowMatch(std::string game_id_text);
};
