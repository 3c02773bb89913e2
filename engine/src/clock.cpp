/*
 * Supplies monotonic time and calendar time from either the system clocks or a pair of virtual
 * counters. setVirtual() starts the counters and selects them, advance() moves both by the same
 * amount, and setReal() goes back to the system clocks. The readers choose their source on each
 * call.
 */
#include "engine/clock.h"

#include <chrono>

namespace engine {

namespace {
constexpr int64_t kNanosPerSecond = 1000000000;
}

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

// The start is remembered so that now() counts from the creation of the clock, not from the
// arbitrary origin of steady_clock.
Clock::Clock() { realMonoStart_ = realMonoNanos(); }

int64_t Clock::realMonoNanos() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t Clock::realEpochNanos() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double Clock::now() const {
    if (isVirtual()) {
        return static_cast<double>(virtualMonoNanos_.load(std::memory_order_acquire)) / kNanosPerSecond;
    }
    return static_cast<double>(realMonoNanos() - realMonoStart_) / kNanosPerSecond;
}

// Integer division drops the fraction towards zero, so 1.9 s reads as 1. timeOfDay() rounds down
// instead.
int64_t Clock::epochSeconds() const {
    int64_t nanos = isVirtual() ? virtualEpochNanos_.load(std::memory_order_acquire) : realEpochNanos();
    return nanos / kNanosPerSecond;
}

double Clock::epochSecondsPrecise() const {
    int64_t nanos = isVirtual() ? virtualEpochNanos_.load(std::memory_order_acquire) : realEpochNanos();
    return static_cast<double>(nanos) / kNanosPerSecond;
}

int64_t Clock::epochMillis() const {
    int64_t nanos = isVirtual() ? virtualEpochNanos_.load(std::memory_order_acquire) : realEpochNanos();
    return nanos / 1000000;
}

Clock::TimeOfDay Clock::timeOfDay() const {
    int64_t nanos = isVirtual() ? virtualEpochNanos_.load(std::memory_order_acquire) : realEpochNanos();
    // Floor division, so that a reading before 1970 still has 0..999999 us.
    int64_t seconds = nanos / kNanosPerSecond;
    // The remainder takes the sign of nanos. For -1 ns the division gives 0 and -1, which become
    // second -1 and 999999999 ns, or 999999 us.
    int64_t rest = nanos % kNanosPerSecond;
    if (rest < 0) {
        rest += kNanosPerSecond;
        --seconds;
    }
    TimeOfDay t;
    t.seconds = seconds;
    t.microseconds = int32_t(rest / 1000);
    return t;
}

void Clock::setVirtual(int64_t epochStart) {
    virtualMonoNanos_.store(0, std::memory_order_release);
    virtualEpochNanos_.store(epochStart * kNanosPerSecond, std::memory_order_release);
    // Set last, so that a reader that loads the flag with acquire order and sees it true also sees
    // the new counters.
    virtual_.store(true, std::memory_order_release);
}

void Clock::setReal() { virtual_.store(false, std::memory_order_release); }

// Has no effect on the real clock, and virtual time cannot run backwards.
void Clock::advance(double seconds) {
    if (!isVirtual() || seconds <= 0) {
        return;
    }
    // Adding 0.5 rounds to the nearest nanosecond: 1/60 s becomes 16666667 instead of 16666666.
    auto delta = static_cast<int64_t>(seconds * kNanosPerSecond + 0.5);
    virtualMonoNanos_.fetch_add(delta, std::memory_order_acq_rel);
    virtualEpochNanos_.fetch_add(delta, std::memory_order_acq_rel);
}

}  // namespace engine
