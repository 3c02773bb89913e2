// Payment verdict queue and its per-tick delivery.
#include "platform/class_payment.h"

#include <deque>
#include <mutex>

namespace {

std::mutex& payment_lock() {
    static std::mutex m;
    return m;
}

std::deque<struct_payment_result>& payment_queue() {
    static std::deque<struct_payment_result> q;
    return q;
}

class_payment_callback* g_callback = nullptr;

}  // namespace

void class_payment::init() {
    std::lock_guard<std::mutex> lock(payment_lock());
    payment_queue().clear();
    g_callback = nullptr;
}

void class_payment::set_callback(class_payment_callback* callback) {
    g_callback = callback;
}

void class_payment::reset() {
    g_callback = nullptr;
    std::lock_guard<std::mutex> lock(payment_lock());
    payment_queue().clear();
}

void class_payment::queue_result(const std::string& order, int32_t type) {
    std::lock_guard<std::mutex> lock(payment_lock());
    payment_queue().push_back(struct_payment_result{order, type});
}

void class_payment::on_update() {
    struct_payment_result result;
    {
        std::lock_guard<std::mutex> lock(payment_lock());
        if (payment_queue().empty()) {
            return;
        }
        result = payment_queue().front();
        payment_queue().pop_front();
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
