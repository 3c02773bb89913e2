/*
 * Runs a cpp-httplib server on a background thread and answers each request from a table of regex
 * routes that a test fills in. The constructor binds, starts the listener and waits until it runs,
 * and only then sets the port that marks the server as started. Every registered method leads to
 * one dispatcher, which records the request, picks a route under the mutex and runs the handler
 * after letting the mutex go. The serving functions only build handlers for that table. One
 * condition variable announces both new requests and the stop, so waits for hits and held handlers
 * share it with the same mutex.
 */
#include "http_test_server.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "test_tls.h"

namespace testkit {

namespace {

// Also the pause between the repeated stop requests in stop().
constexpr auto kStartPoll = std::chrono::milliseconds(5);
// stop() keeps asking the listener to end for this long before giving up on
// it (it ends within milliseconds; the bound only guards against a hang).
constexpr auto kStopTimeout = std::chrono::seconds(10);
// Bounds how long a worker waits for a slow client.
constexpr time_t kSocketTimeoutSeconds = 5;

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has.
bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 127 can
               // be, hence the cast.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "/a?x=1&y=2" gives "x=1&y=2"; "/a" and "/a?" both give an empty string.
std::string queryOf(const std::string& target) {
    const size_t mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

// The multimap orders names by their bytes, so of "x-a" and "X-A" the latter is found first
// whichever arrived first. Values under one identical spelling keep their order of insertion.
std::string ReceivedRequest::header(const std::string& name) const {
    for (const auto& entry : headers) {
        if (equalNoCase(entry.first, name)) {
            return entry.second;
        }
    }
    return "";
}

// Failures are reported through error_ with port_ left at 0, not by throwing. A return before the
// thread starts is fine for the destructor, because stop() finds nothing to join.
HttpTestServer::HttpTestServer(const HttpTestServerOptions& options) : options_(options) {
    if (options_.https) {
        // If either file is missing both are replaced, since a certificate works only with its own
        // key.
        if (options_.certFile.empty() || options_.keyFile.empty()) {
            TestTls& tls = TestTls::instance();
            if (!tls.ok()) {
                error_ = "test certificates: " + tls.error();
                return;
            }
            options_.certFile = tls.serverFiles().certFile;
            options_.keyFile = tls.serverFiles().keyFile;
        }
        auto tlsServer = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(),
                                                              options_.keyFile.c_str());
        if (!tlsServer->is_valid()) {
            error_ = "the TLS server rejected its certificate or key";
            return;
        }
        server_ = std::move(tlsServer);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }

    server_->set_read_timeout(kSocketTimeoutSeconds, 0);
    server_->set_write_timeout(kSocketTimeoutSeconds, 0);
    // One request per connection: an idle kept-alive connection would hold a
    // server worker (and so stop()) for the whole keep-alive time-out.
    server_->set_keep_alive_max_count(1);
    // Capturing this relies on the object not being copied or moved, and on stop() ending the
    // listener before the members go.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response);
    };
    // The library gets catch-all patterns so that unmatched paths reach dispatch() too and are
    // recorded before their 404. HEAD requests arrive through the GET registration.
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);

    // Binding on this thread makes the port and any bind failure known before a listener thread
    // exists.
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        error_ = "cannot bind to 127.0.0.1";
        return;
    }
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Set after the listen call has returned, so stop() can tell that a join will not block
        // for long.
        listenerEnded_ = true;
    });

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kStartPoll);
    }
    if (!server_->is_running()) {
        error_ = "the server did not start listening";
        // The thread already exists here and must be ended; a joinable std::thread would terminate
        // the program when destroyed. port_ stays 0, so started() remains false.
        stop();
        return;
    }
    // Assigned last, so that started() is true only once the listener has been seen running.
    port_ = port;
}

HttpTestServer::~HttpTestServer() { stop(); }

std::string HttpTestServer::url(const std::string& path) const {
    return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" +
           std::to_string(port_) + path;
}

void HttpTestServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Changed under the mutex so that a waiter between testing its condition and going to
        // sleep cannot miss the notification.
        stopping_ = true;
    }
    // Held handlers must wake before the listener is asked to end, because the listener finishes
    // only after its workers do. Without this a stall would hold stop() for up to kMaxStall.
    changed_.notify_all();
    // True for a repeated call, and after a constructor that failed before starting the thread.
    if (!thread_.joinable()) {
        return;
    }
    // The listener may still be on its way up; ask until it has ended.
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    server_->stop();
    while (!listenerEnded_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kStartPoll);
        server_->stop();
    }
    if (listenerEnded_) {
        thread_.join();
    } else {
        // A hung listener must not hang the test run too; it keeps its server.
        thread_.detach();
        (void)server_.release();
    }
}

