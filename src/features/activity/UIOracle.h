// UIOracle: the fortune-draw popup.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIOracle : public feature_stand_in {
public:
    // The popup for the wait-visible queue, made hidden when missing; null
    // without a main layer.
    static UIOracle* Instance();
    static void ShowOracle();
};
