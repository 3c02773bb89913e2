/*
 * Runs the local HTTP and HTTPS listeners of the dev server: it serves zipped package files with
 * an XML manifest, takes uploads, and passes other requests to registered API routes. start()
 * reads the sample packages' versions, hands the zipping to a background thread and then opens the
 * listeners; dispatch in install_routes sends each request to serve_get, receive_put or an API
 * handler. Packages, bodies, faults, hits and uploads are shared between the listener threads and
 * the callers' threads under mutex_, which is not recursive. Waiting on the samples or on stop()
 * releases that mutex. stop() ends the threads before it destroys the servers, and a later start()
 * can follow it.
 */
#include "web_server.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT  // Debian's library is built with it; layouts must match
#endif
#include <httplib.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <json/json.h>

#include "account_state.h"
#include "config_zips.h"
#include "web_server_tls.h"
#include "web_api_routes.h"
#include "web_server_state.h"
#include "web_server_watch.h"

namespace devserver {

// Two lowercase hex digits per digest byte, high half first: the byte 0x3f adds "3" and then "f",
// so an MD5 of 16 bytes gives 32 characters. The result is empty when the digest call fails.
std::string md5_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return std::string();
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

namespace {

// Seven characters long, the length that dispatch in install_routes compares as a literal number;
// the two must change together.
constexpr const char* kGamesPrefix = "/games/";
constexpr const char* kUploadPrefix = "/upload/";
// Below an upload's session: the heads of the users, "<user id>-<n>.png".
constexpr const char* kHeadFolder = "/head/";
// Below the state folder: the bodies of the uploads received.
constexpr const char* kUploadFolder = "uploads";
constexpr const char* kVersionFile = "VERSION";
// A package folder may name, in this file, the folder (relative to it) that
// holds the package's files in the source tree (assets/packages/<id>/), so
// the server serves those files themselves rather than copies of them.
constexpr const char* kSourceFile = "SOURCE";
constexpr const char* kHost = "127.0.0.1";
// The longest time start_listener polls for a listener to report that it is running.
constexpr int kStartWaitMs = 5000;
constexpr size_t kMaxFaceNumberDigits = 10;  // a 32-bit id
// A package's zips are made by at most this many threads, each taking at
// least this many files.
constexpr size_t kMaxZipThreads = 8;
constexpr size_t kFilesPerZipThread = 16;
// Below a named state folder: the packages' archives, each named by the
// digests of its entry's name and content, so that a later start reuses them
// (zipping the sample packages costs about 0.5 s of CPU at every start).
constexpr const char* kArchiveFolder = "archives";
// The library listens with a backlog of 5: 64 clients connecting at once
// would see dropped SYNs and a second's retransmission wait.
constexpr int kListenBacklog = 256;
// A request or call that needs the sample packages waits at most this long
// for their archives (about 0.1 s for the 1.4 thousand files of 7000).
constexpr int kSampleWaitMs = 30000;

// In one read of the file's size where the size is known (a byte at a time
// through a stream iterator, the 8 MB of the sample packages took a fifth of
// the server's start).
bool read_whole(const std::filesystem::path& path, std::string& out) {
    // Opened at its end, so that tellg() gives the size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // A stream whose size cannot be told is read through the iterators instead. The error bits are
    // cleared first, since a failed stream refuses further reads.
    if (size < 0 || !in) {
        in.clear();
        in.seekg(0);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    out.resize(static_cast<size_t>(size));
    if (size > 0) in.read(&out[0], size);
    // A file that shrank meanwhile keeps what was read.
    out.resize(static_cast<size_t>(in.gcount()));
    // A short read sets the end and fail bits but not bad(), so it does not count as a failure.
    return !in.bad();
}

// Looks at each source character once, so the ampersand of an entity just written is not escaped
// again: a<b becomes a&lt;b. The double quote is covered because the manifest puts these texts in
// double-quoted attributes.
std::string xml_escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A folder level of the manifest: files by name, sub-folders by name.
struct ManifestDir {
    std::map<std::string, std::string> files;  // archive name -> element text
    // The map's order is by name, so the same set of files gives the same manifest text whatever
    // order they came in.
    std::map<std::string, ManifestDir> dirs;
};

// Writes a level's files first and then its folders, calling itself one level deeper for each of
// them. The indent is two spaces per level, and rebuild_manifest starts at depth 1 because the
// lines stand inside the list element.
void write_dir(const ManifestDir& dir, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    for (const auto& f : dir.files) out += indent + f.second + "\n";
    for (const auto& d : dir.dirs) {
        out += indent + "<dir name=\"" + xml_escape(d.first) + "\">\n";
        write_dir(d.second, depth + 1, out);
        out += indent + "</dir>\n";
    }
}

}  // namespace

WebServer::WebServer(WebServerOptions options) : options_(std::move(options)) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    state_ = std::make_unique<WebState>(options_.data_folder.empty() ? std::string() : options_.data_folder + "/web",
                                        now);
    install_web_api_routes(*this);
}

// The listener threads and the sample thread use this object, and destroying a std::thread that is
// still joinable ends the process, so both must be joined before the members go.
WebServer::~WebServer() { stop(); }

// The three base addresses use the ports that start_listener filled in, so they are meaningful
// while the listener in question runs; stop() sets the ports back to 0.
std::string WebServer::package_base() const { return std::string("http://") + kHost + ":" + std::to_string(package_port_); }
std::string WebServer::https_base() const { return std::string("https://") + kHost + ":" + std::to_string(https_port_); }
std::string WebServer::api_base() const { return std::string("http://") + kHost + ":" + std::to_string(api_port_); }

namespace {

// The regular files below folder by their names relative to it ('/'
// separated), without the package's own VERSION and SOURCE files.
bool list_package_files(const std::string& folder, std::map<std::string, std::filesystem::path>& out,
                        std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code forms keep a folder that cannot be read from throwing: the loop ends at the
    // error, and ec is turned into the message below.
    for (fs::recursive_directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Lexically: the iterator's paths start with the folder as given,
        // and resolving every file's links costs a readlink per component.
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        // The whole relative name is compared, so the two files are left out at the top of the
        // folder alone; "sub/VERSION" is listed like any other file.
        if (relative == kVersionFile || relative == kSourceFile) continue;
        out[relative] = it->path();
    }
    if (ec) {
        error = folder + ": cannot be listed";
        return false;
    }
    return true;
}

}  // namespace

// Reads the small files that describe a package and none of its contents, which keeps it cheap
// enough for start() to call directly. The source folder comes back empty when the package has no
// SOURCE file.
bool WebServer::read_sample_version(const std::string& folder, int& version, std::string& source_folder,
                                    std::string& error) {
    namespace fs = std::filesystem;
    std::string text;
    if (!read_whole(fs::path(folder) / kVersionFile, text)) {
        error = folder + ": no " + kVersionFile + " file";
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character that is not a digit, so "7\n" gives 7. Text without a
    // leading number, zero, negative numbers and values above 2147483647 are refused, since the
    // version is kept in an int.
    if (end == text.c_str() || v <= 0 || v > 0x7fffffff) {
        error = folder + ": " + kVersionFile + " is not a positive number";
        return false;
    }
    version = static_cast<int>(v);
    source_folder.clear();
    std::string source;
    if (read_whole(fs::path(folder) / kSourceFile, source)) {
        while (!source.empty() && std::isspace(static_cast<unsigned char>(source.back()))) source.pop_back();
        const fs::path from = fs::path(folder) / source;
        std::error_code ec;
        // The empty name is tested on its own: joined to the package folder it would give that
        // folder again, which is a directory and would pass the second test.
        if (source.empty() || !fs::is_directory(from, ec)) {
            error = folder + ": " + kSourceFile + " names no folder (" + source + ")";
            return false;
        }
        source_folder = from.string();
    }
    return true;
}

bool WebServer::list_sample_files(const std::string& folder, const std::string& source_folder,
                                  std::vector<std::pair<std::string, std::string>>& sources, std::string& error) {
    namespace fs = std::filesystem;
    // Each served name with the file it is read from: the package folder's
    // own files and those of its source folder (see kSourceFile); where
    // both hold a name, the source folder's file is served.
    std::map<std::string, fs::path> names;
    if (!list_package_files(folder, names, error)) return false;
    if (!source_folder.empty()) {
        std::map<std::string, fs::path> shared;
        if (!list_package_files(source_folder, shared, error)) return false;
        // Assignment, not insertion: the source folder's path replaces the package folder's path
        // under the same name.
        for (auto& entry : shared) names[entry.first] = std::move(entry.second);
    }
    // Cleared once both listings have succeeded, so a failed call leaves the caller's list as it
    // was. The pairs come out sorted by served name, as the map holds them.
    sources.clear();
    for (const auto& [name, path] : names) sources.emplace_back(name, path.string());
    return true;
}

// Reads the listed files in order and stops at the first that fails. The output then still holds
// the files read before it, so callers must test the result before they use it.
bool WebServer::read_sample_files(const std::vector<std::pair<std::string, std::string>>& sources,
                                  std::vector<std::pair<std::string, std::string>>& files, std::string& error) {
    files.clear();
    for (const auto& [name, path] : sources) {
        std::string content;
        if (!read_whole(path, content)) {
            error = path + ": cannot be read";
            return false;
        }
        files.emplace_back(name, std::move(content));
    }
    return true;
}

// The three stages run in order, each taking what the one before it filled in; the first to fail
// ends the chain and leaves its reason in error. Nothing is added to the served packages here.
bool WebServer::load_sample_package(const std::string& folder, int& version,
                                    std::vector<std::pair<std::string, std::string>>& files, std::string& error) {
    std::string source_folder;
    std::vector<std::pair<std::string, std::string>> sources;
    return read_sample_version(folder, version, source_folder, error) &&
           list_sample_files(folder, source_folder, sources, error) && read_sample_files(sources, files, error);
}

bool WebServer::add_package(int id, int version, const std::vector<std::pair<std::string, std::string>>& files,
                            std::string& error) {
    // A package added now replaces a sample package of the same id, which
    // must not arrive after it.
    {
        // The lock is held for the wait and released at the end of this block, because
        // make_package takes the same mutex itself and would otherwise block on its own caller.
        std::unique_lock<std::mutex> lock(mutex_);
        wait_samples(lock);
    }
    return make_package(id, version, files, error);
}

// Does the slow work without mutex_ and takes it at the end, to put the finished package in place
// in one step. A request therefore finds either the earlier package or the new one with its
// matching manifest, and a failure leaves the earlier one untouched.
bool WebServer::make_package(int id, int version, const std::vector<std::pair<std::string, std::string>>& files,
                             std::string& error) {
    namespace fs = std::filesystem;
    // Each file becomes a one-entry zip with its digests; the files are
    // shared out among threads, since a package of hundreds of files would
    // otherwise hold up the server's start. An archive kept in the archive
    // folder for the same entry name and content is read instead of made.
    std::vector<std::string> zips(files.size());
    // The digest of the zip comes first and that of the source content second, the order in which
    // rebuild_manifest writes them. Each thread fills the slots of the indexes it drew, so these
    // vectors need no lock.
    std::vector<std::pair<std::string, std::string>> digests(files.size());
    std::vector<std::string> kept(files.size());  // file names in the archive folder
    // Hands each file index to one thread. Threads draw the next index as they finish a file, so
    // one that meets a large file does not hold back the others' share.
    std::atomic<size_t> next{0};
    std::mutex failure_mutex;
    std::string failure;
    const std::string cache = archive_folder_;
    const auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            // The entry is the last part of the path: "a/b/c.txt" gives "c.txt". For a name
            // without a slash, rfind returns npos, and adding 1 wraps it to 0, which takes the
            // whole name.
            const std::string entry = files[i].first.substr(files[i].first.rfind('/') + 1);
            const std::string src_md5 = md5_hex(files[i].second);
            if (!cache.empty()) {
                // The entry name is part of the key because it is stored inside the zip: equal
                // content under another name needs another archive. Equal files of the same name
                // in different folders or packages share one.
                kept[i] = src_md5 + "-" + md5_hex(entry) + ".zip";
                if (read_whole(fs::path(cache) / kept[i], zips[i]) && !zips[i].empty()) {
                    // The zip's digest is taken from the bytes just read, so the manifest
                    // describes what will be served. An empty kept file does not get here and is
                    // made again.
                    digests[i] = {md5_hex(zips[i]), src_md5};
                    continue;
                }
            }
            std::vector<uint8_t> zip;
            std::string why;
            // A thread whose file fails notes the reason and leaves; the others may go on drawing
            // indexes. The first reason noted is kept, and the whole package is given up after the
            // join.
            if (!zip_in_memory({{entry, files[i].second}}, zip, why)) {
                std::lock_guard<std::mutex> lock(failure_mutex);
                if (failure.empty()) failure = why;
                return;
            }
            archives_zipped_++;
            zips[i].assign(zip.begin(), zip.end());
            digests[i] = {md5_hex(zips[i]), src_md5};
            // Written under a temporary name and renamed, so that a start
            // never reads half an archive; one that cannot be kept is made
            // again next time.
            if (!cache.empty()) {
                const fs::path path = fs::path(cache) / kept[i];
                const fs::path part = path.string() + ".part";
                std::ofstream out(part, std::ios::binary | std::ios::trunc);
                out.write(zips[i].data(), static_cast<std::streamsize>(zips[i].size()));
                out.close();
                std::error_code ec;
                if (out) fs::rename(part, path, ec);
                if (!out || ec) fs::remove(part, ec);
            }
        }
    };
    // The division rounds down and the calling thread counts as one of the helpers: 40 files give
    // 40 / 16 = 2, so one extra thread, while fewer than 32 files give none. hardware_concurrency
    // may return 0 when it cannot tell, hence the lower bound of 1.
    const size_t helpers = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), kMaxZipThreads,
                                             files.size() / kFilesPerZipThread});
    std::vector<std::thread> threads;
    for (size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
    // The caller takes files as well, so a package too small for extra threads is still made in
    // full.
    work();
    // After the join no other thread writes to the vectors or to the failure text, so they are
    // read below without a lock.
    for (std::thread& t : threads) t.join();
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    Package package;
    package.version = version;
    package.files = files;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = files[i].first + ".zip";
        package.archives[name] = std::move(zips[i]);
        package.digests[name] = std::move(digests[i]);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Bytes of an earlier package of this id go.
    const std::string prefix = kGamesPrefix + std::to_string(id) + "/";
    // The prefix ends in a slash, so replacing package 70 drops "/games/70/..." and leaves
    // "/games/7000/..." alone. The old manifest goes too, as does anything that set_body placed
    // below the prefix. erase returns the next iterator, which keeps the loop valid.
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? bodies_.erase(it) : std::next(it);
    }
    // Copied rather than moved: the package keeps its own archives, because rebuild_manifest needs
    // their sizes now and after a later set_version.
    for (const auto& a : package.archives) bodies_[prefix + a.first] = a.second;
    packages_by_id_[id] = std::move(package);
    // Must follow the assignment above, since the manifest is built from the stored package.
    rebuild_manifest(id);
    // Remembers which files in the archive folder are in use, so that forget_unused_archives
    // spares them. The names are empty when no archive folder is set.
    for (std::string& name : kept) {
        if (!name.empty()) archives_used_.insert(std::move(name));
    }
    return true;
}

