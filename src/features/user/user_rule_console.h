// The test-server console that answers the props page's group props lives
// with the game scene, a floor above the feature popups: that floor installs
// the sender here when the library loads, and the page calls through it.
// The sender reaches only a console a tester started; it never makes one.
//
// Thread safety: install at load time; call on the main thread.
#pragma once

#include <string>

#include "engine/ref.h"

namespace user_rule_console {

// The answer handler: the script's code and its reply text.
using rule_answer = void (engine::Ref::*)(int, std::string);
// Hands the rule request (prop, type, param3, param4) to the running console,
// whose answer reaches handler on target once; false when no console runs.
using sender = bool (*)(engine::Ref* target, rule_answer handler, int prop, int type, int param3, int param4);

void install(sender installed);
// False, sending nothing, when no sender is installed or no console runs.
bool send(engine::Ref* target, rule_answer handler, int prop, int type, int param3, int param4);

}  // namespace user_rule_console
