// Internal to the prize-exchange popups: the delivery-contact right bit, and
// what the delivery address and phone popups share: their edit boxes (size,
// font, colours, placement inside a field back) and the policy of the
// contact's reading, which the redemption popup shares.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/web_call.h"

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

// The reading of the stored contact (URL 92): the swallowing overlay, one
// hint for every lost reply (a failed transfer with its status), "%s(%d)"
// for a refused one.
const web_policy& contact_query_policy();

}  // namespace contact_form
