// UIUserRightRenew: the renewal popup of one timed right, opened by the
// rights page's renew button.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIUserRightRenew : public feature_stand_in {
public:
    // Opens the renewal of the right (a status id).
    static void ShowUserRightRenew(int status_id);
};