// Counts the archives that were made, not those read back from the archive folder. It waits for
// the sample packages first, so that their share is complete unless the wait runs out.
size_t WebServer::archives_zipped() const {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_samples(lock);
    return archives_zipped_;
}

// The caller holds the lock, which is given up during the wait, so state read before the call may
// have changed after it. The outcome is not reported: when the time runs out the caller goes on
// with what is there.
void WebServer::wait_samples(std::unique_lock<std::mutex>& lock) const {
    samples_made_.wait_for(lock, std::chrono::milliseconds(kSampleWaitMs), [this] { return !making_samples_; });
}

// Waits for as little as the path allows: a path below a package's id waits for that package, any
// other for all samples. In "/games/7000/list.xml" the number starts at 7 and ends at the slash at
// 11, which gives 7000.
void WebServer::wait_for_path(std::unique_lock<std::mutex>& lock, const std::string& path) const {
    const size_t prefix = std::char_traits<char>::length(kGamesPrefix);
    if (path.compare(0, prefix, kGamesPrefix) != 0) {
        wait_samples(lock);
        return;
    }
    const size_t digits = path.find_first_not_of("0123456789", prefix);
    // At most nine digits are accepted, so the largest id is 999999999, which fits an int, and
    // stoi cannot throw. Paths without a proper number take the longer wait instead.
    if (digits == prefix || digits == std::string::npos || path[digits] != '/' || digits - prefix > 9) {
        wait_samples(lock);
        return;
    }
    const int id = std::stoi(path.substr(prefix, digits - prefix));
    // An id that is no sample is not in the set, so a request for it passes at once.
    samples_made_.wait_for(lock, std::chrono::milliseconds(kSampleWaitMs),
                           [this, id] { return samples_left_.count(id) == 0; });
}

