// class_game_enter: turns a choice of the player (a game, a site of a game,
// a room) into a connection of the game-room client.
//
// The lobby's and the game layer's task commands and the login layer's
// direct-game mode call these functions; they keep no state but the room
// picker. A started connection reports its own outcome through the room
// notices; the busy overlay shown here stays until a listener hides it.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class class_game_enter {
public:
    // Verdicts of enter_site_test.
    static constexpr int kEnterable = 0;
    static constexpr int kNoSite = 1;
    static constexpr int kGoldTooLow = 2;
    static constexpr int kGoldTooHigh = 3;

    // True when the room connection was started: the game is offered, its
    // game and room records exist; the busy overlay then shows.
    static bool enter_room(int game_id, int room_id, std::string room_code);
    // A random room of a site of mode 1.
    static bool enter_site(int game_id, int site_id);
    // The first site of mode 1 that enter_site_test finds enterable.
    static bool enter_site(int game_id);
    // 0 enterable, 1 no such site or a mode not entered this way, 2 own gold
    // below the site's minimum, 3 above its maximum.
    static int enter_site_test(int game_id, int site_id);

    // Picks the index of a room among count (count > 0). The default seeds
    // the process's generator with the current time in seconds and takes
    // rand() modulo count; tests install a fixed choice. An empty function
    // restores the default.
    using room_picker = std::function<size_t(size_t count)>;
    static void set_room_picker(room_picker picker);
};
