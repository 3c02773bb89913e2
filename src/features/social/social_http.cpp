/*
 * Sends one GET through the shared HTTP client; once it is handed over, release() drops the
 * creator's own reference to the request.
 */
#include "features/social/social_http.h"

namespace social_http {

void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler) {
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setResponseCallback(target, handler);
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
}

}  // namespace social_http
