// The download and upload service: job records, worker threads, delivery.
//
// A job moves pending -> running -> finished -> delivered (back to the pool),
// or from finished back to pending on a retry. Each kind has one mutex over
// its four lists and its worker count; a worker holds it only to move its
// record between lists and to end itself, never during a transfer or a file
// operation. A job's status, total and done bytes are atomics: the worker,
// stop_*() and the progress pass touch them from different threads. The
// worker sets its final status by compare-and-set from 0, so a stop that
// races with the end of a transfer always wins.
#include "web/class_game_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/zip.h"
#include "net/class_game_lobby.h"
#include "web/md5_hex.h"
#include "web/package_manifest.h"

namespace {

constexpr int kFirstJobId = 10000;
constexpr int kMaxDownloadWorkers = 64;
constexpr int kMaxUploadWorkers = 4;
constexpr int kMaxDownloadDeliveriesPerTick = 5;
constexpr int kMaxDownloadAttempts = 3;
// An archive bound to at least this many bytes is unpacked on a thread of
// its own beside its transfer; a smaller one on the transfer's thread. (The
// package updater bounds an archive to at least its size plus 1 MiB, so this
// is an archive of 1 MiB or more there.)
constexpr uint32_t kStreamThreadMinBytes = 2u << 20;
// Bytes a transfer may have waiting for its unpacking thread before it waits.
constexpr size_t kMaxQueuedStreamBytes = 1u << 20;
constexpr float kProgressInterval = 0.1f;  // seconds between progress passes
constexpr long kDownloadConnectTimeout = 15;
constexpr long kUploadConnectTimeout = 10;
constexpr long kUploadLowSpeedLimit = 1;  // bytes per second ...
constexpr long kUploadLowSpeedTime = 10;  // ... for this many seconds ends an upload
constexpr const char* kTempFolder = "temp/";
constexpr const char* kTempPattern = "temp/temp-%d.temp";
// The login client's old log files go up with this service and are deleted
// once they arrived.
constexpr bool kDeleteUploadedLogs = true;

enum class kind { download, upload };

// Hands a transfer's bytes to its unpacking stream on a thread of its own,
// so that a large archive is inflated, digested and written while the
// transfer's thread receives and digests the archive itself. At most
// kMaxQueuedStreamBytes wait; the transfer waits for room beyond that.
class stream_feeder {
public:
    explicit stream_feeder(engine::zip::FirstEntryStream& stream) : stream_(stream), thread_([this] { run(); }) {}
    ~stream_feeder() { close(); }
    stream_feeder(const stream_feeder&) = delete;
    stream_feeder& operator=(const stream_feeder&) = delete;

    void add(const char* data, size_t size) {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return queued_ < kMaxQueuedStreamBytes; });
        chunks_.emplace_back(data, size);
        queued_ += size;
        ready_.notify_one();
    }
    // Waits until every byte added went to the stream.
    void close() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }

private:
    void run() {
        for (;;) {
            std::string chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [&] { return closed_ || !chunks_.empty(); });
                if (chunks_.empty()) return;
                chunk = std::move(chunks_.front());
                chunks_.pop_front();
                queued_ -= chunk.size();
            }
            room_.notify_one();
            if (!stream_.failed()) stream_.feed(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
        }
    }

    engine::zip::FirstEntryStream& stream_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<std::string> chunks_;
    size_t queued_ = 0;
    bool closed_ = false;
    std::thread thread_;  // last: starts once the rest is built
};

struct transfer_job {
    int32_t id = 0;
    kind type = kind::download;
    struct_download_unit down;
    struct_uploader_unit up;
    std::atomic<int> status{0};
    std::atomic<uint32_t> total_bytes{0};
    std::atomic<uint32_t> done_bytes{0};
    std::FILE* file = nullptr;
    uint32_t moved_bytes = 0;
    int32_t attempts = 0;
    std::string ca_file;  // CA bundle of this job, empty: the system's
    uint32_t max_bytes = 0;  // download: most bytes one attempt may write
    long low_speed_time = 0;  // download: seconds of stall that end it
    // download: the slow-drip window of this attempt: its length in seconds,
    // when it began and how many bytes had arrived then.
    long drip_window = 0;
    std::chrono::steady_clock::time_point drip_started{};
    curl_off_t drip_bytes = 0;
    // Digest of the bytes written in this attempt, taken by the worker while
    // they arrive when the unit names an MD5: the main thread compares it
    // instead of reading the finished file again (the move keeps the bytes).
    md5_hex digest;
    std::string received_md5;
    // The worker's unpack of this attempt (copied into the unit at delivery,
    // so the worker never writes the unit the main thread copies).
    bool unpacked = false;
    std::string unpacked_md5;
    // The entry unpacked while the archive arrives (an attempt of a job with
    // an unpack path), its output file and digest.
    std::unique_ptr<engine::zip::FirstEntryStream> stream;
    std::unique_ptr<class stream_feeder> feeder;  // the stream's own thread, for large archives
    std::FILE* entry = nullptr;
    bool entry_failed = false;
    md5_hex entry_digest;
    engine::Ref* target = nullptr;
    SEL_DownloadCallFunc result = nullptr;
    engine::Ref* progress_target = nullptr;
    SEL_DownloadCallFunc progress = nullptr;

