// Deadlines for the requests of the web server's connections (see
// web_server_watch.h).
#include "web_server_watch.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <list>
#include <cstdlib>
#include <set>

namespace devserver {

namespace {

// Descriptor numbers looked at for a new connection: at most this many, and
// no further than this many numbers in a row that are not open.
constexpr int kMaxDescriptor = 1 << 20;
constexpr int kUnusedRun = 1024;
// The numbers tried first, around the last connection's.
constexpr int kNearBelow = 8;
constexpr int kNearAbove = 64;

struct Current {
    WebConnectionWatch* watch = nullptr;
    uint64_t id = 0;
};
thread_local Current current;

bool inode_of(int fd, ino_t& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    out = st.st_ino;
    return true;
}

// A connected IPv4 socket whose own end is on port.
bool accepted_on(int fd, int port) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != port) {
        return false;
    }
    sockaddr_in peer{};
    size = sizeof peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0;
}

}  // namespace

// The threads that serve a listener's connections. A kept-alive
// connection holds its thread while it idles (until its time-out), so a
// fixed number of threads lets idle clients delay everybody else: here a
// connection that arrives while every thread is busy gets a new one, up to
// kMaxThreads; the threads beyond the first `base` end after kIdleEnd
// without work. Jobs queued when the pool shuts down are still served.
class ConnectionThreads {
public:
    static constexpr size_t kMaxThreads = 2048;
    static constexpr std::chrono::seconds kIdleEnd{10};

    explicit ConnectionThreads(size_t base) : base_(std::max<size_t>(1, base)) {}
    ~ConnectionThreads() { shutdown(); }
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    void enqueue(std::function<void()> job) {
        std::list<std::thread> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended.swap(ended_);
            jobs_.push_back(std::move(job));
            if (idle_ < jobs_.size() && live_ < kMaxThreads) {
                ++live_;
                running_.emplace_back();
                auto self = std::prev(running_.end());
                *self = std::thread([this, self] { work(self); });
            }
        }
        wake_.notify_one();
        for (std::thread& t : ended) t.join();
    }

    void shutdown() {
        std::list<std::thread> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            // Joined outside the lock, which the threads take to end.
            all.splice(all.end(), running_);
            all.splice(all.end(), ended_);
        }
        wake_.notify_all();
        for (std::thread& t : all) {
            if (t.joinable()) t.join();
        }
    }

private:
    void work(std::list<std::thread>::iterator self) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            const bool woken = wake_.wait_for(lock, kIdleEnd, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (!jobs_.empty()) {
                std::function<void()> job = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                job();
                lock.lock();
                continue;
            }
            if (stopping_) break;
            if (!woken && live_ > base_) {
                // Idle too long: hand this thread to the next enqueue to join.
                // (Not stopping: shutdown has not taken the list yet.)
                --live_;
                ended_.splice(ended_.end(), running_, self);
                return;
            }
        }
        --live_;
    }

    const size_t base_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> running_;
    std::list<std::thread> ended_;
    size_t live_ = 0;
    size_t idle_ = 0;
    bool stopping_ = false;
};

