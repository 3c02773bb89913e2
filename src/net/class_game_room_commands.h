// Command numbers of the game-room protocol, shared by the hall's room client
// and the bundled room server. Each side builds and reads its records with
// its own code, so the loopback tests still check the two against each other;
// only the numbers live here once. Sub numbers count per main command.
#pragma once

namespace room_commands {

// Main commands.
inline constexpr int kMainLogon = 1;
inline constexpr int kMainUsers = 2;
inline constexpr int kMainTable = 4;
inline constexpr int kMainSystem = 10;
inline constexpr int kMainGame = 100;
inline constexpr int kMainFrame = 101;

// Under kMainLogon.
inline constexpr int kSubLogonRequest = 4;
inline constexpr int kSubLogonAccepted = 100;
inline constexpr int kSubLogonRefused = 101;
inline constexpr int kSubLogonFinished = 102;

// Under kMainUsers.
inline constexpr int kSubAutoSeat = 1;
inline constexpr int kSubStandUp = 3;
inline constexpr int kSubSit = 5;
inline constexpr int kSubUserCome = 100;
inline constexpr int kSubUserStatus = 101;
inline constexpr int kSubUserScore = 102;
inline constexpr int kSubSitRefused = 103;
inline constexpr int kSubPropsBegin = 106;
inline constexpr int kSubPropRows = 107;
inline constexpr int kSubPropsEnd = 108;
inline constexpr int kSubMemberChange = 203;
inline constexpr int kSubNobleEntry = 204;
inline constexpr int kSubSeatGranted = 211;

// Under kMainTable.
inline constexpr int kSubTableState = 101;

// Under kMainSystem.
inline constexpr int kSubSystemMessage = 100;

}  // namespace room_commands