// Runs on sample_maker_. The entries in the list below point into the samples parameter, which
// therefore must not change until the loop is over.
void WebServer::make_samples(std::vector<SamplePackage> samples) {
    // The small packages first: a request for one of them waits only for
    // its own package, not behind the thousand-odd files of the resource
    // package.
    struct Listed {
        const SamplePackage* sample;
        std::vector<std::pair<std::string, std::string>> sources;
        std::string error;
    };
    std::vector<Listed> listed;
    for (const SamplePackage& sample : samples) {
        Listed entry{&sample, {}, {}};
        // The result is not tested here: a failure leaves its text in the entry and an empty list,
        // which sorts to the front. The loop below then reports it, and the other packages are
        // still made.
        list_sample_files(sample.folder, sample.source_folder, entry.sources, entry.error);
        listed.push_back(std::move(entry));
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.sources.size() < b.sources.size(); });
    for (Listed& entry : listed) {
        const SamplePackage& sample = *entry.sample;
        std::string error = entry.error;
        std::vector<std::pair<std::string, std::string>> files;
        if (!error.empty() || !read_sample_files(entry.sources, files, error) ||
            !make_package(sample.id, sample.version, files, error)) {
            // The failed package's id and version, entered by start(), stay in packages_by_id_, so
            // the init reply goes on naming it.
            std::fprintf(stderr, "web server: sample package %d is not served: %s\n", sample.id, error.c_str());
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Done for a failed package as well; otherwise requests for it would sit out the full
            // wait. The notice below wakes the waiters, and each looks for its own id.
            samples_left_.erase(sample.id);
        }
        samples_made_.notify_all();
    }
    // Archives of sources that changed or went are not kept; the package
    // calls wait for this too, so a later start finds the folder tidied.
    if (!archive_folder_.empty()) forget_unused_archives();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Changed under the mutex so that a waiter cannot miss it between testing the flag and
        // going to sleep.
        making_samples_ = false;
    }
    samples_made_.notify_all();
}

