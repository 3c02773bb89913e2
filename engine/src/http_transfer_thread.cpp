/*
 * Runs HTTP transfers on one background thread around a libcurl multi handle. submit() queues a
 * record under the mutex and wakes the loop; run() takes the queue, start() configures an easy
 * handle and moves the record into active_, and finish() turns the outcome into a completion. The
 * libcurl callbacks fill or read the record through its raw pointer, so it must stay alive until
 * its handle is cleaned up. The mutex guards just the queue and the stop flag; active_ belongs to
 * the transfer thread.
 */
#include "http_transfer_thread.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace engine {
namespace network {

namespace {

// The only schemes a transfer speaks, for its own address and for any
// redirect.
constexpr const char* kAllowedProtocols = "http,https";
// Redirects are not followed (a 3xx is the reply); the bound holds should a
// transfer ever follow them.
constexpr long kMaxRedirects = 5;

// libcurl calls this for each piece of body. Returning a count other than the one offered makes it
// abort the transfer, which is how the limit is enforced. The subtraction cannot wrap, because
// only bytes that passed the check are stored.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const size_t bytes = size * count;
    // Decoded bytes: a small compressed reply that inflates past the bound
    // is cut here, before it is kept.
    if (bytes > transfer->maxResponseBytes - transfer->responseData.size()) {
        // finish() looks at this text first, so the caller sees the limit and not a generic write
        // error.
        transfer->refused = "the reply body exceeds " + std::to_string(transfer->maxResponseBytes) + " bytes";
        return 0;
    }
    try {
        transfer->responseData.insert(transfer->responseData.end(), data, data + bytes);
    } catch (...) {
        return 0;  // out of memory: libcurl fails the transfer with a write error
    }
    return bytes;
}

// libcurl passes one complete header line per call, so the status line test can look at the start
// of the data alone. The same abort rule as in writeBody() applies.
size_t writeHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const size_t bytes = size * count;
    try {
        // Keep only the last response's header block: an interim answer
        // ("100 Continue") starts with its own status line.
        if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            // Clearing also restarts the size count, so the limit applies to each header block and
            // not to their sum.
            transfer->responseHeader.clear();
        }
        if (bytes > transfer->maxHeaderBytes - transfer->responseHeader.size()) {
            transfer->refused = "the reply header exceeds " + std::to_string(transfer->maxHeaderBytes) + " bytes";
            return 0;
        }
        transfer->responseHeader.insert(transfer->responseHeader.end(), data, data + bytes);
    } catch (...) {
        return 0;
    }
    return bytes;
}

// Feeds a PUT body piece by piece, with bodyOffset remembering the position. A body of 40000 bytes
// read into 16384 byte buffers goes out as 16384, 16384 and 7232; a return of 0 means the end.
size_t readBody(char* buffer, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const size_t room = size * count;
    const size_t left = transfer->body.size() - transfer->bodyOffset;
    const size_t bytes = left < room ? left : room;
    if (bytes > 0) {
        std::memcpy(buffer, transfer->body.data() + transfer->bodyOffset, bytes);
        transfer->bodyOffset += bytes;
    }
    return bytes;
}

// libcurl keeps the pointer; a POST without a body still needs a valid one.
const char kEmptyBody[1] = {0};

// Returns false if any option was refused, and the transfer must then not run. libcurl keeps
// pointers to the record itself, its error buffer and its POST body, so none of these may move or
// change while the handle exists.
bool configure(HttpTransfer& t) {
    CURL* easy = t.easy;
    bool ok = true;
    // One failure sticks: later options are still set, but ok cannot become true again.
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };

    set(curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str()));
    // file://, gopher:// and the rest never run: set before anything else,
    // and a failure to set them fails the transfer.
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects));
    // A reply that announces a longer body fails before it is read.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxResponseBytes)));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, &t));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, t.connectTimeoutSeconds));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, t.minBytesPerSecond));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, t.readTimeoutSeconds));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    // Without a file of its own, the transfer uses libcurl's default certificate store;
    // verification stays on either way.
    if (!t.caFile.empty()) {
        set(curl_easy_setopt(easy, CURLOPT_CAINFO, t.caFile.c_str()));
    }
    // Any encoding libcurl can decode (gzip and deflate through zlib).
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));

    switch (t.type) {
        case HttpRequest::Type::GET:
            set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
            break;
        case HttpRequest::Type::POST:
            set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
            set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                                 t.body.empty() ? kEmptyBody : t.body.data()));
            set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(t.body.size())));
            break;
        // The size is announced up front, and the bytes are then pulled through readBody().
        case HttpRequest::Type::PUT:
            set(curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L));
            set(curl_easy_setopt(easy, CURLOPT_READFUNCTION, readBody));
            set(curl_easy_setopt(easy, CURLOPT_READDATA, &t));
            set(curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE,
                                 static_cast<curl_off_t>(t.body.size())));
            break;
        case HttpRequest::Type::UNKNOWN:
            return false;
    }

    for (const std::string& line : t.headers) {
        // On failure the append returns null and leaves the old list intact. Keeping that list in
        // t.headerList lets release() free it.
        curl_slist* grown = curl_slist_append(t.headerList, line.c_str());
        if (!grown) {
            return false;
        }
        t.headerList = grown;
    }
    if (t.headerList) {
        set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList));
    }
    return ok;
}

