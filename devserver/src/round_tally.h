// The rounds a sample account played, and won, on the day: the room server
// counts each round it scores, and the web server's task list moves the
// sample tasks that count rounds by them. Both counts are props of the
// account in the shared account state (account_state.h), so that a room
// server and a web server beside it see the same numbers: the value is the
// day's count and the end time the next local midnight, after which the
// count starts again from 0.
//
// The two prop ids lie in the group-prop range that the hall names no
// description for, so the hall's prop pages never list them.
//
// Thread safety: as AccountState's, every function may be called from any
// thread.
#pragma once

#include <cstdint>

namespace devserver {

class AccountState;
class WebUserEdit;

constexpr uint32_t kPropRoundsOfDay = 220101;
constexpr uint32_t kPropWinsOfDay = 220102;

// The first second of the next local day after now (seconds since 1970).
int64_t next_local_midnight(int64_t now);

// Now on the sample clock of the account state's store (the real time
// without a store), as rounds are counted by it.
int64_t sample_now(const AccountState& state);

// Counts a scored round of an account (won: the account won it) at now;
// nothing for a user who is no account (a table mate).
void count_round(AccountState& state, uint32_t user_id, bool won, int64_t now);

// The rounds (won: the won rounds) of the user's day at now, as the web
// server's handlers read them.
int64_t rounds_of_day(const WebUserEdit& user, bool won, int64_t now);

}  // namespace devserver
