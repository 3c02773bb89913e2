// The package updater: one request at a time, manifest first, then files.
#include "web/class_game_update.h"

#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <utility>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/log.h"

namespace {

// Takes requests from pending_ into current_ and drives each through state_: the manifest
// download, then one job per changed file, then idle again and on to the next request. The
// download service reports through callbacks, which match a job by list_job_id_ or by its key in
// file_jobs_, so reports of stopped requests find no match. Failures collect in failed_files_, and
// once no job is left finish_files uses that list to decide whether the new manifest goes in. Both
// finish and stop_download reset the shared state before start_next, which does nothing unless
// state_ is 0.
constexpr const char* kListName = "list.xml";
constexpr const char* kListTag = "list";

// make_file_list puts its own slash before each name, so delete_unlisted_files strips the one at
// the end of the install folder: "/g/7/" becomes "/g/7", and a file then reads "/g/7/a" instead of
// "/g/7//a".
std::string without_trailing_slash(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// The text after prefix, or "" when path does not start with it.
std::string relative_to(const std::string& path, const std::string& prefix) {
    // A path shorter than the prefix compares unequal, so substr never starts past its end.
    // "/g/7/res/a" relative to "/g/7/" gives "res/a".
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : std::string();
}

// symlink_status does not follow links, so a link to a file counts as not regular and
// make_download_list fetches that file again. A missing path gives false rather than an exception,
// because the error goes into ec.
bool is_regular_file(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

// The worker that fetches an archive unpacks it under a name of its own
// beside the installed file; the main thread renames it into place. The
// serial keeps two jobs of one file apart (a stopped request's worker may
// still be unpacking while the next request fetches the same file).
std::string unpack_name(const std::string& installed, uint64_t serial) {
    // Serial 7 turns "a.png" into "a.png.part-7". Staying in the same folder matters because
    // std::rename does not work across file systems.
    return installed + ".part-" + std::to_string(serial);
}

}  // namespace

void class_game_update::set_max_unpacked_bytes(uint64_t bytes) {
    // Each unit copies this limit when it is queued, so a change reaches files queued later, not
    // jobs already handed to the download service.
    max_unpacked_bytes_ = bytes == 0 ? kDefaultMaxUnpackedBytes : bytes;
}

class_game_update* get_share_game_update() {
    static class_game_update* updater = new class_game_update();
    return updater;
}

// Ids count up from 10001, since last_request_id_ starts one below kFirstRequestId and is
// incremented first. Both targets are retained here, even if they are the same object, and
// release_targets gives back one reference for each when the request ends or is stopped.
int class_game_update::download_game(int game_id, engine::Ref* target, SEL_DownloadCallFunc result,
                                     engine::Ref* progress_target, SEL_UpdateProgressFunc progress, void* user) {
    update_request request;
    request.request_id = ++last_request_id_;
    request.game_id = game_id;
    request.target = target;
    request.result = result;
    request.progress_target = progress_target;
    request.progress = progress;
    request.user = user;
    if (target != nullptr) target->retain();
    if (progress_target != nullptr) progress_target->retain();
    pending_.push_back(request);
    start_next();
    return request.request_id;
}

int class_game_update::select_download(int request_id) const {
    // An idle current_ carries request id 0, so 0 can never name a request.
    if (request_id == 0) return 0;
    if (state_ != 0 && current_.request_id == request_id) return 2;
    for (const update_request& r : pending_) {
        if (r.request_id == request_id) return 1;
    }
    return 0;
}

// Clearing the pointers makes a second call on the same struct harmless. Copies of a request share
// its references, so just one copy may be released.
void class_game_update::release_targets(update_request& request) {
    if (request.target != nullptr) request.target->release();
    if (request.progress_target != nullptr) request.progress_target->release();
    request.target = nullptr;
    request.progress_target = nullptr;
}

// A waiting request simply leaves the queue, while the running one also has its jobs stopped and
// makes room for the next. Files already renamed into place stay, and a later update skips those
// whose digest matches.
int class_game_update::stop_download(int request_id) {
    if (request_id == 0) return 0;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->request_id == request_id) {
            release_targets(*it);
            pending_.erase(it);
            return 1;
        }
    }
    if (state_ == 0 || current_.request_id != request_id) return 0;
    release_targets(current_);
    class_game_download* service = get_share_game_download();
    if (state_ == 1 && list_job_id_ != 0) service->stop_download(list_job_id_);
    if (state_ == 2) {
        for (const auto& job : file_jobs_) service->stop_download(job.first);
    }
    // Reports of these jobs that still arrive find them gone and are ignored.
    file_jobs_.clear();
    failed_files_.clear();
    state_ = 0;
    list_job_id_ = 0;
    current_ = update_request();
    start_next();
    return 1;
}

