// The reconnect rhythm of the long-lived server clients (push, user action):
// they keep reconnecting until stopped. After a working connection the first
// retry goes out at once; further failures in a row wait 1 s, then twice as
// long each time up to 30 s, so that a refused or unresolvable host does not
// start a connection thread on every tick. A made connection starts the
// rhythm over.
//
// Times are seconds of the engine clock (virtual in tests).
//
// Thread safety: main thread only.
#pragma once

#include <algorithm>

namespace net {

class reconnect_backoff {
public:
    static constexpr double kFirstDelaySeconds = 1.0;
    static constexpr double kMaxDelaySeconds = 30.0;

    // A connect failed or the connection closed at time now. True when the
    // retry is to go out at once; otherwise one is scheduled (see due).
    bool failed(double now) {
        pending_ = true;
        if (next_delay_ <= 0.0) {
            next_delay_ = kFirstDelaySeconds;
            retry_at_ = now;
            pending_ = false;
            return true;
        }
        retry_at_ = now + next_delay_;
        next_delay_ = std::min(next_delay_ * 2.0, kMaxDelaySeconds);
        return false;
    }
    // A scheduled retry whose time has come; it is then no longer pending.
    bool take_due(double now) {
        if (!pending_ || now < retry_at_) return false;
        pending_ = false;
        return true;
    }
    // The connection was made: the next failure retries at once again.
    void connected() { next_delay_ = 0.0; }
    // Stopped or started afresh: nothing scheduled, the rhythm starts over.
    void reset() {
        pending_ = false;
        next_delay_ = 0.0;
    }

    bool pending() const { return pending_; }
    double retry_at() const { return retry_at_; }

private:
    bool pending_ = false;
    double retry_at_ = 0.0;
    double next_delay_ = 0.0;
};

}  // namespace net
