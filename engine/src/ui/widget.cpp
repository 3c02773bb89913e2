/*
 * Implements the base of the user interface elements: sizing, lookup in the widget tree, and touch
 * handling. Size changes end in onSizeChanged, where subclasses refit what they draw. Enabling
 * touch registers a listener whose callbacks run the onTouch methods; these update the highlight,
 * tell the parent widgets through interceptTouchEvent and then call the user's callback. The look
 * follows from two flags, bright_ and highlighted_, which the onPressStateChanged hooks make
 * visible.
 */
#include "engine/ui/widget.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/touch_group.h"

namespace engine {
namespace ui {

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's lambdas hold a bare pointer to this widget, so it must leave the dispatcher
    // before the widget is gone.
    if (touchListener_) {
        if (EventDispatcher* d = Director::getInstance()->getEventDispatcher()) {
            d->removeEventListener(touchListener_);
        }
        touchListener_->release();
        touchListener_ = nullptr;
    }
}

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    if (!Node::init()) {
        return false;
    }
    // The Node version is used so that onSizeChanged does not run during setup.
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

std::string Widget::getDescription() const { return "Widget"; }

// ---- Size ---------------------------------------------------------------------

void Widget::setSize(const Size& size) {
    // Remembered even while the size follows the content. It takes effect when
    // ignoreContentAdaptWithSize(false) is called, unless a content update replaces it first.
    customSize_ = size;
    if (!ignoreSize_) {
        Node::setContentSize(size);
    }
    onSizeChanged();
}

const Size& Widget::getSize() const { return getContentSize(); }

void Widget::setContentSize(const Size& size) {
    if (!ignoreSize_) {
        customSize_ = size;
    }
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    // Switching between the two sources takes effect at once. With content of 80 by 20 and a
    // custom size of 200 by 50, true gives 80 by 20 and false gives 200 by 50.
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

// With no content of its own, a plain widget reports its custom size, so ignoring the size changes
// nothing for it.
Size Widget::getVirtualRendererSize() const { return customSize_; }

void Widget::updateContentSizeWithRendererSize() {
    if (ignoreSize_) {
        Size s = getVirtualRendererSize();
        // Keeping the measured size here means that turning ignoreSize_ off later does not make
        // the widget jump to an outdated size.
        customSize_ = s;
        Node::setContentSize(s);
    }
    // Called even if the size stayed the same, because the content may have changed and need a new
    // scale.
    onSizeChanged();
}

void Widget::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    onSizeChanged();
}

void Widget::placeRenderer(Node* renderer) const {
    if (!renderer) {
        return;
    }
    // With equal anchors and the position at the widget's anchor point, the renderer covers the
    // widget exactly when their sizes match.
    renderer->setAnchorPoint(getAnchorPoint());
    renderer->setPosition(getAnchorPointInPoints());
}

AffineTransform Widget::getNodeToParentTransform() const {
    AffineTransform t = Node::getNodeToParentTransform();
    // Only the direct parent counts. Its child origin is added after the node's own transform, in
    // the parent's space, so getPosition does not include it.
    if (auto* parent = dynamic_cast<const Widget*>(getParent())) {
        Vec2 origin = parent->getChildOrigin();
        if (origin.x != 0.0f || origin.y != 0.0f) {
            t = t.concat(AffineTransform::makeTranslation(origin.x, origin.y));
        }
    }
    return t;
}

Vec2 Widget::getWorldPosition() const { return convertToWorldSpace(getAnchorPointInPoints()); }

Widget* Widget::getWidgetParent() const {
    // Plain nodes in between are skipped, so the result may be several levels up.
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            return w;
        }
    }
    return nullptr;
}

// ---- Tree -----------------------------------------------------------------------

Widget* Widget::getChildByName(const std::string& name) const {
    // Looks at direct children only and returns the first match; Helper searches deeper.
    for (Node* child : children_) {
        auto* w = dynamic_cast<Widget*>(child);
        if (w && w->getName() == name) {
            return w;
        }
    }
    return nullptr;
}

Widget* Widget::getChildByTag(int tag) const {
    for (Node* child : children_) {
        auto* w = dynamic_cast<Widget*>(child);
        if (w && w->getTag() == tag) {
            return w;
        }
    }
    return nullptr;
}

std::vector<Widget*> Widget::getWidgetChildren() const {
    std::vector<Widget*> result;
    for (Node* child : children_) {
        if (auto* w = dynamic_cast<Widget*>(child)) {
            result.push_back(w);
        }
    }
    return result;
}

