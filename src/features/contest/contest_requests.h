// The web requests of the contest screens: the contest list (URL id 148),
// the status list (149) and the sign-up (150) are plain GETs without the
// busy overlay, their replies delivered to a member of the asking screen,
// which the request keeps alive until the reply has been handled.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/http_request.h"

namespace contest_requests {

// "{GAMEIDS}" of the contest view's requests.
constexpr const char kViewGameIds[] = "124,231";

// The address of URL id 148 or 149: the template with the common
// placeholders, "{GAMEIDS}" and "{CONTESTID}" filled, then the common
// placeholders once more.
std::string list_url(int url_id, const std::string& game_ids, int contest_id);

// Sends a GET to target's handler; false, and nothing sent, for an empty
// address.
bool send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler);

}  // namespace contest_requests
