// class_game_download: the download and upload service.
//
// Moves files between the device and web servers in the background: a
// download fetches a URL into a local file (with an optional MD5 check of the
// result), an upload sends a local file to a URL as an HTTP PUT. Transfers run
// on worker threads through libcurl (at most 64 downloading, 4 uploading);
// progress and results reach the callers on the main thread, from update(),
// which the periodic driver calls once per tick.
//
// A download can also unpack what it fetched (a zip archive's first entry,
// see struct_download_unit::unpack_path): the worker does it while the bytes
// arrive, so the main thread only takes the finished entry. All transfers
// share one libcurl connection cache with room for a connection per worker,
// so a package of many small files reuses its connections.
//
// Job ids start at 10000 and are shared by both kinds; an id is never reused.
// A download that fails with a positive code is tried again at once, at most
// 3 attempts in all; only the last code reaches the caller. Uploads are never
// retried.
//
// TLS: peer and host verification are always on. The trusted CA bundle is the
// one of the engine's HTTP client (HttpClient::setSslCaFilename; the system
// store when empty), read when a job is queued. Only http and https are
// fetched; a redirect from an https address never leads to plain http, and
// at most kMaxRedirects redirects are followed.
//
// Bounds of a download: it brings at most the unit's `max_bytes` (the
// service's get_max_download_bytes() when 0); one byte more stops the
// transfer and fails it with kTooLarge. A transfer slower than
// kDownloadMinBytesPerSecond for get_low_speed_time() seconds in a row fails
// as stalled (libcurl's CURLE_OPERATION_TIMEDOUT), and so does one that
// brings fewer than kDripMinBytes in any get_drip_window() seconds counted
// from its start (a slow drip, a byte now and then). There is no overall
// time limit: a transfer that keeps moving is never cut.
//
// Thread safety: every operation is for the main thread; the workers touch
// only their own job records and the lists under the service's mutexes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

// A result or progress callback: a member function of a reference-counted
// engine object, taking (code, unit). The unit pointer is valid only during
// the call.
using SEL_DownloadCallFunc = void (engine::Ref::*)(int, void*);

// One download. The caller fills the texts; the service sets the numbers.
struct struct_download_unit {
    std::string tag;        // caller's label, carried unchanged
    std::string url;        // address to fetch
    std::string file_path;  // where the finished file ends up
    std::string extra;      // caller's text, carried unchanged
    std::string md5;        // expected MD5 (32 lower-case hex digits); empty: no check
    uint32_t max_bytes = 0;  // most bytes the file may have; 0: the service's bound
    // Unpacking on the worker (optional): when set, the worker that fetched
    // a zip archive streams its first entry to this path (its folders made
    // first), at most unpack_max_bytes, while the archive arrives (kept only
    // when the transfer succeeded and its
    // MD5 matched. The caller renames the result into place; a result that
    // is not delivered (stop, retry, failure) is removed by the service.
    std::string unpack_path;
    uint64_t unpack_max_bytes = 0;
    // When set, a folder unpack_path lies below: the worker neither writes
    // nor makes folders through a link below it (checked just before).
    std::string unpack_root;
    int32_t id = 0;
    uint32_t total_bytes = 0;  // size as libcurl reports it (0 until known)
    uint32_t done_bytes = 0;   // bytes received so far
    // Set at delivery when unpack_path is set: whether the entry was written
    // whole to unpack_path, and the MD5 of its bytes.
    bool unpacked = false;
    std::string unpacked_md5;
};

// One upload (an HTTP PUT of the whole file).
struct struct_uploader_unit {
    std::string tag;
    std::string url;        // address the file is sent to
    std::string file_path;  // local file to send
    std::string extra;
    bool delete_after = false;  // delete the local file after a successful upload
    int32_t id = 0;
    uint32_t total_bytes = 0;
    uint32_t done_bytes = 0;
};

// A running transfer as the runner's log shows it.
struct struct_transfer_snapshot {
    int32_t id = 0;
    bool upload = false;
    std::string url;
    uint32_t done_bytes = 0;
    uint32_t total_bytes = 0;
};