// Frees the easy handle before the header list it refers to. A handle that was added to the multi
// handle must be removed from it first. Resetting the pointers makes a second call harmless.
void release(HttpTransfer& t) {
    if (t.easy) {
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headerList) {
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }
}

}  // namespace

HttpTransferThread::HttpTransferThread(CompletionFn onComplete)
    : onComplete_(std::move(onComplete)), multi_(curl_multi_init()) {
    // Started in the constructor body, once all members are initialised, because run() uses them
    // at once.
    thread_ = std::thread([this] { run(); });
}

HttpTransferThread::~HttpTransferThread() {
    // The thread must be joined before the multi handle is destroyed, since run() and abortAll()
    // use it until the end.
    stop();
    if (multi_) {
        curl_multi_cleanup(multi_);
    }
}

void HttpTransferThread::submit(std::unique_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // After stop() the record is simply dropped, and no completion is reported for it.
        if (stopping_) {
            return;
        }
        incoming_.push_back(std::move(transfer));
    }
    if (multi_) {
        // Interrupts curl_multi_poll(), so new work does not wait out the poll timeout.
        curl_multi_wakeup(multi_);
    }
}

void HttpTransferThread::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (multi_) {
        curl_multi_wakeup(multi_);
    }
    // Makes a repeated call harmless, such as the destructor's after an explicit stop().
    if (thread_.joinable()) {
        thread_.join();
    }
}

void HttpTransferThread::run() {
    try {
        for (;;) {
            std::vector<std::unique_ptr<HttpTransfer>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) {
                    break;
                }
                // Takes the whole queue in one step, so the lock is not held while transfers are
                // set up and submit() is not kept waiting.
                fresh.swap(incoming_);
            }
            for (auto& transfer : fresh) {
                start(std::move(transfer));
            }
            if (!multi_) {
                // Without a multi handle every start() failed already; wait for
                // more work or the stop without spinning.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    // Both values are read from the message before finish() runs, which matters
                    // because removing the handle there invalidates the message.
                    finish(message->easy_handle, message->data.result);
                }
            }
            // Sleeps until there is socket activity, a libcurl timeout, a wakeup or the maximum
            // time. A wakeup sent just before this call is not lost; it makes the poll return at
            // once.
            curl_multi_poll(multi_, nullptr, 0, kMaxPollMillis, nullptr);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "HttpClient: transfer thread stopped: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "HttpClient: transfer thread stopped\n");
    }
    // Reached both after stop() and after an exception, so the handles are freed on the thread
    // that used them.
    abortAll();
}

void HttpTransferThread::start(std::unique_ptr<HttpTransfer> transfer) {
    HttpTransfer& t = *transfer;
    t.easy = multi_ ? curl_easy_init() : nullptr;
    // The checks run in order and stop at the first failure. The handle is not in the multi handle
    // then, so release() may clean it up directly, and the failure is still reported under the
    // request's id.
    if (!t.easy || !configure(t) || curl_multi_add_handle(multi_, t.easy) != CURLM_OK) {
        HttpCompletion failed;
        failed.id = t.id;
        failed.error = "the transfer could not be set up";
        release(t);
        complete(std::move(failed));
        return;
    }
    CURL* easy = t.easy;
    // Moving the unique_ptr does not move the record, so the pointers given to libcurl stay valid.
    active_.emplace(easy, std::move(transfer));
}

void HttpTransferThread::finish(CURL* easy, CURLcode result) {
    auto it = active_.find(easy);
    if (it == active_.end()) {
        return;
    }
    std::unique_ptr<HttpTransfer> transfer = std::move(it->second);
    active_.erase(it);
    HttpTransfer& t = *transfer;

    HttpCompletion done;
    done.id = t.id;
    // Stays 0 if the transfer ended before any response arrived, for example when the connection
    // failed.
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    done.responseCode = code;
    // The order decides which error is reported: a passed limit, then a libcurl failure, then the
    // status. A 404 is a successful transfer for libcurl but fails here, with its body and header
    // still handed over.
    if (!t.refused.empty()) {
        done.error = t.refused;
        t.responseData.clear();
    } else if (result != CURLE_OK) {
        done.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (code < 200 || code > 299) {
        done.error = "HTTP response code " + std::to_string(code);
    } else {
        done.succeeded = true;
    }
    done.data = std::move(t.responseData);
    done.header = std::move(t.responseHeader);

    // The handle leaves the multi handle before it is cleaned up. The completion comes last and
    // owns its data, so it does not depend on the record.
    curl_multi_remove_handle(multi_, easy);
    release(t);
    complete(std::move(done));
}

void HttpTransferThread::complete(HttpCompletion&& completion) {
    try {
        onComplete_(std::move(completion));
    } catch (...) {
        // Could not queue the reply (out of memory): the request stays
        // pending until the client shuts down and releases it.
    }
}

// Drops running and queued transfers without reporting them. It runs on the transfer thread as its
// last step, so active_ needs no lock, while incoming_ does because submit() may still be called.
void HttpTransferThread::abortAll() {
    for (auto& entry : active_) {
        curl_multi_remove_handle(multi_, entry.first);
        release(*entry.second);
    }
    active_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.clear();
}

}  // namespace network
}  // namespace engine
