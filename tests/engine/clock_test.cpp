#include <gtest/gtest.h>

#include <thread>

#include "engine/clock.h"
#include "engine/main_queue.h"

namespace {

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    auto& clock = engine::Clock::instance();
    clock.setVirtual(1000);
    EXPECT_EQ(clock.epochSeconds(), 1000);
    EXPECT_DOUBLE_EQ(clock.now(), 0.0);
    clock.advance(900.5);
    EXPECT_EQ(clock.epochSeconds(), 1900);
    EXPECT_NEAR(clock.now(), 900.5, 1e-9);
    clock.setReal();
    EXPECT_GT(clock.epochSeconds(), 1700000000);
}

TEST(MainQueue, RunsWorkFromOtherThreadsInPostingOrderOnDrain) {
    auto& queue = engine::MainQueue::instance();
    queue.clear();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) queue.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // Work posted while draining waits for the next drain.
    queue.post([&] { queue.post([&] { seen.push_back(99); }); });
    EXPECT_EQ(queue.drain(), 4u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(seen.back(), 99);
}

}  // namespace
