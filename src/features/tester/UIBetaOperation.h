// UIBetaOperation: the tester operations panel, opened from the settings popup
// with the tester right or the hidden tap code.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIBetaOperation : public feature_stand_in {
public:
    // Opens the panel.
    static void ShowBetaOperation();
};
