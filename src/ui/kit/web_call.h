// web_call: the one outstanding web API request of a popup.
//
// A popup holds one web_call per request that may be out at a time (two when
// a second request may run beside the first), made with the popup as its
// owner:
//
//     web_call claim_{this};
//     ...
//     claim_.get(web_api::kMailClaim, {{"{MAILID}", data_.mailid}}, kClaimPolicy,
//                [this](const hall_reply::web_reply& reply) { on_http_award(reply); });
//
// A call fills the address template of its URL id through make_url (the
// user's values) and then the given placeholders, refuses an empty address,
// sends the request and, when the reply arrives, reads it with the web reply
// reader, applies its policy (the toasts of a lost reply, what a refused
// envelope does), hides the busy overlay it showed, and only then calls the
// handler with the read reply. Addresses carry the session: they are never
// logged.
//
// While a reply is due the call keeps its owner alive (a popup closed
// meanwhile still gets its handler, as the HTTP client's target would).
// drop() (and a new request on the same call, and the call's destruction)
// forgets the due reply: its handler is never called, and the overlay the
// call showed is hidden. pending() says whether a reply is due; it replaces
// the popups' in-flight flags.
//
// Thread safety: main thread only, like the popups.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/hall_reply.h"
#include "engine/ref.h"

// What a call does around its reply.
struct web_policy {
    // The busy overlay while the request is out.
    enum class overlay {
        none,
        swallowing,  // takes every touch (for the overlay's lock time)
        unlocked,    // shown, but a tap hides it at once
    };
    // What an envelope whose "rescode" is not the success code does.
    enum class refused {
        silent,         // nothing shown, the handler is not called
        envelope_text,  // toast "resmsg(rescode)", the handler is not called
        server_text,    // toast "resmsg" (nothing when it is empty), the handler is not called
        deliver,        // the handler gets the refused reply and decides
    };

    overlay busy = overlay::none;
    std::string busy_text;
    // Toasts of a reply that brought no envelope (no response, a failed
    // transfer, no JSON object); a null text shows nothing for that kind.
    hall_reply::failure_hints lost = {nullptr, nullptr, nullptr};
    refused on_refused = refused::envelope_text;
    // When set, the handler is also called for a lost reply (after its
    // toast), so that it can put its screen back; it reads reply.kind.
    bool deliver_lost = false;
    // Whether the toast of a failed transfer ends with "(status)", the HTTP
    // status code; some screens show their failed hint alone.
    bool failed_status = true;
    // Whether the busy overlay shows its dimming mask; without it only the
    // spinner shows over the screen.
    bool busy_mask = true;
};

// A placeholder of an address template and its value.
struct web_fill {
    web_fill(const char* key, int64_t value) : key(key), value(std::to_string(value)) {}
    web_fill(const char* key, int value) : key(key), value(std::to_string(value)) {}
    web_fill(const char* key, uint32_t value) : key(key), value(std::to_string(value)) {}
    // A text value: URL-encoded into the address.
    web_fill(const char* key, const std::string& value);
    web_fill(const char* key, const char* value) : web_fill(key, std::string(value)) {}

    const char* key;
    std::string value;
};

class web_call {
public:
    using handler = std::function<void(const hall_reply::web_reply&)>;

    explicit web_call(engine::Ref* owner) : owner_(owner) {}
    ~web_call() { drop(); }
    web_call(const web_call&) = delete;
    web_call& operator=(const web_call&) = delete;

    // A GET of the URL id's address with the placeholders filled. False, and
    // nothing sent or shown, when the id has no address. A reply still due
    // on this call is dropped first.
    bool get(int url_id, std::initializer_list<web_fill> fills, const web_policy& policy, handler on_reply,
             const std::string& tag = std::string());
    // A GET of an address the caller built (make_url already applied). False
    // for an empty address.
    bool get_address(const std::string& address, const web_policy& policy, handler on_reply,
                     const std::string& tag = std::string());
    // A PUT of body to an address the caller built. False for an empty
    // address.
    bool put(const std::string& address, const std::string& body, const web_policy& policy, handler on_reply);

    // Whether a reply is due.
    bool pending() const;
    // Forgets the due reply (its handler is never called) and hides the
    // overlay this call showed. Harmless when none is due.
    void drop();

    // The address of the id with the user's values and the placeholders
    // filled; empty when the id has none.
    static std::string address_of(int url_id, std::initializer_list<web_fill> fills);

    // The handler's tag of the reply being handled (the tag given to get).
    const std::string& tag() const { return tag_; }
    // The body of the reply being handled as it arrived, for a screen that
    // shows the raw reply; empty without a response.
    const std::string& body() const { return body_; }

private:
    struct ticket;

    bool send(const std::string& address, bool put, const std::string& body, const web_policy& policy,
              handler on_reply, const std::string& tag);
    void finish(ticket& due, const hall_reply::web_reply& reply);

    engine::Ref* owner_;
    std::weak_ptr<ticket> due_;
    std::string tag_;
    std::string body_;
};
