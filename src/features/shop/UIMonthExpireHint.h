// UIMonthExpireHint: the month-card expiry hint.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIMonthExpireHint : public feature_stand_in {
public:
    // Shows at once the expiry hint of that month-card right (101007 to
    // 101010).
    static void ShowMonthExpireHint(int right);
};