// These name Node's methods explicitly, so an addChild or removeChild override in a subclass is
// bypassed.
void Widget::addNode(Node* node) { Node::addChild(node); }
void Widget::addNode(Node* node, int localZOrder) { Node::addChild(node, localZOrder); }
void Widget::addNode(Node* node, int localZOrder, int tag) { Node::addChild(node, localZOrder, tag); }
void Widget::removeNode(Node* node) { Node::removeChild(node, true); }

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    if (!root) {
        return nullptr;
    }
    // Depth first, parent before children: the first match in child order wins when names repeat.
    // The search descends through widget children only, so a widget below a plain node is not
    // found.
    if (root->getName() == name) {
        return root;
    }
    for (Widget* child : root->getWidgetChildren()) {
        if (Widget* found = seekWidgetByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    if (!root) {
        return nullptr;
    }
    if (root->getTag() == tag) {
        return root;
    }
    for (Widget* child : root->getWidgetChildren()) {
        if (Widget* found = seekWidgetByTag(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

// ---- Touch ------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    // An existing listener is updated in place; otherwise updateListener applies the stored flag
    // when it creates one.
    if (touchListener_) {
        touchListener_->setSwallowTouches(swallow);
    }
}

void Widget::updateListener() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (touchEnabled_) {
        // A listener that is still registered is kept. One that has dropped out of the dispatcher
        // is released and replaced by a new one.
        if (touchListener_ && touchListener_->isRegistered()) {
            return;
        }
        if (touchListener_) {
            touchListener_->release();
        }
        touchListener_ = EventListenerTouchOneByOne::create();
        // The widget keeps its own reference, so touchListener_ stays valid even after the
        // dispatcher lets go of it.
        touchListener_->retain();
        touchListener_->setSwallowTouches(swallowTouches_);
        // Calling through this reaches the overrides in subclasses, so they need no listener of
        // their own.
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (dispatcher) {
            dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
        }
    } else if (touchListener_) {
        if (dispatcher) {
            dispatcher->removeEventListener(touchListener_);
        }
        touchListener_->release();
        touchListener_ = nullptr;
    }
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright_) {
        // Reset first, because setBrightStyle returns early on an unchanged style and the normal
        // hook would not run after the disabled look.
        brightStyle_ = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (brightStyle_ == style) {
        return;
    }
    brightStyle_ = style;
    if (style == BrightStyle::NORMAL) {
        onPressStateChangedToNormal();
    } else if (style == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    // A widget that is not bright records the flag but keeps its disabled look.
    if (bright_) {
        setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::addTouchEventListener(const ccWidgetTouchCallback& callback) { touchCallback_ = callback; }

void Widget::addTouchEventListener(Ref* target, SEL_TouchEvent selector) {
    if (!target || !selector) {
        touchCallback_ = nullptr;
        return;
    }
    // The target is not retained, so it must outlive this callback or the callback must be cleared
    // first.
    touchCallback_ = [target, selector](Ref* sender, TouchEventType type) { (target->*selector)(sender, type); };
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space makes the check hold under scaling and rotation.
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0.0f, 0.0f, s.width, s.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        // A clipping ancestor at any level can rule the point out, since the part of the widget
        // there is not visible. Ancestors that do not clip are passed over.
        if (w && w->isClippingEnabled() && !w->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isTouchGroupEnabled() const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* group = dynamic_cast<const TouchGroup*>(p);
        // A single disabled group above the widget is enough to block its touches, even if a
        // nearer group is enabled.
        if (group && !group->isTouchEnabled()) {
            return false;
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed. The state is checked before the geometry, which
    // has to walk the parents and convert points.
    if (!touch || !touchEnabled_ || !enabled_ || !isRunning() || !isVisibleInWorld() || !isTouchGroupEnabled()) {
        return false;
    }
    const Vec2& p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) {
        return false;
    }
    touchBeganPosition_ = p;
    touchMovePosition_ = p;
    // The highlight is set before anyone is told, so parents and the callback see the pressed
    // state. Parents hear of the touch before the widget's own callback.
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMovePosition_ = touch->getLocation();
    // The highlight follows the finger: it goes off when the finger leaves the visible part and
    // returns when it comes back.
    setHighlighted(hitTest(touchMovePosition_) && isClippingParentContainsPoint(touchMovePosition_));
    propagate(TouchEventType::MOVED, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEndPosition_ = touch->getLocation();
    // Sent before the click is decided, so a parent that clears the highlight in response turns
    // the release into a cancel.
    propagate(TouchEventType::ENDED, touch);
    // The end point decides too: a finger may be lifted elsewhere without a
    // move reported in between.
    bool click = highlighted_ && hitTest(touchEndPosition_) && isClippingParentContainsPoint(touchEndPosition_);
    // This clears highlighted_, which is why click is worked out above it.
    setHighlighted(false);
    if (click) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touchEndPosition_ = touch->getLocation();
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A widget with propagation off ends the chain here. Otherwise the event climbs with the
    // original sender until an override handles it.
    if (!propagateTouchEvents_) {
        return;
    }
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(type, sender, touch);
    }
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) {
        return;
    }
    if (Widget* parent = getWidgetParent()) {
        // This widget becomes the sender; it does not intercept its own event.
        parent->interceptTouchEvent(type, this, touch);
    }
}

namespace {
// The callback may release the widget (a box that removes itself): keep it
// alive until the call returns.
void notify(Widget* widget, const Widget::ccWidgetTouchCallback& callback, Widget::TouchEventType type) {
    if (!callback) {
        return;
    }
    widget->retain();
    // The callback may replace itself by setting a new listener, which would destroy the function
    // while it runs. The copy keeps it intact.
    auto f = callback;
    f(widget, type);
    widget->release();
}
}  // namespace

void Widget::pushDownEvent() { notify(this, touchCallback_, TouchEventType::BEGAN); }
void Widget::moveEvent() { notify(this, touchCallback_, TouchEventType::MOVED); }
// ENDED reaches the callback only for a click. Lifting the finger outside the widget arrives as
// CANCELED, just like a touch that was cancelled.
void Widget::releaseUpEvent() { notify(this, touchCallback_, TouchEventType::ENDED); }
void Widget::cancelUpEvent() { notify(this, touchCallback_, TouchEventType::CANCELED); }

}  // namespace ui
}  // namespace engine