    const std::string& url() const { return type == kind::download ? down.url : up.url; }
    const std::string& file_path() const { return type == kind::download ? down.file_path : up.file_path; }
    // The unit handed to callbacks, with the worker's byte counts copied in.
    void* unit() {
        if (type == kind::download) {
            down.total_bytes = total_bytes.load();
            down.done_bytes = done_bytes.load();
            return &down;
        }
        up.total_bytes = total_bytes.load();
        up.done_bytes = done_bytes.load();
        return &up;
    }
};

// The lists of one kind, guarded by one mutex.
struct job_lists {
    std::mutex mutex;
    std::deque<transfer_job*> pending;
    std::list<transfer_job*> running;
    std::deque<transfer_job*> finished;
    std::vector<transfer_job*> pool;
    int32_t workers = 0;
    float progress_clock = 0.0f;
};

std::atomic<uint64_t> g_connections_opened{0};

class_game_download::unpack_listener& unpack_observer() {
    static class_game_download::unpack_listener l;
    return l;
}

std::atomic<uint32_t> g_max_download_bytes{class_game_download::kDefaultMaxDownloadBytes};
std::atomic<long> g_low_speed_time{class_game_download::kDefaultLowSpeedTime};
std::atomic<long> g_drip_window{class_game_download::kDefaultDripWindow};

class_game_download::finish_listener& listener() {
    static class_game_download::finish_listener l;
    return l;
}

void call(engine::Ref* target, SEL_DownloadCallFunc fn, int code, void* unit) {
    if (target != nullptr && fn != nullptr) (target->*fn)(code, unit);
}

void release(engine::Ref*& target) {
    if (target != nullptr) target->release();
    target = nullptr;
}

// Only http and https; a redirect from https stays on https.
void set_protocols(CURL* curl, const std::string& url) {
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool secure = url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0;
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
}

// Sets the final status unless one is set already (a stop wins).
void finish_status(transfer_job* job, int code) {
    int expected = 0;
    job->status.compare_exchange_strong(expected, code);
}

// The status rules after a transfer: libcurl's code, else the HTTP code,
// else 1002 for a 200 that moved nothing.
void settle(transfer_job* job, CURL* curl, CURLcode rc) {
    if (rc != CURLE_OK) {
        finish_status(job, static_cast<int>(rc));
        return;
    }
    long http = 0;
    CURLcode info = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    if (info != CURLE_OK) {
        finish_status(job, class_game_download::kResponseCodeFailed + static_cast<int>(info));
    } else if (http != 200) {
        finish_status(job, static_cast<int>(http));
    } else if (job->moved_bytes == 0) {
        finish_status(job, class_game_download::kNoBytes);
    }
}

size_t write_callback(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<transfer_job*>(user);
    if (job->status.load() < 0 || job->file == nullptr) return 0;
    const size_t bytes = size * count;
    if (bytes > job->max_bytes - job->moved_bytes) {
        // An archive longer than its manifest says (or endless) stops here.
        finish_status(job, class_game_download::kTooLarge);
        return 0;
    }
    const size_t written = std::fwrite(data, 1, bytes, job->file);
    job->moved_bytes += static_cast<uint32_t>(written);
    if (!job->down.md5.empty()) job->digest.add(data, written);
    if (job->feeder) {
        job->feeder->add(data, written);
    } else if (job->stream && !job->stream->failed()) {
        job->stream->feed(reinterpret_cast<const uint8_t*>(data), written);
    }
    return written == bytes ? bytes : 0;
}

