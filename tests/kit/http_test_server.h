// A local HTTP or HTTPS server for tests (cpp-httplib underneath).
//
// The server listens on 127.0.0.1 on a free port chosen by the system, from
// the constructor until stop() or destruction. Routes may be added at any
// time; a request that matches no route gets 404. Each connection serves one
// request and is closed ("Connection: close"), so stop() is quick. Every request is recorded
// (method, path, query, headers, body) for the test to check.
//
//     testkit::HttpTestServer server;                 // plain HTTP
//     ASSERT_TRUE(server.started());
//     server.serve("/hello", "hi");                   // GET /hello -> 200 "hi"
//     server.serveStatus("/missing", 404);
//     server.receivePut("/upload");                   // stores PUT bodies
//     client->get(server.url("/hello"));              // "http://127.0.0.1:<port>/hello"
//     server.waitForHits("/upload", 1);               // bounded wait
//     EXPECT_EQ(server.requests("/upload")[0].body, expected);
//     server.stop();                                  // also done by the destructor
//
//     testkit::HttpTestServerOptions options;
//     options.https = true;                           // TLS with the test CA's
//     testkit::HttpTestServer tls(options);           // certificate (test_tls.h)
//
// Patterns are ECMAScript regular expressions matched against the whole path
// (without the query); a plain path such as "/mobile/init.php" matches
// itself. A later route for the same method and pattern replaces the earlier.
//
// Stalls and delays end early when the server stops, so stop() never waits
// for them; every wait here is bounded.
//
// Thread safety: all members may be called from any thread; handlers run on
// the server's worker threads.
#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT  // the library is built with it; layouts must match
#endif
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

struct HttpTestServerOptions {
    // Serve HTTPS; without files of its own the server presents
    // TestTls::instance().serverFiles() (127.0.0.1 and localhost).
    bool https = false;
    std::string certFile;
    std::string keyFile;
};

// One request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string query;  // the text after '?', "" without one
    std::multimap<std::string, std::string> headers;
    std::string body;

    // The first value of a header (names compared without case), "" if absent.
    std::string header(const std::string& name) const;
};

class HttpTestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // How long a stall holds a request at most when the server keeps running.
    static constexpr std::chrono::seconds kMaxStall{30};
    // How long the constructor waits for the listener to come up.
    static constexpr std::chrono::seconds kStartTimeout{5};

    explicit HttpTestServer(const HttpTestServerOptions& options = {});
    ~HttpTestServer();

    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // True once the server listens; error() says why not.
    bool started() const { return port_ > 0; }
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path (or "https://...").
    std::string url(const std::string& path) const;

    // Ends stalls and delays, stops listening and joins the server thread.
    // Idempotent.
    void stop();

    // Any handler for one method ("GET", "POST", "PUT", "DELETE", "PATCH";
    // a HEAD request is served by the GET route).
    HttpTestServer& route(const std::string& method, const std::string& pattern, Handler handler);

    // GET answers with a body.
    HttpTestServer& serve(const std::string& pattern, const std::string& body,
                          const std::string& contentType = "text/plain", int status = 200);
    // GET answers with the bytes of a file, read at request time; 404 when
    // the file cannot be read.
    HttpTestServer& serveFile(const std::string& pattern, const std::string& filePath,
                              const std::string& contentType = "application/octet-stream");
    // GET answers with a status and a body (empty by default).
    HttpTestServer& serveStatus(const std::string& pattern, int status,
                                const std::string& body = "");
    // GET is held without any answer until the server stops (or kMaxStall).
    HttpTestServer& serveStall(const std::string& pattern);
    // GET answers 200 with a body after a delay (shorter if the server stops).
    HttpTestServer& serveDelayed(const std::string& pattern, std::chrono::milliseconds delay,
                                 const std::string& body);
    // Hostile and slow peers. Each ends early when the server stops.
    // GET answers 200 with `chunk` repeated without end (chunked, no length
    // announced) until the client goes, the server stops or kMaxStall passed.
    HttpTestServer& serveEndless(const std::string& pattern, const std::string& chunk);
    // GET answers 200 with `body` (its length announced) in pieces of `step`
    // bytes, one every `interval`.
    HttpTestServer& serveTrickle(const std::string& pattern, const std::string& body, size_t step,
                                 std::chrono::milliseconds interval);
    // GET answers 200 with bytes that are already compressed, sent as they
    // are with "Content-Encoding: <encoding>" (a gzip bomb, for example).
    HttpTestServer& serveEncoded(const std::string& pattern, const std::string& encoded,
                                 const std::string& encoding = "gzip");
    // GET answers `status` with "Location: <location>".
    HttpTestServer& serveRedirect(const std::string& pattern, const std::string& location,
                                  int status = 302);
    // PUT is stored (see requests()) and answered with a status and body.
    HttpTestServer& receivePut(const std::string& pattern, int status = 200,
                               const std::string& body = "");
    // GET, POST and PUT answer 200 with the request body; the headers
    // "X-Echo-Method" and "X-Echo-Query" and, for every request header H,
    // "X-Echo-Header-H" tell what arrived.
    HttpTestServer& echo(const std::string& pattern);

    // Every request received so far, in arrival order; or those of one path
    // (exact path, not a pattern).
    std::vector<ReceivedRequest> requests() const;
    std::vector<ReceivedRequest> requests(const std::string& path) const;
    size_t hits(const std::string& path) const;
    // Waits until `path` was requested at least `count` times; false after
    // the time-out. A request counts once its head and body have arrived,
    // before its handler runs (so a stalled request counts too).
    bool waitForHits(const std::string& path, size_t count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Waits up to `timeout` unless the server stops first; true when it
    // stopped. For handlers of the tests' own that hold a request.
    bool waitForStop(std::chrono::milliseconds timeout) const;

private:
    struct Route {
        std::string method;
        std::string pattern;
        std::regex regex;
        Handler handler;
    };

    void dispatch(const httplib::Request& request, httplib::Response& response);

    HttpTestServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenerEnded_{false};
    int port_ = 0;
    std::string error_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Route> routes_;
    std::vector<ReceivedRequest> received_;
};

}  // namespace testkit
