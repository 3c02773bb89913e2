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

class UIContestPush {
public:
    // The contest start notice: seconds above 0 count down to the start; 0
    // shows the started form.
    static void ShowContestPush(int game, int room, int seconds, std::string title);
};

class UIContestDetails {
public:
    // Hides the contest details popup when it exists.
    static void HideContestDetails();
};

// The ranking view of a lobby page: only in the lobby scene; shows the
// ranking of the node. Until the contest subsystem is built the call is
// recorded.
class UIRank {
public:
    static void ShowRank(int node_id);
};

// The game-record view of a lobby page. Until the contest subsystem is
// built the call is recorded.
class UIGameRecord {
public:
    static void ShowRecord(int node_id);
};
