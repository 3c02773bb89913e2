// Payment verdicts without a Java VM: the pay natives' entry points called
// from C++ threads, one verdict handed over per tick, and the pay types that
// end without reaching the host. Runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/class_global_data.h"
#include "platform/class_payment.h"
#include "platform/java_results.h"

namespace {

// Each verdict becomes one string, its kind, a space and the order, so a single vector comparison
// checks kind, order and sequence. An empty order leaves the trailing space, as in "success ". The
// vector has no lock, so the callbacks have to run on the test's own thread, the one that calls
// on_update.
class recorder : public class_payment_callback {
public:
    void payment_success(std::string order) override { calls.push_back("success " + order); }
    void payment_fail(std::string order) override { calls.push_back("fail " + order); }
    void payment_repair(std::string order) override { calls.push_back("repair " + order); }
    std::vector<std::string> calls;
};

class PaymentQueue : public ::testing::Test {
protected:
    void SetUp() override {
        class_payment::init();
        class_payment::set_callback(&recorder_);
    }
    // The receiver registered in SetUp points into the fixture, so it must be dropped before
    // recorder_ is destroyed.
    void TearDown() override { class_payment::reset(); }
    // Ticks until the queue has nothing left (bounded).
    void drain() {
        // A tick delivers at most one verdict, so the bound must exceed the largest backlog a test
        // builds, here 4 * 100 = 400.
        for (int i = 0; i < 1000; ++i) class_payment::on_update();
    }
    recorder recorder_;
};

TEST_F(PaymentQueue, VerdictTextsAreComparedExactly) {
    struct Case {
        const char* name;
        void (*native)(const std::string&);
        const char* result;
        const char* want;
    };
    // These natives take only a result, so the expected texts end after the space with an empty
    // order. "Success" with a capital counts as a failure.
    const Case cases[] = {
        {"wechat success", java_natives::nativeweixinpaycallback, "success", "success "},
        {"wechat other", java_natives::nativeweixinpaycallback, "Success", "fail "},
        {"alipay success", java_natives::nativealipaycallback, "success", "success "},
        {"alipay empty", java_natives::nativealipaycallback, "", "fail "},
        {"channel success", java_natives::nativechannelpaycallback, "success", "success "},
        {"channel cancel", java_natives::nativechannelpaycallback, "cancel", "fail "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.calls.clear();
        // The join puts the verdict in the queue before the tick, so exactly one on_update is
        // enough to see it.
        std::thread([&] { c.native(c.result); }).join();
        class_payment::on_update();
        EXPECT_EQ(recorder_.calls, std::vector<std::string>{c.want});
    }
}

TEST_F(PaymentQueue, RepairVerdictsCarryTheirOrderOnlyWhenRepaired) {
    struct Case {
        const char* result;
        const char* order;
        const char* want;
    };
    // "repair " with a trailing space is a failure, and a plain "success" arrives without ord-9
    // although the order was passed in.
    for (const Case& c : {Case{"repair", "ord-9", "repair ord-9"}, Case{"success", "ord-9", "success "},
                          Case{"repair ", "ord-9", "fail "}, Case{"fail", "ord-9", "fail "}}) {
        SCOPED_TRACE(c.result);
        recorder_.calls.clear();
        std::thread([&] { java_natives::nativechannelpayrepaircallback(c.result, c.order); }).join();
        class_payment::on_update();
        EXPECT_EQ(recorder_.calls, std::vector<std::string>{c.want});
    }
}

TEST_F(PaymentQueue, OneVerdictPerTickInArrivalOrderFromManyThreads) {
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                java_natives::nativechannelpayrepaircallback("repair", std::to_string(t) + ":" + std::to_string(i));
            }
        });
    }
    // These ticks run while the threads are still posting. How many verdicts each one finds is not
    // fixed, so only the upper bound of one is checked. At most 200 of the 400 can be taken here,
    // the rest is left for drain.
    for (int tick = 0; tick < 200; ++tick) {
        const size_t before = recorder_.calls.size();
        class_payment::on_update();
        EXPECT_LE(recorder_.calls.size(), before + 1);
    }
    // Joining comes before the fatal assertion, because leaving the test with joinable threads
    // would terminate the process, and before drain, so that nothing is posted after the last
    // tick.
    for (std::thread& t : threads) t.join();
    drain();
    ASSERT_EQ(recorder_.calls.size(), static_cast<size_t>(kThreads * kEach));
    // Threads may interleave freely, but each one's verdicts must keep their order. For "repair
    // 2:17" the thread is 2, and 17 must equal next[2], which then becomes 18.
    std::vector<int> next(kThreads, 0);
    for (const std::string& call : recorder_.calls) {
        const std::string order = call.substr(std::string("repair ").size());
        const int t = std::stoi(order.substr(0, order.find(':')));
        EXPECT_EQ(std::stoi(order.substr(order.find(':') + 1)), next[t]++);
    }
}

TEST_F(PaymentQueue, PayTypesThatNeverReachAHost) {
    // Without a Java VM every pay method is missing.
    struct Case {
        int pay_type;
        std::vector<std::string> want;
    };
    // Types 0 to 2 report a failure that carries the order, the others end without any verdict.
    // buy_product returns true for both groups.
    const Case cases[] = {
        {0, {"fail order-0"}}, {1, {"fail order-1"}}, {2, {"fail order-2"}},
        {3, {}},               {5, {}},               {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pay_type);
        recorder_.calls.clear();
        struct_payment_order order;
        order.order = "order-" + std::to_string(c.pay_type);
        order.pay_type = c.pay_type;
        EXPECT_TRUE(class_payment::buy_product(order));
        EXPECT_TRUE(recorder_.calls.empty()) << "a failure is reported at a later tick, never during the call";
        drain();
        EXPECT_EQ(recorder_.calls, c.want);
    }
}

TEST_F(PaymentQueue, ResetDropsTheReceiverAndTheQueue) {
    java_natives::nativeweixinpaycallback("success");
    class_payment::reset();
    // Registering again makes the empty result prove that reset cleared the queue, and not merely
    // that nobody was listening.
    class_payment::set_callback(&recorder_);
    class_payment::on_update();
    EXPECT_TRUE(recorder_.calls.empty());

    // A verdict after the scene change, nobody registered again: dropped.
    class_payment::reset();
    std::thread([] { java_natives::nativeweixinpaycallback("success"); }).join();
    // The verdict must be gone after this tick without a receiver, otherwise the tick after
    // set_callback would hand it to the new one.
    class_payment::on_update();
    class_payment::set_callback(&recorder_);
    class_payment::on_update();
    EXPECT_TRUE(recorder_.calls.empty());
}

}  // namespace
