// The engine's asynchronous HTTP client.
//
// send() hands a request to one transfer thread that runs every transfer with
// libcurl (one multi handle, so transfers run side by side and reuse
// connections). Replies are delivered on the main thread through
// engine::MainQueue, which the director's loop drains once per frame: a
// reply handler therefore never runs outside MainQueue::drain(), and replies
// arrive in the order their transfers completed.
//
// Every transfer verifies the server's TLS certificate and host name. The CA
// bundle is the system's unless setSslCaFilename() names another file (tests
// trust their own test CA that way). Compressed replies (gzip, deflate, ...)
// are accepted and decoded. Redirects are not followed: a 3xx is a reply.
//
// Bounds: only http and https addresses are fetched (any other scheme fails
// the request before a byte is sent); a reply body is held to the request's
// getMaxResponseSize() after decoding and its header block to
// kMaxResponseHeaderBytes, past which the request fails with an error text.
//
// Time-outs, read when a request is sent (a change applies to later sends):
// - connect: the longest wait for the connection (TCP and TLS) to be set up;
// - read: once connected, a transfer that moves fewer than
//   kMinBytesPerSecond bytes a second for that many seconds in a row fails
//   as stalled: a silent server, or one that drips a few bytes now and then
//   to keep the connection alive, fails after that many seconds. There is no
//   overall time limit: a transfer that keeps moving is never cut.
//
// destroyInstance() aborts all transfers under way, joins the transfer thread
// at once and drops every undelivered reply: no handler runs after it, and
// every request and target still held is released.
//
// Thread safety: every member, getInstance() and destroyInstance() are for the
// main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/http_request.h"
#include "engine/http_response.h"

namespace engine {
namespace network {

class HttpTransferThread;

class HttpClient {
public:
    static constexpr int kDefaultConnectTimeoutSeconds = 30;
    static constexpr int kDefaultReadTimeoutSeconds = 60;
    // Below this rate for the read time-out's length a transfer is stalled.
    static constexpr long kMinBytesPerSecond = 100;
    // The header block of one reply (all its header lines) at most.
    static constexpr size_t kMaxResponseHeaderBytes = 256u * 1024;

    // The shared client, created at the first call (after a destroyInstance()
    // a new one with default settings).
    static HttpClient* getInstance();
    // Shuts the shared client down (see above). Harmless without one.
    static void destroyInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer of `request` and returns at once. The client keeps
    // a reference on the request until its reply has been delivered. A null
    // request is ignored; a request of type UNKNOWN fails with an error text.
    void send(HttpRequest* request);

    // Seconds; values below 1 are taken as 1.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return connectTimeoutSeconds_; }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return readTimeoutSeconds_; }

    // A PEM file of CA certificates to trust instead of the system's bundle;
    // empty returns to the system bundle.
    void setSslCaFilename(const std::string& path) { sslCaFilename_ = path; }
    const std::string& getSslCaFilename() const { return sslCaFilename_; }

    // Requests sent and not yet delivered (diagnostics and tests).
    size_t pendingCount() const;

    // Main-thread state shared with the replies queued on engine::MainQueue.
    struct Deliveries;

private:
    HttpClient();
    ~HttpClient();
    void shutdown();

    int connectTimeoutSeconds_ = kDefaultConnectTimeoutSeconds;
    int readTimeoutSeconds_ = kDefaultReadTimeoutSeconds;
    std::string sslCaFilename_;
    uint64_t nextId_ = 1;
    std::shared_ptr<Deliveries> deliveries_;
    std::unique_ptr<HttpTransferThread> thread_;
};

}  // namespace network
}  // namespace engine
