// The base of the engine's widgets: a node with a size, touch handling and a
// touch-event listener.
//
// Size: a widget either takes the size of what it shows (its picture or
// text: "adapting to its content", the default of pictures and labels) or
// keeps the size given with setSize (ignoreContentAdaptWithSize(false);
// layouts, scroll views and nine-slice pictures do this). getSize() is the
// size in effect, equal to the content size.
//
// Children: a child widget of a widget is placed from the widget's anchor
// point (a picture with the default anchor (0.5, 0.5) measures its children
// from its centre); a layout places its children from its bottom-left
// corner. Plain nodes (addNode) keep the node tree's rule: they are placed
// from the bottom-left corner of any widget.
//
// Touches: a widget with touch enabled registers a one-by-one touch listener
// (see touch_dispatcher.h) with its scene-graph priority, so the topmost
// widget hears a touch first (z-order, then arrival). It claims a touch that
// begins on its content rectangle while it and every ancestor are visible,
// it is enabled, no clipping ancestor cuts the point away and its touch
// group (if any) takes touches. A claimed touch gives the listener BEGAN,
// then MOVED, then ENDED (the finger lifted on the widget: a click) or
// CANCELED (lifted elsewhere, or taken away). Moving off the widget clears
// its highlight, moving back sets it again. A swallowing widget (the
// default) keeps the touch from the widgets below it.
//
// Propagation: each touch step a widget handles is offered to its widget
// ancestors (interceptTouchEvent), so a scroll view can scroll when a drag
// starts on one of its buttons; the button is then unhighlighted and its
// touch ends as CANCELED.
//
// Bright and enabled: setBright(false) shows the disabled look
// (onPressStateChangedToDisabled) without changing touch; setEnabled(false)
// refuses touches and shows the disabled look.
//
// Opacity and colour cascade to the children.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

class Touch;
class Event;
class EventListenerTouchOneByOne;

namespace ui {

class Widget;

// The kinds of picture source: a file, or a frame of a loaded sprite sheet.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using SEL_TouchEvent = void (Ref::*)(Ref*, TouchEventType);

    static Widget* create();
    bool init() override;
    std::string getDescription() const override;

    // ---- Size ---------------------------------------------------------------
    virtual void setSize(const Size& size);
    virtual const Size& getSize() const;
    // The size given with setSize (whether or not it is in effect).
    const Size& getCustomSize() const { return customSize_; }
    // Keeps the content size equal to the widget's content's own size (true),
    // or to the size given with setSize (false).
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    // The size of what the widget shows (its picture or text).
    virtual Size getVirtualRendererSize() const;
    // The node that shows the widget's content (null when it has none).
    virtual Node* getVirtualRenderer() { return this; }
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchor) override;

    // ---- Touch ----------------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setSwallowTouches(bool swallow);
    virtual bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    virtual void setBright(bool bright);
    virtual bool isBright() const { return bright_; }
    virtual void setBrightStyle(BrightStyle style);
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return highlighted_; }

    // The listener hears (sender, type) for every step of a claimed touch.
    void addTouchEventListener(const ccWidgetTouchCallback& callback);
    void addTouchEventListener(Ref* target, SEL_TouchEvent selector);
    // The target and member-function form: target->method(sender, type).
    // The target is not retained; it must outlive the widget's use of it.
    template <typename T>
    void addTouchEventListener(T* target, void (T::*method)(Ref*, TouchEventType)) {
        if (!target || !method) {
            touchCallback_ = nullptr;
            return;
        }
        touchCallback_ = [target, method](Ref* sender, TouchEventType type) { (target->*method)(sender, type); };
    }

    // True when the world point lies on the content rectangle (edges
    // included).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Layouts and scroll views clip their children (and their touches).
    virtual bool isClippingEnabled() const { return false; }
    // True unless a clipping ancestor cuts the world point away.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    // The touch handlers; derived widgets extend them, owners may forward
    // touches to them. onTouchBegan returns whether the widget claims.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant handled a touch step (see Propagation above).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // ---- Press states -------------------------------------------------------------
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    // ---- Tree -----------------------------------------------------------------------
    // Widget children only: the first with that name or tag.
    Widget* getChildByName(const std::string& name) const override;
    Widget* getChildByTag(int tag) const override;
    std::vector<Widget*> getWidgetChildren() const;
    // Plain nodes beside the widget children (the same tree).
    virtual void addNode(Node* node);
    virtual void addNode(Node* node, int localZOrder);
    virtual void addNode(Node* node, int localZOrder, int tag);
    virtual void removeNode(Node* node);

    // Where the anchor point lies in the world (the running scene's space).
    Vec2 getWorldPosition() const;
    // The parent widget, or null.
    Widget* getWidgetParent() const;

    // Child widgets measured from the anchor point (widgets) or from the
    // bottom-left corner (layouts): the offset of their origin.
    virtual Vec2 getChildOrigin() const { return getAnchorPointInPoints(); }
    AffineTransform getNodeToParentTransform() const override;

    Widget();
    ~Widget() override;

protected:
    // The content size changed (by setSize or by the content).
    virtual void onSizeChanged() {}
    // The content's own size changed: call after loading a picture or text.
    void updateContentSizeWithRendererSize();
    // Places a renderer so that it covers the content rectangle.
    void placeRenderer(Node* renderer) const;

    void pushDownEvent();
    void moveEvent();
    // A click: the touch ended on the widget.
    virtual void releaseUpEvent();
    void cancelUpEvent();
    void propagate(TouchEventType type, Touch* touch);
    void updateListener();
    bool isTouchGroupEnabled() const;

    Size customSize_;
    bool ignoreSize_ = false;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
    ccWidgetTouchCallback touchCallback_;
    EventListenerTouchOneByOne* touchListener_ = nullptr;
};

// Searches a widget tree (depth first, the root included).
class Helper {
public:
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekWidgetByTag(Widget* root, int tag);
};

}  // namespace ui
}  // namespace engine