HttpTestServer& HttpTestServer::route(const std::string& method, const std::string& pattern,
                                      Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Route& existing : routes_) {
        // Patterns are compared as text, so "/a" and "/(a)" are two routes although they match the
        // same path. A replaced route keeps its place in the search order.
        if (existing.method == method && existing.pattern == pattern) {
            existing.handler = std::move(handler);
            return *this;
        }
    }
    // An invalid pattern throws std::regex_error to the caller before the table changes.
    routes_.push_back(Route{method, pattern, std::regex(pattern), std::move(handler)});
    return *this;
}

HttpTestServer& HttpTestServer::serve(const std::string& pattern, const std::string& body,
                                      const std::string& contentType, int status) {
    return route("GET", pattern, [body, contentType, status](const httplib::Request&,
                                                             httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

HttpTestServer& HttpTestServer::serveFile(const std::string& pattern, const std::string& filePath,
                                          const std::string& contentType) {
    return route("GET", pattern, [filePath, contentType](const httplib::Request&,
                                                         httplib::Response& response) {
        // Opened anew for each request, so a test can change or remove the file between two
        // requests.
        std::ifstream in(filePath, std::ios::binary);
        if (!in) {
            response.status = 404;
            return;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        response.status = 200;
        response.set_content(bytes, contentType.c_str());
    });
}

HttpTestServer& HttpTestServer::serveStatus(const std::string& pattern, int status,
                                            const std::string& body) {
    return serve(pattern, body, "text/plain", status);
}

HttpTestServer& HttpTestServer::serveStall(const std::string& pattern) {
    return route("GET", pattern, [this](const httplib::Request&, httplib::Response& response) {
        // The result is ignored: 503 is set whether the stop or the time limit ended the wait.
        waitForStop(kMaxStall);
        response.status = 503;
    });
}

HttpTestServer& HttpTestServer::serveDelayed(const std::string& pattern,
                                             std::chrono::milliseconds delay,
                                             const std::string& body) {
    return route("GET", pattern,
                 [this, delay, body](const httplib::Request&, httplib::Response& response) {
                     // A stop only shortens the delay; the handler still sets the 200 and the
                     // body.
                     waitForStop(delay);
                     response.status = 200;
                     response.set_content(body, "text/plain");
                 });
}

HttpTestServer& HttpTestServer::serveEndless(const std::string& pattern, const std::string& chunk) {
    return route("GET", pattern, [this, chunk](const httplib::Request&, httplib::Response& response) {
        // Fixed once per request and copied into the provider, which the library calls again for
        // each chunk; computed inside, the limit would move on forever.
        const auto until = std::chrono::steady_clock::now() + kMaxStall;
        response.status = 200;
        response.set_chunked_content_provider(
            "application/octet-stream", [this, chunk, until](size_t, httplib::DataSink& sink) {
                // A zero time-out makes this a plain check of the stop flag, without a pause
                // between chunks.
                if (waitForStop(std::chrono::milliseconds(0)) || std::chrono::steady_clock::now() >= until) {
                    // Ends the chunked body properly, so the client sees a complete response
                    // rather than a broken one.
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
    });
}

HttpTestServer& HttpTestServer::serveTrickle(const std::string& pattern, const std::string& body,
                                             size_t step, std::chrono::milliseconds interval) {
    // A step of 0 would write nothing and never advance the offset, so it counts as 1.
    const size_t piece = step == 0 ? 1 : step;
    return route("GET", pattern,
                 [this, body, piece, interval](const httplib::Request&, httplib::Response& response) {
                     response.status = 200;
                     response.set_content_provider(
                         body.size(), "application/octet-stream",
                         [this, body, piece, interval](size_t offset, size_t, httplib::DataSink& sink) {
                             // The first piece goes out at once. Returning false on a stop aborts
                             // the response, leaving the client with fewer bytes than were
                             // announced.
                             if (offset > 0 && waitForStop(interval)) return false;
                             // With a 10-byte body and a step of 4, the offsets 0, 4 and 8 send 4,
                             // 4 and 2 bytes, with two intervals in all. The minimum keeps the
                             // last piece inside the body.
                             const size_t n = std::min(piece, body.size() - offset);
                             return sink.write(body.data() + offset, n);
                         });
                 });
}

HttpTestServer& HttpTestServer::serveEncoded(const std::string& pattern, const std::string& encoded,
                                             const std::string& encoding) {
    return route("GET", pattern,
                 [encoded, encoding](const httplib::Request&, httplib::Response& response) {
                     response.status = 200;
                     // Not a compressible type: the server sends the bytes as given.
                     response.set_header("Content-Encoding", encoding);
                     response.set_content(encoded, "application/octet-stream");
                 });
}

HttpTestServer& HttpTestServer::serveRedirect(const std::string& pattern, const std::string& location,
                                              int status) {
    return route("GET", pattern,
                 [location, status](const httplib::Request&, httplib::Response& response) {
                     response.status = status;
                     // Sent as given, so it may be a path on this server or the URL of another
                     // one.
                     response.set_header("Location", location);
                 });
}

HttpTestServer& HttpTestServer::receivePut(const std::string& pattern, int status,
                                           const std::string& body) {
    // The request is recorded by dispatch() like every other.
    return route("PUT", pattern,
                 [status, body](const httplib::Request&, httplib::Response& response) {
                     response.status = status;
                     response.set_content(body, "text/plain");
                 });
}

HttpTestServer& HttpTestServer::echo(const std::string& pattern) {
    Handler handler = [](const httplib::Request& request, httplib::Response& response) {
        response.status = 200;
        response.set_header("X-Echo-Method", request.method);
        response.set_header("X-Echo-Query", queryOf(request.target));
        for (const auto& entry : request.headers) {
            // A request header that arrived twice is echoed twice, as set_header adds a value
            // instead of replacing one.
            response.set_header("X-Echo-Header-" + entry.first, entry.second);
        }
        response.set_content(request.body, "application/octet-stream");
    };
    route("GET", pattern, handler);
    route("POST", pattern, handler);
    return route("PUT", pattern, handler);
}

std::vector<ReceivedRequest> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so the caller can read it while workers append further requests.
    return received_;
}

std::vector<ReceivedRequest> HttpTestServer::requests(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ReceivedRequest> matching;
    for (const ReceivedRequest& r : received_) {
        if (r.path == path) {
            matching.push_back(r);
        }
    }
    return matching;
}

size_t HttpTestServer::hits(const std::string& path) const { return requests(path).size(); }

bool HttpTestServer::waitForHits(const std::string& path, size_t count,
                                 std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts over the whole record each time, so hits from before the call count as well. A stop
    // wakes this wait but does not end it; only enough hits or the time-out do.
    return changed_.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(std::count_if(received_.begin(), received_.end(),
                                                 [&](const ReceivedRequest& r) {
                                                     return r.path == path;
                                                 })) >= count;
    });
}

bool HttpTestServer::waitForStop(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once if the stop came earlier. It takes mutex_, so the caller must not already
    // hold it.
    return changed_.wait_for(lock, timeout, [this] { return stopping_; });
}

void HttpTestServer::dispatch(const httplib::Request& request, httplib::Response& response) {
    ReceivedRequest record;
    record.method = request.method;
    record.path = request.path;
    record.query = queryOf(request.target);
    record.headers.insert(request.headers.begin(), request.headers.end());
    record.body = request.body;
    // Only the route lookup treats HEAD as GET; the record above keeps the method that arrived.
    const std::string method = request.method == "HEAD" ? "GET" : request.method;

    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the lookup, so requests that end in 404 or in a stall count too.
        received_.push_back(std::move(record));
        for (const Route& r : routes_) {
            // The whole path must match, so "/a" does not answer "/a/b". The earliest route wins:
            // "/.*" added before "/a" also answers "/a".
            if (r.method == method && std::regex_match(request.path, r.regex)) {
                // Copied because route() may replace the handler or move the table's storage once
                // the mutex is released.
                handler = r.handler;
                break;
            }
        }
    }
    changed_.notify_all();

    // Also true for a matching route that was registered with an empty Handler.
    if (!handler) {
        response.status = 404;
        response.set_content("no route", "text/plain");
        return;
    }
    try {
        // Runs without the mutex, since handlers may block in waitForStop(), which locks it, and
        // other workers must go on meanwhile.
        handler(request, response);
    } catch (const std::exception& e) {
        // The exception text goes into the response, where the test can see why its handler
        // failed.
        response.status = 500;
        response.set_content(std::string("test handler threw: ") + e.what(), "text/plain");
    } catch (...) {
        response.status = 500;
        response.set_content("test handler threw", "text/plain");
    }
}

}  // namespace testkit
