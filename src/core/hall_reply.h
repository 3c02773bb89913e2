// Reading the reply envelope of the web API: a JSON object whose "rescode"
// (an integer, 1 = success) says whether the request was served, "resmsg"
// the server's text and "resdata" the payload.
//
// One reader for every caller (the popups, the web-data service, the own-data
// refresh, the init request), so that a body reads the same everywhere: a
// body over the size bound or that is no JSON reads as not_json, a JSON
// document that is no object as not_object, and a "rescode" that is no
// integer in the int range is never the success code.
//
// Thread safety: plain functions over values; any thread.
#pragma once

#include <json/value.h>

#include <climits>
#include <cstddef>
#include <string>

#include "engine/http_response.h"

namespace hall_reply {

// The envelope's success code.
constexpr int kRescodeSuccess = 1;
// A "rescode" that is a number but no integer in the int range.
constexpr int kRescodeUnreadable = INT_MIN;
// The largest body read; a larger one reads as not_json.
constexpr size_t kMaxReplyBytes = 1u << 20;

// How a web reply reads.
enum class reply_kind {
    no_response,  // no response object
    failed,       // the transfer did not succeed
    not_json,     // the body is too large or no JSON
    not_object,   // JSON, but no object
    answered,     // an envelope (rescode may be anything)
};

struct web_reply {
    reply_kind kind = reply_kind::no_response;
    long status = 0;  // the HTTP status code (when there was a response)
    int rescode = 0;  // 0 when the envelope has none (or it is no number)
    std::string resmsg;
    Json::Value resdata;
    Json::Value document;  // the whole parsed body (null unless JSON)

    bool success() const { return kind == reply_kind::answered && rescode == kRescodeSuccess; }
};

// "rescode" of an envelope: the integer when it is one in the int range,
// kRescodeUnreadable for another number, 0 for none or no number.
int read_rescode(const Json::Value& document);

// Reads a body that arrived.
web_reply read_reply_body(const std::string& body, size_t max_bytes = kMaxReplyBytes);

// Reads a response: no_response for none, failed for a failed transfer,
// else as read_reply_body.
web_reply read_reply(engine::network::HttpResponse* response, size_t max_bytes = kMaxReplyBytes);

// "%s(%d)" of an envelope's message and code.
std::string envelope_text(const web_reply& reply);

// The hints of a reply that brought no envelope: no response object, a
// failed transfer (shown as "text(status)"), a body that is not a JSON object.
struct failure_hints {
    const char* no_response;
    const char* failed;
    const char* not_json;
};

// The text a reply that is not a success shows: the failure hint of its
// kind, or envelope_text of an envelope with another code; "" for a success.
std::string failure_text(const web_reply& reply, const failure_hints& hints);

}  // namespace hall_reply
