/*
 * Keeps the reference counts between a request, its handler target and the response. A request has
 * either a target with selector or a callback, and setting one kind drops the other; the response
 * holds its request until it is destroyed itself.
 */
#include "engine/http_request.h"

#include "engine/http_response.h"

namespace engine {
namespace network {

HttpRequest::~HttpRequest() { dropTarget(); }

void HttpRequest::setRequestData(const char* data, size_t size) {
    if (!data || size == 0) {
        data_.clear();
        return;
    }
    data_.assign(data, data + size);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    callback_ = nullptr;
    if (target) {
        target->retain();  // before dropping the old one: it may be the same
    }
    dropTarget();
    // Half a pair is no handler: the extra reference is given back and none stays set.
    if (!target || !selector) {
        if (target) {
            target->release();
        }
        return;
    }
    target_ = target;
    selector_ = selector;
}

void HttpRequest::setResponseCallback(HttpResponseCallback callback) {
    dropTarget();
    callback_ = std::move(callback);
}

void HttpRequest::dropTarget() {
    // The fields are cleared before release(), which may destroy the target, so no dangling
    // pointer is left.
    Ref* old = target_;
    target_ = nullptr;
    selector_ = nullptr;
    if (old) {
        old->release();
    }
}

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) {
        request_->retain();
    }
}

HttpResponse::~HttpResponse() {
    if (request_) {
        request_->release();
    }
}

}  // namespace network
}  // namespace engine
