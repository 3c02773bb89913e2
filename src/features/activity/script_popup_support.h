// What the two popups that host a script package (the activity popup and the
// luck wheel) share: the busy overlay's texts and colour while their package
// updates, and the lobby scene they live in.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/geometry.h"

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

}  // namespace script_popup
