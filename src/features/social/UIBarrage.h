// UIBarrage: bullet-comment lines over the running game.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the call's arguments and
// steps aside (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "features/feature_stand_in.h"

class UIBarrage : public feature_stand_in {
public:
    // Queues a bullet-comment line over the game.
    static void ShowBarrage(std::string text);
};