size_t read_callback(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<transfer_job*>(user);
    if (job->status.load() < 0 || job->file == nullptr) return 0;
    const size_t got = std::fread(data, 1, size * count, job->file);
    job->moved_bytes += static_cast<uint32_t>(got);
    return got;
}

// The answer to an upload is not kept.
size_t discard_callback(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl calls this at least once a second while a transfer runs, moving
// or not: it also ends a transfer that moves fewer than kDripMinBytes in a
// whole drip window, as stalled, which libcurl's low-speed limit lets pass
// as long as a byte comes now and then.
int download_progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* job = static_cast<transfer_job*>(user);
    job->total_bytes.store(static_cast<uint32_t>(dltotal));
    job->done_bytes.store(static_cast<uint32_t>(dlnow));
    const auto now = std::chrono::steady_clock::now();
    if (now - job->drip_started >= std::chrono::seconds(job->drip_window)) {
        if (dlnow - job->drip_bytes < class_game_download::kDripMinBytes) {
            finish_status(job, CURLE_OPERATION_TIMEDOUT);
            return 1;
        }
        job->drip_started = now;
        job->drip_bytes = dlnow;
    }
    return 0;
}

int upload_progress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* job = static_cast<transfer_job*>(user);
    job->total_bytes.store(static_cast<uint32_t>(ultotal));
    job->done_bytes.store(static_cast<uint32_t>(ulnow));
    return 0;
}

// A rename when both paths are on one file system (an 8 MB archive moves in
// microseconds instead of a copy), else the copying move of class_tools.
// Either way the old file at `to` is replaced and `from` is gone on success.
bool move_into_place(const std::string& from, const std::string& to) {
    const bool plain = from.find('\\') == std::string::npos && to.find('\\') == std::string::npos;
    if (plain && std::rename(from.c_str(), to.c_str()) == 0) return true;
    return class_tools::move_file(from, to);
}

// Streams the archive's first entry to path (its folders made first); path
// is left absent on any failure, including an entry that unpacks past
// max_bytes (a zip bomb stops there, having cost one chunk of memory and at
// most max_bytes of disk, removed again). No flush to the disk per file
// (fsync), like the hall's other file writes: a package of 500 files of
// 20 kB took 3.9 s with one, 0.5 s without. `md5` receives the digest of the
// bytes written.
// Opens the entry's file for writing, its folders made first; never through
// a link below root (when set) nor one planted under the name itself.
std::FILE* open_entry_file(const std::string& path, const std::string& root) {
    if (!root.empty()) {
        if (path.compare(0, root.size(), root) != 0 || !path_stays_inside(root, path.substr(root.size()))) {
            return nullptr;
        }
    }
    const std::string folder = class_tools::get_file_directory(path);
    if (!folder.empty() && !class_tools::create_directory(folder)) return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (out == nullptr && fd >= 0) ::close(fd);
    return out;
}

bool unpack_first_entry(const std::string& archive, const std::string& path, const std::string& root,
                        uint64_t max_bytes, std::string& md5) {
    std::FILE* out = open_entry_file(path, root);
    if (out == nullptr) return false;
    md5_hex digest;
    bool ok = engine::zip::streamFirstEntry(archive, max_bytes, [&](const uint8_t* data, size_t size) {
        digest.add(data, size);
        return std::fwrite(data, 1, size, out) == size;
    });
    md5 = digest.finish();
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

// One connection cache for all transfers: each transfer still has its own
// easy handle, but a finished transfer leaves its connection for the next
// one to the same server, so a package of many small files does not pay a
// connection set-up (and a TLS handshake) per file.
class shared_connections {
public:
    shared_connections() : share_(curl_share_init()) {
        if (share_ == nullptr) return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    CURLSH* handle() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<shared_connections*>(user)->mutexes_[index(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<shared_connections*>(user)->mutexes_[index(data)].unlock();
    }
    static size_t index(curl_lock_data data) {
        const auto i = static_cast<size_t>(data);
        return i < kLocks ? i : 0;
    }
    static constexpr size_t kLocks = CURL_LOCK_DATA_LAST;
    CURLSH* share_;
    std::mutex mutexes_[kLocks];
};

CURLSH* connection_share() {
    // Never destroyed: detached workers may still use it at exit.
    static shared_connections* shared = new shared_connections();
    return shared->handle();
}

void set_common_options(CURL* curl, transfer_job* job, long connect_timeout, long low_speed_limit,
                        long low_speed_time) {
    if (connection_share() != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, connection_share());
    // The shared cache keeps a connection for every worker (libcurl keeps 5
    // by default and closes the oldest beyond that).
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, static_cast<long>(kMaxDownloadWorkers));
    curl_easy_setopt(curl, CURLOPT_URL, job->url().c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, job);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job->ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, job->ca_file.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(class_game_download::kMaxRedirects));
    set_protocols(curl, job->url());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connect_timeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, low_speed_limit);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, low_speed_time);
}

}  // namespace

