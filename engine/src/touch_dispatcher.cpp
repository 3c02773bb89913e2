/*
 * Routes touches, told apart by id, to one-by-one listeners. When a touch begins, listeners are
 * asked in dispatcher order, and those that accept it are stored with the touch in active_. Later
 * moves and the end or cancel go to these claimants alone, and an id without an entry is ignored.
 * Each entry owns a reference to its touch and to every claiming listener. Handlers may remove
 * nodes, unregister listeners or end touches, so the loops work on retained copies and test each
 * listener again just before calling it.
 */
#include "engine/touch_dispatcher.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"

namespace engine {

Touch::Touch(int id, const Vec2& location)
    : id_(id), location_(location), previous_(location), start_(location) {}

void Touch::setLocation(const Vec2& location) {
    // The old location moves to previous_ first, and start_ stays put. A touch begun at (10, 10)
    // and moved to (12, 15) has previous (10, 10) and start (10, 10).
    previous_ = location_;
    location_ = location;
}

const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__touch_one_by_one";

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(LISTENER_ID, nullptr) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

TouchDispatcher* TouchDispatcher::getInstance() {
    static TouchDispatcher instance;
    return &instance;
}

namespace {

// Keeps a listener's node alive for the length of a callback: a handler may
// remove its own widget from the tree.
class NodeGuard {
public:
    explicit NodeGuard(Node* node) : node_(node) {
        if (node_) node_->retain();
    }
    ~NodeGuard() {
        if (node_) node_->release();
    }
    // A copy would release the node a second time, so copying is ruled out.
    NodeGuard(const NodeGuard&) = delete;
    NodeGuard& operator=(const NodeGuard&) = delete;

private:
    Node* node_;
};

bool canHear(const EventListenerTouchOneByOne* listener) {
    return listener->isRegistered() && listener->isEnabled() && !listener->isPaused();
}

}  // namespace

void TouchDispatcher::touchBegan(float x, float y, int id) {
    if (active_.count(id)) {
        // An id that is still down means its end never arrived. The old claimants get a cancel
        // before the new touch replaces theirs, even when the dispatcher is disabled.
        touchCancelled(x, y, id);
    }
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher || !dispatcher->isEnabled()) {
        return;
    }
    Active active;
    active.touch = new Touch(id, Vec2(x, y));
    std::vector<EventListener*> listeners =
        dispatcher->getListenersInOrder(EventListenerTouchOneByOne::LISTENER_ID);
    for (EventListener* l : listeners) {
        // The list holds plain pointers, and a handler may drop a listener further along, so all
        // of them are kept alive until the walk is over.
        l->retain();
    }
    EventTouch event(EventTouch::EventCode::BEGAN);
    event.retain();  // a stack object: no release may delete it
    for (EventListener* l : listeners) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        if (!canHear(listener) || !listener->onTouchBegan) {
            continue;
        }
        Node* node = listener->getSceneGraphPriority();
        NodeGuard guard(node);
        event.setCurrentTarget(node);
        // A copy of the callable is run, so a handler may replace or clear its own onTouchBegan
        // without destroying the code being executed.
        auto began = listener->onTouchBegan;
        bool claimed = began(active.touch, &event);
        // A listener that unregistered itself inside the callback gets no claim, even if it
        // returned true.
        if (claimed && listener->isRegistered()) {
            listener->retain();
            active.claimed.push_back(listener);
            // Swallowing counts only together with a claim; a listener that declines lets the
            // touch go on to the next one. Stopping the event ends the walk either way, and claims
            // made so far remain.
            if (listener->isSwallowTouches()) {
                break;
            }
        }
        if (event.isStopped()) {
            break;
        }
    }
    for (EventListener* l : listeners) {
        l->release();
    }
    // With no claimant the touch is dropped, and later moves and the end for this id find no
    // entry.
    if (active.claimed.empty()) {
        release(active);
        return;
    }
    // The references to the touch and the claimants pass to the map here, so they are not
    // released.
    active_[id] = active;
}

void TouchDispatcher::touchMoved(float x, float y, int id) {
    auto it = active_.find(id);
    if (it == active_.end()) {
        return;
    }
    Touch* touch = it->second.touch;
    // A handler may end this very touch, which erases the entry and drops its references. The
    // iterator is not used after the copy below.
    touch->retain();
    touch->setLocation(Vec2(x, y));
    // Copy: a handler may end touches (cancelAll) while we walk.
    std::vector<EventListenerTouchOneByOne*> claimed = it->second.claimed;
    for (auto* l : claimed) l->retain();
    EventTouch event(EventTouch::EventCode::MOVED);
    event.retain();
    for (auto* listener : claimed) {
        if (!canHear(listener) || !listener->onTouchMoved) {
            continue;
        }
        NodeGuard guard(listener->getSceneGraphPriority());
        event.setCurrentTarget(listener->getSceneGraphPriority());
        auto moved = listener->onTouchMoved;
        moved(touch, &event);
    }
    for (auto* l : claimed) l->release();
    touch->release();
}

void TouchDispatcher::touchEnded(float x, float y, int id) { finish(id, Vec2(x, y), EventTouch::EventCode::ENDED); }

void TouchDispatcher::touchCancelled(float x, float y, int id) {
    finish(id, Vec2(x, y), EventTouch::EventCode::CANCELLED);
}

void TouchDispatcher::finish(int id, const Vec2& point, EventTouch::EventCode code) {
    auto it = active_.find(id);
    if (it == active_.end()) {
        return;
    }
    // The finger is up before anyone hears it, so a handler may start a new
    // touch with the same id.
    Active active = it->second;
    active_.erase(it);
    active.touch->setLocation(point);
    EventTouch event(code);
    event.retain();
    for (auto* listener : active.claimed) {
        if (!canHear(listener)) {
            continue;
        }
        // Any code other than ENDED is delivered as a cancel.
        auto handler = code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
        if (!handler) {
            continue;
        }
        NodeGuard guard(listener->getSceneGraphPriority());
        event.setCurrentTarget(listener->getSceneGraphPriority());
        handler(active.touch, &event);
    }
    release(active);
}

void TouchDispatcher::cancelAll() {
    // Ids and locations are gathered first because each cancel erases from active_. An id that a
    // handler has ended meanwhile is skipped by finish.
    std::vector<std::pair<int, Vec2>> down;
    for (auto& entry : active_) {
        down.emplace_back(entry.first, entry.second.touch->getLocation());
    }
    for (auto& d : down) {
        touchCancelled(d.second.x, d.second.y, d.first);
    }
}

size_t TouchDispatcher::getClaimCount(int id) const {
    auto it = active_.find(id);
    return it == active_.end() ? 0 : it->second.claimed.size();
}

std::vector<Node*> TouchDispatcher::getClaimingNodes(int id) const {
    std::vector<Node*> nodes;
    auto it = active_.find(id);
    if (it == active_.end()) return nodes;
    for (const EventListenerTouchOneByOne* listener : it->second.claimed) {
        nodes.push_back(listener->getSceneGraphPriority());
    }
    return nodes;
}

void TouchDispatcher::release(Active& active) {
    for (auto* l : active.claimed) {
        l->release();
    }
    // Clearing the list and the pointer makes a second release of the same entry harmless.
    active.claimed.clear();
    if (active.touch) {
        active.touch->release();
        active.touch = nullptr;
    }
}

void TouchDispatcher::reset() {
    // Unlike cancelAll, this drops the touches without telling any listener.
    for (auto& entry : active_) {
        release(entry.second);
    }
    active_.clear();
}

}  // namespace engine
