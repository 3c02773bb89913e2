// UINobleLevelUp: the noble level-up popup.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UINobleLevelUp : public feature_stand_in {
public:
    // Only in the lobby scene.
    static void ShowNobleLevelUp(int old_level, int new_level);
};
