// What the two popups that host a script package (the activity popup and the
// luck wheel) share: the busy overlay's texts and colour while their package
// updates, the lobby scene they live in, and the run of their package (its
// download, its script, the back key passed to the script, the close).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/geometry.h"

class UIPopups;

namespace script_popup {

// The scene id of the lobby; the popups exist only there.
constexpr int kLobbyScene = 3;

// The overlay's text while the package updates, and with its percentage.
constexpr const char* kLoadingText = "数据加载中...";
constexpr const char* kLoadingPercentText = "数据加载中...(%d%%)";
const engine::Color3B kLoadingColour(246, 241, 181);

// The unlocked overlay with the plain text, or hidden.
void show_loading(bool show);
// The overlay's text for done of total bytes: done x 100 / total in integer
// arithmetic, 0 for a total of 0 (or less).
std::string loading_percent_text(int done, int total);
void show_loading_progress(int done, int total);

// Whether the current scene is the lobby.
bool in_lobby();

// Whether the installed package is at least the configuration's newest
// version (nothing to download before its script starts).
bool package_current(int package_id);

// The running download and script of a popup's package: the ids of the
// update service and of the script engine, 0 for none.
struct package_run {
    int request_id = 0;
    int engine_id = 0;

    // Cancels a running download and stops a running script.
    void stop();
};

// The back key over a script popup: the script's "on_click_back", or, when
// no script runs or it has no such function, the popup closes itself (a
// broken package never traps the player). The popup is kept alive while the
// script runs: it may close it.
void pass_back_key(UIPopups* popup, const package_run& run);

// The end of a popup's close: the overlay of a running download goes, the
// run stops, and the popup is removed and destroyed.
void finish_leave(UIPopups* popup, package_run& run);

}  // namespace script_popup
