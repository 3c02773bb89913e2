// UIBroadcast: The broadcast (bugle) sending popup.
// This body records its calls (as "Name(args)" texts) and shows nothing yet.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class UIBroadcast {
public:
    // Opens the popup.
    static void ShowBroadcast();
    // The calls so far, oldest first.
    static std::vector<std::string>& calls();
};
