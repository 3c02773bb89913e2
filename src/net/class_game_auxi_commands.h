// Command numbers of the auxiliary protocol (main command 10000: the friend
// rooms), shared by the hall's auxiliary client and the bundled auxiliary
// server. Each side builds and reads its records with its own code, so the
// loopback tests still check the two against each other; only the numbers
// live here once.
#pragma once

namespace auxi_commands {

inline constexpr int kMain = 10000;

// Requests of the client.
inline constexpr int kSubCreate = 10001;
inline constexpr int kSubDismiss = 10002;
inline constexpr int kSubLookup = 10003;
inline constexpr int kSubList = 10004;

// Replies of the server.
inline constexpr int kSubCreated = 10011;
inline constexpr int kSubCreateRefused = 10012;
inline constexpr int kSubDismissed = 10013;
inline constexpr int kSubDismissRefused = 10014;
inline constexpr int kSubFound = 10015;
inline constexpr int kSubLookupRefused = 10016;
inline constexpr int kSubListed = 10017;
inline constexpr int kSubListRefused = 10018;

}  // namespace auxi_commands
