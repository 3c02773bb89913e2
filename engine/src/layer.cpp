/*
 * A node that takes the window's size at init() and can listen to the keyboard. While the keyboard
 * is enabled it holds one listener, registered against this node, whose callbacks lead to
 * onKeyPressed() and onKeyReleased(); both do nothing here.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"

namespace engine {

Layer::Layer() {
    ignoreAnchorPointForPosition_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
}

Layer::~Layer() {
    // The listener's callbacks capture this, so it has to leave the dispatcher before the layer is
    // gone.
    if (keyboardListener_) {
        getEventDispatcher()->removeEventListener(keyboardListener_);
        keyboardListener_->release();
        keyboardListener_ = nullptr;
    }
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const { return "Layer"; }

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == isKeyboardEnabled()) {
        return;
    }
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(keyboardListener_);
        keyboardListener_->release();
        keyboardListener_ = nullptr;
        return;
    }
    keyboardListener_ = EventListenerKeyboard::create();
    // The layer's own reference keeps the pointer valid for the later removal, whatever the
    // autorelease pool and the dispatcher do.
    keyboardListener_->retain();
    keyboardListener_->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    keyboardListener_->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener_, this);
}

void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine
