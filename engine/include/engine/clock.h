// The engine's one time source.
//
// Everything that measures time reads this clock: the director's frame time,
// the scheduler, actions, network time-outs and the "device clock" (seconds
// since the epoch) that the system reads. In the runner it follows real time;
// tests switch it to virtual time and move it forward themselves, so a test can
// step over 900 seconds without waiting.
//
// Thread safety: now() and epoch readings may be called from any thread;
// setVirtual() and advance() belong to the main thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class Clock {
public:
    static Clock& instance();

    // Seconds since the clock was started (monotonic).
    double now() const;

    // The device clock: whole seconds since 1970-01-01 UTC.
    int64_t epochSeconds() const;
    // The device clock with sub-second precision.
    double epochSecondsPrecise() const;
    // The device clock in milliseconds.
    int64_t epochMillis() const;

    // The device clock as the time of day is usually read: whole seconds
    // since the epoch and the microseconds (0 to 999999) of the current
    // second, both from one reading.
    struct TimeOfDay {
        int64_t seconds = 0;
        int32_t microseconds = 0;
    };
    TimeOfDay timeOfDay() const;

    // Switches to virtual time, starting at `epochStart` seconds since the
    // epoch (the default is a fixed date so that runs are repeatable).
    void setVirtual(int64_t epochStart = kDefaultVirtualEpoch);
    // Back to real time.
    void setReal();
    bool isVirtual() const { return virtual_.load(std::memory_order_acquire); }

    // Moves virtual time forward. Ignored on real time. This moves the clock
    // only; to run frames use the director's advance().
    void advance(double seconds);

    // 2026-01-01 00:00:00 UTC.
    static constexpr int64_t kDefaultVirtualEpoch = 1767225600;

private:
    Clock();
    int64_t realMonoNanos() const;
    int64_t realEpochNanos() const;

    std::atomic<bool> virtual_{false};
    std::atomic<int64_t> virtualMonoNanos_{0};
    std::atomic<int64_t> virtualEpochNanos_{0};
    int64_t realMonoStart_ = 0;
};

}  // namespace engine