void class_game_update::start_next() {
    // This guard lets download_game, stop_download and finish call in without checking whether a
    // request is running.
    if (state_ != 0 || pending_.empty()) return;
    state_ = 1;
    // The references taken in download_game move along with the copy, so nothing is retained again
    // here.
    current_ = pending_.front();
    pending_.pop_front();
    done_size_ = 0;
    total_size_ = 0;
    file_jobs_.clear();
    failed_files_.clear();

    class_global_data* g = get_share_global_data();
    struct_download_unit unit;
    unit.tag = kListTag;
    unit.url = g->get_game_download_url(current_.game_id) + kListName;
    unit.file_path = g->get_game_download_path(current_.game_id) + kListName;
    unit.max_bytes = kMaxManifestBytes;
    list_path_ = unit.file_path;
    // The id is stored when the call returns, and on_list_update_return compares against it, so
    // the report has to come later and not from inside this call.
    list_job_id_ = get_share_game_download()->download_to_file(
        unit, this, static_cast<SEL_DownloadCallFunc>(&class_game_update::on_list_update_return), nullptr, nullptr);
}

namespace {
class_game_update::finish_listener& update_listener() {
    static class_game_update::finish_listener l;
    return l;
}
}  // namespace

void class_game_update::set_finish_listener(finish_listener listener) { update_listener() = std::move(listener); }

void class_game_update::finish(int code) {
    // The copy is needed because current_ is reset below and the result callback may start another
    // request, which would overwrite it.
    update_request request = current_;
    if (update_listener()) update_listener()(request.game_id, code);
    current_ = update_request();
    // The state is idle before the caller hears the result, so a callback that calls download_game
    // can start a request at once. The start_next at the end then finds state_ set and leaves that
    // request alone.
    state_ = 0;
    list_job_id_ = 0;
    file_jobs_.clear();
    failed_files_.clear();
    if (request.target != nullptr && request.result != nullptr) (request.target->*request.result)(code, request.user);
    release_targets(request);
    start_next();
}

void class_game_update::on_list_update_return(int code, void* unit) {
    const auto* u = static_cast<const struct_download_unit*>(unit);
    if (state_ != 1 || u == nullptr || u->id != list_job_id_) return;  // a stopped request's manifest
    list_job_id_ = 0;
    const int game_id = current_.game_id;
    if (code != 0) {
        engine::FileLog::write("download game xml fail => gameid(%d) step(1)", game_id);
        finish(code);
        return;
    }
    package_manifest manifest;
    if (!manifest.parse_file(u->file_path) || !manifest_is_complete(manifest.root())) {
        engine::FileLog::write("download game xml fail => gameid(%d) step(2)", game_id);
        finish(1);
        return;
    }
    class_global_data* g = get_share_global_data();
    // This has to be set before files are queued, since the file callbacks ignore reports in any
    // other state.
    state_ = 2;
    total_size_ = make_download_list(manifest.root(), g->get_game_download_url(game_id),
                                     g->get_game_download_path(game_id), g->get_game_install_path(game_id));
    // Three outcomes follow: jobs were queued and on_file_update_return ends the request, nothing
    // was queued but some entries were refused, or the package is already up to date and just the
    // manifest and stale files need handling.
    if (!file_jobs_.empty()) return;  // the file downloads report back
    if (!failed_files_.empty()) {
        finish_files();
        return;
    }
    install_manifest();
    delete_unlisted_files();
    if (current_.progress_target != nullptr && current_.progress != nullptr) {
        (current_.progress_target->*current_.progress)(static_cast<int>(u->done_bytes),
                                                       static_cast<int>(u->total_bytes));
    }
    finish(0);
}

void class_game_update::file_failed(const struct_download_unit& unit) { failed_files_.push_back(unit); }

