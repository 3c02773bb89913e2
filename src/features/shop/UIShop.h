// UIShop: the shop popup: pages 0 gold, 1 ingot, 2 prop, 3 month card, 4 discount.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIShop : public feature_stand_in {
public:
    // The shop, made hidden when missing; null without a main layer.
    static UIShop* Instance();
    // Opens the shop (or brings the open one forward); returns it.
    static UIShop* ShowShop();
    // Shows the given page.
    void SwitchItem(int page);
};
