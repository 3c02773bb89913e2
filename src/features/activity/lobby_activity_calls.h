// The activity popups the lobby opens. Until that subsystem is built, each
// call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

#include <string>

class feature_seam_view;

class UIButtonEx;

class UILottery {
public:
    static void ShowLottery(int page);
};

class UICornucopia {
public:
    // The button's red dot follows the popup's state.
    static void ShowCornucopia(UIButtonEx* button);
};

class UIRegression {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowRegression();
};

class UIActivity {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance(std::string argument);
    static void ShowActivity(std::string argument);
};

class UIInvite {
public:
    static void ShowInvite();
};

class UILuckWheel {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowLuckWheel();
};

class UIOracle {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowOracle();
};

class UIOracleNew {
public:
    // The popup for the wait-visible queue; not shown.
    static feature_seam_view* Instance();
    static void ShowOracleNew();
};

class UIActionGuide {
public:
    // A pushed action picture shown in the given scene after delay seconds;
    // nothing when url and command are both empty.
    static void ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close);
};

class UIMoneyRain {
public:
    // The red-packet rain of that red packet.
    static void ShowMoneyRain(int id);
};

// The guide row of a lobby page (a game's node view): guide entries by id in
// a horizontal strip of the given size. Until the activity subsystem is
// built it is an empty layout of that size that records its creation, its
// enter and its leave. The owner name picks the button name of a tap.
#include <vector>

#include "engine/ui/layout.h"

class UIGuidePanel : public engine::ui::Layout {
public:
    static UIGuidePanel* create(int width, int height, std::vector<int> guide_ids, std::string owner);
    using engine::ui::Layout::init;
    bool init(int width, int height, std::vector<int> guide_ids, std::string owner);
    std::string getDescription() const override { return "UIGuidePanel"; }
    // Lays out the guides whose show condition holds.
    void enter();
    void leave();
    const std::vector<int>& get_guide_ids() const { return guide_ids_; }
    const std::string& get_owner() const { return owner_; }

private:
    std::vector<int> guide_ids_;
    std::string owner_;
};