class WebConnectionWatch::Queue : public httplib::TaskQueue {
public:
    Queue(WebConnectionWatch& watch, size_t threads, int port) : watch_(watch), pool_(threads), port_(port) {}
    // On the listener's thread, right after it accepted the connection.
    void enqueue(std::function<void()> fn) override {
        const uint64_t id = watch_.accepted(port_);
        WebConnectionWatch* watch = &watch_;
        pool_.enqueue([watch, id, fn = std::move(fn)] {
            watch->begin(id);
            fn();
            watch->end(id);
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    WebConnectionWatch& watch_;
    ConnectionThreads pool_;
    const int port_;
};

WebConnectionWatch::WebConnectionWatch(int header_timeout_ms)
    : timeout_(std::max(1, header_timeout_ms)), thread_([this] { run(); }) {}

WebConnectionWatch::~WebConnectionWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (auto& entry : connections_) {
        if (entry.second.fd >= 0) ::close(entry.second.fd);
    }
}

httplib::TaskQueue* WebConnectionWatch::make_queue(size_t threads, int port) { return new Queue(*this, threads, port); }

uint64_t WebConnectionWatch::accepted(int port) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sockets of the connections being served stay open (and keep
    // their inodes) until their records go.
    std::set<uint64_t> known;
    for (const auto& entry : connections_) {
        if (entry.second.inode != 0) known.insert(entry.second.inode);
    }
    Connection connection;
    // The listener has just accepted: the new socket has the lowest free
    // descriptor number then, most often that of the connection before it.
    // The numbers near the last one found are tried first, then all from 0
    // upwards (one fstat each, no listing of /proc) until an unknown socket
    // on the port turns up, or a run of numbers in a row is not open at all.
    const auto take = [&](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return -1;
        if (!S_ISSOCK(st.st_mode)) return 0;
        const ino_t inode = st.st_ino;
        if (known.count(static_cast<uint64_t>(inode)) != 0 || !accepted_on(fd, port)) return 0;
        // The descriptor may have been closed and taken again since it was
        // looked at: keep the copy only when it is the same socket.
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        ino_t copied = 0;
        if (copy >= 0 && inode_of(copy, copied) && copied == inode) {
            connection.fd = copy;
            connection.inode = static_cast<uint64_t>(inode);
            return 1;
        }
        if (copy >= 0) {
            ::close(copy);
            return 0;
        }
        // No descriptor left for a copy: the connection is not watched, but
        // its socket is known, so that it is not taken for the next.
        connection.inode = static_cast<uint64_t>(inode);
        return 1;
    };
    bool found = false;
    for (int fd = std::max(0, last_found_ - kNearBelow); fd < last_found_ + kNearAbove && !found; ++fd) {
        found = take(fd) == 1;
        if (found) last_found_ = fd;
    }
    int unused_in_a_row = 0;
    for (int fd = 0; !found && fd < kMaxDescriptor && unused_in_a_row < kUnusedRun; ++fd) {
        const int taken = take(fd);
        unused_in_a_row = taken < 0 ? unused_in_a_row + 1 : 0;
        found = taken == 1;
        if (found) last_found_ = fd;
    }
    const uint64_t id = next_id_++;
    connections_[id] = connection;
    return id;
}

void WebConnectionWatch::begin(uint64_t id) {
    current = Current{this, id};
    set_waiting(id, true);
}

void WebConnectionWatch::end(uint64_t id) {
    current = Current{};
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    if (it->second.fd >= 0) ::close(it->second.fd);
    connections_.erase(it);
}

void WebConnectionWatch::set_waiting(uint64_t id, bool waiting) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = connections_.find(id);
        if (it == connections_.end()) return;
        it->second.waiting = waiting;
        it->second.deadline = std::chrono::steady_clock::now() + timeout_;
    }
}

void WebConnectionWatch::handling() {
    if (current.watch != nullptr) current.watch->set_waiting(current.id, false);
}

void WebConnectionWatch::answered() {
    if (current.watch != nullptr) current.watch->set_waiting(current.id, true);
}

size_t WebConnectionWatch::cut_off() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cut_off_;
}

void WebConnectionWatch::run() {
    const auto pause = std::chrono::milliseconds(
        std::clamp(static_cast<int>(timeout_.count() / 4), kMinCheckMs, kMaxCheckMs));
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        changed_.wait_for(lock, pause, [this] { return stopping_; });
        const auto now = std::chrono::steady_clock::now();
        for (auto& entry : connections_) {
            Connection& c = entry.second;
            if (!c.waiting || c.fd < 0 || now < c.deadline) continue;
            // The worker's read ends; the connection closes as it returns.
            ::shutdown(c.fd, SHUT_RDWR);
            c.waiting = false;
            ++cut_off_;
        }
    }
}

}  // namespace devserver