int class_game_update::make_download_list(rapidxml::xml_node<char>* node, const std::string& server_folder,
                                          const std::string& download_folder, const std::string& install_folder) {
    class_global_data* g = get_share_global_data();
    // The folder arguments grow with each level of recursion, while the containment checks below
    // must measure from the package's root folders.
    const std::string download_root = g->get_game_download_path(current_.game_id);
    const std::string install_root = g->get_game_install_path(current_.game_id);
    int total = 0;
    for (auto* n = node->first_node(); n != nullptr; n = n->next_sibling()) {
        if (manifest_element_is(n, "dir")) {
            const char* name_attr = manifest_attribute(n, "name");
            std::string name = name_attr != nullptr ? name_attr : "";
            // A refused folder counts as one failure however many files it lists, because its
            // children are not visited. The loop goes on, so the other entries are still fetched.
            if (!manifest_clean_name(name, false, name)) {
                struct_download_unit bad;
                bad.url = server_folder + name;
                bad.extra = install_folder + name;
                file_failed(bad);
                continue;
            }
            total += make_download_list(n, server_folder + name + "/", download_folder + name + "/",
                                        install_folder + name + "/");
        } else if (manifest_element_is(n, "file")) {
            const char* name_attr = manifest_attribute(n, "name");
            const char* md5 = manifest_attribute(n, "md5");
            const char* src_md5 = manifest_attribute(n, "src_md5");
            std::string name = name_attr != nullptr ? name_attr : "";
            const bool clean = manifest_clean_name(name, true, name);
            struct_download_unit unit;
            unit.tag = src_md5 != nullptr ? src_md5 : "";
            unit.url = server_folder + name;
            unit.file_path = download_folder + name;
            unit.extra = install_folder + manifest_unpacked_name(name);
            unit.md5 = md5 != nullptr ? md5 : "";
            // The size counts for the progress; the archive may be longer
            // than it says, within a bound with room to spare (without a
            // usable size the download service's bound holds).
            const int size = manifest_size(manifest_attribute(n, "size"));
            unit.max_bytes = manifest_size_bound(size, class_game_download::get_max_download_bytes());
            // A top-level archive named like the manifest would overwrite
            // the fetched manifest before it is installed, and one that
            // unpacks to "list.xml" the installed manifest, which only the
            // updater writes, last.
            const bool replaces_manifest =
                (download_folder == download_root && name == kListName) ||
                (install_folder == install_root && manifest_unpacked_name(name) == kListName);
            if (!clean || replaces_manifest ||
                !path_stays_inside(download_root, relative_to(unit.file_path, download_root)) ||
                !path_stays_inside(install_root, relative_to(unit.extra, install_root))) {
                file_failed(unit);
                continue;
            }
            // The tag is the listed digest of the unpacked file, not of the archive. A match here
            // is what lets an update continue after a partial failure without fetching finished
            // files again.
            if (is_regular_file(unit.extra) && class_tools::file_md5(unit.extra) == unit.tag) continue;
            unit.unpack_path = unpack_name(unit.extra, ++unpack_serial_);
            unit.unpack_max_bytes = max_unpacked_bytes_;
            unit.unpack_root = install_root;
            const int id = get_share_game_download()->download_to_file(
                unit, this, static_cast<SEL_DownloadCallFunc>(&class_game_update::on_file_update_return), this,
                static_cast<SEL_DownloadCallFunc>(&class_game_update::on_file_update_progress));
            unit.id = id;
            // This copy is also the baseline from which on_file_update_progress works out how many
            // bytes are new.
            file_jobs_[id] = unit;
            // Files that are skipped or refused do not count: with sizes 100 and 50 and the first
            // already installed, the total is 50.
            total += size;
        }
    }
    return total;
}

void class_game_update::on_file_update_return(int code, void* unit) {
    const auto* u = static_cast<const struct_download_unit*>(unit);
    if (u == nullptr) return;
    auto it = state_ == 2 ? file_jobs_.find(u->id) : file_jobs_.end();
    if (it == file_jobs_.end()) {
        // A job of a stopped request: its unpacked entry is not installed.
        if (u->unpacked) std::remove(u->unpack_path.c_str());
        return;
    }
    // The job goes before its outcome is handled, because an empty file_jobs_ is the sign that the
    // last report is in.
    file_jobs_.erase(it);
    if (code != 0) {
        file_failed(*u);
    } else {
        // The download worker unpacked the archive and took the digest of
        // the entry; here it only goes into place.
        const std::string install_root = get_share_global_data()->get_game_install_path(current_.game_id);
        // The path is checked again at install time, and the short-circuit keeps the rename from
        // running if that check fails or nothing was unpacked.
        bool ok = path_stays_inside(install_root, relative_to(u->extra, install_root)) && u->unpacked;
        ok = ok && std::rename(u->unpack_path.c_str(), u->extra.c_str()) == 0;
        if (!ok && u->unpacked) std::remove(u->unpack_path.c_str());
        if (!ok || u->unpacked_md5 != u->tag) file_failed(*u);
    }
    if (!file_jobs_.empty()) return;
    finish_files();
}

