// UIRank: the ranking view of a lobby page; only in the lobby scene.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include "features/feature_stand_in.h"

class UIRank : public feature_stand_in {
public:
    // Shows the ranking of the node.
    static void ShowRank(int node_id);
};
