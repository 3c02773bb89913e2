// The bugle strip and the system-notice popup of the lobby. Until the social
// subsystem is built, the strip is an empty layout that queues nothing and
// never runs, and each call is recorded (features/feature_calls.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/layout.h"

class feature_seam_view;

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

class UISystemNotice {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowSystemNotice();
};

// The friend-room panel of a game, the mail popup (an empty stub) and the
// official-account award popup. Until the social subsystem is built, each
// call is recorded and nothing is shown.
class UIFriendSitePanel {
public:
    static void ShowFriendSitePanel(int game);
};

class UIMail {
public:
    static void ShowMail();
};

class UIOfficial {
public:
    static void ShowOfficial();
};