class class_game_download_impl final : public class_game_download {
public:
    class_game_download_impl();

    int download_to_file(struct_download_unit unit, engine::Ref* target, SEL_DownloadCallFunc result,
                         engine::Ref* progress_target, SEL_DownloadCallFunc progress) override;
    int stop_download(int id) override;
    int upload(struct_uploader_unit unit, engine::Ref* target, SEL_DownloadCallFunc result,
               engine::Ref* progress_target, SEL_DownloadCallFunc progress) override;
    int stop_upload(int id) override;
    void update(float seconds) override;
    void destroy() override;

    std::vector<struct_transfer_snapshot> running_jobs();
    bool idle();

private:
    transfer_job* take_record(job_lists& lists);
    int queue(job_lists& lists, transfer_job* job, engine::Ref* target, SEL_DownloadCallFunc result,
              engine::Ref* progress_target, SEL_DownloadCallFunc progress);
    // Appends to the pending queue and starts a worker while below the limit.
    void enqueue(job_lists& lists, transfer_job* job);
    int stop(job_lists& lists, int id);
    void recycle(job_lists& lists, transfer_job* job);
    void report_progress(job_lists& lists, float seconds);
    void deliver_downloads();
    void deliver_uploads();
    std::string temp_path(int id) const;

    void download_thread_main();
    void upload_thread_main();
    void run_download(transfer_job* job);
    void run_upload(transfer_job* job);
    // Removes the worker's unpacked entry of a job that is not delivered
    // with success.
    static void drop_unpacked(transfer_job* job);

    job_lists downloads_;
    job_lists uploads_;
    int32_t next_id_ = kFirstJobId;
    std::string temp_pattern_;
    std::string temp_folder_;
};

namespace {
class_game_download_impl*& instance() {
    static class_game_download_impl* service = nullptr;
    return service;
}
}  // namespace

class_game_download* get_share_game_download() {
    if (instance() == nullptr) instance() = new class_game_download_impl();
    return instance();
}

void class_game_download::set_finish_listener(finish_listener l) { listener() = std::move(l); }

void class_game_download::set_unpack_listener(unpack_listener l) { unpack_observer() = std::move(l); }

uint64_t class_game_download::get_connections_opened() { return g_connections_opened.load(); }

std::vector<struct_transfer_snapshot> class_game_download::get_running_jobs() const {
    return static_cast<class_game_download_impl*>(const_cast<class_game_download*>(this))->running_jobs();
}

bool class_game_download::is_idle() const {
    return static_cast<class_game_download_impl*>(const_cast<class_game_download*>(this))->idle();
}

bool class_game_download_impl::idle() {
    for (job_lists* lists : {&downloads_, &uploads_}) {
        std::lock_guard<std::mutex> lock(lists->mutex);
        if (!lists->pending.empty() || !lists->running.empty() || !lists->finished.empty() || lists->workers != 0) {
            return false;
        }
    }
    return true;
}

class_game_download_impl::class_game_download_impl() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    connection_share();
    temp_folder_ = class_tools::get_cache_path() + kTempFolder;
    // Temporary files of an earlier run go.
    class_tools::delete_directory(temp_folder_);
    class_tools::create_directory(temp_folder_);
    temp_pattern_ = class_tools::get_cache_path() + kTempPattern;
    // Old log files of the login client are uploaded here and deleted once
    // they arrived.
    class_game_lobby::set_log_upload_handler([](const std::string& local_file, const std::string& address) {
        struct_uploader_unit unit;
        unit.url = address;
        unit.file_path = local_file;
        unit.delete_after = kDeleteUploadedLogs;
        get_share_game_download()->upload(unit, nullptr, nullptr, nullptr, nullptr);
    });
}

std::string class_game_download_impl::temp_path(int id) const {
    return engine::formatString(temp_pattern_.c_str(), id);
}

