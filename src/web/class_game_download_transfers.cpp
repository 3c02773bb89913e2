// The download and upload service: the worker threads and their transfers
// (libcurl's options and callbacks, the shared connection cache, the status
// of a finished transfer, the unpacking of an archive while it arrives).
#include "web/game_download_internal.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/zip.h"
#include "web/md5_hex.h"

using namespace game_download_internal;

namespace {

// An archive bound to at least this many bytes is unpacked on a thread of
// its own beside its transfer; a smaller one on the transfer's thread. (The
// package updater bounds an archive to at least its size plus 1 MiB, so this
// is an archive of 1 MiB or more there.)
constexpr uint32_t kStreamThreadMinBytes = 2u << 20;
constexpr long kDownloadConnectTimeout = 15;
constexpr long kUploadConnectTimeout = 10;
constexpr long kUploadLowSpeedLimit = 1;  // bytes per second ...
constexpr long kUploadLowSpeedTime = 10;  // ... for this many seconds ends an upload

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

}  // namespace

namespace game_download_internal {

std::atomic<uint64_t> g_connections_opened{0};

CURLSH* connection_share() {
    // Never destroyed: detached workers may still use it at exit.
    static shared_connections* shared = new shared_connections();
    return shared->handle();
}

}  // namespace game_download_internal

namespace {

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
