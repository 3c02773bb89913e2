// Touch input: touches, touch events, one-by-one touch listeners and the
// dispatcher that turns screen points into touches.
//
// The host (and the tests) report a finger by its id and a point in design
// coordinates (y up, origin bottom-left): touchBegan, then any number of
// touchMoved, then touchEnded or touchCancelled. A touch begins at the
// listeners of kind "__touch_one_by_one" in the event dispatcher's order
// (fixed negative priorities, then nodes of the running scene topmost
// first, then fixed positive priorities). A listener claims the touch by
// returning true from onTouchBegan; it then hears every move, the end or the
// cancel of that touch, whether the finger stays on it or not. A claiming
// listener that swallows stops the touch from reaching the listeners after
// it; one that does not swallow lets them claim it as well.
//
// Listeners of nodes hear nothing while their node is not running (see
// event.h); widgets add their own tests (visible, enabled, hit).
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/event.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

// One finger on the screen.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location);

    int getId() const { return id_; }
    // Design coordinates (world space of the running scene).
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    // Movement since the previous report.
    Vec2 getDelta() const { return location_ - previous_; }

    // The dispatcher moves the touch.
    void setLocation(const Vec2& location);

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    explicit EventTouch(EventCode code) : Event(Type::TOUCH), code_(code) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode code) { code_ = code; }

private:
    EventCode code_;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;  // "__touch_one_by_one"

    // Autoreleased.
    static EventListenerTouchOneByOne* create();

    // Claims the touch when it returns true.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

private:
    EventListenerTouchOneByOne();
    bool swallowTouches_ = false;
};

class TouchDispatcher {
public:
    static TouchDispatcher* getInstance();

    // A finger with `id` goes down at (x, y). A finger already down with the
    // same id is cancelled first.
    void touchBegan(float x, float y, int id = 0);
    void touchMoved(float x, float y, int id = 0);
    void touchEnded(float x, float y, int id = 0);
    // The system took the finger away (an incoming call, a dialog).
    void touchCancelled(float x, float y, int id = 0);
    // Cancels every finger that is down.
    void cancelAll();

    // True while the finger is down.
    bool isTouching(int id = 0) const { return active_.count(id) != 0; }
    // The listeners that claimed the finger (for tests and diagnostics).
    size_t getClaimCount(int id = 0) const;
    // The nodes of the listeners that claimed the finger, in the order they
    // claimed it (null for a listener without a node).
    std::vector<Node*> getClaimingNodes(int id = 0) const;

    // Forgets every finger without telling anyone (the director's reset
    // unregisters all listeners; tests call this between cases).
    void reset();

    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

private:
    TouchDispatcher() = default;
    struct Active {
        Touch* touch = nullptr;
        std::vector<EventListenerTouchOneByOne*> claimed;  // each retained
    };
    void finish(int id, const Vec2& point, EventTouch::EventCode code);
    void release(Active& active);

    std::map<int, Active> active_;
};

}  // namespace engine
