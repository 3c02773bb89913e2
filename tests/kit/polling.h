// Bounded waits of tests on work that other threads finish (network peers,
// downloads): each runs a step of the program and checks a condition, until
// it holds or a bound of real time passed, sleeping 1 ms between rounds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "core/class_global_data.h"
#include "engine/main_queue.h"
#include "engine/testing.h"

namespace testkit {

// The bound of a wait whose test names none: long enough for a loaded
// (sanitizer) run, and only ever reached when the test fails.
inline constexpr int kWaitMs = 10000;
// One tick of the global data's driver, as the main layer's schedule runs it.
inline constexpr float kDriverTickSeconds = 0.02f;

// step(), then done(), until done() holds (true) or timeout_ms passed (false).
inline bool step_until(const std::function<void()>& step, const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Frames of virtual time (one per real millisecond) until done() holds; no
// frame runs when it holds at once.
inline bool frames_until(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        engine::testing::advanceFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the work other threads queued for the main thread (HTTP replies
// among it) without running a frame, until done() holds or timeout_ms
// passed: the virtual clock stands still meanwhile, so no tick, time-out or
// animation of the program moves on while a reply is on its way.
inline bool queued_work_until(const std::function<bool()>& done, int timeout_ms) {
    return step_until([] { engine::MainQueue::instance().drain(); }, done, timeout_ms);
}

// Driver ticks (kDriverTickSeconds each) until done() holds: the virtual
// clock and the main queue stand still, so only what the driver runs moves
// (sockets, rooms, the download service's deliveries).
inline bool ticks_until(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
    return step_until([] { get_share_global_data()->update(kDriverTickSeconds); }, done, timeout_ms);
}

// The main queue's work (HTTP replies among it), then a driver tick, until
// done() holds, still without a frame.
inline bool queued_ticks_until(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
    return step_until(
        [] {
            engine::MainQueue::instance().drain();
            get_share_global_data()->update(kDriverTickSeconds);
        },
        done, timeout_ms);
}

// Runs step() for millis of real time, to show that nothing more arrives;
// ticks_for and queued_ticks_for are the same for the two kinds of tick.
inline void step_for(const std::function<void()>& step, int millis) {
    step_until(step, [] { return false; }, millis);
}
inline void ticks_for(int millis) { ticks_until([] { return false; }, millis); }
inline void queued_ticks_for(int millis) { queued_ticks_until([] { return false; }, millis); }

}  // namespace testkit
