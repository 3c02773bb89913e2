// Message numbers of the queue through which the room client hands the game
// layer what the room server said (class_game_room::deliver_message): their
// own main and sub numbers, not the room protocol's. The game packages read
// them in their scripts; only the client's numbers live here.
#pragma once

namespace game_queue_commands {

inline constexpr int kGameMainFrame = 1;
inline constexpr int kGameSubWrapped = 1;

inline constexpr int kGameMainUsers = 3;
inline constexpr int kGameSubUser = 1;
inline constexpr int kGameSubStatus = 2;
inline constexpr int kGameSubScore = 3;
inline constexpr int kGameSubStart = 4;
inline constexpr int kGameSubEnd = 5;
inline constexpr int kGameSubMember = 7;
inline constexpr int kGameSubNoble = 8;

inline constexpr int kGameMainTable = 4;
inline constexpr int kGameSubTableRecord = 1;
inline constexpr int kGameSubStartMessage = 2;
inline constexpr int kGameSubSystemUrgent = 3;
inline constexpr int kGameSubSystem = 4;

}  // namespace game_queue_commands
