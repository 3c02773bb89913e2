// Internal to the prize-exchange popups: the delivery-contact right bit, and
// what the delivery address and phone popups share: their edit boxes (size,
// font, colours, placement inside a field back) and their GET requests.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/http_client.h"
#include "engine/ui/image_view.h"

class UIEditBox;

namespace contact_form {

// The delivery-contact right bit of the own user, set after a save.
constexpr uint32_t kContactRight = 0x4000000;
// The engine's input modes of the fields.
constexpr int kInputPhone = 3;
constexpr int kInputSingleLine = 6;

// A field back picture at position (left anchored) on parent, holding an
// edit box with the placeholder and input mode; null when it cannot be built.
UIEditBox* add_field(engine::Node* parent, const engine::Vec2& position, const char* placeholder, int input_mode);

// A picture of the common package with its left edge at position.
engine::ui::ImageView* add_left_picture(engine::Node* parent, const std::string& name, const engine::Vec2& position);

// Sends the GET of url with the handler and the request's tag; the request
// keeps target alive until its reply has run.
void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse selector,
              const std::string& tag = "");

}  // namespace contact_form