transfer_job* class_game_download_impl::take_record(job_lists& lists) {
    std::lock_guard<std::mutex> lock(lists.mutex);
    if (lists.pool.empty()) return new transfer_job();
    transfer_job* job = lists.pool.back();
    lists.pool.pop_back();
    return job;
}

void class_game_download_impl::enqueue(job_lists& lists, transfer_job* job) {
    const bool is_download = job->type == kind::download;
    std::lock_guard<std::mutex> lock(lists.mutex);
    lists.pending.push_back(job);
    if (lists.workers < (is_download ? kMaxDownloadWorkers : kMaxUploadWorkers)) {
        ++lists.workers;
        if (is_download) {
            std::thread([this] { download_thread_main(); }).detach();
        } else {
            std::thread([this] { upload_thread_main(); }).detach();
        }
    }
}

int class_game_download_impl::queue(job_lists& lists, transfer_job* job, engine::Ref* target,
                                    SEL_DownloadCallFunc result, engine::Ref* progress_target,
                                    SEL_DownloadCallFunc progress) {
    job->status.store(0);
    job->total_bytes.store(0);
    job->done_bytes.store(0);
    job->file = nullptr;
    job->moved_bytes = 0;
    job->attempts = 0;
    job->ca_file = engine::network::HttpClient::getInstance()->getSslCaFilename();
    job->max_bytes = job->down.max_bytes != 0 ? job->down.max_bytes : get_max_download_bytes();
    job->low_speed_time = get_low_speed_time();
    job->drip_window = get_drip_window();
    job->target = target;
    job->result = result;
    job->progress_target = progress_target;
    job->progress = progress;
    job->id = next_id_++;
    job->down.id = job->id;
    job->up.id = job->id;
    if (target != nullptr) target->retain();
    if (progress_target != nullptr) progress_target->retain();
    enqueue(lists, job);
    return job->id;
}

int class_game_download_impl::download_to_file(struct_download_unit unit, engine::Ref* target,
                                               SEL_DownloadCallFunc result, engine::Ref* progress_target,
                                               SEL_DownloadCallFunc progress) {
    const std::string folder = class_tools::get_file_directory(unit.file_path);
    if (!folder.empty()) class_tools::create_directory(folder);
    class_tools::create_directory(temp_folder_);
    transfer_job* job = take_record(downloads_);
    job->type = kind::download;
    unit.total_bytes = 0;
    unit.done_bytes = 0;
    unit.unpacked = false;
    unit.unpacked_md5.clear();
    if (unit.unpack_max_bytes == 0) unit.unpack_max_bytes = engine::zip::kDefaultMaxEntryBytes;
    job->unpacked = false;
    job->unpacked_md5.clear();
    job->down = std::move(unit);
    job->up = struct_uploader_unit();
    return queue(downloads_, job, target, result, progress_target, progress);
}

int class_game_download_impl::upload(struct_uploader_unit unit, engine::Ref* target, SEL_DownloadCallFunc result,
                                     engine::Ref* progress_target, SEL_DownloadCallFunc progress) {
    transfer_job* job = take_record(uploads_);
    job->type = kind::upload;
    unit.total_bytes = 0;
    unit.done_bytes = 0;
    job->up = std::move(unit);
    job->down = struct_download_unit();
    return queue(uploads_, job, target, result, progress_target, progress);
}

void class_game_download_impl::recycle(job_lists& lists, transfer_job* job) {
    release(job->target);
    release(job->progress_target);
    job->result = nullptr;
    job->progress = nullptr;
    std::lock_guard<std::mutex> lock(lists.mutex);
    lists.pool.push_back(job);
}

int class_game_download_impl::stop(job_lists& lists, int id) {
    transfer_job* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(lists.mutex);
        for (auto it = lists.pending.begin(); it != lists.pending.end() && dropped == nullptr; ++it) {
            if ((*it)->id == id) {
                dropped = *it;
                lists.pending.erase(it);
                break;
            }
        }
        for (auto it = lists.finished.begin(); it != lists.finished.end() && dropped == nullptr; ++it) {
            if ((*it)->id == id) {
                dropped = *it;
                lists.finished.erase(it);
                break;
            }
        }
        if (dropped == nullptr) {
            for (transfer_job* job : lists.running) {
                if (job->id == id) {
                    job->status.store(kStopped);
                    return 1;
                }
            }
            return 0;
        }
    }
    // A finished download that was stopped leaves its temporary file (and
    // its unpacked entry) behind.
    if (dropped->type == kind::download) {
        class_tools::delete_file(temp_path(dropped->id));
        drop_unpacked(dropped);
    }
    recycle(lists, dropped);
    return 1;
}

