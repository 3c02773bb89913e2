// What the tester panels share: the access rule of their buttons, the
// restart at the launch scene, and the account form of the login scene,
// which lives a floor above the feature popups (the login scene's floor
// installs its opener when the library loads).
//
// Thread safety: install at load time; call on the main thread.
#pragma once

#include <cstdint>

class class_uilogon_callback;

namespace tester_support {

// The user right of testers.
constexpr uint32_t kTesterRight = 0x40000;
// The toast of a refused button.
constexpr const char* kRefusedText = "仅限测试人员使用";

// A button of the tester tools acts only in a beta build or while the own
// user holds the tester right; otherwise this shows the refusal toast and
// gives false.
bool allowed_or_refuse();

// Runs the launch scene again once the current handler has returned (the
// panel that asked goes down with its scene, never under its own call).
void restart_later();

using logon_opener = void (*)(class_uilogon_callback* listener);
void install_logon_opener(logon_opener opener);
// Opens the account form for listener; false when no opener is installed.
bool open_logon(class_uilogon_callback* listener);

}  // namespace tester_support