// Removes whatever in the archive folder no package of this server has used, which includes
// ".part" files left by a run that broke off. The lock is taken per file, so requests can get in
// between the deletions.
void WebServer::forget_unused_archives() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(archive_folder_, ec), last; !ec && it != last; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::lock_guard<std::mutex> lock(mutex_);
        if (archives_used_.count(name) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// The caller holds mutex_. Builds the folder tree from the flat file names, renders it, and stores
// the text as the body of the package's list.xml, so the manifest is served the same way as an
// archive.
void WebServer::rebuild_manifest(int id) {
    Package& package = packages_by_id_[id];
    ManifestDir top;
    for (const auto& file : package.files) {
        const std::string& archive = package.archives[file.first + ".zip"];
        const auto& digest = package.digests[file.first + ".zip"];
        ManifestDir* dir = &top;
        std::string rest = file.first;
        // Each pass takes one folder off the front and steps into it, creating the level when it
        // is new: "a/b/c.txt" goes through a and b and leaves "c.txt", which is entered in b as
        // "c.txt.zip".
        for (size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
            dir = &dir->dirs[rest.substr(0, slash)];
            rest = rest.substr(slash + 1);
        }
        const std::string name = rest + ".zip";
        // The size and the first digest are those of the zip; src_md5 is that of the unpacked
        // content.
        dir->files[name] = "<file name=\"" + xml_escape(name) + "\" md5=\"" + digest.first + "\" src_md5=\"" +
                           digest.second + "\" size=\"" + std::to_string(archive.size()) + "\"/>";
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list version=\"" +
                      std::to_string(package.version) + "\">\n";
    write_dir(top, 1, xml);
    xml += "</list>\n";
    bodies_[kGamesPrefix + std::to_string(id) + "/list.xml"] = xml;
}

bool WebServer::set_version(int id, int version) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Without the wait a sample still being made would replace the package, and with it the
    // version set here.
    wait_samples(lock);
    auto it = packages_by_id_.find(id);
    if (it == packages_by_id_.end()) return false;
    it->second.version = version;
    rebuild_manifest(id);
    return true;
}

std::vector<int> WebServer::package_ids() const {
    // The sample packages' ids, like their versions, are known before their
    // archives are made (the init host's reply lists them).
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> ids;
    for (const auto& p : packages_by_id_) ids.push_back(p.first);
    return ids;
}

// Looks up the exact path among the stored bodies and copies it out. Faults are not applied and no
// hit is counted.
bool WebServer::served(const std::string& path, std::string& body) const {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_for_path(lock, path);
    auto it = bodies_.find(path);
    if (it == bodies_.end()) return false;
    body = it->second;
    return true;
}

void WebServer::set_body(const std::string& path, std::string body) {
    std::unique_lock<std::mutex> lock(mutex_);
    // make_package deletes the bodies below its package's prefix, so a body set while the samples
    // are being made could vanish. A later rebuild_manifest for a package overwrites a body set
    // for its list.xml in the same way.
    wait_samples(lock);
    bodies_[path] = std::move(body);
}

// One fault per exact path; a new one replaces the old, and none removes it. The value depends on
// the kind: milliseconds for a delay, the status code for status, and the bytes per piece for
// slow. The location is used by redirect.
void WebServer::set_fault(const std::string& path, WebFault fault, int value, std::string location) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fault == WebFault::none) {
        faults_.erase(path);
        return;
    }
    faults_[path] = Fault{fault, value, std::move(location)};
}

void WebServer::clear_faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

// Dispatch searches from the newest route back, so a route added later overrides an earlier one
// for the same method and path. The pattern must be a valid regular expression that matches the
// whole path; it is compiled when a request is matched, not here.
void WebServer::add_api_route(const std::string& method, const std::string& pattern, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    api_routes_.push_back({method, pattern, std::move(handler)});
}

void WebServer::reset_state() { state_->reset(); }

void WebServer::set_accounts(WebAccounts accounts) {
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_ = std::move(accounts);
}

WebAccounts WebServer::accounts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accounts_;
}

// start() calls this after make_state_folder, which may have filled in a temporary folder; that
// one is skipped because stop() deletes it. Accounts that already have a file keep it. A failure
// is printed and does not stop the start.
void WebServer::keep_state_in_folder() {
    const std::shared_ptr<AccountState> accounts = state_->account_state();
    if (own_state_folder_ || options_.state_folder.empty() || !accounts->file().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(options_.state_folder, ec);
    std::string note;
    const bool kept =
        accounts->keep_in((std::filesystem::path(options_.state_folder) / AccountState::kFileName).string(), note);
    if (!kept) std::fprintf(stderr, "web server: %s\n", note.c_str());
}

bool WebServer::session_valid(uint32_t user, const std::string& session) const {
    if (user == 0 || session.empty()) return false;
    return state_->account_state()->check_session(user, session);
}

// Zero stands for no owner, which is what receive_put tests for; an empty session gives it without
// a lookup.
uint32_t WebServer::session_owner(const std::string& session) const {
    if (session.empty()) return 0;
    return state_->account_state()->session_owner(session);
}

size_t WebServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::vector<WebUpload> WebServer::uploads() const {
    std::vector<WebUpload> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out = uploads_;
    }
    // The files are read after the lock is released, so disk access does not hold up requests. An
    // upload trimmed in the meantime keeps its entry in this copy, with an empty body.
    for (WebUpload& upload : out) read_whole(upload.file, upload.body);
    return out;
}

// The watch exists from start() to stop(); outside that time the count is 0.
size_t WebServer::connections_cut_off() const { return watch_ ? watch_->cut_off() : 0; }

size_t WebServer::uploads_refused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return uploads_refused_;
}

