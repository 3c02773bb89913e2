// class_payment: the hand-over of payment verdicts to the main thread.
//
// The payment SDKs answer on host threads; their verdicts are queued under the
// payment lock and the periodic driver hands at most one per tick to the one
// registered class_payment_callback on the main thread.
//
// Thread safety: queue_result from any thread; everything else on the main
// thread.
#pragma once

#include <cstdint>
#include <string>

class class_payment_callback {
public:
    virtual ~class_payment_callback() = default;
    virtual void payment_success(std::string order) = 0;
    virtual void payment_fail(std::string order) = 0;
    virtual void payment_repair(std::string order) = 0;
};

// One verdict: 0 failure, 1 success, 2 repair.
struct struct_payment_result {
    std::string order;
    int32_t type = 0;
};

class class_payment {
public:
    static constexpr int32_t kFailure = 0;
    static constexpr int32_t kSuccess = 1;
    static constexpr int32_t kRepair = 2;

    // Once at start-up: an empty queue and no receiver.
    static void init();
    // Stores the one receiver (null removes it).
    static void set_callback(class_payment_callback* callback);
    // Every scene constructor: removes the receiver and empties the queue.
    static void reset();
    // Appends a verdict at the tail of the queue.
    static void queue_result(const std::string& order, int32_t type);
    // Takes the oldest verdict and calls the receiver outside the lock
    // (type 2 repair, 1 success, any other failure); dropped without one.
    static void on_update();
};
