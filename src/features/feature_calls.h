// feature_calls: the log of calls made into popups whose subsystems are not
// built yet. Each such popup keeps its interface and, until its own
// subsystem replaces the body, records the call here ("UIShop::SwitchItem(4)")
// and shows nothing. Tests read the log to see what a screen asked for.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

namespace feature_calls {
void record(std::string call);
const std::vector<std::string>& log();
void clear();
}  // namespace feature_calls
