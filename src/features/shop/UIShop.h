// UIShop: The shop popup: pages 0 gold, 1 ingot, 2 prop, 3 month card, 4 discount.
// This body records its calls (as "Name(args)" texts, here and in
// features/feature_calls.h) and shows nothing yet.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class UIShop {
public:
    // Opens the shop (or brings the open one forward); returns it.
    static UIShop* ShowShop();
    // The shop instance, not shown.
    static UIShop* Instance();
    // Shows the given page.
    void SwitchItem(int page);
    // The calls so far, oldest first.
    static std::vector<std::string>& calls();
};