void WebServer::count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++hits_[path];
}

// True when stop() ended the wait or had been called before it, false when the time ran out. The
// delaying faults use it instead of a plain sleep, so that they cannot hold up a stop.
bool WebServer::wait_stop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return stop_changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

// Copies the fault and the body under the lock and answers from the copies, so a slow client or a
// delay does not block other requests. The fault is looked at before the missing body, so it can
// also be set for a path that has none.
void WebServer::serve_get(const httplib::Request& request, httplib::Response& response) {
    Fault fault;
    std::string body;
    bool found = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (request.path.compare(0, std::strlen(kGamesPrefix), kGamesPrefix) == 0) wait_for_path(lock, request.path);
        auto f = faults_.find(request.path);
        if (f != faults_.end()) fault = f->second;
        auto b = bodies_.find(request.path);
        if (b != bodies_.end()) {
            body = b->second;
            found = true;
        }
    }
    switch (fault.kind) {
    // Holds a worker thread until stop() or until the limit passes, and then answers 503 in either
    // case.
    case WebFault::stall:
        wait_stop(kMaxStallSeconds * 1000);
        response.status = 503;
        return;
    case WebFault::delay:
        // A delay that runs its full time falls through to the ordinary answer; one ended by
        // stop() gets 503.
        if (wait_stop(fault.value)) {
            response.status = 503;
            return;
        }
        break;
    case WebFault::status:
        response.status = fault.value;
        return;
    case WebFault::empty:
        response.status = 200;
        response.set_content("", "application/octet-stream");
        return;
    case WebFault::wrong_body:
        // The mask is not zero, so every byte changes while the length stays: 0x41 becomes 0x1b. A
        // client that compares only sizes would accept the body, one that compares digests would
        // not. A missing or empty body has nothing to change and becomes "wrong".
        for (char& c : body) c = static_cast<char>(c ^ 0x5a);
        if (body.empty()) body = "wrong";
        response.set_content(body, "application/octet-stream");
        return;
    case WebFault::missing:
        response.status = 404;
        return;
    case WebFault::redirect:
        response.status = 302;
        response.set_header("Location", fault.location);
        return;
    case WebFault::slow:
    case WebFault::none:
        break;
    }
    if (!found) {
        response.status = 404;
        return;
    }
    if (fault.kind == WebFault::slow) {
        // At least one byte per piece, because a step of 0 would never get to the end.
        const size_t step = static_cast<size_t>(std::max(1, fault.value));
        // The library calls the provider after this function has returned, so the lambda shares
        // ownership of the body.
        auto shared = std::make_shared<std::string>(std::move(body));
        response.set_content_provider(
            shared->size(), "application/octet-stream",
            [this, shared, step](size_t offset, size_t, httplib::DataSink& sink) {
                // The first piece leaves at once and each later one waits kSlowStepMs: 10 bytes in
                // steps of 4 go out as 4, 4 and 2 with two pauses. Returning false when stop() is
                // called breaks the transfer off.
                if (offset > 0 && wait_stop(kSlowStepMs)) return false;
                const size_t n = std::min(step, shared->size() - offset);
                return sink.write(shared->data() + offset, n);
            });
        return;
    }
    response.set_content(body, "application/octet-stream");
}

namespace {

// A head upload's path: "/upload/<session>/head/<user id>-<n>.png" (the
// session may be absent: "/upload/head/..."). False for any other path.
bool head_upload(const std::string& path, std::string& session, uint32_t& user, std::string& name) {
    // For "/upload/abc/head/12-1.png" the folder is found at 11 and the prefix is 8 long, so the
    // session is the three characters from 8. In "/upload/head/12-1.png" it is found at 7, sharing
    // the prefix's last slash, and the session is empty. The caller has already checked that the
    // path starts with the prefix.
    const size_t head = path.rfind(kHeadFolder);
    const size_t prefix = std::char_traits<char>::length(kUploadPrefix);
    if (head == std::string::npos || head + 1 < prefix) return false;
    name = path.substr(head + std::char_traits<char>::length(kHeadFolder));
    session = head + 1 > prefix ? path.substr(prefix, head - prefix) : std::string();
    const size_t dash = name.find('-');
    // The digit limit keeps the sum below within 64 bits, so the range test after the loop sees
    // the true value; 4294967296 is refused there rather than cut down to 32 bits.
    if (dash == std::string::npos || dash == 0 || dash > kMaxFaceNumberDigits) return false;
    uint64_t id = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        id = id * 10 + static_cast<uint64_t>(name[i] - '0');
    }
    if (id == 0 || id > UINT32_MAX) return false;
    user = static_cast<uint32_t>(id);
    return true;
}

}  // namespace