int class_game_download_impl::stop_download(int id) { return stop(downloads_, id); }

int class_game_download_impl::stop_upload(int id) { return stop(uploads_, id); }

static_assert(class_game_download::kTooLarge == CURLE_FILESIZE_EXCEEDED, "the size bound's code is libcurl's");

void class_game_download::set_max_download_bytes(uint32_t bytes) {
    g_max_download_bytes.store(bytes == 0 ? kDefaultMaxDownloadBytes : bytes);
}
uint32_t class_game_download::get_max_download_bytes() { return g_max_download_bytes.load(); }
void class_game_download::set_low_speed_time(long seconds) { g_low_speed_time.store(seconds < 1 ? 1 : seconds); }
long class_game_download::get_low_speed_time() { return g_low_speed_time.load(); }
void class_game_download::set_drip_window(long seconds) { g_drip_window.store(seconds < 1 ? 1 : seconds); }
long class_game_download::get_drip_window() { return g_drip_window.load(); }

std::vector<struct_transfer_snapshot> class_game_download_impl::running_jobs() {
    std::vector<struct_transfer_snapshot> out;
    for (job_lists* lists : {&downloads_, &uploads_}) {
        std::lock_guard<std::mutex> lock(lists->mutex);
        for (transfer_job* job : lists->running) {
            struct_transfer_snapshot s;
            s.id = job->id;
            s.upload = job->type == kind::upload;
            s.url = job->url();
            s.done_bytes = job->done_bytes.load();
            s.total_bytes = job->total_bytes.load();
            out.push_back(std::move(s));
        }
    }
    return out;
}

void class_game_download_impl::report_progress(job_lists& lists, float seconds) {
    lists.progress_clock += seconds;
    if (lists.progress_clock <= kProgressInterval) return;
    lists.progress_clock = 0.0f;
    std::vector<transfer_job*> copy;
    {
        std::lock_guard<std::mutex> lock(lists.mutex);
        copy.assign(lists.running.begin(), lists.running.end());
    }
    // A running record is recycled only by the main thread after its worker
    // handed it over, so the copied pointers stay valid here. Only the
    // atomics are read; the unit copy handed out is the main thread's.
    for (transfer_job* job : copy) {
        if (job->progress_target == nullptr || job->progress == nullptr || job->total_bytes.load() == 0) continue;
        call(job->progress_target, job->progress, 0, job->unit());
    }
}

void class_game_download_impl::update(float seconds) {
    report_progress(downloads_, seconds);
    deliver_downloads();
    report_progress(uploads_, seconds);
    deliver_uploads();
}

void class_game_download_impl::deliver_downloads() {
    std::vector<transfer_job*> taken;
    {
        std::lock_guard<std::mutex> lock(downloads_.mutex);
        while (!downloads_.finished.empty() && taken.size() < static_cast<size_t>(kMaxDownloadDeliveriesPerTick)) {
            taken.push_back(downloads_.finished.front());
            downloads_.finished.pop_front();
        }
    }
    for (transfer_job* job : taken) {
        struct_download_unit& unit = job->down;
        const std::string temp = temp_path(job->id);
        int status = job->status.load();
        unit.unpacked = job->unpacked;
        unit.unpacked_md5 = job->unpacked_md5;
        if (status == 0) call(job->progress_target, job->progress, 0, job->unit());
        if (status != 0) {
            class_tools::delete_file(temp);
        } else if (!move_into_place(temp, unit.file_path)) {
            status = kMoveFailed;
            class_tools::delete_file(temp);
        } else if (!unit.md5.empty() && job->received_md5 != unit.md5) {
            status = kMd5Mismatch;
            class_tools::delete_file(temp);
            class_tools::delete_file(unit.file_path);
        }
        if (status != 0 || job->target == nullptr || job->result == nullptr) drop_unpacked(job);
        if (status > 0) {
            if (job->attempts++ < kMaxDownloadAttempts - 1) {
                // Tried again at once under the same id; the caller hears nothing.
                job->status.store(0);
                job->total_bytes.store(0);
                job->done_bytes.store(0);
                job->file = nullptr;
                job->moved_bytes = 0;
                enqueue(downloads_, job);
                continue;
            }
            engine::FileLog::write("download fail => url(%s) file(%s) code(%d).", unit.url.c_str(),
                                   unit.file_path.c_str(), status);
        }
        if (status >= 0) call(job->target, job->result, status, job->unit());
        if (listener()) listener()(false, job->id, unit.url, status);
        recycle(downloads_, job);
    }
}

