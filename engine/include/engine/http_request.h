// One request of the engine's asynchronous HTTP client.
//
// A request is an engine object: it starts with one reference owned by its
// creator, and the client holds one more from send() until the reply has been
// delivered (or the client shut down). The usual shape is
//
//     auto* request = new engine::network::HttpRequest();
//     request->setUrl(url);
//     request->setRequestType(engine::network::HttpRequest::Type::GET);
//     request->setTag("init");
//     request->setResponseCallback(this, httpresponse_selector(Layer::onReply));
//     engine::network::HttpClient::getInstance()->send(request);
//     request->release();
//
// The reply callback is either a member function of a target object (the
// target is retained by the request while it is set, so it lives until the
// reply is delivered) or a plain function. A request without a callback is
// sent and its reply dropped.
//
// Thread safety: main thread only, like all engine objects. The client copies
// what the transfer needs at send(), so changing a request after send() does
// not change the transfer under way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

// Reply handler on a target: void Target::onReply(HttpClient*, HttpResponse*).
using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);
// Reply handler as a plain function.
using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, UNKNOWN };

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    // The body of a POST or PUT (ignored for GET). Bytes, not text: may hold
    // zero bytes.
    void setRequestData(const char* data, size_t size);
    const char* getRequestData() const { return data_.data(); }
    size_t getRequestDataSize() const { return data_.size(); }

    // A free text that the caller reads back from the reply.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    // A pointer the caller reads back from the reply; the request never owns
    // or frees it.
    void setUserData(void* userData) { userData_ = userData; }
    void* getUserData() const { return userData_; }

    // The most bytes of reply body the request accepts, counted after
    // decoding (a compressed reply is held to its decoded size). A longer
    // body fails the request with an error text and no body. Defaults to
    // kDefaultMaxResponseBytes; 0 is taken as the default.
    static constexpr size_t kDefaultMaxResponseBytes = 16u * 1024 * 1024;
    void setMaxResponseSize(size_t bytes) { maxResponseBytes_ = bytes == 0 ? kDefaultMaxResponseBytes : bytes; }
    size_t getMaxResponseSize() const { return maxResponseBytes_; }

    // Extra header lines, each "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // Sets a target and its member function as the reply handler. The target
    // is retained until it is replaced or the request is destroyed; a null
    // target or selector clears the handler. Replaces a plain callback.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    // Sets a plain function as the reply handler; replaces a target handler.
    void setResponseCallback(HttpResponseCallback callback);

    Ref* getTarget() const { return target_; }
    SEL_HttpResponse getSelector() const { return selector_; }
    const HttpResponseCallback& getCallback() const { return callback_; }
    bool hasResponseCallback() const { return (target_ && selector_) || callback_; }

private:
    void dropTarget();

    Type type_ = Type::UNKNOWN;
    std::string url_;
    std::vector<char> data_;
    std::string tag_;
    void* userData_ = nullptr;
    std::vector<std::string> headers_;
    size_t maxResponseBytes_ = kDefaultMaxResponseBytes;
    Ref* target_ = nullptr;
    SEL_HttpResponse selector_ = nullptr;
    HttpResponseCallback callback_;
};

}  // namespace network
}  // namespace engine

// Turns &Class::method into the handler type that setResponseCallback takes.
#define httpresponse_selector(SELECTOR) static_cast<engine::network::SEL_HttpResponse>(&SELECTOR)