// Decides on permission before any of the body is read, then streams the body to a numbered file
// and records the upload once it is complete. Uploads that are not allowed, too big, late or
// broken off count as refused.
void WebServer::receive_put(const httplib::Request& request, httplib::Response& response,
                            const std::function<bool(const std::function<bool(const char*, size_t)>&)>& read_body) {
    namespace fs = std::filesystem;
    // Every upload carries a login session as its first folder
    // ("/upload/<session>/..."); a head goes up only under the session of
    // the user it belongs to.
    std::string session, name;
    uint32_t owner = 0;
    const size_t prefix = std::char_traits<char>::length(kUploadPrefix);
    const size_t slash = request.path.find('/', prefix);
    // A head needs the session of the user in its file name. Any other path needs a session that
    // has an owner, with something after it: "/upload/abc/" is refused because its second slash is
    // the last character, and "/upload//x" because its session is empty.
    const bool allowed =
        head_upload(request.path, session, owner, name)
            ? session_valid(owner, session)
            : slash != std::string::npos && slash + 1 < request.path.size() &&
                  session_owner(request.path.substr(prefix, slash - prefix)) != 0;
    if (!allowed) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++uploads_refused_;
        }
        response.status = 403;
        // The body is still unread on the connection; were it kept open, those bytes would be
        // taken for the next request.
        response.set_header("Connection", "close");
        return;
    }
    Fault fault;
    std::string file;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto f = faults_.find(request.path);
        if (f != faults_.end()) fault = f->second;
        // The file is named by a running number, drawn under the lock, so two uploads do not share
        // a file and the requested path does not become part of a file name.
        file = (fs::path(options_.state_folder) / kUploadFolder / std::to_string(++upload_count_)).string();
    }
    // The body goes to its file as it arrives, within the size cap and the
    // time the upload may take.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.upload_timeout_ms);
    std::ofstream out;
    // With a status fault the body is read and dropped, so the client gets the chosen status after
    // it has sent everything, and no file is written.
    if (fault.kind != WebFault::status) out.open(file, std::ios::binary | std::ios::trunc);
    size_t size = 0;
    bool too_big = false;
    bool late = false;
    const bool whole = read_body([&](const char* data, size_t length) {
        // Counted before it is written, so the piece that crosses the cap does not reach the file.
        // Returning false ends the read and makes the whole call fail.
        size += length;
        if (size > options_.max_upload_bytes) {
            too_big = true;
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            late = true;
            return false;
        }
        if (out.is_open()) out.write(data, static_cast<std::streamsize>(length));
        return fault.kind == WebFault::status || out.good();
    });
    // Closed before the test below because closing writes out what is still buffered, and a full
    // disk may show up only then.
    if (out.is_open()) out.close();
    const bool written = whole && !too_big && !late && (fault.kind == WebFault::status || !out.fail());
    if (!written || fault.kind == WebFault::status) {
        std::error_code ec;
        fs::remove(file, ec);
    }
    if (!written) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++uploads_refused_;
        }
        // Size is tested first, then time; a broken connection or a failed write is what remains
        // for 400.
        response.status = too_big ? 413 : late ? 408 : 400;
        // What is left of the body is not read: the connection ends.
        response.set_header("Connection", "close");
        return;
    }
    if (fault.kind == WebFault::status) {
        response.status = fault.value;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The entry holds the file's name and size and an empty body; uploads() reads the content
        // when asked, so received files do not fill the memory.
        uploads_.push_back({request.path, file, std::string(), size});
        upload_bytes_ += size;
        trim_uploads_locked();
    }
    response.status = 200;
    response.set_content("ok", "text/plain");
}

// The caller holds mutex_. Drops from the oldest on until both limits hold: with at most 2 uploads
// and 100 bytes, sizes 60, 50 and 30 lose the first and keep 80 bytes. A single upload above the
// byte limit is dropped itself.
void WebServer::trim_uploads_locked() {
    size_t drop = 0;
    size_t bytes = upload_bytes_;
    while (drop < uploads_.size() &&
           (uploads_.size() - drop > options_.max_kept_uploads || bytes > options_.max_kept_upload_bytes)) {
        bytes -= uploads_[drop].bytes;
        std::error_code ec;
        std::filesystem::remove(uploads_[drop].file, ec);
        ++drop;
    }
    uploads_.erase(uploads_.begin(), uploads_.begin() + static_cast<std::ptrdiff_t>(drop));
    upload_bytes_ = bytes;
}

// Registers one catch-all pattern per method, so that choosing the target, counting hits and the
// 404 happen in a single place. The flags say what this listener offers: the package paths, the
// API routes or both.
void WebServer::install_routes(httplib::Server& server, bool packages, bool api) {
    auto dispatch = [this, packages, api](const std::string& method, const httplib::Request& request,
                                          httplib::Response& response) {
        WebConnectionWatch::handling();
        count(request.path);
        // Other methods on a package path go on to the API routes, where this listener has them,
        // and otherwise get 404.
        if (packages && method == "GET" && request.path.compare(0, 7, kGamesPrefix) == 0) {
            serve_get(request, response);
            return;
        }
        if (api) {
            Handler handler;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The handler is copied out and called after the lock is released, so it can call
                // the server's own methods that take the mutex.
                for (auto it = api_routes_.rbegin(); it != api_routes_.rend() && !handler; ++it) {
                    if (it->method == method && std::regex_match(request.path, std::regex(it->pattern))) {
                        handler = it->handler;
                    }
                }
            }
            if (handler) {
                handler(request, response);
                return;
            }
        }
        response.status = 404;
    };
    const std::string any = "(.*)";
    server.Get(any, [dispatch](const httplib::Request& q, httplib::Response& r) { dispatch("GET", q, r); });
    server.Post(any, [dispatch](const httplib::Request& q, httplib::Response& r) { dispatch("POST", q, r); });
    // A PUT's body is read by its receiver: an upload streams to a file,
    // any other PUT is read whole within the API's cap.
    server.Put(any, [this, dispatch, packages](const httplib::Request& q, httplib::Response& r,
                                                const httplib::ContentReader& content) {
        WebConnectionWatch::handling();
        auto read_body = [&content](const std::function<bool(const char*, size_t)>& receive) {
            return content([&receive](const char* data, size_t length) { return receive(data, length); });
        };
        if (packages && q.path.compare(0, std::char_traits<char>::length(kUploadPrefix), kUploadPrefix) == 0) {
            count(q.path);
            receive_put(q, r, read_body);
            return;
        }
        // The request is const and its body has not been read yet, so a copy takes the body and
        // goes to dispatch, where handlers find it as with any other method.
        httplib::Request whole = q;
        const bool read = read_body([&whole, this](const char* data, size_t length) {
            // Tested before appending, so the copy never grows beyond the cap; a body of exactly
            // the cap passes.
            if (whole.body.size() + length > options_.max_api_body_bytes) return false;
            whole.body.append(data, length);
            return true;
        });
        if (!read) {
            r.status = 413;
            r.set_header("Connection", "close");
            return;
        }
        dispatch("PUT", whole, r);
    });
    server.Delete(any, [dispatch](const httplib::Request& q, httplib::Response& r) { dispatch("DELETE", q, r); });
    server.set_keep_alive_timeout(std::max(1, options_.keep_alive_seconds));
    server.set_keep_alive_max_count(static_cast<size_t>(std::max(1, options_.keep_alive_requests)));
    const int read_ms = std::max(1, options_.read_timeout_ms);
    // The library takes seconds and microseconds: 2500 ms becomes 2 s and 500000 microseconds.
    server.set_read_timeout(read_ms / 1000, (read_ms % 1000) * 1000);
    // The library's limit holds for the whole listener, so where uploads are taken it must admit
    // the larger of the two. The PUT receivers then apply their own caps.
    server.set_payload_max_length(packages ? std::max(options_.max_upload_bytes, options_.max_api_body_bytes)
                                           : options_.max_api_body_bytes);
    // The logger is used as a signal that a response has been written, which tells the connection
    // watch that the request is over.
    server.set_logger([](const httplib::Request&, const httplib::Response&) { WebConnectionWatch::answered(); });
}

