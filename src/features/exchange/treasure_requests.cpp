/*
 * Carries a treasure-hunt request from its address to its checked reply. period_url or count_url
 * builds the address, send_get queues it for the page's handler, and the handler passes the
 * response to accept before using any data. Failures end in accept as a toast, so a page just has
 * to stop when it returns false.
 */
#include "features/exchange/treasure_requests.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/http_client.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"

namespace treasure_requests {

std::string period_url(int url_id, int period_id) {
    const class_global_data* global = get_share_global_data();
    const std::string url =
        class_tools::string_replace_key_with_integer(global->make_url(url_id), "{DUOBAOID}", period_id);
    // The first make_url looks up the template by id; this one runs on the text with the period id
    // already filled in.
    return global->make_url(url);
}

std::string count_url(int url_id, int period_id, int count) {
    const class_global_data* global = get_share_global_data();
    std::string url = class_tools::string_replace_key_with_integer(global->make_url(url_id), "{DUOBAOID}", period_id);
    url = class_tools::string_replace_key_with_integer(url, "{COUNT}", count);
    return global->make_url(url);
}

bool send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler) {
    if (url.empty()) return false;
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setResponseCallback(target, handler);
    engine::network::HttpClient::getInstance()->send(request);
    // Drops the creator's reference, so the request must not be touched afterwards.
    request->release();
    return true;
}

// reply is overwritten even when the result is false. An answered reply still fails unless its
// rescode is the success code, and then the toast comes from the envelope.
bool accept(engine::network::HttpResponse* response, hall_reply::web_reply& reply) {
    reply = hall_reply::read_reply(response);
    switch (reply.kind) {
        case hall_reply::reply_kind::no_response:
        case hall_reply::reply_kind::failed:
            UIHinting::ShowHinting(kTransferFailed, false);
            return false;
        case hall_reply::reply_kind::not_json:
        case hall_reply::reply_kind::not_object:
            UIHinting::ShowHinting(kNotJson, false);
            return false;
        case hall_reply::reply_kind::answered:
            break;
    }
    if (reply.rescode != hall_reply::kRescodeSuccess) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return false;
    }
    return true;
}

void show_overlay(bool show) { UILoading::ShowLoading(show, "", true); }

}  // namespace treasure_requests
