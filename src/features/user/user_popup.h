// Internal header of the user centre's popups and pages: the small helpers
// they share beyond the widget kit's (ui/kit/popup_kit.h).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/text.h"

namespace user_popup {

// A bitmap-font label of the common package at position on parent.
engine::ui::TextBMFont* add_bitmap_label(engine::Node* parent, const std::string& font, const engine::Vec2& position);

}  // namespace user_popup