// Binds, raises the backlog, starts the accepting thread and returns once the server reports that
// it runs. A wanted port of 0 lets the system choose, and port receives the result, or 0 when
// binding fails. The server must stay alive until stop() has joined the thread.
bool WebServer::start_listener(httplib::Server& server, const std::string& name, int wanted, int& port) {
    // SO_REUSEADDR only: without SO_REUSEPORT a second server on the same
    // port fails to bind instead of sharing its connections.
    auto listening = std::make_shared<std::atomic<int>>(-1);
    server.set_socket_options([listening](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Accepted connections inherit it: a head and a body written apart
        // then leave at once instead of waiting for the client's delayed ACK.
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listening->store(sock);
    });
    if (wanted == 0) {
        port = server.bind_to_any_port(kHost);
    } else {
        port = server.bind_to_port(kHost, wanted) ? wanted : -1;
    }
    if (port <= 0) {
        error_ = name + " port " + std::to_string(wanted) + " cannot be bound on " + kHost;
        port = 0;
        return false;
    }
    // On a socket that already listens, a second call just changes the backlog.
    if (listening->load() >= 0) ::listen(listening->load(), kListenBacklog);
    const size_t threads = static_cast<size_t>(std::max(1, options_.threads));
    WebConnectionWatch* watch = watch_.get();
    // Set after binding, since the queue is told the real port. The raw pointer requires watch_ to
    // outlive the server, which is why stop() destroys the watch after the servers.
    server.new_task_queue = [watch, threads, port] { return watch->make_queue(threads, port); };
    threads_.emplace_back([&server] { server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server.is_running()) {
        error_ = name + " listener did not start";
        return false;
    }
    return true;
}

// The state folder (a new temporary one when none is named) and its
// uploads folder.
bool WebServer::make_state_folder() {
    namespace fs = std::filesystem;
    if (options_.state_folder.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "hall-web-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
        // zero byte.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) {
            error_ = "no temporary folder for the TLS files and uploads";
            return false;
        }
        options_.state_folder = buf.data();
        // Marks the folder as the server's own, which makes stop() delete it and clear its name,
        // so that the next start makes a new one. A folder named in the options is left alone.
        own_state_folder_ = true;
    }
    std::error_code ec;
    fs::create_directories(fs::path(options_.state_folder) / kUploadFolder, ec);
    if (ec) {
        error_ = options_.state_folder + ": no uploads folder (" + ec.message() + ")";
        return false;
    }
    return true;
}

// Settles whatever can fail cheaply first, then the samples, the folders and certificates, and
// last the listeners, so that no request arrives before the state it needs is in place. On false,
// error_ holds the reason.
bool WebServer::start() {
    namespace fs = std::filesystem;
    error_.clear();
    if (!state_->load_rules(error_)) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
    archive_folder_.clear();
    // Archives are kept only for sample packages under a named state folder; a temporary one would
    // be gone before it could save any work.
    if (!options_.data_folder.empty() && !options_.state_folder.empty()) {
        std::error_code ec;
        const fs::path folder = fs::path(options_.state_folder) / kArchiveFolder;
        // create_directories returns false for a folder that already exists, hence the second
        // test. When neither holds, the archive folder stays empty and the archives are made anew.
        if (fs::create_directories(folder, ec) || fs::is_directory(folder, ec)) archive_folder_ = folder.string();
    }
    if (!options_.data_folder.empty()) {
        std::error_code ec;
        const fs::path folder = fs::path(options_.data_folder) / "packages";
        std::vector<std::pair<int, fs::path>> samples;
        for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // A package folder is named by its id; anything else in the folder is passed over.
            if (!it->is_directory(ec) || name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            samples.emplace_back(std::stoi(name), it->path());
        }
        // Only the versions (and the source folders) are read here; the files
        // are listed, read and made into archives (or their archives read
        // back) off the start path: a request for a package waits for that
        // package, the package calls for all of them, so nothing sees a
        // sample package half made. Listing and reading the 1.7 thousand
        // files of the sample packages here took a fifth of the runner's
        // start.
        std::vector<SamplePackage> loaded;
        for (const auto& sample : samples) {
            SamplePackage package;
            package.id = sample.first;
            package.folder = sample.second.string();
            if (!read_sample_version(package.folder, package.version, package.source_folder, error_)) return false;
            loaded.push_back(std::move(package));
        }
        // Assigning to a std::thread that is still joinable would end the process.
        if (sample_maker_.joinable()) sample_maker_.join();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set before the thread starts and before any listener opens: the first request then
            // sees that the packages are pending and waits, instead of getting a 404, and the init
            // reply can already name their versions.
            making_samples_ = true;
            for (const SamplePackage& sample : loaded) {
                packages_by_id_[sample.id].version = sample.version;
                samples_left_.insert(sample.id);
            }
        }
        sample_maker_ = std::thread(&WebServer::make_samples, this, std::move(loaded));
    }
    // Certificates and uploads need a folder; a server with just the API listener makes none.
    if ((options_.https_port >= 0 || options_.package_port >= 0) && !make_state_folder()) return false;
    keep_state_in_folder();
    if (options_.https_port >= 0) {
        WebTlsFiles tls;
        if (!make_web_tls_files(options_.state_folder, tls, error_)) return false;
        ca_file_ = tls.ca_file;
        cert_file_ = tls.cert_file;
        key_file_ = tls.key_file;
    }
    // Made before the listeners, because start_listener gives each of them a queue from it.
    watch_ = std::make_unique<WebConnectionWatch>(options_.request_timeout_ms);
    bool ok = true;
    // A negative port switches a listener off. This one has the API routes, the next the packages,
    // and the HTTPS one both; after a failure the ones that follow are not tried.
    if (options_.api_port >= 0) {
        api_ = std::make_unique<httplib::Server>();
        install_routes(*api_, false, true);
        ok = start_listener(*api_, "api", options_.api_port, api_port_);
    }
    if (ok && options_.package_port >= 0) {
        packages_ = std::make_unique<httplib::Server>();
        install_routes(*packages_, true, false);
        ok = start_listener(*packages_, "package", options_.package_port, package_port_);
    }
    if (ok && options_.https_port >= 0) {
        https_ = std::make_unique<httplib::SSLServer>(cert_file_.c_str(), key_file_.c_str());
        if (!https_->is_valid()) {
            error_ = "the HTTPS listener cannot load its certificate";
            ok = false;
        } else {
            install_routes(*https_, true, true);
            ok = start_listener(*https_, "https", options_.https_port, https_port_);
        }
    }
    if (!ok) {
        const std::string reason = error_;
        // Takes down the listeners that did start, so a failed start leaves no thread or port
        // behind.
        stop();
        error_ = reason;
    }
    return ok;
}

