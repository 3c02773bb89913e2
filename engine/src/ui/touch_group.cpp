/*
 * Gives a layer a root Layout of window size and sends widget calls to it. Lookups search the
 * whole tree under that root, and back and menu keys become overridable clicks.
 */
#include "engine/ui/touch_group.h"

#include "engine/director.h"
#include "engine/ui/layout.h"

namespace engine {
namespace ui {

TouchGroup::TouchGroup() = default;

TouchGroup::~TouchGroup() {
    if (root_) {
        // Balances the retain in init, which is separate from the reference the layer holds as
        // parent.
        root_->release();
    }
}

TouchGroup* TouchGroup::create() { return createAutoreleased<TouchGroup>(); }

bool TouchGroup::init() {
    if (!Layer::init()) {
        return false;
    }
    root_ = Layout::create();
    if (!root_) {
        return false;
    }
    // Holding its own reference keeps root_ valid even if it is removed from the layer's children.
    root_->retain();
    root_->setSize(Director::getInstance()->getWinSize());
    addChild(root_);
    return true;
}

std::string TouchGroup::getDescription() const { return "TouchGroup"; }

void TouchGroup::addWidget(Widget* widget) {
    if (root_ && widget) {
        root_->addChild(widget);
    }
}

void TouchGroup::removeWidget(Widget* widget) {
    if (root_ && widget) {
        root_->removeChild(widget, true);
    }
}

Widget* TouchGroup::getWidgetByName(const std::string& name) const {
    // The search starts with the root itself, so a root with a matching name is returned before
    // its descendants.
    return Helper::seekWidgetByName(root_, name);
}

Widget* TouchGroup::getWidgetByTag(int tag) const { return Helper::seekWidgetByTag(root_, tag); }

void TouchGroup::clear() {
    if (root_) {
        root_->removeAllChildren();
    }
}

void TouchGroup::onKeyPressed(KeyCode key, Event* event) {
    // Handled keys stop here and are not passed on; other keys travel further untouched.
    if (key == KeyCode::BACK) {
        keyBackClicked();
        event->stopPropagation();
    } else if (key == KeyCode::MENU) {
        keyMenuClicked();
        event->stopPropagation();
    }
}

}  // namespace ui
}  // namespace engine
