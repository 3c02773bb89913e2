/*
 * Checks the engine's clock and its main-thread work queue, both reached through instance() and so
 * shared by all tests in the process. The clock can be set to a virtual time that moves only by
 * advance(), and its different readings must agree with each other. The queue takes work from any
 * thread and runs it on the thread that calls drain(). Because the state is shared, the tests
 * switch the clock back to real time when done and empty the queue before use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/clock.h"
#include "engine/main_queue.h"

namespace {

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    auto& clock = engine::Clock::instance();
    // Sets the time of day and also restarts now() at zero, so now() counts from this call.
    clock.setVirtual(1000);
    EXPECT_EQ(clock.epochSeconds(), 1000);
    EXPECT_DOUBLE_EQ(clock.now(), 0.0);
    clock.advance(900.5);
    // The time is 1900.5, and epochSeconds drops the fraction.
    EXPECT_EQ(clock.epochSeconds(), 1900);
    EXPECT_NEAR(clock.now(), 900.5, 1e-9);
    // Later tests use the same clock and would otherwise stay in a time that stands still.
    clock.setReal();
    EXPECT_GT(clock.epochSeconds(), 1700000000);
}

TEST(Clock, TimeOfDaySplitsOneReadingIntoSecondsAndMicroseconds) {
    auto& clock = engine::Clock::instance();
    struct Case {
        int64_t start;
        double advance;
        int64_t seconds;
        int32_t microseconds;
    } cases[] = {
        {1000, 0.0, 1000, 0},
        {1000, 0.5, 1000, 500000},
        {1000, 1.75, 1001, 750000},
        {1000, 0.999999, 1000, 999999},
        {1767225600, 900.000125, 1767226500, 125},
        {-1, 0.25, -1, 250000},  // before 1970 the microseconds stay 0..999999
        {0, 0.0, 0, 0},
    };
    // Each row sets its own start, so the advances do not add up. For the row before 1970, -1 +
    // 0.25 = -0.75 is rounded down to second -1 with 250000 microseconds left, not up to 0 with a
    // negative rest.
    for (const Case& c : cases) {
        clock.setVirtual(c.start);
        clock.advance(c.advance);
        engine::Clock::TimeOfDay t = clock.timeOfDay();
        EXPECT_EQ(t.seconds, c.seconds) << c.start << " + " << c.advance;
        EXPECT_EQ(t.microseconds, c.microseconds) << c.start << " + " << c.advance;
        // The other readings are compared only for starts from 1970 on. The division drops what is
        // below a millisecond, so 125 microseconds add 0.
        if (c.start >= 0) {
            EXPECT_EQ(t.seconds * 1000 + t.microseconds / 1000, clock.epochMillis());
            EXPECT_EQ(t.seconds, clock.epochSeconds());
        }
    }
    clock.setReal();
    engine::Clock::TimeOfDay real = clock.timeOfDay();
    EXPECT_GT(real.seconds, 1700000000);
    EXPECT_GE(real.microseconds, 0);
    EXPECT_LT(real.microseconds, 1000000);
}

TEST(MainQueue, RunsWorkFromOtherThreadsInPostingOrderOnDrain) {
    auto& queue = engine::MainQueue::instance();
    queue.clear();
    std::vector<int> seen;
    std::thread worker([&] {
        // The loop variable is captured by value, because the work runs long after the loop has
        // moved on.
        for (int i = 0; i < 3; ++i) queue.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    // The worker has ended and still nothing has run: posting only stores the work.
    EXPECT_TRUE(seen.empty());
    // Work posted while draining waits for the next drain.
    queue.post([&] { queue.post([&] { seen.push_back(99); }); });
    // Three pushes and the outer function make four. The inner function is posted during this
    // drain and counts for the next one, so work that posts itself again cannot keep a drain from
    // ending.
    EXPECT_EQ(queue.drain(), 4u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(seen.back(), 99);
}

// A worker thread that still posts while the process exits (an HTTP transfer
// finishing late) must find the queue alive.
TEST(MainQueueDeathTest, PostsDuringProcessExitAreSafe) {
    // In this style the child process starts the test program anew instead of going on from a
    // fork, which matters when threads may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child waits until the detached thread has been through its loop once, so exit() runs
    // while that thread is still posting. The flag is static because the thread is never joined
    // and outlives the block. Clearing in each round keeps the queue from growing.
    EXPECT_EXIT(
        {
            static std::atomic<bool> started{false};
            std::thread([] {
                for (;;) {
                    engine::MainQueue::instance().post([] {});
                    engine::MainQueue::instance().clear();
                    started = true;
                }
            }).detach();
            while (!started) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
