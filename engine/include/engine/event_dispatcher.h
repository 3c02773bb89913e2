// Delivers events to listeners in priority order (see event.h).
//
// Adding, removing, pausing listeners is safe from inside a callback: a
// listener added during a dispatch hears the next event, one removed during a
// dispatch hears nothing more.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher takes a reference to the listener. A listener can be
    // registered once; a listener without callbacks is refused.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (the place of the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(const EventListener::ListenerID& id);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // Nodes pause their listeners on exit and resume them on enter.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Listeners of `id` that would hear an event now, in delivery order:
    // fixed negative priorities (lowest first), then scene graph listeners
    // of nodes in the running scene (topmost first), then fixed positive
    // priorities. Paused, disabled and unregistered listeners are left out.
    // The caller should retain them while it calls into them.
    std::vector<EventListener*> getListenersInOrder(const EventListener::ListenerID& id) const;

    // Delivers to the listeners of the event's kind in order until one stops
    // propagation.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // Key entry point for the host and the tests.
    void dispatchKey(KeyCode key, bool pressed);

    bool hasEventListener(const EventListener::ListenerID& id) const;

    // The listeners registered now (removed ones that a dispatch still
    // holds are not counted).
    size_t getListenerCount() const;

private:
    void deliver(const std::vector<EventListener*>& listeners, Event* event);
    void compact();
    // Empties a slot of listeners_ and drops the listener's registration
    // and the dispatcher's reference to it.
    static void unregisterSlot(EventListener*& slot);
    static EventListener::ListenerID listenerIdOf(const Event* event);

    std::vector<EventListener*> listeners_;  // each holds one reference
    unsigned long long sequence_ = 0;
    int dispatching_ = 0;
    bool dirty_ = false;
    bool enabled_ = true;
};

}  // namespace engine