void class_game_download_impl::deliver_uploads() {
    std::deque<transfer_job*> taken;
    {
        std::lock_guard<std::mutex> lock(uploads_.mutex);
        taken.swap(uploads_.finished);
    }
    for (transfer_job* job : taken) {
        struct_uploader_unit& unit = job->up;
        const int status = job->status.load();
        if (status == 0) {
            call(job->progress_target, job->progress, 0, job->unit());
            if (unit.delete_after) class_tools::delete_file(unit.file_path);
        } else if (status > 0) {
            engine::FileLog::write("upload fail => url(%s) file(%s) code(%d).", unit.url.c_str(),
                                   unit.file_path.c_str(), status);
        }
        if (status >= 0) call(job->target, job->result, status, job->unit());
        if (listener()) listener()(true, job->id, unit.url, status);
        recycle(uploads_, job);
    }
}

// Frees the job records and empties the lists; the next
// get_share_game_download() builds a new service. Only once no worker runs
// (is_idle). The object itself, with its mutexes, is left allocated: a
// detached worker that has just counted itself out may still be returning
// from its last unlock.
void class_game_download_impl::destroy() {
    for (job_lists* lists : {&downloads_, &uploads_}) {
        std::deque<transfer_job*> all;
        {
            std::lock_guard<std::mutex> lock(lists->mutex);
            all.insert(all.end(), lists->pending.begin(), lists->pending.end());
            all.insert(all.end(), lists->finished.begin(), lists->finished.end());
            all.insert(all.end(), lists->pool.begin(), lists->pool.end());
            lists->pending.clear();
            lists->finished.clear();
            lists->pool.clear();
        }
        for (transfer_job* job : all) {
            if (job->type == kind::download) drop_unpacked(job);
            release(job->target);
            release(job->progress_target);
            delete job;
        }
    }
    if (instance() == this) instance() = nullptr;
    // Kept reachable, never freed (see above).
    static auto* retired = new std::vector<class_game_download_impl*>;
    retired->push_back(this);
}

void class_game_download_impl::download_thread_main() {
    while (true) {
        transfer_job* job = nullptr;
        {
            std::lock_guard<std::mutex> lock(downloads_.mutex);
            if (downloads_.pending.empty()) {
                --downloads_.workers;
                return;
            }
            job = downloads_.pending.front();
            downloads_.pending.pop_front();
            downloads_.running.push_back(job);
        }
        run_download(job);
        std::lock_guard<std::mutex> lock(downloads_.mutex);
        downloads_.running.remove(job);
        downloads_.finished.push_back(job);
    }
}

void class_game_download_impl::upload_thread_main() {
    while (true) {
        transfer_job* job = nullptr;
        {
            std::lock_guard<std::mutex> lock(uploads_.mutex);
            if (uploads_.pending.empty()) {
                --uploads_.workers;
                return;
            }
            job = uploads_.pending.front();
            uploads_.pending.pop_front();
            uploads_.running.push_back(job);
        }
        run_upload(job);
        std::lock_guard<std::mutex> lock(uploads_.mutex);
        uploads_.running.remove(job);
        uploads_.finished.push_back(job);
    }
}

