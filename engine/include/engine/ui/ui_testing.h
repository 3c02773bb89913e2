// Test and runner helpers that drive widgets the way a player does: through
// the touch dispatcher and the key dispatch, never by calling handlers.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/geometry.h"

namespace engine {

namespace ui {
class Widget;
}

namespace testing {

// Touches down and lifts at one design point (finger 0).
void tapAt(const Vec2& point);
// Taps the centre of the widget's content rectangle, in world coordinates.
// Whether the widget hears it is up to the dispatch (it may be hidden,
// covered or disabled). False when the widget is null.
bool tapWidget(ui::Widget* widget);
// The centre of the widget's content rectangle in world coordinates.
Vec2 widgetCenter(const ui::Widget* widget);
// Down at `from`, `steps` moves to `to`, lifted there.
void drag(const Vec2& from, const Vec2& to, int steps = 10);
// The device's back and menu keys (pressed and released).
void pressBack();
void pressMenu();
// Types into the box being edited; false when none is.
bool typeText(const std::string& text);

}  // namespace testing
}  // namespace engine
