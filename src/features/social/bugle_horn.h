// The blinking horn beside both bugle strips: three pictures shown in turn,
// 0.3 s each, while a message scrolls, and the last one alone at rest.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"

namespace bugle_horn {

constexpr int kCount = 3;
// The resting horn: this picture alone is visible.
constexpr int kResting = 2;
// Each picture shows this long in turn.
constexpr float kStepSeconds = 0.3f;
// Scroll speed of both strips, points per second.
constexpr float kSpeed = 100;
// Where the horn's pictures sit in their parent.
const engine::Vec2 kAt(10, 18);

// "common/lobbybugle/bugle{N}.png" of the common package.
std::string picture(int index);
// The three pictures at kAt on parent, resting; a missing one stays null.
void build(engine::Node* parent, engine::ui::ImageView* (&horns)[kCount]);
// Runs the blinking on picture 0 (stopping what ran there before).
void blink(engine::ui::ImageView* (&horns)[kCount]);
// Stops the blinking and shows the resting horn.
void rest(engine::ui::ImageView* (&horns)[kCount]);

}  // namespace bugle_horn
