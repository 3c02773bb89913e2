/*
 * Sends one HTTP request at a time for a web_call and turns its reply into a toast, a handler
 * call, both or neither. get, get_address and put all end in send, which drops the call before it,
 * fills a ticket and gives the request's callback shared ownership of it. The reply comes back
 * through that callback to finish, which settles the call and applies the policy. The web_call
 * holds only a weak pointer to the ticket, and a null call in the ticket marks a reply nobody
 * waits for.
 */
#include "ui/kit/web_call.h"

#include <utility>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"

// One request in flight. The request's reply callback owns it; the call only
// watches it, so a request the HTTP client drops unanswered (at shutdown)
// still releases the owner it kept.
struct web_call::ticket {
    web_call* call = nullptr;      // null once the reply was handled or dropped
    engine::Ref* owner = nullptr;  // retained while the request lives
    web_policy policy;
    handler on_reply;
    std::string tag;
    bool overlay_shown = false;

    // Balances the retain in send, once the last shared pointer to the ticket is gone.
    ~ticket() {
        if (owner != nullptr) owner->release();
    }
};

namespace {

void hide_overlay() { UILoading::ShowLoading(false, "", true); }

// The toast of a reply that did not succeed, as the policy asks; "" for none.
std::string toast_of(const hall_reply::web_reply& reply, const web_policy& policy) {
    if (reply.kind != hall_reply::reply_kind::answered) {
        const char* text = nullptr;
        switch (reply.kind) {
            case hall_reply::reply_kind::no_response: text = policy.lost.no_response; break;
            case hall_reply::reply_kind::failed: text = policy.lost.failed; break;
            default: text = policy.lost.not_json; break;
        }
        // A null text in the policy keeps this kind of loss silent.
        if (text == nullptr) return std::string();
        if (reply.kind == hall_reply::reply_kind::failed && !policy.failed_status) return text;
        // The same text fills all three hints, so the choice made by the switch above holds
        // whichever hint failure_text picks.
        const hall_reply::failure_hints hints = {text, text, text};
        return hall_reply::failure_text(reply, hints);
    }
    if (reply.success()) return std::string();
    switch (policy.on_refused) {
        case web_policy::refused::envelope_text: return hall_reply::envelope_text(reply);
        case web_policy::refused::server_text: return reply.resmsg;
        default: return std::string();
    }
}

}  // namespace

// The value is encoded here, so callers pass it raw; one that is already encoded would be encoded
// a second time.
web_fill::web_fill(const char* key, const std::string& value) : key(key), value(class_tools::url_encode(value)) {}

std::string web_call::address_of(int url_id, std::initializer_list<web_fill> fills) {
    std::string address = get_share_global_data()->make_url(url_id);
    // An empty address is passed on as it is, and send then returns false without a request.
    if (address.empty()) return address;
    for (const web_fill& fill : fills) address = class_tools::string_replace_key(address, fill.key, fill.value);
    return address;
}

bool web_call::get(int url_id, std::initializer_list<web_fill> fills, const web_policy& policy, handler on_reply,
                   const std::string& tag) {
    return send(address_of(url_id, fills), false, std::string(), policy, std::move(on_reply), tag);
}

bool web_call::get_address(const std::string& address, const web_policy& policy, handler on_reply,
                           const std::string& tag) {
    return send(address, false, std::string(), policy, std::move(on_reply), tag);
}

bool web_call::put(const std::string& address, const std::string& body, const web_policy& policy,
                   handler on_reply) {
    return send(address, true, body, policy, std::move(on_reply), std::string());
}

// Already false while the handler runs, since finish clears the link first, unless the handler has
// sent again.
bool web_call::pending() const {
    const std::shared_ptr<ticket> due = due_.lock();
    return due != nullptr && due->call == this;
}

// Does not cancel the request: its callback still runs if a reply comes, finds call null and
// returns without touching this web_call. The handler is cleared at once, so what it captured need
// not wait for the request to end.
void web_call::drop() {
    const std::shared_ptr<ticket> due = due_.lock();
    due_.reset();
    if (due == nullptr || due->call != this) return;
    due->call = nullptr;
    due->on_reply = nullptr;
    if (due->overlay_shown) hide_overlay();
}

bool web_call::send(const std::string& address, bool put, const std::string& body, const web_policy& policy,
                    handler on_reply, const std::string& tag) {
    // Comes before the address check, so a send with an empty address still drops the request in
    // flight.
    drop();
    if (address.empty()) return false;

    auto due = std::make_shared<ticket>();
    due->call = this;
    due->policy = policy;
    due->on_reply = std::move(on_reply);
    due->tag = tag;
    if (owner_ != nullptr) {
        owner_->retain();
        due->owner = owner_;
    }

    auto* request = new engine::network::HttpRequest();
    request->setUrl(address);
    request->setTag(tag);
    if (put) {
        request->setRequestType(engine::network::HttpRequest::Type::PUT);
        request->setRequestData(body.data(), body.size());
    } else {
        request->setRequestType(engine::network::HttpRequest::Type::GET);
    }
    request->setResponseCallback(
        [due](engine::network::HttpClient*, engine::network::HttpResponse* response) {
            web_call* call = due->call;
            if (call == nullptr) return;  // dropped meanwhile
            const std::vector<char>* data = response != nullptr ? response->getResponseData() : nullptr;
            if (data != nullptr) {
                // Filled before finish, so the raw bytes are in place when the handler runs; a
                // reply without data empties body_ instead of leaving the previous reply in it.
                call->body_.assign(data->begin(), data->end());
            } else {
                call->body_.clear();
            }
            call->finish(*due, hall_reply::read_reply(response));
        });
    // The link and the overlay are set up before the request goes out, so finish finds
    // overlay_shown correct however early the reply arrives.
    due_ = due;
    if (policy.busy != web_policy::overlay::none) {
        UILoading::ShowLoading(true, policy.busy_text, policy.busy == web_policy::overlay::swallowing);
        UILoading* overlay = policy.busy_mask ? nullptr : UILoading::Instance();
        if (overlay != nullptr && overlay->get_mask() != nullptr) overlay->get_mask()->setVisible(false);
        due->overlay_shown = true;
    }
    engine::network::HttpClient::getInstance()->send(request);
    request->release();
    return true;
}

void web_call::finish(ticket& due, const hall_reply::web_reply& reply) {
    // The call is settled before anything runs, so that the handler may send
    // again on it; the owner stays retained by the ticket until the request
    // goes, after the handler.
    due.call = nullptr;
    due_.reset();
    handler on_reply = std::move(due.on_reply);
    // Hidden before the handler runs; hiding it afterwards would take away the overlay of a new
    // request sent from the handler.
    if (due.overlay_shown) hide_overlay();
    const std::string toast = toast_of(reply, due.policy);
    if (!toast.empty()) UIHinting::ShowHinting(toast, false);

    // A success is delivered whatever the policy says. A refused reply reaches the handler only
    // under refused::deliver, which shows no toast, so with server_text the player may see a
    // message but the handler is not called. A lost reply follows deliver_lost alone and can both
    // show a toast and reach the handler.
    bool deliver = reply.success();
    if (reply.kind == hall_reply::reply_kind::answered && !reply.success()) {
        deliver = due.policy.on_refused == web_policy::refused::deliver;
    } else if (reply.kind != hall_reply::reply_kind::answered) {
        deliver = due.policy.deliver_lost;
    }
    if (!deliver || !on_reply) return;
    // Set only for a delivered reply, from the ticket that belongs to it, so tag_ keeps its
    // earlier value when a reply is held back.
    tag_ = due.tag;
    on_reply(reply);
}
