/*
 * Moves content under a clipped window. ScrollView puts its children into an inner layout and
 * shifts that layout; drags, jumps and timed scrolls end in moveInnerTo, which sets the position
 * and reports events. ListView keeps an ordered list of items and works out the container's size
 * and the items' positions in refreshView. PageView has no inner layout: it places its pages side
 * by side from offset_, which a drag or a timed turn changes. In both models a touch sets
 * dragging_, update stands still meanwhile, and endDrag starts the spring-back or the turn.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/touch_dispatcher.h"

namespace engine {
namespace ui {

namespace {
// Past an end the container follows the finger at this fraction of its move.
constexpr float kPullFactor = 0.5f;

// Fast at first and slow at the end: at t = 0.5 it has covered 0.75 of the way.
float easeOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    inner_ = Layout::create();
    if (!inner_) {
        return false;
    }
    // inner_ is set before this call, so that an overridden addChild reached from the base
    // recognises the container and does not add it to itself.
    Node::addChild(inner_, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

std::string ScrollView::getDescription() const { return "ScrollView"; }

// ---- Children --------------------------------------------------------------------

// The container itself is the one child of the view (the base's forms may
// call each other, so each lets it through).
void ScrollView::addChild(Node* child) {
    if (!inner_ || child == inner_) return Layout::addChild(child);
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    if (!inner_ || child == inner_) return Layout::addChild(child, localZOrder);
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (!inner_ || child == inner_) return Layout::addChild(child, localZOrder, tag);
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!inner_ || child == inner_) return Layout::addChild(child, localZOrder, name);
    inner_->addChild(child, localZOrder, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == inner_) {
        return;  // the container belongs to the view
    }
    if (child && child->getParent() == inner_) {
        inner_->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}
// Empties the container but leaves it attached, as the other methods keep using inner_.
void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }
Widget* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
Widget* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

// ---- Geometry -------------------------------------------------------------------

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!inner_) {
        return;
    }
    // Passing the current size lets the container grow with the view: 300 high content in a view
    // that becomes 400 high is raised to 400, while a shrinking view leaves it as it is.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!inner_) {
        return;
    }
    const Size& view = getContentSize();
    Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    // A copy, because getContentSize gives a reference to the size that setSize below changes.
    Size old = inner_->getContentSize();
    Vec2 pos = inner_->getPosition();
    // Keep the distance of the content's top from the view's top.
    float top = pos.y + old.height;
    // The new size must be in place before clamp, which reads it through minPosition. In a 200
    // high view, content of 300 at y = -100 shows its top, so top is 200; growing it to 500 gives
    // y = -300, again showing the top.
    inner_->setSize(s);
    pos.y = top - s.height;
    inner_->setPosition(clamp(pos));
    onInnerMoved();
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// Takes the position as given: it is neither clamped nor passed through moveInnerTo with its
// reports.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(position);
    onInnerMoved();
}

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// Lowest regular position, where the container's upper right corner meets the view's. With a 200
// high view and 500 high content, y runs from -300, top in sight, to 0, bottom in sight. The cap
// at 0 keeps the range valid for std::clamp even if the container is smaller than the view.
Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& in = inner_->getContentSize();
    return Vec2(std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height));
}

Vec2 ScrollView::clamp(const Vec2& p) const {
    Vec2 lo = minPosition();
    return Vec2(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
}

void ScrollView::report(EventType type) {
    if (!callback_) {
        return;
    }
    // The callback may drop the last outside reference to the view or replace callback_; the extra
    // reference and the copy keep both alive until it returns.
    retain();
    auto f = callback_;
    f(this, type);
    release();
}

void ScrollView::moveInnerTo(const Vec2& target) {
    // With bounce on, the container may go past its ends; endDrag brings it back after a drag.
    Vec2 p = bounceEnabled_ ? target : clamp(target);
    inner_->setPosition(p);
    onInnerMoved();
    report(EventType::SCROLLING);
    Vec2 lo = minPosition();
    bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    // The end events come with each move that finishes at or past an end, not just on arrival.
    // When content and view are equally high, lo.y is 0 and a position of 0 reports top as well as
    // bottom.
    if (vertical && p.y <= lo.y) report(EventType::SCROLL_TO_TOP);
    if (vertical && p.y >= 0.0f) report(EventType::SCROLL_TO_BOTTOM);
    if (horizontal && p.x >= 0.0f) report(EventType::SCROLL_TO_LEFT);
    if (horizontal && p.x <= lo.x) report(EventType::SCROLL_TO_RIGHT);
}

// ---- Jumps and timed scrolls --------------------------------------------------------

void ScrollView::jumpToTop() { moveInnerTo(Vec2(inner_->getPositionX(), minPosition().y)); }
void ScrollView::jumpToBottom() { moveInnerTo(Vec2(inner_->getPositionX(), 0.0f)); }
void ScrollView::jumpToLeft() { moveInnerTo(Vec2(0.0f, inner_->getPositionY())); }
void ScrollView::jumpToRight() { moveInnerTo(Vec2(minPosition().x, inner_->getPositionY())); }
void ScrollView::jumpToTopLeft() { moveInnerTo(Vec2(0.0f, minPosition().y)); }
void ScrollView::jumpToTopRight() { moveInnerTo(minPosition()); }
void ScrollView::jumpToBottomLeft() { moveInnerTo(Vec2::ZERO); }
void ScrollView::jumpToBottomRight() { moveInnerTo(Vec2(minPosition().x, 0.0f)); }

namespace {
// Vertical percent counts from the top, which is the lowest y: with minY = -300, 0 gives -300, 25
// gives -225 and 100 gives 0.
float percentY(float minY, float percent) { return minY * (1.0f - std::clamp(percent, 0.0f, 100.0f) / 100.0f); }
// Horizontal percent counts from the left, at x = 0: with minX = -300, 25 gives -75.
float percentX(float minX, float percent) { return minX * std::clamp(percent, 0.0f, 100.0f) / 100.0f; }
}  // namespace

void ScrollView::jumpToPercentVertical(float percent) {
    moveInnerTo(Vec2(inner_->getPositionX(), percentY(minPosition().y, percent)));
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    moveInnerTo(Vec2(percentX(minPosition().x, percent), inner_->getPositionY()));
}
void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    Vec2 lo = minPosition();
    moveInnerTo(Vec2(percentX(lo.x, percent.x), percentY(lo.y, percent.y)));
}

// A positive time records start, target and duration for update to work through, replacing a
// scroll under way. Zero or less moves at once, so update does not divide by a zero duration.
void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    if (time <= 0.0f) {
        moveInnerTo(target);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoTime_ = time;
    autoElapsed_ = 0.0f;
    autoAttenuated_ = attenuated;
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), minPosition().y), time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), 0.0f), time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0.0f, inner_->getPositionY()), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minPosition().x, inner_->getPositionY()), time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), percentY(minPosition().y, percent)), time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(Vec2(percentX(minPosition().x, percent), inner_->getPositionY()), time, attenuated);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    Vec2 lo = minPosition();
    startAutoScroll(Vec2(percentX(lo.x, percent.x), percentY(lo.y, percent.y)), time, attenuated);
}

void ScrollView::update(float dt) {
    if (!autoScrolling_ || dragging_) {
        return;
    }
    autoElapsed_ += dt;
    float t = std::min(1.0f, autoElapsed_ / autoTime_);
    float k = autoAttenuated_ ? easeOut(t) : t;
    if (t >= 1.0f) {
        // Cleared before the move, so that a callback fired by moveInnerTo can start the next
        // scroll without having it cancelled here.
        autoScrolling_ = false;
    }
    // A spring-back ends exactly at the end it returns to.
    Vec2 p = t >= 1.0f ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * k;
    bool bounce = bounceEnabled_;
    bounceEnabled_ = true;  // the path itself is already where it should be
    moveInnerTo(p);
    bounceEnabled_ = bounce;
}

// ---- Dragging --------------------------------------------------------------------------

Vec2 ScrollView::dragVector(Touch* touch) const {
    // The finger's movement is turned into the view's own space: in a view shown at twice its
    // size, a move of 10 shifts the content by 5. Axes outside the scroll direction are dropped.
    Vec2 d = getWorldToNodeTransform().applyToVector(touch->getDelta());
    switch (direction_) {
        case Direction::VERTICAL:
            return Vec2(0.0f, d.y);
        case Direction::HORIZONTAL:
            return Vec2(d.x, 0.0f);
        case Direction::BOTH:
            return d;
        case Direction::NONE:
            break;
    }
    return Vec2::ZERO;
}

// A touch takes over from a running timed scroll, spring-back included, and marks the point from
// which interceptTouchEvent measures the distance moved.
void ScrollView::beginDrag(Touch* touch) {
    dragging_ = true;
    autoScrolling_ = false;
    dragStart_ = touch->getLocation();
}

void ScrollView::drag(Touch* touch) {
    if (!dragging_) {
        return;
    }
    Vec2 d = dragVector(touch);
    if (d.x == 0.0f && d.y == 0.0f) {
        return;
    }
    // Each axis is judged by the position before this move, so the step that crosses an end counts
    // in full. With bounce on, a move of 8 at y = 10 adds 4 and ends at 14.
    Vec2 p = inner_->getPosition();
    Vec2 lo = minPosition();
    // Past an end the pull is damped.
    if (p.x > 0.0f || p.x < lo.x) d.x *= kPullFactor;
    if (p.y > 0.0f || p.y < lo.y) d.y *= kPullFactor;
    moveInnerTo(p + d);
}

void ScrollView::endDrag() {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    Vec2 p = inner_->getPosition();
    Vec2 c = clamp(p);
    if (c == p) {
        return;
    }
    // A y below the range means the content's top was pulled under the view's top. The reports go
    // out before the spring-back is set up.
    if (p.y < c.y) report(EventType::BOUNCE_TOP);
    if (p.y > c.y) report(EventType::BOUNCE_BOTTOM);
    if (p.x > c.x) report(EventType::BOUNCE_LEFT);
    if (p.x < c.x) report(EventType::BOUNCE_RIGHT);
    startAutoScroll(c, kBounceBackTime, true);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Layout::onTouchBegan(touch, event);
    // A touch the base does not claim leaves dragging_ as it was, and without it drag and endDrag
    // do nothing.
    if (claimed) {
        beginDrag(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    drag(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    endDrag();
}

// Lets a touch on another widget, the sender, drive the same drag as a touch on the view, so
// content can be scrolled from on top of its items.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    Layout::interceptTouchEvent(type, sender, touch);
    // The view's own touches are handled by its onTouch methods.
    if (sender == this) {
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            beginDrag(touch);
            break;
        case TouchEventType::MOVED:
            // A finger that has gone this far counts as scrolling, not pressing, so the sender
            // loses its highlight. The drag below does not wait for that distance.
            if (touch->getLocation().distance(dragStart_) > kChildFocusCancelOffset) {
                sender->setHighlighted(false);
            }
            drag(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            endDrag();
            break;
    }
}

// ---- ListView --------------------------------------------------------------------------------

ListView::ListView() = default;

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() { return ScrollView::init(); }

std::string ListView::getDescription() const { return "ListView"; }

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(items_.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // An item that already has a parent is refused, whereas a bad index is clamped: -5 inserts at
    // the front.
    if (!item || item->getParent()) {
        return;
    }
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    items_.insert(items_.begin() + index, item);
    // The item needs its parent before refreshView, which drops entries whose parent is not
    // inner_.
    inner_->addChild(item);
    refreshView();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) {
        return;
    }
    Widget* item = items_[index];
    // The entry goes first, since removeChild may free the item and refreshView asks its entries
    // for their parent.
    items_.erase(items_.begin() + index);
    inner_->removeChild(item, true);
    refreshView();
}

// On an empty list this passes -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(items_.size()) - 1); }

void ListView::removeAllItems() {
    for (Widget* item : items_) {
        inner_->removeChild(item, true);
    }
    items_.clear();
    refreshView();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) {
        return nullptr;
    }
    return items_[index];
}

ssize_t ListView::getIndex(Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<ssize_t>(it - items_.begin());
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::setDirection(Direction direction) {
    // A list has one axis: BOTH and NONE become VERTICAL.
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    refreshView();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    refreshView();
}

void ListView::refreshView() {
    if (!inner_) {
        return;
    }
    // Items that left the container by other means are forgotten.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [this](Widget* w) { return w->getParent() != inner_; }),
                 items_.end());
    const Size& view = getContentSize();
    float total = 0.0f;
    bool vertical = direction_ != Direction::HORIZONTAL;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Size& s = items_[i]->getContentSize();
        total += (vertical ? s.height : s.width) + (i > 0 ? margin_ : 0.0f);
    }
    // Sizing comes before placing, because the container is raised to at least the view's size and
    // a vertical list hangs from its top. Items 30 and 40 high with margin 10 need 80; in a 100
    // high view the container is 100, and with anchors at 0.5 the items land at y = 85 and y = 40.
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    const Size& in = inner_->getContentSize();
    float cursor = 0.0f;
    for (Widget* item : items_) {
        const Size& s = item->getContentSize();
        const Vec2& a = item->getAnchorPoint();
        float x = 0.0f;
        float y = 0.0f;
        if (vertical) {
            y = in.height - cursor - s.height * (1.0f - a.y);
            switch (gravity_) {
                case Gravity::LEFT:
                    x = s.width * a.x;
                    break;
                case Gravity::RIGHT:
                    x = in.width - s.width * (1.0f - a.x);
                    break;
                default:
                    // The last term makes up for the item's anchor: with a.x = 0, a 40 wide item
                    // in a 100 wide container gets x = 30 and spans 30 to 70.
                    x = in.width / 2 + s.width * (a.x - 0.5f);
                    break;
            }
            cursor += s.height + margin_;
        } else {
            x = cursor + s.width * a.x;
            switch (gravity_) {
                case Gravity::TOP:
                    y = in.height - s.height * (1.0f - a.y);
                    break;
                case Gravity::BOTTOM:
                    y = s.height * a.y;
                    break;
                default:
                    y = in.height / 2 + s.height * (a.y - 0.5f);
                    break;
            }
            cursor += s.width + margin_;
        }
        item->setPosition(Vec2(x, y));
    }
}

// ---- PageView ----------------------------------------------------------------------------------

PageView::PageView() = default;
PageView::~PageView() = default;

PageView* PageView::create() { return createAutoreleased<PageView>(); }

bool PageView::init() {
    if (!Layout::init()) {
        return false;
    }
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

std::string PageView::getDescription() const { return "PageView"; }

void PageView::addPage(Layout* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Layout* page, int index) {
    if (!page || page->getParent()) {
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(pages_.begin() + index, page);
    Node::addChild(page);
    placePages();
}

void PageView::removePage(Layout* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it != pages_.end()) {
        removePageAtIndex(it - pages_.begin());
    }
}

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) {
        return;
    }
    Layout* page = pages_[index];
    // The entry is erased before removeChild can free the page, as placePages below goes through
    // the remaining entries.
    pages_.erase(pages_.begin() + index);
    Node::removeChild(page, true);
    setCurPageIndex(std::min<ssize_t>(curPage_, static_cast<ssize_t>(pages_.size()) - 1));
}

void PageView::removeAllPages() {
    for (Layout* page : pages_) {
        Node::removeChild(page, true);
    }
    pages_.clear();
    setCurPageIndex(0);
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) {
        return nullptr;
    }
    return pages_[index];
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // offset_ is a length, so a new width needs it recomputed: with page 2 current, widening the
    // view from 100 to 150 takes it from -200 to -300.
    offset_ = -static_cast<float>(curPage_) * getContentSize().width;
    placePages();
}

void PageView::placePages() {
    const Size& view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setSize(view);
        pages_[i]->setPosition(Vec2(offset_ + static_cast<float>(i) * view.width, 0.0f));
    }
}

void PageView::setCurPageIndex(ssize_t index) {
    // With no pages the min yields -1, and max then raises it to 0. This jump also stops a turn
    // and sends no TURNING event.
    curPage_ = std::max<ssize_t>(0, std::min<ssize_t>(index, static_cast<ssize_t>(pages_.size()) - 1));
    turning_ = false;
    offset_ = -static_cast<float>(curPage_) * getContentSize().width;
    placePages();
}

void PageView::scrollToPage(ssize_t index) {
    if (pages_.empty()) {
        return;
    }
    // curPage_ keeps the old page until update finishes the turn.
    turnTarget_ = std::max<ssize_t>(0, std::min<ssize_t>(index, static_cast<ssize_t>(pages_.size()) - 1));
    turning_ = true;
    turnFrom_ = offset_;
    turnTo_ = -static_cast<float>(turnTarget_) * getContentSize().width;
    turnElapsed_ = 0.0f;
}

void PageView::update(float dt) {
    if (!turning_ || dragging_) {
        return;
    }
    turnElapsed_ += dt;
    float t = std::min(1.0f, turnElapsed_ / kTurnTime);
    offset_ = turnFrom_ + (turnTo_ - turnFrom_) * t;
    placePages();
    if (t >= 1.0f) {
        // The state is settled before the callback, so that it sees the new page and may start
        // another turn.
        turning_ = false;
        curPage_ = turnTarget_;
        if (callback_) {
            retain();
            auto f = callback_;
            f(this, EventType::TURNING);
            release();
        }
    }
}

void PageView::dragBy(float dx) {
    float w = getContentSize().width;
    // Offset of the last page, -400 for three pages of 200. The max avoids the wrap-around of an
    // unsigned 0 - 1 when there are no pages.
    float last = -static_cast<float>(std::max<size_t>(pages_.size(), 1) - 1) * w;
    if (offset_ > 0.0f || offset_ < last) {
        dx *= kPullFactor;
    }
    offset_ += dx;
    placePages();
}

void PageView::endDrag() {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    if (pages_.empty()) {
        return;
    }
    float w = getContentSize().width;
    // Distance from the current page's resting place: with width 200 and page 1 resting at -200,
    // an offset of -320 gives -120, a pull towards the next page.
    float moved = offset_ + static_cast<float>(curPage_) * w;
    ssize_t target = curPage_;
    if (moved < -w * kTurnFraction) {
        target = curPage_ + 1;
    } else if (moved > w * kTurnFraction) {
        target = curPage_ - 1;
    }
    // scrollToPage clamps a target before the first or after the last page. A short drag comes
    // here too, to return to its page, and its turn also ends with a TURNING event.
    scrollToPage(target);
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Layout::onTouchBegan(touch, event);
    if (claimed) {
        dragging_ = true;
        dragStart_ = touch->getLocation();
    }
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (dragging_) {
        dragBy(getWorldToNodeTransform().applyToVector(touch->getDelta()).x);
    }
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    endDrag();
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    endDrag();
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    Layout::interceptTouchEvent(type, sender, touch);
    // Moving for the view's own touches here as well as in onTouchMoved would apply the same delta
    // twice.
    if (sender == this) {
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            dragging_ = true;
            dragStart_ = touch->getLocation();
            break;
        case TouchEventType::MOVED:
            if (touch->getLocation().distance(dragStart_) > ScrollView::kChildFocusCancelOffset) {
                sender->setHighlighted(false);
            }
            if (dragging_) {
                dragBy(getWorldToNodeTransform().applyToVector(touch->getDelta()).x);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            endDrag();
            break;
    }
}

}  // namespace ui
}  // namespace engine
