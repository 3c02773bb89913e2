// The small helpers every popup shares: pictures and sounds of the common
// resource package, builders that place a picture, a button or a label on a
// popup's panel, the text of an edit box, and the colour and inset of the
// light panels, and the hint of a web reply that is not a success.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

class UIButtonEx;
class UIEditBox;

namespace popup_kit {

// A file of the common resource package, by its relative name.
std::string common_file(const std::string& name);

// Plays "sound/click.mp3" (or "sound/close.mp3") of the common package.
void play_click();
void play_close();

// A picture of the common package at a position of parent (centre-based on a
// popup panel); null when it cannot be built.
engine::ui::ImageView* add_picture(engine::Node* parent, const std::string& name, const engine::Vec2& position);

// A button with the common package picture as its normal look, the press
// zoom when zoom is set, at position on parent.
UIButtonEx* add_button(engine::Node* parent, const std::string& name, const engine::Vec2& position, bool zoom);

// A text label of the given font size.
engine::ui::Text* add_label(engine::Node* parent, const std::string& text, float size, const engine::Vec2& position);

// The text of an edit box, "" for none (or no box).
std::string text_of(UIEditBox* box);

// The colour of texts on the light panels.
const engine::Color3B kTextColour(90, 50, 20);

// Centres a title picture 27 below the top edge of a panel of the given height.
constexpr float kTitleInset = 27;

// Shows the hint of a reply that is not a success (hall_reply::failure_text)
// as a toast and returns false; true, showing nothing, for a success.
bool accept_reply(const hall_reply::web_reply& reply, const hall_reply::failure_hints& hints);

}  // namespace popup_kit
