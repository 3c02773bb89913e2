// UIWelfareCenter: the welfare centre.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIWelfareCenter : public feature_stand_in {
public:
    static void ShowWelfareCenter();
    // True when any welfare entry shows its red dot.
    static bool get_red_point_status();
};
