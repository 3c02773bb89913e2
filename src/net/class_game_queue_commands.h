// Message numbers of the queue through which the room client hands the game
// layer what the room server said (class_game_room::deliver_message): their
// own main and sub numbers, not the room protocol's. The game packages read
// them in their scripts; only the client's numbers live here. After them, the
// numbers inside the queue's packages: the package kinds and the sub numbers
// of the game frame, which the game layer reads out of frame packages and
// sends back to the room under room main kMainFrame.
#pragma once

#include "net/class_game_room_commands.h"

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

// The kind of a wrapped package is the room main command its message came
// under: a game message or a frame message.
inline constexpr int kPackageGame = room_commands::kMainGame;
inline constexpr int kPackageFrame = room_commands::kMainFrame;

// Sub numbers of the game frame. Sent by the game layer:
inline constexpr int kFrameSubOption = 1;
inline constexpr int kFrameSubReady = 2;
inline constexpr int kFrameSubChat = 200;
inline constexpr int kFrameSubReport = 600;
inline constexpr int kFrameSubKick = 602;
inline constexpr int kFrameSubPraise = 605;
inline constexpr int kFrameSubLeave = 620;
// Read by the game layer (the chat comes back under the number it went out with):
inline constexpr int kFrameSubStatus = 100;
inline constexpr int kFrameSubScene = 101;
inline constexpr int kFrameSubSystemText = 300;
inline constexpr int kFrameSubKickResult = 603;
inline constexpr int kFrameSubKickNotice = 604;
inline constexpr int kFrameSubPraiseResult = 606;
inline constexpr int kFrameSubPraiseNotice = 607;

}  // namespace game_queue_commands
