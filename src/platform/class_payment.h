// class_payment: the payment hand-over. A purchase is paid outside the
// system: buy_product starts the matching payment SDK through the host's
// Java helper class (WeChat, Alipay or the channel SDK), the SDK's verdict
// comes back through a pay native on a host thread, is queued under the
// payment lock, and the periodic driver hands at most one per tick to the
// one registered class_payment_callback on the main thread.
//
// Thread safety: queue_result (and the pay natives) from any thread, at any
// time (the lock exists from load time); everything else on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ref.h"

// What the caller hands over to be paid. The texts and integers other than
// the order text and the pay type are the caller's and the SDK's business.
struct struct_payment_order {
    std::string order;  // the server's order data; also tags failures
    std::string text2;
    std::string text3;
    // 0 fails at once, 1 WeChat, 2 Alipay, 4 channel SDK; others start nothing.
    int32_t pay_type = 0;
    int32_t value1 = 0;  // the three integers go to Java as decimal texts
    int32_t value2 = 0;
    int32_t value3 = 0;
};

// Holds a copy of the order being paid, so that a channel login asked for
// first can continue with it. One exists: class_payment_assistant::share().
class class_payment_assistant : public engine::Ref {
public:
    ~class_payment_assistant() override = default;
    // The one assistant, created on first use and never destroyed.
    static class_payment_assistant* share();
    // Starts paying the order (a copy is kept); see class_payment.cpp.
    void pay(const struct_payment_order& order);
    // The channel login's answer: 0 continues the payment, else it fails.
    void on_auth_channel_result(int code, void* data);
    const struct_payment_order& order() const { return order_; }

private:
    class_payment_assistant() = default;
    struct_payment_order order_;
};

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
    // Copies the order and hands it to the assistant; true. A failure is
    // reported at a later tick, never during the call.
    static bool buy_product(struct_payment_order& order);
    // Every scene constructor: removes the receiver and empties the queue.
    static void reset();
    // Appends a verdict at the tail of the queue.
    static void queue_result(const std::string& order, int32_t type);
    // Takes the oldest verdict and calls the receiver outside the lock
    // (type 2 repair, 1 success, any other failure); dropped without one.
    static void on_update();
};
