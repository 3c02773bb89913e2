// UIPropExchange: the redemption popup of one prop.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIPropExchange : public feature_stand_in {
public:
    // Opens the redemption of the prop and asks for its data.
    static void ShowPropExchangeById(int prop);
};