void class_game_download_impl::run_download(transfer_job* job) {
    CURL* curl = curl_easy_init();
    job->digest.finish();  // starts over
    job->received_md5.clear();
    job->unpacked = false;
    job->unpacked_md5.clear();
    job->entry = nullptr;
    job->entry_failed = false;
    job->entry_digest.finish();  // starts over
    if (!job->down.unpack_path.empty()) {
        if (unpack_observer()) unpack_observer()(job->down.unpack_path);
        // The entry is unpacked from the bytes as they arrive; the file is
        // opened with its first byte.
        job->stream = std::make_unique<engine::zip::FirstEntryStream>(
            job->down.unpack_max_bytes, [job](const uint8_t* data, size_t size) {
                if (job->entry == nullptr && !job->entry_failed) {
                    job->entry = open_entry_file(job->down.unpack_path, job->down.unpack_root);
                    job->entry_failed = job->entry == nullptr;
                }
                if (job->entry == nullptr) return false;
                job->entry_digest.add(data, size);
                return std::fwrite(data, 1, size, job->entry) == size;
            });
        if (job->max_bytes >= kStreamThreadMinBytes) {
            try {
                job->feeder = std::make_unique<stream_feeder>(*job->stream);
            } catch (...) {
                job->feeder.reset();  // no thread to be had: unpacked on this one
            }
        }
    }
    job->drip_started = std::chrono::steady_clock::now();
    job->drip_bytes = 0;
    job->file = std::fopen(temp_path(job->id).c_str(), "wb");
    if (job->file == nullptr || curl == nullptr) {
        finish_status(job, kTempFileFailed);
    } else {
        set_common_options(curl, job, kDownloadConnectTimeout, kDownloadMinBytesPerSecond, job->low_speed_time);
        // A retry never takes another kept connection: the one that failed
        // may have been one the server had closed while it waited.
        if (job->attempts > 0) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        // A length announced past the bound fails before a byte is written.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->max_bytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_callback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, job);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, download_progress);
        settle(job, curl, curl_easy_perform(curl));
    }
    if (job->feeder) {
        job->feeder->close();
        job->feeder.reset();
    }
    if (job->file != nullptr) {
        // A file that cannot be flushed or closed is not complete.
        const bool flushed = std::fflush(job->file) == 0;
        const bool closed = std::fclose(job->file) == 0;
        if (!flushed || !closed) finish_status(job, CURLE_WRITE_ERROR);
        job->file = nullptr;
    }
    if (!job->down.md5.empty()) job->received_md5 = job->digest.finish();
    if (curl != nullptr) {
        long connects = 0;
        if (curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK && connects > 0) {
            g_connections_opened += static_cast<uint64_t>(connects);
        }
        curl_easy_cleanup(curl);
    }
    // The archive is unpacked here, by the worker that fetched it: taken as
    // it arrived when the stream could follow it, else read again from the
    // file, still in the page cache. The main thread only renames the result.
    if (job->stream) {
        bool streamed = false;
        if (job->entry != nullptr) {
            const bool flushed = std::fflush(job->entry) == 0;
            const bool closed = std::fclose(job->entry) == 0;
            job->entry = nullptr;
            streamed = flushed && closed;
        }
        const bool wanted = job->status.load() == 0 && (job->down.md5.empty() || job->received_md5 == job->down.md5);
        streamed = streamed && wanted && job->stream->finish(temp_path(job->id));
        const std::string streamed_md5 = job->entry_digest.finish();
        job->stream.reset();
        if (streamed) {
            job->unpacked = true;
            job->unpacked_md5 = streamed_md5;
        } else {
            std::remove(job->down.unpack_path.c_str());
            if (wanted) {
                job->unpacked = unpack_first_entry(temp_path(job->id), job->down.unpack_path,
                                                   job->down.unpack_root, job->down.unpack_max_bytes,
                                                   job->unpacked_md5);
            }
        }
    }
}

void class_game_download_impl::drop_unpacked(transfer_job* job) {
    if (job->unpacked) std::remove(job->down.unpack_path.c_str());
    job->unpacked = false;
    job->unpacked_md5.clear();
    job->down.unpacked = false;
    job->down.unpacked_md5.clear();
}

void class_game_download_impl::run_upload(transfer_job* job) {
    CURL* curl = curl_easy_init();
    job->file = std::fopen(job->up.file_path.c_str(), "rb");
    long long size = -1;
    if (job->file != nullptr && std::fseek(job->file, 0, SEEK_END) == 0) {
        size = std::ftell(job->file);
        if (std::fseek(job->file, 0, SEEK_SET) != 0) size = -1;
    }
    if (job->file == nullptr || size < 0 || curl == nullptr) {
        finish_status(job, kLocalFileFailed);
    } else {
        set_common_options(curl, job, kUploadConnectTimeout, kUploadLowSpeedLimit, kUploadLowSpeedTime);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_callback);
        curl_easy_setopt(curl, CURLOPT_READDATA, job);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard_callback);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, upload_progress);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        settle(job, curl, curl_easy_perform(curl));
    }
    if (job->file != nullptr) {
        std::fclose(job->file);
        job->file = nullptr;
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
}
