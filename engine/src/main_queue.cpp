#include "engine/main_queue.h"

namespace engine {

MainQueue& MainQueue::instance() {
    // Never destroyed: worker threads (HTTP transfers, downloads) may still
    // post their last completions while the process exits, after the other
    // statics are gone.
    static MainQueue* const queue = new MainQueue();
    return *queue;
}

void MainQueue::post(std::function<void()> work) {
    if (!work) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

size_t MainQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void MainQueue::clear() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
    }
    // Destroyed outside the lock: what a dropped piece of work held may post
    // again as it goes.
    dropped.clear();
}

}  // namespace engine
