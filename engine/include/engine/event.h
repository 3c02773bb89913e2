// Events and listeners of the event dispatcher.
//
// A listener has a kind (its listener id: "__keyboard", or the id of a kind
// added elsewhere, such as touches) and one of two priorities: the scene
// graph order of a node (the node drawn on top hears first) or a fixed
// number (negative numbers before the scene graph, positive after, lower
// first). Listeners of a node hear nothing while the node is not running.
//
// New kinds of input derive their own Event and EventListener classes in
// their own files and use EventDispatcher::dispatchEvent or
// EventDispatcher::getListenersInOrder.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/ref.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, CUSTOM };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }

    // No listener after the current one hears this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener hearing the event now (null for fixed
    // priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventListener : public Ref {
public:
    using ListenerID = std::string;

    const ListenerID& getListenerID() const { return listenerId_; }

    // A disabled listener hears nothing; unlike pausing, this is the owner's
    // choice and does not follow the node's running state.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }

    Node* getSceneGraphPriority() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

    // Whether the listener has what it needs to be added (its callbacks).
    virtual bool checkAvailable() const { return true; }

    // Delivers the event to this listener.
    void onEvent(Event* event) {
        if (onEvent_) {
            onEvent_(event);
        }
    }

protected:
    EventListener(const ListenerID& id, std::function<void(Event*)> onEvent)
        : listenerId_(id), onEvent_(std::move(onEvent)) {}
    void setOnEvent(std::function<void(Event*)> onEvent) { onEvent_ = std::move(onEvent); }

private:
    friend class EventDispatcher;
    ListenerID listenerId_;
    std::function<void(Event*)> onEvent_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

// Keys of the device and the desktop keyboard that the engine reports.
enum class KeyCode {
    NONE,
    BACK,  // the device's back key (Escape on a desktop)
    MENU,  // the device's menu key
    ENTER,
    SPACE,
    ESCAPE,
    LEFT,
    RIGHT,
    UP,
    DOWN,
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__keyboard"

    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

private:
    EventListenerKeyboard();
};

// A named event with a payload pointer; for engine-internal signals.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

class EventListenerCustom : public EventListener {
public:
    // The listener id of a custom event is its name.
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    bool checkAvailable() const override { return static_cast<bool>(callback_); }

private:
    EventListenerCustom(const std::string& eventName, std::function<void(EventCustom*)> callback);
    std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
