// Payment hand-over: starting a payment through the host, the verdict queue
// and its per-tick delivery.
#include "platform/class_payment.h"

#include <deque>
#include <mutex>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/jni_helper.h"
#include "platform/java_results.h"

namespace {

constexpr const char* kHelper = HALL_JAVA_HELPER_CLASS;
// Six String arguments and no return value: call_pay must pass exactly three texts and three
// decimal strings, in this order, or the lookup of the Java method fails.
constexpr const char* kPaySignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

constexpr int32_t kPayFailAtOnce = 0;
constexpr int32_t kPayWechat = 1;
constexpr int32_t kPayAlipay = 2;
constexpr int32_t kPayChannel = 4;
// The channel SDK is a login method of this build.
using feature_bits::kAuthChannel;
// Temporary value: a channel-SDK login was recorded in this run of the app.
constexpr const char* kChannelLoggedIn = "bool_channel_login";

constexpr const char* kVerdictSuccess = "success";
constexpr const char* kVerdictRepair = "repair";

struct payment_state {
    std::mutex lock;
    std::deque<struct_payment_result> queue;  // oldest first, no limit
};

// Created when the library is loaded and never destroyed, so a verdict that
// comes before init or while the process ends still finds the lock.
payment_state& state() {
    static payment_state* s = new payment_state;
    return *s;
}
// This initializer runs state() while the library loads, so the lock exists before a host thread
// can deliver a verdict.
[[maybe_unused]] payment_state& g_loaded_state = state();

class_payment_callback* g_callback = nullptr;  // main thread only

std::string decimal(int32_t value) {
    return std::to_string(static_cast<long long>(value));
}

// Calls one of the host's pay methods; false when it is missing or throws.
bool call_pay(const char* method, const struct_payment_order& order) {
    return engine::JniHelper::callStaticVoidMethod(kHelper, method, kPaySignature, order.order, order.text2,
                                                   order.text3, decimal(order.value1), decimal(order.value2),
                                                   decimal(order.value3));
}

// Only the exact text "success" counts as success; "repair" or an empty text becomes a failure
// here. The order text stays empty because these natives receive none, so the receiver cannot
// match such a verdict to an order by its text.
void queue_verdict(const std::string& result) {
    class_payment::queue_result(std::string(), result == kVerdictSuccess ? class_payment::kSuccess
                                                                         : class_payment::kFailure);
}

}  // namespace

// ---- the assistant ------------------------------------------------------------

class_payment_assistant* class_payment_assistant::share() {
    static class_payment_assistant* assistant = new class_payment_assistant;
    return assistant;
}

// Runs once per order, or twice when a channel login comes first: the first run stores the order
// and asks for the login, the second comes from on_auth_channel_result and reaches channel_pay.
void class_payment_assistant::pay(const struct_payment_order& order) {
    order_ = order;
    const char* method = nullptr;
    switch (order_.pay_type) {
    case kPayFailAtOnce:
        class_payment::queue_result(order_.order, class_payment::kFailure);
        return;
    case kPayWechat:
        method = "pay_weixinpay";
        break;
    case kPayAlipay:
        method = "pay_alipay";
        break;
    case kPayChannel: {
        // Login is asked for only when the channel module is enabled and the recorded value is not
        // 1; an unset value reads as 0 and so counts as not logged in.
        class_global_data* g = get_share_global_data();
        if (g->have_module_auth(kAuthChannel) && g->get_temp_value(kChannelLoggedIn, 0) != 1) {
            // Log in through the channel SDK first; its answer continues.
            if (!class_tools::channel_logon(this, java_result_selector(&class_payment_assistant::on_auth_channel_result))) {
                // When the login cannot be started no answer will come, so code 1 is fed in by
                // hand and the order fails through the usual path.
                on_auth_channel_result(1, nullptr);
            }
            return;
        }
        method = "channel_pay";
        break;
    }
    default:
        return;  // starts nothing: the caller's polling decides
    }
    // A true result means only that the host method was called; the verdict arrives later through
    // a pay native. A false one brings no verdict, so the failure is queued here with the order
    // text.
    if (!call_pay(method, order_)) class_payment::queue_result(order_.order, class_payment::kFailure);
}

void class_payment_assistant::on_auth_channel_result(int code, void*) {
    if (code == 0) {
        // Must be set before pay runs again, otherwise pay would find no login recorded and ask
        // for another one.
        get_share_global_data()->set_temp_value(kChannelLoggedIn, 1);
        // pay assigns its argument to order_ first, so it gets a separate copy rather than a
        // reference to order_ itself.
        const struct_payment_order order = order_;
        pay(order);
    } else {
        class_payment::queue_result(order_.order, class_payment::kFailure);
    }
}

// ---- the verdict queue ------------------------------------------------------------

void class_payment::init() {
    std::lock_guard<std::mutex> lock(state().lock);
    state().queue.clear();
    g_callback = nullptr;
}

void class_payment::set_callback(class_payment_callback* callback) {
    // The pointer is not owned: a receiver must be removed, here or through reset, before it is
    // destroyed, since on_update calls through it.
    g_callback = callback;
}

bool class_payment::buy_product(struct_payment_order& order) {
    const struct_payment_order copy = order;
    class_payment_assistant::share()->pay(copy);
    // True says nothing about the outcome, which reaches the receiver through on_update.
    return true;
}

void class_payment::reset() {
    g_callback = nullptr;
    std::lock_guard<std::mutex> lock(state().lock);
    // Verdicts that arrive after this are queued as usual and go to whichever receiver is set by
    // then.
    state().queue.clear();
}

void class_payment::queue_result(const std::string& order, int32_t type) {
    std::lock_guard<std::mutex> lock(state().lock);
    state().queue.push_back(struct_payment_result{order, type});
}

void class_payment::on_update() {
    struct_payment_result result;
    {
        // The lock covers only the removal. The mutex is not recursive, so a receiver that starts
        // another payment from its callback, and thereby reaches queue_result, would deadlock if
        // it were still held.
        std::lock_guard<std::mutex> lock(state().lock);
        if (state().queue.empty()) {
            return;
        }
        result = state().queue.front();
        state().queue.pop_front();
    }
    class_payment_callback* callback = g_callback;
    if (callback == nullptr) {
        return;
    }
    if (result.type == kRepair) {
        callback->payment_repair(result.order);
    } else if (result.type == kSuccess) {
        callback->payment_success(result.order);
    } else {
        callback->payment_fail(result.order);
    }
}

// ---- pay natives -------------------------------------------------------------------

namespace java_natives {

void nativeweixinpaycallback(const std::string& result) {
    queue_verdict(result);
}

void nativealipaycallback(const std::string& result) {
    queue_verdict(result);
}

void nativechannelpaycallback(const std::string& result) {
    queue_verdict(result);
}

// Only a repair carries its order: ("repair", "A17") queues {"A17", 2} and ends in
// payment_repair("A17"), while ("success", "A17") queues an empty text with type 1.
void nativechannelpayrepaircallback(const std::string& result, const std::string& order) {
    if (result == kVerdictSuccess) {
        class_payment::queue_result(std::string(), class_payment::kSuccess);
    } else if (result == kVerdictRepair) {
        class_payment::queue_result(order, class_payment::kRepair);
    } else {
        class_payment::queue_result(std::string(), class_payment::kFailure);
    }
}

}  // namespace java_natives
