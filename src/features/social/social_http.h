// Internal to the social popups: the GET of a web API address whose reply
// goes to a member of the object that sent it. The HTTP client keeps a
// reference on the target until the reply has been handled, so an object
// that goes from the screen meanwhile stays alive for its handler.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/http_client.h"

namespace social_http {

// Sends a GET of url; the reply (or the failure) goes to target->handler.
void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler);

}  // namespace social_http
