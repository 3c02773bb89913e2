// A fixed set of threads that run queued jobs: the bundled servers hand it
// the work that would hold up their one packet thread (the login server's
// password digests), so that the work of several clients runs on several
// cores.
//
// Thread safety: try_post may be called from any thread, including from a
// job. The destructor drops the jobs not yet started, waits for those that
// run and joins the threads; it must not be called from a job.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

class WorkerPool {
public:
    // threads 0: one per core (at least one); max_queued: jobs waiting at
    // most, beyond which try_post refuses.
    WorkerPool(size_t threads, size_t max_queued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; false (and the job not taken) when the queue is full
    // or the pool is stopping: the caller runs it itself.
    bool try_post(std::function<void()> job);
    size_t threads() const { return threads_.size(); }

private:
    void run();

    const size_t max_queued_;
    std::mutex mu_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace devserver
