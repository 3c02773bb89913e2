/*
 * Keeps a flat list of registered event listeners and calls the matching ones, in a fixed order,
 * when an event is dispatched. Registering takes a reference to a listener; removing drops it and
 * leaves a null slot, so loops over the list must expect nulls. A dispatch turns the event into a
 * listener id, collects the enabled, unpaused listeners with that id into a sorted copy, and calls
 * them one by one. Handlers may therefore add, remove or pause listeners, or dispatch further
 * events, while a delivery runs. Null slots are squeezed out once no delivery is in progress.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine {

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__keyboard";

// The base gets no callback yet: the one create() installs captures the listener's own pointer,
// which exists only after construction.
EventListenerKeyboard::EventListenerKeyboard()
    : EventListener(LISTENER_ID, nullptr) {}

EventListenerKeyboard* EventListenerKeyboard::create() {
    // The callback is stored in the listener it captures, so it holds a bare pointer; a counted
    // reference there would be a cycle that keeps the listener alive for good.
    auto* listener = new EventListenerKeyboard();
    // The delivery reads the callbacks at the time of the event, so they can
    // be set after create().
    listener->setOnEvent([listener](Event* event) {
        auto* key = static_cast<EventKeyboard*>(event);
        if (key->isPressed()) {
            if (listener->onKeyPressed) {
                // Called through a copy, because a handler may assign or clear onKeyPressed while
                // it runs, which would destroy the function being executed.
                auto f = listener->onKeyPressed;
                f(key->getKeyCode(), event);
            }
        } else if (listener->onKeyReleased) {
            auto f = listener->onKeyReleased;
            f(key->getKeyCode(), event);
        }
    });
    listener->autorelease();
    return listener;
}

EventListenerCustom::EventListenerCustom(const std::string& eventName,
                                         std::function<void(EventCustom*)> callback)
    : EventListener(eventName, nullptr), callback_(std::move(callback)) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    listener->setOnEvent([listener](Event* event) {
        if (listener->callback_) {
            auto f = listener->callback_;
            f(static_cast<EventCustom*>(event));
        }
    });
    // The creation reference is given up to the autorelease pool, so a caller who neither
    // registers nor retains the listener loses it later.
    listener->autorelease();
    return listener;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (EventListener* l : listeners_) {
        if (l) {
            l->registered_ = false;
            l->release();
        }
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener sits in at most one slot; registering it a second time is silently ignored, which
    // removeEventListener() relies on when it stops at the first match.
    if (!listener || !node || listener->registered_ || !listener->checkAvailable()) {
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = ++sequence_;
    // On a node that is not running the listener starts paused and hears nothing until
    // resumeEventListenersForTarget() reaches it.
    listener->paused_ = !node->isRunning();
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused here: it is the value listeners bound to a node carry.
    if (!listener || priority == 0 || listener->registered_ || !listener->checkAvailable()) {
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = ++sequence_;
    listener->paused_ = false;
    listeners_.push_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places the listener after those with negative priorities and those bound to
    // nodes. If registration is refused, the caller gets null.
    addEventListenerWithFixedPriority(listener, 1);
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::compact() {
    // During a delivery the clean-up is only noted; deliver() calls back here when the outermost
    // one ends.
    if (dispatching_ > 0) {
        dirty_ = true;
        return;
    }
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    dirty_ = false;
}

void EventDispatcher::unregisterSlot(EventListener*& slot) {
    // The slot is emptied before the release, which may delete the listener, so code run by that
    // deletion finds no dangling pointer in the list. Clearing registered_ makes a delivery
    // already under way skip it.
    EventListener* l = slot;
    slot = nullptr;
    l->registered_ = false;
    l->node_ = nullptr;
    l->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) {
        return;
    }
    for (auto& slot : listeners_) {
        if (slot == listener) {
            unregisterSlot(slot);
            break;
        }
    }
    compact();
}

namespace {
bool isInside(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == root) {
            return true;
        }
    }
    return false;
}

// True when `l` is a scene graph listener of `node` (or, when `recursive`,
// of a node below it).
bool isOfTarget(const EventListener* l, const Node* node, bool recursive) {
    const Node* own = l->getSceneGraphPriority();
    // A listener without a node matches no target, and a null target matches no listener.
    return own && (own == node || (recursive && isInside(own, node)));
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) {
        return;
    }
    for (auto& slot : listeners_) {
        if (slot && isOfTarget(slot, node, recursive)) {
            unregisterSlot(slot);
        }
    }
    compact();
}

void EventDispatcher::removeEventListenersForType(const EventListener::ListenerID& id) {
    for (auto& slot : listeners_) {
        if (slot && slot->listenerId_ == id) {
            unregisterSlot(slot);
        }
    }
    compact();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeEventListenersForType(eventName);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& slot : listeners_) {
        if (slot) {
            unregisterSlot(slot);
        }
    }
    compact();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : listeners_) {
        if (l && isOfTarget(l, node, recursive)) {
            // A plain flag, not a count: one resume undoes any number of pauses.
            l->paused_ = true;
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : listeners_) {
        if (l && isOfTarget(l, node, recursive)) {
            l->paused_ = false;
        }
    }
}

namespace {
// Numbers the nodes of a tree in drawing order (children with negative
// z-order, the node, the other children), the last drawn highest.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child whose z-order is not negative, so the children must already be
    // sorted. With leaf children at -1, 0 and 2, the numbers are 0 for the first, 1 for the node,
    // then 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) {
        numberInDrawOrder(children[i], order, next);
    }
}
}  // namespace

// The result is a snapshot: a listener added or resumed by a handler waits for the next event.
std::vector<EventListener*> EventDispatcher::getListenersInOrder(const EventListener::ListenerID& id) const {
    std::vector<EventListener*> before, graph, after;
    bool needGraph = false;
    for (EventListener* l : listeners_) {
        if (!l || l->listenerId_ != id || !l->enabled_ || l->paused_) {
            continue;
        }
        if (l->node_) {
            needGraph = true;
            graph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byFixed = [](const EventListener* a, const EventListener* b) {
        // Lower values go first, and equal ones in order of registration: -5, then -1.
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    };
    std::stable_sort(before.begin(), before.end(), byFixed);
    std::stable_sort(after.begin(), after.end(), byFixed);
    // The scene is walked only when a listener needs it, since the cost grows with the number of
    // nodes.
    if (needGraph) {
        std::unordered_map<const Node*, size_t> order;
        size_t next = 0;
        // Without a running scene the map stays empty, and every listener bound to a node is
        // dropped below.
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            numberInDrawOrder(scene, order, next);
        }
        // Only nodes of the running scene hear; the topmost first, and of two
        // listeners on one node the later registered first.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](const EventListener* l) { return order.count(l->node_) == 0; }),
                    graph.end());
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            size_t oa = order[a->node_], ob = order[b->node_];
            return oa != ob ? oa > ob : a->order_ > b->order_;
        });
    }
    std::vector<EventListener*> result;
    result.reserve(before.size() + graph.size() + after.size());
    result.insert(result.end(), before.begin(), before.end());
    result.insert(result.end(), graph.begin(), graph.end());
    result.insert(result.end(), after.begin(), after.end());
    return result;
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& id) const {
    // Paused and disabled listeners count too.
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const EventListener* l) { return l && l->listenerId_ == id; });
}

EventListener::ListenerID EventDispatcher::listenerIdOf(const Event* event) {
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::CUSTOM:
            return static_cast<const EventCustom*>(event)->getEventName();
        default:
            return std::string();
    }
}

void EventDispatcher::deliver(const std::vector<EventListener*>& listeners, Event* event) {
    ++dispatching_;
    // All are retained before the first handler runs: a handler may remove a listener further on,
    // whose flags are still read below.
    for (EventListener* l : listeners) {
        l->retain();
    }
    for (EventListener* l : listeners) {
        // Removed, paused or switched off by an earlier listener: skip.
        if (event->isStopped() || !l->registered_ || l->paused_ || !l->enabled_) {
            continue;
        }
        // Kept in a local because a handler that unregisters its listener clears node_, and the
        // release must reach the node that was retained.
        Node* node = l->node_;
        event->setCurrentTarget(node);
        // A layer that removes itself on a key stays alive until its
        // handler has returned.
        if (node) {
            node->retain();
        }
        l->onEvent(event);
        if (node) {
            node->release();
        }
    }
    event->setCurrentTarget(nullptr);
    for (EventListener* l : listeners) {
        l->release();
    }
    // With a dispatch nested in a handler the count goes 2, 1, 0, and only the last step compacts.
    --dispatching_;
    if (dispatching_ == 0 && dirty_) {
        compact();
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !enabled_) {
        return;
    }
    EventListener::ListenerID id = listenerIdOf(event);
    if (id.empty()) {
        return;  // kinds without a listener id here are dispatched by their own code
    }
    deliver(getListenersInOrder(id), event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // Delivery finishes before this returns and the event dies with it, so handlers must not keep
    // the pointer.
    EventCustom event(eventName);
    event.setUserData(userData);
    event.retain();  // a stack object: keep any release from deleting it
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    event.retain();
    dispatchEvent(&event);
}

size_t EventDispatcher::getListenerCount() const {
    // Slots emptied during a delivery are still in the list, so its size would be too high.
    return size_t(std::count_if(listeners_.begin(), listeners_.end(), [](const EventListener* l) { return l != nullptr; }));
}

}  // namespace engine
