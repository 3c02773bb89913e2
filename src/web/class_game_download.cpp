// The download and upload service: the job queue and the delivery on the
// main thread (queueing, stopping, the progress pass, handing results to the
// callers, retries, recycling the records), and the service's bounds and
// listeners. The records and their lists are in game_download_internal.h.
#include "web/class_game_download.h"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/zip.h"
#include "net/class_game_lobby.h"
#include "web/game_download_internal.h"

using namespace game_download_internal;

namespace game_download_internal {

class_game_download::unpack_listener& unpack_observer() {
    static class_game_download::unpack_listener l;
    return l;
}

}  // namespace game_download_internal

namespace {

constexpr int kMaxUploadWorkers = 4;
constexpr int kMaxDownloadDeliveriesPerTick = 5;
constexpr int kMaxDownloadAttempts = 3;
constexpr float kProgressInterval = 0.1f;  // seconds between progress passes
constexpr const char* kTempFolder = "temp/";
constexpr const char* kTempPattern = "temp/temp-%d.temp";
// The login client's old log files go up with this service and are deleted
// once they arrived.
constexpr bool kDeleteUploadedLogs = true;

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
    return static_cast<class_game_download_impl*>(const_cast<class_game_download*>(this))->idle(true);
}

bool class_game_download::transfers_done() const {
    return static_cast<class_game_download_impl*>(const_cast<class_game_download*>(this))->idle(false);
}

bool class_game_download_impl::idle(bool delivered_too) {
    for (job_lists* lists : {&downloads_, &uploads_}) {
        std::lock_guard<std::mutex> lock(lists->mutex);
        if (!lists->pending.empty() || !lists->running.empty() || (delivered_too && !lists->finished.empty()) ||
            lists->workers != 0) {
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
