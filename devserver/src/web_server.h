// The bundled web and package server (cpp-httplib).
//
// On 127.0.0.1 it runs up to three listeners:
// - HTTP "api" (8080): the web API; later services add their routes with
//   add_api_route.
// - HTTP "packages" (8081): package trees under "/games/<id>/" and a PUT
//   receiver under "/upload/<session>/" for the holders of a login session
//   (bodies streamed to "<state>/uploads/", the oldest removed beyond the
//   caps of the options).
// - HTTPS (8443): the init host; the same trees, uploads and API routes.
// A port of 0 takes a free one (tests); a negative port leaves that
// listener out.
//
// Package trees are built from sample packages kept unpacked, one folder
// per package id below "<data folder>/packages/<id>/", holding the
// package's files and a file "VERSION" with its decimal version (not part
// of the package). For every file the tree holds a single-entry zip
// "<path>.zip" and "list.xml" lists it as
//   <file name="x.lua.zip" md5="<zip md5>" src_md5="<file md5>" size="<zip size>"/>
// inside <dir name="..."> elements for sub-folders, below the root
// <list version="<version>">. Tests may add packages from memory.
// With a named state folder the zips are kept in "<state>/archives/" by the
// digests of their entry's name and content and read back by a later start
// while their sources are unchanged. start() reads only the sample
// packages' versions; a thread of their own lists and reads the files and
// makes the zips, the smallest package first. A request under
// "/games/<id>/" waits for that package, the package calls for all of them.
//
// For HTTPS the server makes a CA and a certificate for IP:127.0.0.1 and
// DNS:localhost in its state folder; a client trusts ca_file().
//
// Tests script faults by request path (the path without the query):
// stall (no answer until the server stops or 30 s), delay (ms, then the real
// body), status (that code with an empty body), empty (200 with no body),
// wrong body (200 with other bytes of the same length), missing (404),
// slow (the real body, `value` bytes every 20 ms), redirect (302 to
// `location`). Every request is counted by path.
//
// Thread safety: every member may be called from any thread; handlers run on
// the listeners' worker threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

class WebState;
class WebConnectionWatch;
class LoginServer;

struct WebServerOptions {
    std::string data_folder;   // sample packages in data_folder/packages/<id>/
    // TLS files, uploads and (without an account state of the caller's) the
    // sample store; empty: a new temporary folder, removed at stop, and the
    // users' state in memory.
    std::string state_folder;
    int api_port = 8080;
    int package_port = 8081;
    int https_port = 8443;
    // Worker threads per listener: enough for 64 downloads side by side.
    int threads = 96;
    // An idle kept-alive connection is closed after this long; stop() waits
    // for connections that are still open up to that long.
    int keep_alive_seconds = 1;
    // Requests per connection; 1 closes every connection after its answer
    // (tests, so that stopping never waits for a client's idle connection).
    int keep_alive_requests = 100;
    // A client that sends nothing of its request's header or body for this
    // long is dropped, so that slow clients cannot hold the workers.
    int read_timeout_ms = 5000;
    // A request's header (and a web API request's body) must have arrived
    // this long after the connection was taken up or its previous answer
    // went out, however slowly it trickles in; else the connection is cut.
    int request_timeout_ms = 10000;
    // An upload whose body has not fully arrived this long after its header
    // is refused and its connection closed.
    int upload_timeout_ms = 30000;
    // Uploads are written to files as they arrive (below the state folder);
    // a larger one is refused with 413.
    size_t max_upload_bytes = 8u << 20;
    // Largest request body of the web API (its requests are GETs).
    size_t max_api_body_bytes = 64u << 10;
    // The uploads kept below the state folder: beyond either bound the
    // oldest are removed, so that uploads cannot fill the disk.
    size_t max_kept_uploads = 64;
    size_t max_kept_upload_bytes = 64u << 20;
};

// The accounts of a login server beside the web server.
struct WebAccounts {
    // Gives the user's account a new password; false when there is none.
    std::function<bool(uint32_t user_id, const std::string& password)> set_password;
};

enum class WebFault { none, stall, delay, status, empty, wrong_body, missing, slow, redirect };

struct WebUpload {
    std::string path;
    std::string file;  // where the body was written
    std::string body;  // read back from file by uploads()
    size_t bytes = 0;  // the body's size
};

class WebServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    static constexpr int kMaxStallSeconds = 30;
    static constexpr int kSlowStepMs = 20;

    explicit WebServer(WebServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Reads the sample packages (their trees are then built off the start
    // path), makes the TLS files and starts the listeners. False with
    // error() when any of it fails (nothing runs).
    bool start();
    // Ends stalls, stops the listeners, joins their threads. Idempotent.
    void stop();
    const std::string& error() const { return error_; }

    int api_port() const { return api_port_; }
    int package_port() const { return package_port_; }
    int https_port() const { return https_port_; }
    // "http://127.0.0.1:<package port>", "https://127.0.0.1:<https port>".
    std::string package_base() const;
    std::string https_base() const;
    std::string api_base() const;
    // PEM of the CA that signed the HTTPS certificate; empty without HTTPS.
    const std::string& ca_file() const { return ca_file_; }

    // A package from memory: relative path -> content. Replaces a package of
    // the same id (a sample package too: the call waits until start()'s
    // sample packages are made). False with a reason when a zip cannot be made.
    bool add_package(int id, int version, const std::vector<std::pair<std::string, std::string>>& files,
                     std::string& error);
    // Archives made (zipped) since construction, once the sample packages
    // are served; those read back from the state folder's archive folder do
    // not count.
    size_t archives_zipped() const;
    // Raises (or sets) a package's version: its manifest is written again.
    bool set_version(int id, int version);
    // Ids of the packages served, ascending; at once, also while the
    // sample packages' archives are being made.
    std::vector<int> package_ids() const;
    // The bytes served at a path ("/games/4000/list.xml"); false when none.
    bool served(const std::string& path, std::string& body) const;
    // Serves these bytes at a path instead (a broken manifest, say).
    void set_body(const std::string& path, std::string body);

    void set_fault(const std::string& path, WebFault fault, int value = 0, std::string location = "");
    void clear_faults();

    // Extra routes of the web API (HTTP api listener and HTTPS).
    void add_api_route(const std::string& method, const std::string& pattern, Handler handler);

    // The web API's routes are those of the one route table
    // (web_api_routes.h), added at construction; routes added later win, so
    // tests script other replies.
    //
    // The init host's reply: data_folder/web/init.json (a default envelope
    // without that file) with "version" filled from the package trees when
    // the file leaves it out, "updateurl" and "feedbackurl" pointing at this
    // server when they are empty.
    std::string init_reply() const;
    // The customer-service page: data_folder/web/custom.html, or a stand-in.
    std::string custom_page() const;
    // A sample user's head picture: data_folder/web/face/<name>, where name
    // is "<user id>-<face id>.png" (any other name reads nothing); empty
    // when there is none.
    std::string face_picture(const std::string& name) const;
    // The folder of the sample data ("" without one).
    const std::string& data_folder() const { return options_.data_folder; }

    // What the server keeps per sample user (web_server_state.h); tests read
    // and script it.
    WebState& state() { return *state_; }
    // Back to the sample files for every user (tests, between cases).
    void reset_state();
    // The accounts a password change reaches (a login server beside this
    // one); none: the change is only echoed.
    void set_accounts(WebAccounts accounts);
    WebAccounts accounts() const;

    // Whether session is the user's login session, as the login server
    // gave it: the sessions of the account state (state().account_state(),
    // shared with a login server in this process, or, for a server given a
    // state folder and no account state, the sample store of that folder,
    // which a login server of another process keeps there). No session
    // passes without one, nor an empty one, nor one for user 0.
    bool session_valid(uint32_t user, const std::string& session) const;
    // The user whose login session session is; 0 when none.
    uint32_t session_owner(const std::string& session) const;
    // The version of a served package; 0 when none.
    int package_version(int id) const;

    size_t hits(const std::string& path) const;
    // The uploads received whole, oldest first, with their bodies.
    std::vector<WebUpload> uploads() const;
    // Uploads refused for their size or their slowness.
    size_t uploads_refused() const;
    // Connections cut off for a request that did not arrive in time.
    size_t connections_cut_off() const;

    // Reads data_folder/packages/<id>/ into files; false with a reason.
    static bool load_sample_package(const std::string& folder, int& version,
                                    std::vector<std::pair<std::string, std::string>>& files, std::string& error);
    // The first half of load_sample_package: the version and the source
    // folder the package's SOURCE file names ("" without one).
    static bool read_sample_version(const std::string& folder, int& version, std::string& source_folder,
                                    std::string& error);
    // Then, for each served name, the file it is read from: those of the
    // folder and of its source folder.
    static bool list_sample_files(const std::string& folder, const std::string& source_folder,
                                  std::vector<std::pair<std::string, std::string>>& sources, std::string& error);
    // Last, the contents of those files.
    static bool read_sample_files(const std::vector<std::pair<std::string, std::string>>& sources,
                                  std::vector<std::pair<std::string, std::string>>& files, std::string& error);

private:
    struct Fault {
        WebFault kind = WebFault::none;
        int value = 0;
        std::string location;
    };
    struct Package {
        int version = 0;
        std::vector<std::pair<std::string, std::string>> files;  // relative path -> content
        std::map<std::string, std::string> archives;              // relative path + ".zip" -> zip bytes
        // relative path + ".zip" -> MD5 (hex) of the zip and of the file
        std::map<std::string, std::pair<std::string, std::string>> digests;
    };

    void install_routes(httplib::Server& server, bool packages, bool api);
    void serve_get(const httplib::Request& request, httplib::Response& response);
    void receive_put(const httplib::Request& request, httplib::Response& response,
                     const std::function<bool(const std::function<bool(const char*, size_t)>&)>& read_body);
    bool make_state_folder();
    void count(const std::string& path);
    bool wait_stop(int ms);
    void rebuild_manifest(int id);  // mutex_ held
    // Removes the archive folder's files that no package added took.
    void forget_unused_archives();
    struct SamplePackage {
        int id = 0;
        int version = 0;
        std::string folder;
        std::string source_folder;  // named by its SOURCE file; "" without one
    };
    // add_package without waiting for the sample packages.
    bool make_package(int id, int version, const std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error);
    // The sample maker's work: the archives and manifests of the samples.
    void make_samples(std::vector<SamplePackage> samples);
    // Returns once the sample packages are served (bounded); mutex_ held.
    void wait_samples(std::unique_lock<std::mutex>& lock) const;
    // Returns once the sample package of a "/games/<id>/" path is served
    // (bounded), or all of them for any other path; mutex_ held.
    void wait_for_path(std::unique_lock<std::mutex>& lock, const std::string& path) const;
    bool start_listener(httplib::Server& server, const std::string& name, int wanted, int& port);
    // A server given a state folder and no account state keeps its users'
    // state in the sample store of that folder (see session_valid).
    void keep_state_in_folder();
    // Removes the oldest uploads until the kept ones are within the caps.
    void trim_uploads_locked();  // mutex_ held

    WebServerOptions options_;
    std::string error_;
    std::string ca_file_;
    std::string cert_file_;
    std::string key_file_;
    bool own_state_folder_ = false;
    int api_port_ = 0;
    int package_port_ = 0;
    int https_port_ = 0;

    std::unique_ptr<httplib::Server> api_;
    std::unique_ptr<httplib::Server> packages_;
    std::unique_ptr<httplib::Server> https_;
    std::vector<std::thread> threads_;

    mutable std::mutex mutex_;
    std::condition_variable stop_changed_;
    bool stopping_ = false;
    std::map<int, Package> packages_by_id_;
    // The state folder's archive folder while the sample packages load
    // (empty without a named state folder), and the names taken from it.
    std::string archive_folder_;
    std::set<std::string> archives_used_;
    std::atomic<size_t> archives_zipped_{0};
    // Started by start(), it makes the sample packages' archives; joined by
    // stop() and by the next start().
    std::thread sample_maker_;
    bool making_samples_ = false;  // mutex_
    std::set<int> samples_left_;   // mutex_: sample packages not made yet
    mutable std::condition_variable samples_made_;
    std::map<std::string, std::string> bodies_;  // path -> served bytes
    std::map<std::string, Fault> faults_;
    std::map<std::string, size_t> hits_;
    std::vector<WebUpload> uploads_;
    size_t upload_bytes_ = 0;  // of uploads_
    size_t upload_count_ = 0;
    size_t uploads_refused_ = 0;
    struct ApiRoute {
        std::string method;
        std::string pattern;
        Handler handler;
    };
    std::vector<ApiRoute> api_routes_;
    std::unique_ptr<WebState> state_;
    std::unique_ptr<WebConnectionWatch> watch_;
    WebAccounts accounts_;
};

// Wires a login server's accounts to the web server in the same process: a
// password change for the user whose login session the request carries
// reaches the account the login server checks. login must outlive web's
// listeners.
void connect_login_accounts(WebServer& web, LoginServer& login);

// The MD5 of bytes as 32 lower-case hexadecimal digits (OpenSSL's, not the
// hall's, so that the loopback tests cross-check the two); "" on failure.
std::string md5_hex(const std::string& bytes);

}  // namespace devserver