// The order matters: the sample thread finishes first, the flag then frees requests held by a
// fault, and the servers stop accepting. Their threads are joined before the servers they refer to
// are destroyed. Each step does nothing when there is nothing to end, so the destructor can call
// this after an explicit stop.
void WebServer::stop() {
    if (sample_maker_.joinable()) sample_maker_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_changed_.notify_all();
    for (auto* server : {api_.get(), packages_.get(), https_.get()}) {
        if (server != nullptr) server->stop();
    }
    for (std::thread& t : threads_) {
        if (t.joinable()) t.join();
    }
    threads_.clear();
    api_.reset();
    packages_.reset();
    https_.reset();
    watch_.reset();
    api_port_ = package_port_ = https_port_ = 0;
    if (own_state_folder_) {
        std::error_code ec;
        std::filesystem::remove_all(options_.state_folder, ec);
        options_.state_folder.clear();
        own_state_folder_ = false;
    }
}

}  // namespace devserver

namespace devserver {

namespace {

// Unlike the two-argument form above, this one gives an empty text both for a file that cannot be
// opened and for an empty one; its callers treat the two alike.
std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

}  // namespace

int WebServer::package_version(int id) const {
    // A sample package's version is known before its archives are made
    // (the init host's reply names it).
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = packages_by_id_.find(id);
    // Zero means that there is no such package, since the versions read from VERSION files are
    // positive.
    return it == packages_by_id_.end() ? 0 : it->second.version;
}

// Takes web/init.json as the base and fills in what it leaves out, so values in that file win over
// the server's own. It is read at each call, so an edit shows without a restart.
std::string WebServer::init_reply() const {
    Json::Value root;
    const std::string sample =
        options_.data_folder.empty() ? std::string() : read_whole(options_.data_folder + "/web/init.json");
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(sample);
    // A file that is missing, malformed or not a JSON object is replaced as a whole by a minimal
    // reply, which the steps below then complete.
    if (sample.empty() || !Json::parseFromStream(reader, in, &root, &errors) || !root.isObject()) {
        root = Json::Value(Json::objectValue);
        root["rescode"] = 1;
        root["resmsg"] = "";
    }
    Json::Value& data = root["resdata"];
    if (!data.isObject()) {
        data = Json::Value(Json::objectValue);
    }
    // Package 7 at version 3 gives the entry {"id":7,"ver":3}. Neither lookup waits for the
    // samples, so the reply is quick even while they are being zipped.
    if (!data.isMember("version")) {
        Json::Value& versions = data["version"];
        versions = Json::Value(Json::arrayValue);
        for (int id : package_ids()) {
            Json::Value entry(Json::objectValue);
            entry["id"] = id;
            entry["ver"] = package_version(id);
            versions.append(entry);
        }
    }
    if (!data["updateurl"].isString() || data["updateurl"].asString().empty()) {
        // The HTTPS listener serves the packages too, so its address is preferred when it runs.
        data["updateurl"] = https_port_ > 0 ? https_base() : package_base();
    }
    // Without an HTTPS listener the member is left as the file has it. The names in braces go out
    // as they stand.
    if (https_port_ > 0 && (!data["feedbackurl"].isString() || data["feedbackurl"].asString().empty())) {
        data["feedbackurl"] = https_base() +
                              "/mobile/custom.php?userid={USERID}&kindid={KINDID}&areaid={AREAID}&channelid={CHANNELID}"
                              "&keyword={KEYWORD}&version={VERSION}";
    }
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put the reply on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

std::string WebServer::custom_page() const {
    std::string page =
        options_.data_folder.empty() ? std::string() : read_whole(options_.data_folder + "/web/custom.html");
    if (page.empty()) page = "<html><body>customer service</body></html>";
    return page;
}

// An uploaded head is tried before the sample picture, and an empty result means that there is
// none. Without a data folder the result is empty even if a head was uploaded.
std::string WebServer::face_picture(const std::string& name) const {
    // Only "<digits>-<digits>.png": the name comes from the request.
    const size_t dash = name.find('-');
    const size_t dot = name.find('.');
    // Checks a half-open range for 1 to 10 digits. In "12-3.png" the dash is at 2 and the dot at
    // 4, so the ranges are 0 to 2 and 3 to 4. What follows from the first dot on must be exactly
    // ".png", so no slash or second dot gets into the path below.
    const auto digits = [&](size_t from, size_t to) {
        return to > from && to - from <= kMaxFaceNumberDigits &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from),
                           name.begin() + static_cast<std::ptrdiff_t>(to),
                           [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    if (options_.data_folder.empty() || dash == std::string::npos || dot == std::string::npos || dot < dash ||
        !digits(0, dash) || !digits(dash + 1, dot) || name.compare(dot, std::string::npos, ".png") != 0) {
        return std::string();
    }
    // The newest head uploaded under that name wins over the sample.
    std::vector<WebUpload> received;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received = uploads_;
    }
    const std::string suffix = std::string(kHeadFolder) + name;
    // From the newest back. The suffix starts with the head folder and its slashes, so "12-3.png"
    // does not match an upload named "112-3.png". When a file is gone because it was trimmed, the
    // search goes on to the next older one.
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
        const std::string& path = it->path;
        if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::string body;
            if (read_whole(it->file, body)) return body;
        }
    }
    return read_whole(options_.data_folder + "/web/face/" + name);
}

}  // namespace devserver
