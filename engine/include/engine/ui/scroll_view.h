// Scrolling widgets: ScrollView (a clipped window onto a larger inner
// container), ListView (a scroll view that stacks its items) and PageView
// (pages side by side that turn one at a time).
//
// ScrollView: children added to it go to the inner container, a layout at
// least as large as the view whose position is the scroll offset (y from
// viewHeight - innerHeight, the top shown, to 0, the bottom shown; x from 0,
// the left shown, to viewWidth - innerWidth). A new or resized inner
// container keeps its top edge where it was. Dragging (on the view or on a
// widget inside it: after the finger has moved more than a few points the
// widget's press is cancelled) moves the container along the scroll
// direction. With bounce on the container can be pulled past its ends (at
// half the finger's speed) and springs back when released; with bounce off
// it stops at the ends. Every move reports SCROLLING, and SCROLL_TO_TOP /
// BOTTOM / LEFT / RIGHT when it reaches an end; a spring-back reports
// BOUNCE_TOP / BOTTOM / LEFT / RIGHT as it starts. jumpTo... moves at once,
// scrollTo... over a time (frames of the director's loop), reporting each
// step.
//
// ListView: items stacked from the top (vertical) or the left (horizontal),
// with a margin between them and a gravity across; the inner container is
// resized to hold them. Item positions follow every change at once.
//
// PageView: pages of the view's size side by side; a drag moves them, a
// release past a quarter of the width turns to the next or previous page,
// otherwise the current page springs back. A turn (by a drag or by
// scrollToPage) reports TURNING when it ends; getCurPageIndex() is then the
// new page.
//
// Thread safety: main thread only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout.h"

namespace engine {
namespace ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    bool init() override;
    std::string getDescription() const override;

    virtual void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool) {}

    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Moves the inner container without limits or events (owners that place
    // the content themselves).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    // 0 is the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // `attenuated`: slowing down towards the end instead of a steady speed.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    bool isScrolling() const { return autoScrolling_; }

    void addEventListener(const ccScrollViewCallback& callback) { callback_ = callback; }
    template <typename T>
    void addEventListener(T* target, void (T::*method)(Ref*, EventType)) {
        callback_ = [target, method](Ref* sender, EventType type) { (target->*method)(sender, type); };
    }
    template <typename T>
    void addEventListenerScrollView(T* target, void (T::*method)(Ref*, EventType)) {
        addEventListener(target, method);
    }

    // Children go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Widget* getChildByName(const std::string& name) const override;
    Widget* getChildByTag(int tag) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void update(float dt) override;

    ScrollView();
    ~ScrollView() override;

    // A press on a widget inside ends once the finger moved this far.
    static constexpr float kChildFocusCancelOffset = 5.0f;
    // Time of the spring-back after a pull past an end.
    static constexpr float kBounceBackTime = 0.3f;

protected:
    void onSizeChanged() override;
    // Lowest and highest positions of the inner container.
    Vec2 minPosition() const;
    Vec2 clamp(const Vec2& position) const;
    // Moves the container (within the limits unless bounce is on) and
    // reports the move.
    void moveInnerTo(const Vec2& position);
    virtual void onInnerMoved() {}
    void report(EventType type);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void beginDrag(Touch* touch);
    void drag(Touch* touch);
    virtual void endDrag();
    Vec2 dragVector(Touch* touch) const;

    Layout* inner_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool dragging_ = false;
    Vec2 dragStart_;
    bool autoScrolling_ = false;
    Vec2 autoFrom_;
    Vec2 autoTo_;
    float autoTime_ = 0.0f;
    float autoElapsed_ = 0.0f;
    bool autoAttenuated_ = false;
    ccScrollViewCallback callback_;
};

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;
    std::string getDescription() const override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    // -1 when the item is not in the list.
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setDirection(Direction direction) override;
    // Lays the items out again (after an item changed its size).
    void refreshView();

    ListView();

protected:
    void onSizeChanged() override;
    std::vector<Widget*> items_;  // children of the inner container
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    float margin_ = 0.0f;
};

class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    bool init() override;
    std::string getDescription() const override;

    // Pages take the view's size.
    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const std::vector<Layout*>& getPages() const { return pages_; }
    Layout* getPage(ssize_t index) const;

    // Turns to the page over the turn time; out-of-range indexes are
    // clamped. TURNING is reported when the turn ends.
    void scrollToPage(ssize_t index);
    // Shows the page at once (no event).
    void setCurPageIndex(ssize_t index);
    ssize_t getCurPageIndex() const { return curPage_; }

    void addEventListener(const ccPageViewCallback& callback) { callback_ = callback; }
    template <typename T>
    void addEventListener(T* target, void (T::*method)(Ref*, EventType)) {
        callback_ = [target, method](Ref* sender, EventType type) { (target->*method)(sender, type); };
    }
    template <typename T>
    void addEventListenerPageView(T* target, void (T::*method)(Ref*, EventType)) {
        addEventListener(target, method);
    }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;

    PageView();
    ~PageView() override;

    static constexpr float kTurnTime = 0.3f;
    // A release past this fraction of the width turns the page.
    static constexpr float kTurnFraction = 0.25f;

protected:
    void onSizeChanged() override;
    void placePages();
    void dragBy(float dx);
    void endDrag();

    std::vector<Layout*> pages_;  // children, each retained by the tree
    ssize_t curPage_ = 0;
    float offset_ = 0.0f;  // x of page 0
    bool dragging_ = false;
    Vec2 dragStart_;
    bool turning_ = false;
    float turnFrom_ = 0.0f;
    float turnTo_ = 0.0f;
    float turnElapsed_ = 0.0f;
    ssize_t turnTarget_ = 0;
    ccPageViewCallback callback_;
};

}  // namespace ui
}  // namespace engine
