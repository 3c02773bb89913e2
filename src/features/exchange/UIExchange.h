// UIExchange: the prize-exchange centre.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIExchange : public feature_stand_in {
public:
    // The centre, made hidden when missing; null without a main layer.
    static UIExchange* Instance();
    // Opens the centre (or brings the open one forward); returns it.
    static UIExchange* ShowExchange();
    // Shows the page (and its sub-page).
    void SwitchItem(int page, int sub);
};
