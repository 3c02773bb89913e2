// class_game_update: brings an installed package up to the server's version.
//
// download_game(id) fetches the server's "list.xml" of the package, then
// only the archives whose unpacked file in the install folder differs from
// the listed "src_md5", unpacks each into the install folder, installs the
// new manifest last and deletes installed files it no longer lists. So an
// installed "list.xml" always describes a complete package; a failed update
// keeps the old one, and the next update fetches only what is missing.
//
// Bounds: the manifest download brings at most kMaxManifestBytes, an
// archive at most the "size" its manifest entry gives (the download
// service's bound without one), and an archive unpacks to at most
// get_max_unpacked_bytes(), streamed to disk; past a bound the file fails.
// Manifests nested deeper than kMaxManifestDepth are not well-formed.
//
// The download worker that fetches an archive also unpacks it (under a
// temporary name beside the installed file) and takes the digest of the
// entry; this class, on the main thread, renames the entry into place, keeps
// the manifest and calls back, in the order the downloads are delivered.
//
// Requests are queued and run one at a time. Result codes: 0 success; the
// download service's code when the manifest could not be fetched; 1 when the
// manifest is not a well-formed document with complete elements; otherwise
// the number of files that failed (download, unpack, MD5, or a name that
// would leave the package's folders).
//
// Folders of package <id> (class_global_data): server base
// get_game_download_url, download folder get_game_download_path, install
// folder get_game_install_path.
//
// Thread safety: main thread only; the download service calls back there.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "web/class_game_download.h"
#include "web/package_manifest.h"

// Progress callback of an update: (bytes done, bytes total).
using SEL_UpdateProgressFunc = void (engine::Ref::*)(int, int);

class class_game_update : public engine::Ref {
public:
    static constexpr int kFirstRequestId = 10001;
    static constexpr uint32_t kMaxManifestBytes = 8u * 1024 * 1024;
    static constexpr uint64_t kDefaultMaxUnpackedBytes = 256u * 1024 * 1024;

    // The most bytes one archive may unpack to (0: the default); for
    // packages that need more, and for tests.
    void set_max_unpacked_bytes(uint64_t bytes);
    uint64_t get_max_unpacked_bytes() const { return max_unpacked_bytes_; }

    int download_game(int game_id, engine::Ref* target, SEL_DownloadCallFunc result, engine::Ref* progress_target,
                      SEL_UpdateProgressFunc progress, void* user);
    // 1 when a waiting or the running request was stopped; it gets no
    // further callback.
    int stop_download(int request_id);
    // 2 running, 1 waiting, 0 otherwise.
    int select_download(int request_id) const;

    // Waiting requests and outstanding file downloads (the lobby's silent
    // downloads read them).
    int get_pending_count() const { return static_cast<int>(pending_.size()); }
    int get_file_job_count() const { return static_cast<int>(file_jobs_.size()); }
    // The game of the request whose files download (0 while none does), and
    // its bytes fetched and to fetch (progress logs read them).
    int get_running_game() const { return state_ == 2 ? current_.game_id : 0; }
    int get_done_size() const { return done_size_; }
    int get_total_size() const { return total_size_; }
    // Called with the game and the code of every request that ends (not of
    // a stopped one), before its caller hears it; one listener at a time.
    using finish_listener = std::function<void(int game_id, int code)>;
    static void set_finish_listener(finish_listener listener);

    // Download-service callbacks.
    virtual void on_list_update_return(int code, void* unit);
    virtual void on_file_update_return(int code, void* unit);
    virtual void on_file_update_progress(int zero, void* unit);
    // Queues the files below node that differ from their installed copy and
    // returns the sum of their sizes. Bad names count as failed files.
    virtual int make_download_list(rapidxml::xml_node<char>* node, const std::string& server_folder,
                                   const std::string& download_folder, const std::string& install_folder);
    // Appends the installed path of every listed file below node.
    virtual void make_file_list(rapidxml::xml_node<char>* node, const std::string& install_folder,
                                std::vector<std::string>& out);

private:
    struct update_request {
        int32_t request_id = 0;
        int32_t game_id = 0;
        engine::Ref* target = nullptr;
        SEL_DownloadCallFunc result = nullptr;
        engine::Ref* progress_target = nullptr;
        SEL_UpdateProgressFunc progress = nullptr;
        void* user = nullptr;
    };

    void start_next();
    void finish(int code);
    void release_targets(update_request& request);
    void install_manifest();
    void delete_unlisted_files();
    // Deletes the unpacked entries that a run ended mid-update (killed
    // between unpacking an archive and renaming it into place) left below
    // the package's install folder, "<file>.part-<n>": none of them is ever
    // installed, so they go at the start of the package's next update.
    void delete_unpack_leftovers(int game_id);
    void file_failed(const struct_download_unit& unit);
    void report_progress();
    void finish_files();

    int32_t last_request_id_ = kFirstRequestId - 1;
    std::deque<update_request> pending_;
    update_request current_;
    int32_t state_ = 0;  // 0 idle, 1 fetching the manifest, 2 fetching files
    int32_t list_job_id_ = 0;
    int32_t total_size_ = 0;
    int32_t done_size_ = 0;
    std::map<int32_t, struct_download_unit> file_jobs_;
    std::vector<struct_download_unit> failed_files_;
    // Where the fetched manifest lies while files download.
    std::string list_path_;
    uint64_t max_unpacked_bytes_ = kDefaultMaxUnpackedBytes;
    uint64_t unpack_serial_ = 0;  // names the unpacked entry of each file job
};

class_game_update* get_share_game_update();
