// Work handed to the main thread.
//
// Other threads (HTTP transfers, TCP receive threads, Java callbacks) never
// touch engine objects; they post a function here and the director's loop runs
// the queued functions on the main thread once per frame, in posting order.
//
// Thread safety: post() from any thread; drain() on the main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainQueue {
public:
    static MainQueue& instance();

    void post(std::function<void()> work);

    // Runs what was queued before the call (work posted while draining waits
    // for the next drain, so one frame cannot be starved). Returns how many ran.
    size_t drain();

    size_t pending() const;
    // Drops everything queued without running it (engine shutdown, tests).
    void clear();

private:
    MainQueue() = default;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace engine
