// UIContestPush: the contest start notice.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/feature_stand_in.h"

class UIContestPush : public feature_stand_in {
public:
    // Seconds above 0 count down to the start; 0 shows the started form.
    static void ShowContestPush(int game, int room, int seconds, std::string title);
};
