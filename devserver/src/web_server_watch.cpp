// Deadlines for the requests of the web server's connections (see
// web_server_watch.h).
#include "web_server_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace devserver {

namespace {

constexpr const char* kOwnDescriptors = "/proc/self/fd";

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
    void on_idle() override { pool_.on_idle(); }

private:
    WebConnectionWatch& watch_;
    httplib::ThreadPool pool_;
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
    if (DIR* dir = ::opendir(kOwnDescriptors)) {
        const int own = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0' || fd == own) continue;
            ino_t inode = 0;
            if (!inode_of(static_cast<int>(fd), inode) || known.count(static_cast<uint64_t>(inode)) != 0 ||
                !accepted_on(static_cast<int>(fd), port)) {
                continue;
            }
            // The descriptor may have been closed and taken again since it
            // was looked at: keep the copy only when it is the same socket.
            const int copy = ::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
            ino_t copied = 0;
            if (copy >= 0 && inode_of(copy, copied) && copied == inode) {
                connection.fd = copy;
                connection.inode = static_cast<uint64_t>(inode);
                break;
            }
            if (copy >= 0) {
                ::close(copy);
                continue;
            }
            // No descriptor left for a copy: the connection is not watched,
            // but its socket is known, so that it is not taken for the next.
            connection.inode = static_cast<uint64_t>(inode);
            break;
        }
        ::closedir(dir);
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
