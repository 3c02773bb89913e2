#include "engine/http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "engine/main_queue.h"
#include "http_transfer_thread.h"

namespace engine {
namespace network {

// Lives as long as the client or any reply still queued for it, whichever is
// longer; touched on the main thread only. A reply queued before shutdown
// finds `closed` set and does nothing.
struct HttpClient::Deliveries {
    HttpClient* client = nullptr;
    bool closed = false;
    // Sent and not yet delivered: the client's reference on each request.
    std::unordered_map<uint64_t, HttpRequest*> pending;
};

namespace {

HttpClient* g_instance = nullptr;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int atLeastOneSecond(int seconds) { return seconds < 1 ? 1 : seconds; }

void invokeHandler(HttpClient* client, HttpRequest* request, HttpResponse* response) {
    try {
        if (Ref* target = request->getTarget()) {
            SEL_HttpResponse selector = request->getSelector();
            // The handler may drop the request's hold on its own target.
            RefPtr<Ref> keep(target);
            (target->*selector)(client, response);
        } else if (const HttpResponseCallback& callback = request->getCallback()) {
            HttpResponseCallback copy = callback;  // the handler may replace it
            copy(client, response);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "HttpClient: reply handler of \"%s\" threw: %s\n",
                     request->getTag().c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "HttpClient: reply handler of \"%s\" threw\n",
                     request->getTag().c_str());
    }
}

// Runs inside MainQueue::drain().
void deliver(HttpClient::Deliveries& deliveries, HttpCompletion& done) {
    if (deliveries.closed) {
        return;
    }
    auto it = deliveries.pending.find(done.id);
    if (it == deliveries.pending.end()) {
        return;
    }
    HttpRequest* request = it->second;  // the client's reference, now ours
    deliveries.pending.erase(it);

    auto* response = new HttpResponse(request);
    response->setSucceed(done.succeeded);
    response->setResponseCode(done.responseCode);
    response->setResponseData(std::move(done.data));
    response->setResponseHeader(std::move(done.header));
    response->setErrorBuffer(done.error);

    // The handler may destroy the client; only the request and the response
    // are touched after it returns.
    invokeHandler(deliveries.client, request, response);
    response->release();
    request->release();
}

// One reply on its way to the main thread. When the main queue drops it
// unrun (the engine's reset clears the queue), the request leaves the
// pending list and its reference goes with it, unanswered, so that it is
// neither counted nor held for ever.
struct QueuedReply {
    std::shared_ptr<HttpClient::Deliveries> deliveries;
    HttpCompletion done;
    bool delivered = false;

    ~QueuedReply() {
        if (delivered || deliveries->closed) return;
        auto it = deliveries->pending.find(done.id);
        if (it == deliveries->pending.end()) return;
        HttpRequest* request = it->second;
        deliveries->pending.erase(it);
        request->release();
    }
};

void postDelivery(const std::shared_ptr<HttpClient::Deliveries>& deliveries,
                  HttpCompletion&& done) {
    auto reply = std::make_shared<QueuedReply>();
    reply->deliveries = deliveries;
    reply->done = std::move(done);
    // Only the queued work holds the reply, so that it always goes on the
    // main thread (run or dropped there), never on the transfer thread.
    MainQueue::instance().post([reply = std::move(reply)] {
        reply->delivered = true;
        deliver(*reply->deliveries, reply->done);
    });
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_instance) {
        g_instance = new HttpClient();
    }
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = g_instance;
    g_instance = nullptr;
    delete client;
}

HttpClient::HttpClient() : deliveries_(std::make_shared<Deliveries>()) {
    initCurlOnce();
    deliveries_->client = this;
    std::shared_ptr<Deliveries> deliveries = deliveries_;
    thread_ = std::make_unique<HttpTransferThread>(
        [deliveries](HttpCompletion&& done) { postDelivery(deliveries, std::move(done)); });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::shutdown() {
    if (thread_) {
        thread_->stop();  // aborts the transfers and joins at once
        thread_.reset();
    }
    deliveries_->closed = true;
    deliveries_->client = nullptr;
    std::unordered_map<uint64_t, HttpRequest*> held;
    held.swap(deliveries_->pending);
    for (auto& entry : held) {
        entry.second->release();  // may release targets, whose destructors may send
    }
}

void HttpClient::send(HttpRequest* request) {
    if (!request || !thread_) {
        return;
    }
    const uint64_t id = nextId_++;
    request->retain();
    deliveries_->pending.emplace(id, request);

    if (request->getRequestType() == HttpRequest::Type::UNKNOWN) {
        HttpCompletion failed;
        failed.id = id;
        failed.error = "unknown request type";
        postDelivery(deliveries_, std::move(failed));
        return;
    }

    auto transfer = std::make_unique<HttpTransfer>();
    transfer->id = id;
    transfer->type = request->getRequestType();
    transfer->url = request->getUrl();
    transfer->headers = request->getHeaders();
    if (transfer->type != HttpRequest::Type::GET) {
        transfer->body.assign(request->getRequestData(),
                              request->getRequestData() + request->getRequestDataSize());
    }
    transfer->connectTimeoutSeconds = connectTimeoutSeconds_;
    transfer->readTimeoutSeconds = readTimeoutSeconds_;
    transfer->caFile = sslCaFilename_;
    transfer->maxResponseBytes = request->getMaxResponseSize();
    transfer->maxHeaderBytes = kMaxResponseHeaderBytes;
    transfer->minBytesPerSecond = kMinBytesPerSecond;
    thread_->submit(std::move(transfer));
}

void HttpClient::setTimeoutForConnect(int seconds) {
    connectTimeoutSeconds_ = atLeastOneSecond(seconds);
}

void HttpClient::setTimeoutForRead(int seconds) { readTimeoutSeconds_ = atLeastOneSecond(seconds); }

size_t HttpClient::pendingCount() const { return deliveries_->pending.size(); }

}  // namespace network
}  // namespace engine
