// Internal header of the user centre's popups and pages: the small helpers
// they share beyond the widget kit's (ui/kit/popup_support.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/http_request.h"
#include "engine/http_response.h"
#include "engine/ui/text.h"

namespace user_popup {

// Sends a GET request for url; its reply goes to handler on target, which the
// request holds until then. tag travels with the request and comes back on
// the response. The address is never logged: it carries the session.
void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler,
              const std::string& tag = std::string());

// The tag of the request a response answers, "" for none.
std::string tag_of(engine::network::HttpResponse* response);

// A bitmap-font label of the common package at position on parent.
engine::ui::TextBMFont* add_bitmap_label(engine::Node* parent, const std::string& font, const engine::Vec2& position);

}  // namespace user_popup
