// UIBarrage: bullet-comment lines over the running game.
//
// The lines' look and motion come with the social messages; for now
// ShowBarrage records the text and shows nothing.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class UIBarrage {
public:
    // Queues a bullet-comment line over the game (recorded).
    static void ShowBarrage(std::string text);
    static std::vector<std::string>& calls();
};