class class_game_download {
public:
    // Failure codes beside libcurl's result codes (1..99) and HTTP codes.
    static constexpr int kStopped = -1;
    static constexpr int kTempFileFailed = 100;      // download: temporary file not created
    static constexpr int kResponseCodeFailed = 100;  // + libcurl code of the failed query
    static constexpr int kLocalFileFailed = 1001;    // upload: local file not opened
    static constexpr int kNoBytes = 1002;            // HTTP 200 without a byte moved
    static constexpr int kMoveFailed = 1003;         // download: temporary file not moved
    static constexpr int kMd5Mismatch = 1004;        // download: MD5 differs
    // libcurl's CURLE_FILESIZE_EXCEEDED: the download passed its size bound
    // (announced or received).
    static constexpr int kTooLarge = 63;

    static constexpr int kMaxRedirects = 5;
    // The bound of a download whose unit names none.
    static constexpr uint32_t kDefaultMaxDownloadBytes = 256u * 1024 * 1024;
    // A download moving fewer bytes a second than this ...
    static constexpr long kDownloadMinBytesPerSecond = 1;
    // ... for this many seconds in a row fails as stalled: a weak link may
    // pause for a few seconds.
    static constexpr long kDefaultLowSpeedTime = 5;
    // A download bringing fewer bytes than this ...
    static constexpr long kDripMinBytes = 100;
    // ... in a window of this many seconds fails as stalled too.
    static constexpr long kDefaultDripWindow = 60;

    // Settings read when a job is queued (a change applies to later jobs).
    // A bound of 0 is taken as kDefaultMaxDownloadBytes; a time below 1 s as
    // 1 s (the drip window's default is kDefaultDripWindow).
    static void set_max_download_bytes(uint32_t bytes);
    static uint32_t get_max_download_bytes();
    static void set_low_speed_time(long seconds);
    static long get_low_speed_time();
    static void set_drip_window(long seconds);
    static long get_drip_window();

    virtual int download_to_file(struct_download_unit unit, engine::Ref* target, SEL_DownloadCallFunc result,
                                 engine::Ref* progress_target, SEL_DownloadCallFunc progress) = 0;
    virtual int stop_download(int id) = 0;
    virtual int upload(struct_uploader_unit unit, engine::Ref* target, SEL_DownloadCallFunc result,
                       engine::Ref* progress_target, SEL_DownloadCallFunc progress) = 0;
    virtual int stop_upload(int id) = 0;
    virtual void update(float seconds) = 0;
    virtual void destroy() = 0;

    // The running transfers of both kinds (downloads first), copied under the
    // lists' locks: id, address, bytes done and total.
    std::vector<struct_transfer_snapshot> get_running_jobs() const;

    // True when no job is queued, running or waiting for delivery and no
    // worker thread is left (tests and shutdown wait for it).
    bool is_idle() const;
    // True when no job is queued or running and no worker thread is left:
    // what remains (finished jobs) only waits for the ticks' delivery.
    bool transfers_done() const;

    // Told of every job that leaves the service at delivery: its kind, id,
    // address and final code (-1 for a running job that was stopped). A
    // retried attempt is not a delivery. For logs; empty by default.
    using finish_listener = std::function<void(bool upload, int id, const std::string& url, int code)>;
    static void set_finish_listener(finish_listener listener);

    // Told, on the thread that unpacks, of every archive about to be
    // unpacked (the unit's unpack_path). For tests; empty by default. Set it
    // only while no download runs.
    using unpack_listener = std::function<void(const std::string& unpack_path)>;
    static void set_unpack_listener(unpack_listener listener);

    // Connections the transfers of this process opened so far (libcurl's
    // count of new connections per transfer, summed): a measure of how well
    // connections are reused.
    static uint64_t get_connections_opened();

protected:
    class_game_download() = default;
    ~class_game_download() = default;
};

class_game_download* get_share_game_download();
