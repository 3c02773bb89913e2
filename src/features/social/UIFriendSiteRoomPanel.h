// UIFriendSiteRoomPanel: the list of the player's own friend rooms.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIFriendSiteRoomPanel : public feature_stand_in {
public:
    static void ShowFriendSiteRoomPanel();
};
