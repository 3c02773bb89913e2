// Bounded waits of tests on work that other threads finish (network peers,
// downloads): each runs a step of the program and checks a condition, until
// it holds or a bound of real time passed, sleeping 1 ms between rounds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/main_queue.h"
#include "engine/testing.h"

namespace testkit {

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
inline bool frames_until(const std::function<bool()>& done, int timeout_ms) {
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

}  // namespace testkit
