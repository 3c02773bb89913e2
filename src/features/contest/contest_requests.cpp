/*
 * Builds the contest list addresses and sends GET requests for the contest screens. An address
 * from list_url can go straight to send_get, which hands the reply to a member function of the
 * given target.
 */
#include "features/contest/contest_requests.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/http_client.h"

namespace contest_requests {

std::string list_url(int url_id, const std::string& game_ids, int contest_id) {
    const class_global_data* global = get_share_global_data();
    std::string url = global->make_url(url_id);
    url = class_tools::string_replace_key(url, "{GAMEIDS}", game_ids);
    url = class_tools::string_replace_key_with_integer(url, "{CONTESTID}", contest_id);
    // The second pass works on the finished text, so common placeholders brought in by the filled
    // values are replaced too.
    return global->make_url(url);
}

bool send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler) {
    if (url.empty()) return false;
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setResponseCallback(target, handler);
    engine::network::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; it stands last because the lines above still use
    // the request.
    request->release();
    // True means the request was handed to the client, not that it succeeded; failures reach the
    // handler.
    return true;
}

}  // namespace contest_requests