void class_game_update::finish_files() {
    class_global_data* g = get_share_global_data();
    const int game_id = current_.game_id;
    g->set_resource_status(false);
    const bool ok = failed_files_.empty();
    if (ok) {
        // The order matters three times over: the manifest is moved out of the download folder, so
        // this comes before that folder is deleted, and delete_unlisted_files reads the installed
        // copy, so it must run after the move.
        install_manifest();
        delete_unlisted_files();
    }
    class_tools::delete_directory(g->get_game_download_path(game_id));
    if (!ok) {
        engine::FileLog::write("download game fail => gameid(%d)", game_id);
        // If 3 of 20 files fail, the code is 3, the old manifest stays, and the 17 good files are
        // kept for the next update to skip.
        finish(static_cast<int>(failed_files_.size()));
        return;
    }
    finish(0);
}

void class_game_update::on_file_update_progress(int, void* unit) {
    const auto* u = static_cast<const struct_download_unit*>(unit);
    if (state_ != 2 || u == nullptr) return;
    auto it = file_jobs_.find(u->id);
    if (it == file_jobs_.end()) return;
    // Reports carry a running count per file, so just the change is added: 100 and then 250 add
    // 100 and then 150. The signed casts let a count that falls back subtract. The sum may pass
    // total_size_, as an archive can be longer than its listed size.
    done_size_ += static_cast<int32_t>(u->done_bytes) - static_cast<int32_t>(it->second.done_bytes);
    // The new baseline is stored before the progress callback, which may stop the request and
    // clear file_jobs_, leaving the iterator invalid.
    it->second = *u;
    if (current_.progress_target != nullptr && current_.progress != nullptr) {
        (current_.progress_target->*current_.progress)(done_size_, total_size_);
    }
}

void class_game_update::install_manifest() {
    const std::string install = get_share_global_data()->get_game_install_path(current_.game_id);
    // The folder may not exist yet when the manifest lists no files, as no unpacked entry was put
    // there.
    class_tools::create_directory(install);
    class_tools::move_file(list_path_, install + kListName);
}

// Expects install_folder without a trailing slash, unlike make_download_list, which expects one.
void class_game_update::make_file_list(rapidxml::xml_node<char>* node, const std::string& install_folder,
                                       std::vector<std::string>& out) {
    for (auto* n = node->first_node(); n != nullptr; n = n->next_sibling()) {
        const char* name_attr = manifest_attribute(n, "name");
        if (name_attr == nullptr) continue;
        std::string name;
        if (manifest_element_is(n, "dir") && manifest_clean_name(name_attr, false, name)) {
            make_file_list(n, install_folder + "/" + name, out);
        } else if (manifest_element_is(n, "file") && manifest_clean_name(name_attr, true, name)) {
            out.push_back(install_folder + "/" + manifest_unpacked_name(name));
        }
    }
}

void class_game_update::delete_unlisted_files() {
    const std::string install = get_share_global_data()->get_game_install_path(current_.game_id);
    package_manifest manifest;
    if (!manifest.parse_file(install + kListName)) return;  // nothing known to keep: delete nothing
    std::vector<std::string> listed;
    make_file_list(manifest.root(), without_trailing_slash(install), listed);
    // The manifest does not list itself, so without this line it would be deleted with the stale
    // files.
    listed.push_back(install + kListName);
    // Files are matched by their exact path string, so listed paths must be spelled the way
    // get_files returns them; a doubled slash would get a listed file deleted.
    const std::unordered_set<std::string> keep(listed.begin(), listed.end());
    std::vector<std::string> files;
    class_tools::get_files(install, files);
    for (const std::string& file : files) {
        if (keep.count(file) != 0) continue;
        // get_files lists links without walking them; deleting one removes
        // the link itself. A path below a linked folder is never reached.
        class_tools::delete_file(file);
    }
}
