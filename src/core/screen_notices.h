// The toast and the busy overlay for floors below the kit (the server
// clients, the platform bridge): the kit installs UIHinting::ShowHinting and
// UILoading::ShowLoading here when the library loads, so a lower floor shows
// them without naming the kit. Nothing shows while none is installed.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

namespace screen_notices {

// (text, swallow): a toast; swallow makes it take the touches while it shows.
using hint_shower = std::function<void(std::string text, bool swallow)>;
// (show, text, swallow): shows or hides the busy overlay.
using loading_shower = std::function<void(bool show, std::string text, bool swallow)>;

void set_hint_shower(hint_shower shower);
void set_loading_shower(loading_shower shower);

void show_hint(std::string text, bool swallow);
void show_loading(bool show, std::string text, bool swallow);

}  // namespace screen_notices
