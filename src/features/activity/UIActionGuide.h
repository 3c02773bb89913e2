// UIActionGuide: a pushed action picture.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/feature_stand_in.h"

class UIActionGuide : public feature_stand_in {
public:
    // A pushed action picture shown in the given scene after delay seconds;
    // nothing when url and command are both empty.
    static void ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close);
};
