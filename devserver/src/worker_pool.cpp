/*
 * Worker threads share one mutex-guarded deque, take jobs in posting order and run them outside
 * the lock, so jobs run in parallel and may post more.
 */
#include "worker_pool.h"

#include <algorithm>

namespace devserver {

WorkerPool::WorkerPool(size_t threads, size_t max_queued) : max_queued_(max_queued) {
    // hardware_concurrency() may return 0 when the count is unknown, hence the minimum of one.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool WorkerPool::try_post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Running jobs have left the deque and don't count; a max_queued_ of 0 refuses every job.
        if (stopping_ || jobs_.size() >= max_queued_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mu_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A job must not throw: an exception leaving a thread's function calls std::terminate.
        job();
    }
}

}  // namespace devserver
