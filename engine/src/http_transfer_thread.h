// Internal to the HTTP client: the thread that runs every transfer.
//
// One libcurl multi handle on one thread. submit() and stop() may be called
// from any thread; the transfer records belong to the thread once submitted.
// Each finished transfer is reported once through the completion function, on
// the transfer thread; after stop() nothing more is reported.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/http_request.h"

namespace engine {
namespace network {

// What one transfer needs, copied from the request at send time so that the
// transfer thread never touches the (main-thread) request object.
struct HttpTransfer {
    uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::vector<std::string> headers;
    std::vector<char> body;
    long connectTimeoutSeconds = 0;
    long readTimeoutSeconds = 0;
    std::string caFile;
    size_t maxResponseBytes = 0;
    size_t maxHeaderBytes = 0;
    long minBytesPerSecond = 0;

    // Owned by the transfer thread while the transfer runs.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    size_t bodyOffset = 0;
    std::vector<char> responseData;
    std::vector<char> responseHeader;
    // Set by the write callbacks when a bound was passed: the reason the
    // transfer was cut, reported instead of libcurl's write error.
    std::string refused;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct HttpCompletion {
    uint64_t id = 0;
    bool succeeded = false;
    long responseCode = 0;
    std::vector<char> data;
    std::vector<char> header;
    std::string error;
};

class HttpTransferThread {
public:
    using CompletionFn = std::function<void(HttpCompletion&&)>;

    explicit HttpTransferThread(CompletionFn onComplete);
    // Stops (if not yet) and joins.
    ~HttpTransferThread();

    void submit(std::unique_ptr<HttpTransfer> transfer);
    // Aborts every transfer, reports none of them and joins the thread.
    void stop();

private:
    // Longest sleep of the loop when libcurl asks for nothing sooner; new
    // work and stop() wake it at once.
    static constexpr int kMaxPollMillis = 1000;

    void run();
    void start(std::unique_ptr<HttpTransfer> transfer);
    void finish(CURL* easy, CURLcode result);
    void complete(HttpCompletion&& completion);
    void abortAll();

    CompletionFn onComplete_;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::unique_ptr<HttpTransfer>> incoming_;
    bool stopping_ = false;
    std::unordered_map<CURL*, std::unique_ptr<HttpTransfer>> active_;
    std::thread thread_;
};

}  // namespace network
}  // namespace engine
