// The web requests of the treasure-hunt pages: the periods (URL id 104,
// "{DUOBAOID}" 0 for the list, a period id for one period), a stake (105),
// a standing order (132) and its cancellation (133). Each is a GET whose
// reply goes to a member of the asking page, which the request keeps alive
// until its reply has been handled; and the one reading of their replies,
// with the toasts of the replies that are not a success.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/web_reply.h"
#include "engine/http_request.h"
#include "engine/http_response.h"

namespace treasure_requests {

// "{DUOBAOID}" of the request for every current period.
constexpr int kAllPeriods = 0;

// Toasts of replies that are not a success.
constexpr const char kTransferFailed[] = "获取兑换数据失败,请稍后再试";
constexpr const char kNotJson[] = "解析兑换数据失败";

// The template of url_id with "{DUOBAOID}" (and "{COUNT}") filled, then the
// common placeholders.
std::string period_url(int url_id, int period_id);
std::string count_url(int url_id, int period_id, int count);

// Sends a GET to target's handler; false, and nothing sent, for an empty
// address.
bool send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler);

// Reads a reply; true for a success (reply filled). Otherwise shows its
// toast (the transfer or parse hint, or "%s(%d)" of the envelope) and gives
// false.
bool accept(engine::network::HttpResponse* response, hall_reply::web_reply& reply);

// The busy overlay of the stake page's requests, on and off.
void show_overlay(bool show);

}  // namespace treasure_requests
