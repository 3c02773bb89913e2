#include "core/hall_reply.h"

#include <vector>

#include "core/hall_json.h"

namespace hall_reply {

int read_rescode(const Json::Value& document) {
    static constexpr char kMember[] = "rescode";
    if (!document.isObject()) return 0;
    const Json::Value* code = document.find(kMember, kMember + sizeof kMember - 1);
    if (code == nullptr || !code->isNumeric()) return 0;
    if (code->isInt()) return code->asInt();
    // Out of range or fractional: never the success code.
    return kRescodeUnreadable;
}

web_reply read_reply_body(const std::string& body, size_t max_bytes) {
    web_reply reply;
    reply.kind = reply_kind::not_json;
    if (body.size() > max_bytes || !parse_json_text(body, reply.document)) {
        reply.document = Json::Value();
        return reply;
    }
    if (!reply.document.isObject()) {
        reply.kind = reply_kind::not_object;
        return reply;
    }
    reply.kind = reply_kind::answered;
    reply.rescode = read_rescode(reply.document);
    const Json::Value& message = reply.document["resmsg"];
    if (message.isString()) reply.resmsg = message.asString();
    reply.resdata = reply.document["resdata"];
    return reply;
}

web_reply read_reply(engine::network::HttpResponse* response, size_t max_bytes) {
    if (response == nullptr) return web_reply();
    const long status = response->getResponseCode();
    if (!response->isSucceed()) {
        web_reply reply;
        reply.kind = reply_kind::failed;
        reply.status = status;
        return reply;
    }
    const std::vector<char>* body = response->getResponseData();
    web_reply reply = read_reply_body(body != nullptr ? std::string(body->begin(), body->end()) : std::string(),
                                      max_bytes);
    reply.status = status;
    return reply;
}

std::string envelope_text(const web_reply& reply) {
    return reply.resmsg + "(" + std::to_string(reply.rescode) + ")";
}

std::string failure_text(const web_reply& reply, const failure_hints& hints) {
    switch (reply.kind) {
        case reply_kind::no_response:
            return hints.no_response;
        case reply_kind::failed:
            return std::string(hints.failed) + "(" + std::to_string(reply.status) + ")";
        case reply_kind::not_json:
        case reply_kind::not_object:
            return hints.not_json;
        case reply_kind::answered:
            break;
    }
    return reply.rescode == kRescodeSuccess ? std::string() : envelope_text(reply);
}

}  // namespace hall_reply
