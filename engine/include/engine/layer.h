// A layer: a full-screen node (the design size) that can hear the keys.
//
// With setKeyboardEnabled(true) the layer registers a keyboard listener with
// its scene graph priority: while it is running, onKeyPressed/onKeyReleased
// hear the device's keys, the topmost layer first. An override calls
// event->stopPropagation() to keep the key from the layers below.
//
// Thread safety: main thread only.
#pragma once

#include "engine/event.h"
#include "engine/node.h"

namespace engine {

class EventListenerKeyboard;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string getDescription() const override;

    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return keyboardListener_ != nullptr; }
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

    Layer();
    ~Layer() override;

private:
    EventListenerKeyboard* keyboardListener_ = nullptr;
};

}  // namespace engine
