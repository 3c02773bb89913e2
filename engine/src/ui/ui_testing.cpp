/*
 * Drives the user interface from tests by feeding made-up touches, keys and text into the engine's
 * own dispatchers, so the normal event handling runs. The calls act through global instances,
 * which must be set up beforehand.
 */
#include "engine/ui/ui_testing.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/widget.h"

namespace engine {
namespace testing {

void tapAt(const Vec2& point) {
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    touches->touchBegan(point.x, point.y);
    touches->touchEnded(point.x, point.y);
}

Vec2 widgetCenter(const ui::Widget* widget) {
    const Size& s = widget->getContentSize();
    // Converted through the widget's transform, so the centre is right for a moved, scaled or
    // rotated widget too.
    return widget->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

bool tapWidget(ui::Widget* widget) {
    if (!widget) {
        return false;
    }
    tapAt(widgetCenter(widget));
    // True means that the tap was sent, not that the widget accepted it: something above it may
    // have taken the touch.
    return true;
}

void drag(const Vec2& from, const Vec2& to, int steps) {
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    touches->touchBegan(from.x, from.y);
    // At least one step, which also avoids dividing by zero.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        // Four steps from x = 0 to x = 100 report moves at 25, 50, 75 and 100, so the last move
        // matches the release point.
        Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        touches->touchMoved(p.x, p.y);
    }
    touches->touchEnded(to.x, to.y);
}

namespace {
void pressKey(KeyCode key) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    // The press is followed at once by the release, as listeners expect pairs.
    dispatcher->dispatchKey(key, true);
    dispatcher->dispatchKey(key, false);
}
}  // namespace

void pressBack() { pressKey(KeyCode::BACK); }
void pressMenu() { pressKey(KeyCode::MENU); }

bool typeText(const std::string& text) {
    ui::EditBox* box = ui::EditBox::getEditingBox();
    // Without a box being edited the text goes nowhere and the result is false.
    return box && box->insertText(text);
}

}  // namespace testing
}  // namespace engine
