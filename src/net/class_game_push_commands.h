// Command numbers of the push protocol (main command 8000), shared by the
// hall's push client and the bundled push server. Each side builds and reads
// its records with its own code, so the loopback tests still check the two
// against each other; only the numbers live here once.
#pragma once

namespace push_commands {

inline constexpr int kMain = 8000;

// Requests of the client.
inline constexpr int kSubRegister = 1;
inline constexpr int kSubLocation = 3;
inline constexpr int kSubActionReport = 2001;
inline constexpr int kSubRedpacket = 3001;

// Pushes and replies of the server.
inline constexpr int kSubBroadcast = 102;
inline constexpr int kSubBugle = 104;
inline constexpr int kSubRegistered = 1001;
inline constexpr int kSubAction = 1002;
inline constexpr int kSubMail = 1003;
inline constexpr int kSubTask = 1004;
inline constexpr int kSubNobleEnter = 1005;
inline constexpr int kSubNobleLevel = 1006;
inline constexpr int kSubRefreshUserData = 1007;
inline constexpr int kSubRedpacketStatus = 1008;
inline constexpr int kSubRedpacketResult = 1009;
inline constexpr int kSubContest = 1010;

}  // namespace push_commands
