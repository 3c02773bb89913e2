// The rounds of the day (see round_tally.h).
#include "round_tally.h"

#include <ctime>
#include <limits>
#include <memory>

#include "account_state.h"
#include "sample_store.h"
#include "web_server_state.h"

namespace devserver {

namespace {

// The count of a day prop at now: its value while its day runs, else 0.
int64_t day_count(int64_t value, int64_t end_time, int64_t now) { return now < end_time && value > 0 ? value : 0; }

}  // namespace

int64_t sample_now(const AccountState& state) {
    const std::shared_ptr<SampleStore> store = state.store();
    return store != nullptr ? store->now() : static_cast<int64_t>(std::time(nullptr));
}

int64_t next_local_midnight(int64_t now) { return SampleStore::next_midnight(now); }

void count_round(AccountState& state, uint32_t user_id, bool won, int64_t now) {
    // Taken once, ahead of the update, so that both props of a won round end at the same second.
    const int64_t day_end = next_local_midnight(now);
    state.update(user_id, [&](LoginAccount& account) {
        for (uint32_t id : {kPropRoundsOfDay, kPropWinsOfDay}) {
            // A lost or drawn round raises only the round count, a won one raises both.
            if (id == kPropWinsOfDay && !won) continue;
            LoginProp* found = nullptr;
            for (LoginProp& p : account.props) {
                if (p.id == id) found = &p;
            }
            if (found == nullptr) {
                account.props.push_back(LoginProp{id, 0, 0, 0});
                // Taken after push_back, which may move the vector's storage and leave older
                // pointers dangling.
                found = &account.props.back();
            }
            // A stored 3 whose end time is still ahead becomes 4; once now reaches the end time it
            // counts as 0 and becomes 1.
            const int64_t count = day_count(found->value, found->end_time, now);
            found->value = count < std::numeric_limits<int64_t>::max() ? count + 1 : count;
            found->start_time = 0;
            found->end_time = day_end;
        }
    });
}

int64_t rounds_of_day(const WebUserEdit& user, bool won, int64_t now) {
    const int64_t id = won ? kPropWinsOfDay : kPropRoundsOfDay;
    // Nothing is written back here: an expired prop keeps its old value and reads as 0 until
    // count_round next renews it.
    return day_count(user.prop(id), user.prop_end(id), now);
}

}  // namespace devserver
