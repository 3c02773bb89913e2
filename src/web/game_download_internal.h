// Internal to the download and upload service (class_game_download*.cpp):
// the job records and their lists, the service's implementation class, and
// the few helpers its files share. The queue and the delivery on the main
// thread are in class_game_download.cpp, the worker threads and their
// transfers in class_game_download_transfers.cpp, the file moves and the
// unpacking in class_game_download_files.cpp.
//
// A job moves pending -> running -> finished -> delivered (back to the pool),
// or from finished back to pending on a retry. Each kind has one mutex over
// its four lists and its worker count; a worker holds it only to move its
// record between lists and to end itself, never during a transfer or a file
// operation. A job's status, total and done bytes are atomics: the worker,
// stop_*() and the progress pass touch them from different threads. The
// worker sets its final status by compare-and-set from 0, so a stop that
// races with the end of a transfer always wins.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ref.h"
#include "engine/zip.h"
#include "web/class_game_download.h"
#include "web/md5_hex.h"

namespace game_download_internal {

constexpr int kFirstJobId = 10000;
constexpr int kMaxDownloadWorkers = 64;
// Bytes a transfer may have waiting for its unpacking thread before it waits.
constexpr size_t kMaxQueuedStreamBytes = 1u << 20;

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

// Connections opened by all transfers (counted by the workers).
extern std::atomic<uint64_t> g_connections_opened;

class_game_download::unpack_listener& unpack_observer();

// The one connection cache of all transfers (null when libcurl has none).
CURLSH* connection_share();

// A rename when both paths are on one file system (an 8 MB archive moves in
// microseconds instead of a copy), else the copying move of class_tools.
// Either way the old file at `to` is replaced and `from` is gone on success.
bool move_into_place(const std::string& from, const std::string& to);

// Opens the entry's file for writing, its folders made first; never through
// a link below root (when set) nor one planted under the name itself.
std::FILE* open_entry_file(const std::string& path, const std::string& root);

// Streams the archive's first entry to path (its folders made first); path
// is left absent on any failure, including an entry that unpacks past
// max_bytes (a zip bomb stops there, having cost one chunk of memory and at
// most max_bytes of disk, removed again). No flush to the disk per file
// (fsync), like the hall's other file writes: a package of 500 files of
// 20 kB took 3.9 s with one, 0.5 s without. `md5` receives the digest of the
// bytes written.
bool unpack_first_entry(const std::string& archive, const std::string& path, const std::string& root,
                        uint64_t max_bytes, std::string& md5);

}  // namespace game_download_internal

class class_game_download_impl final : public class_game_download {
    using job_lists = game_download_internal::job_lists;
    using transfer_job = game_download_internal::transfer_job;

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
    bool idle(bool delivered_too);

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
    int32_t next_id_ = game_download_internal::kFirstJobId;
    std::string temp_pattern_;
    std::string temp_folder_;
};
