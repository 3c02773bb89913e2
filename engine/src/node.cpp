/*
 * Keeps a tree of nodes, each holding one reference on its children and a list sorted by z-order.
 * Enter, exit and cleanup calls run down the tree, while transforms, opacity and colour are worked
 * out along the parent chain. Timers, actions and event listeners live in the Director's services
 * with the node as their target, paused while the node is not running. Drawing starts in visit,
 * which goes either straight to visitContent or through a cached picture that is drawn scaled. A
 * child gets its parent before it enters, and loses it only after its exit and cleanup callbacks.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/frame_buffer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"

namespace engine {

namespace {
// One counter for all nodes, raised before use, so the first child inserted gets 1. A reorder
// takes a new number too.
uint64_t g_orderOfArrival = 0;
}

// The picture a node drawn through a layer is drawn into (see
// setDrawnThroughLayer): a frame buffer of the canvas's size and a texture
// over its pixels, whose stamp changes whenever a frame changed them.
struct Node::Layer {
    // The picture is reference counted and goes first; the frame whose pixels it covers is freed
    // after this body. setDrawnThroughLayer nulls the pointer when it hands the picture to the
    // spare, so that reference is not released here.
    ~Layer() {
        if (picture != nullptr) picture->release();
    }
    // Null until the first visit through the layer, unless a spare was taken, and null again after
    // a failed set-up, which makes the next such visit try again.
    std::unique_ptr<FrameBuffer> frame;
    // Holds one reference. It outlives a change of canvas size: the same texture is then set up
    // over the new frame.
    Texture2D* picture = nullptr;
    bool drawn = false;  // the last visit drew the picture
};

namespace {

// The frame buffer and picture of the last layer turned off, kept for the
// next one: a popup opening after another closed starts from its canvases
// and the nine-slice and picture copies they keep, and a popup opened again
// redraws only what changed since it closed, instead of drawing its panel
// whole into new canvases and putting its nine-slices together again (the
// mail page's opening frames took 9-26 ms, 4 ms of them for one nine-slice).
// One is kept: one popup opens at a time.
struct SpareLayer {
    // Frame and picture are filled and emptied together, so a test of the frame answers for both.
    std::unique_ptr<FrameBuffer> frame;
    Texture2D* picture = nullptr;
};

SpareLayer& spareLayer() {
    // Never destroyed: its textures may outlive the services at exit.
    static SpareLayer* spare = new SpareLayer();
    return *spare;
}

}  // namespace

Node::Node() = default;

// No exit or cleanup callbacks run here; the node only lets go of what it holds and of what points
// at it.
Node::~Node() {
    // Children first hear that their parent is gone.
    for (Node* child : children_) {
        // Cleared before the release, because a child retained elsewhere lives on and would
        // otherwise point at a destroyed parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) {
        userObject_->release();
        userObject_ = nullptr;
    }
    // The services keep this node as a bare target, and the scheduled functions capture it without
    // a reference, so all entries must go before the memory does. Each service is tested for null
    // here, unlike in the forwarding methods below.
    Director* director = Director::getInstance();
    if (director->getScheduler()) {
        director->getScheduler()->unscheduleAllForTarget(schedulerTarget());
    }
    if (director->getActionManager()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
    }
    if (director->getEventDispatcher()) {
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

std::string Node::getDescription() const { return "Node"; }

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// ---- Children -----------------------------------------------------------

void Node::insertChild(Node* child, int localZOrder) {
    // The child must not be in the list at this point: its z-order is the sort key, and changing
    // it in place would break the order that upper_bound relies on.
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++g_orderOfArrival;
    // After every child of the same or lower z-order: ties keep arrival order.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->localZOrder_; });
    // With z-orders -1, 0, 0, 5 in the list, a new child at 0 goes to index 3, behind its equals
    // and before the 5.
    children_.insert(pos, child);
}

void Node::addChild(Node* child) {
    if (child) {
        addChild(child, child->localZOrder_, child->name_);
    }
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) {
        addChild(child, localZOrder, child->name_);
    }
}

// The checks are repeated here so that a refused child keeps its old tag.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->parent_ || child == this) {
        return;
    }
    child->tag_ = tag;
    addChild(child, localZOrder, child->name_);
}

// The other overloads end here. A child that already has a parent is refused without a word, so
// moving a node means removing it from the old parent first.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->parent_ || child == this) {
        return;
    }
    // This is the parent's reference, given back in detachChild or in the destructor.
    child->retain();
    child->name_ = name;
    insertChild(child, localZOrder);
    child->parent_ = nullptr;
    child->setParent(this);
    // Under a running parent the child enters at once. Otherwise it waits for the parent's own
    // onEnter, which passes the call down.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Looks at direct children only. When several share a tag, the first in z-order is returned;
// INVALID_TAG matches nothing, so untagged children cannot be found by it.
Node* Node::getChildByTag(int tag) const {
    if (tag == INVALID_TAG) {
        return nullptr;
    }
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

// Follows the same rules as the search by tag: direct children only, first match in z-order, and
// an empty name finds nothing.
Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

// The index is where the caller found the child, and it is checked again after the callbacks. The
// parent is still set while they run, so they can reach it.
void Node::detachChild(Node* child, size_t index, bool doCleanup) {
    // Keep the child alive through its exit and clean-up callbacks.
    child->retain();
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    // Callbacks may have changed the list; find the child again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        // A callback has already removed the child, and that removal dropped the parent's
        // reference, so only the one taken above is given back.
        if (it == children_.end()) {
            child->release();
            return;
        }
        index = static_cast<size_t>(it - children_.begin());
    }
    child->setParent(nullptr);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->release();  // the parent's reference
    // May destroy the child when nobody else holds it, so it must not be touched after this.
    child->release();  // ours
}

// A null pointer or a node that is not a direct child is ignored.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

// Removes just the first match; others with the same tag stay.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: callbacks of the leaving children may add or
    // remove children; those added meanwhile stay.
    std::vector<Node*> leaving = children_;
    // All are held before the first one leaves, since a callback of one may drop the last
    // reference to another.
    for (Node* child : leaving) {
        child->retain();
    }
    for (Node* child : leaving) {
        // Skips a child that an earlier callback has already removed or moved to another parent.
        if (child->parent_ == this) {
            removeChild(child, cleanup);
        }
        child->release();
    }
}

// The parent's reference moves along with the pointer, so nothing is retained or released, and no
// enter or exit callbacks run. Even with an unchanged z-order the child goes behind its equals: A,
// B at 0 become B, A after reordering A to 0.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    children_.erase(it);
    insertChild(child, localZOrder);
}

// Under a parent the change has to go through its list, which must stay sorted for insertion and
// drawing. Without one the value is just stored, and addChild(child) uses it later.
void Node::setLocalZOrder(int localZOrder) {
    if (parent_) {
        parent_->reorderChild(this, localZOrder);
    } else {
        localZOrder_ = localZOrder;
    }
}

// The new object is retained before the old one is released, so setting the same object again
// cannot destroy it in between. Null clears the slot.
void Node::setUserObject(Ref* object) {
    if (object) {
        object->retain();
    }
    if (userObject_) {
        userObject_->release();
    }
    userObject_ = object;
}

// ---- Geometry -----------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }

void Node::getPosition(float* x, float* y) const {
    if (x) *x = position_.x;
    if (y) *y = position_.y;
}

void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

// The anchor is a fraction of the content size: (0.5, 0.5) on a 200 by 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }

void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// Checks only the visible flags from here up to the root, so a node outside any scene can also
// return true.
bool Node::isVisibleInWorld() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

// Multiplies in ancestors until the first that does not cascade; those above it do not count, even
// if they cascade themselves. A node at 128 under a cascading parent at 128 gives 128 * 128 / 255
// = 64.25, so 64. Drawing applies the same rule through visitContent.
uint8_t Node::getDisplayedOpacity() const {
    float value = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) {
        value *= p->opacity_ / 255.0f;
    }
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, value))));
}

// Works like the displayed opacity, per channel and with its own cascade flag: 200 under a
// parent's 128 gives 100.39, rounded to 100.
Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r *= p->color_.r / 255.0f;
        g *= p->color_.g / 255.0f;
        b *= p->color_.b / 255.0f;
    }
    return Color3B(static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                   static_cast<uint8_t>(std::lround(b)));
}

// ---- Transforms ---------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // p' = position + R * S * (p - anchor); with the anchor ignored the
    // node's origin sits at the position, turning about the anchor.
    Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::makeTranslation(-anchor.x, -anchor.y)
                            .concat(AffineTransform::makeScale(scaleX_, scaleY_))
                            .concat(AffineTransform::makeRotation(rotation_));
    // Take a 100 by 100 node with anchor (0.5, 0.5) at position (10, 20), unscaled and unrotated.
    // Normally its centre lands on (10, 20); with the anchor ignored the place is (60, 70), which
    // puts its origin on (10, 20).
    Vec2 place = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    return t.concat(AffineTransform::makeTranslation(place.x, place.y));
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }

// Each ancestor's transform is applied after those below it, so the order of the walk matters.
// Nothing is cached: every call climbs to the root.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        t = t.concat(p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor point instead of the node's origin; convertToWorldSpaceAR adds the same
// offset back before converting.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The box is in the parent's space and covers this node's content size alone, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

// ---- Life cycle -----------------------------------------------------------

void Node::onEnter() {
    // Set before the callbacks run, so that a child added by one of them is entered by addChild.
    // The running_ test below then keeps that child from entering twice.
    running_ = true;
    resume();
    // A copy: a child's onEnter may change the list.
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        // A child removed by a sibling's callback must not enter, though the copied list still
        // holds it.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
        child->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
        child->release();
    }
}

// Goes down while the nodes are still running; onExit follows as a separate pass.
void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
        child->release();
    }
}

// Children exit first, so this node still counts as running, with its timers and actions not yet
// paused, while they do.
void Node::onExit() {
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
        child->release();
    }
    pause();
    running_ = false;
}

// Drops actions and timers in the whole subtree but leaves the children attached. Every child in
// the copied list is cleaned up, even one that a sibling's cleanup removed.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// Climbs to the topmost node and returns null when that is not a Scene, as for a detached subtree.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- Scheduling -----------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// A node that is not running registers paused, and the resume() in onEnter starts it. Updates can
// therefore be scheduled before the node is added to a scene.
void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(schedulerTarget(), priority, !running_, [this](float dt) {
        // Alive until update() returns even if it removes this node.
        retain();
        update(dt);
        release();
    });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(schedulerTarget()); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kRepeatForever, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.0f);
}

// The selector form passes the node itself as target, while the callback form below passes
// schedulerTarget().
void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    getScheduler()->schedule(selector, this, interval, repeat, delay, !running_);
}

// A repeat count of 0 means one call, made after the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { getScheduler()->unschedule(selector, this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return getScheduler()->isScheduled(selector, this); }

void Node::schedule(const SchedulerFunc& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    if (!callback) {
        return;
    }
    Node* self = this;
    // The callback is copied into the wrapper, but the node is captured without a reference, so a
    // pending timer does not keep it alive. The destructor unschedules it instead.
    SchedulerFunc guarded = [self, callback](float dt) {
        // Alive until the callback returns even if it removes this node.
        self->retain();
        callback(dt);
        self->release();
    };
    getScheduler()->schedule(guarded, schedulerTarget(), interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, schedulerTarget()); }

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, schedulerTarget());
}

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(schedulerTarget()); }

// Affects this node only; children are paused by their own onExit.
void Node::pause() {
    getScheduler()->pauseTarget(schedulerTarget());
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(schedulerTarget());
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- Actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    // Added paused when the node is not running, so an action given before onEnter starts from its
    // beginning once the node enters.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }

int Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- Drawing ------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity) {
    // Hiding a node skips its whole subtree, whatever the children's own flags say.
    if (!visible_) {
        return;
    }
    float opacity = parentOpacity * (opacity_ / 255.0f);
    if (layer_ != nullptr) {
        layer_->drawn = false;
        // At scale 1 the content is drawn directly. A false result means the layer could not be
        // used, and the visit goes on to draw directly as well.
        if ((scaleX_ != 1.0f || scaleY_ != 1.0f) && visitThroughLayer(renderer, parentTransform, opacity)) {
            return;
        }
    }
    visitContent(renderer, getNodeToParentTransform().concat(parentTransform), opacity);
}

void Node::visitContent(Renderer& renderer, const AffineTransform& transform, float opacity) {
    // When opacity does not cascade, the children start again from full opacity, not from the
    // parent's value.
    float childOpacity = cascadeOpacity_ ? opacity : 1.0f;
    // Children may be removed while drawing; hold them for the walk.
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        child->retain();
    }
    size_t i = 0;
    // Since the list is sorted, one index splits it: children below zero are drawn behind this
    // node's own content, the rest in front.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) {
        children[i]->visit(renderer, transform, childOpacity);
    }
    // Set after the children behind have been visited, because their visits name themselves as the
    // drawing node.
    renderer.setDrawingNode(this);
    draw(renderer, transform, opacity);
    for (; i < children.size(); ++i) {
        children[i]->visit(renderer, transform, childOpacity);
    }
    for (Node* child : children) {
        child->release();
    }
}

// Turning it off moves a complete frame and picture to the spare, replacing the one kept there;
// turning it on takes the spare if there is one. Turning it on twice changes nothing.
void Node::setDrawnThroughLayer(bool on) {
    SpareLayer& spare = spareLayer();
    if (!on) {
        if (layer_ != nullptr && layer_->frame != nullptr && layer_->picture != nullptr) {
            if (spare.picture != nullptr) spare.picture->release();
            spare.frame = std::move(layer_->frame);
            spare.picture = layer_->picture;
            layer_->picture = nullptr;
        }
        layer_.reset();
    } else if (layer_ == nullptr) {
        layer_ = std::make_unique<Layer>();
        if (spare.frame != nullptr) {
            // The canvas may be of another size than the renderer now; visitThroughLayer compares
            // the sizes and replaces it if so.
            layer_->frame = std::move(spare.frame);
            layer_->picture = spare.picture;
            spare.picture = nullptr;
        }
    }
}

bool Node::isLayerPictureDrawn() const { return layer_ != nullptr && layer_->drawn; }

// Returns true when nothing is left to draw, and false when the caller must draw the node
// directly.
bool Node::visitThroughLayer(Renderer& renderer, const AffineTransform& parentTransform, float opacity) {
    if (renderer.isDrawingStencil()) {
        return false;  // a stencil's pixels count by their own alpha: drawn directly
    }
    const AffineTransform scaled = getNodeToParentTransform().concat(parentTransform);
    if (!Renderer::isDrawableTransform(scaled)) {
        return true;  // a zero scale: nothing shows, directly or not
    }
    // The transform at scale 1, computed as a visit at scale 1 computes it,
    // so that the picture's drawing calls stay the same bits from frame to
    // frame while the scale changes (and the picture is not redrawn).
    const float sx = scaleX_;
    const float sy = scaleY_;
    scaleX_ = 1.0f;
    scaleY_ = 1.0f;
    const AffineTransform upright = getNodeToParentTransform().concat(parentTransform);
    // The real scale is back before any content is drawn, so drawing code that reads it does not
    // see the temporary 1.
    scaleX_ = sx;
    scaleY_ = sy;
    const int width = renderer.getWidth();
    const int height = renderer.getHeight();
    Layer& layer = *layer_;
    if (layer.frame == nullptr || layer.frame->getWidth() != width || layer.frame->getHeight() != height) {
        layer.frame = std::make_unique<FrameBuffer>(width, height);
        if (layer.picture == nullptr) {
            layer.picture = new Texture2D();
            layer.picture->setQuickScaling(true);
        }
        // On failure the frame is dropped but the picture kept, and the node is drawn directly for
        // this visit.
        if (!layer.frame->isValid() || !layer.picture->initWithSurface(layer.frame->getCanvas().getSurface())) {
            layer.frame.reset();
            return false;
        }
    }
    layer.frame->keepCopiesIn(renderer);
    // The content is drawn unscaled with its opacity already applied, which is why the picture
    // goes out at opacity 1.0 below; passing the opacity there too would apply it twice.
    layer.frame->draw([&](Renderer& canvas) { visitContent(canvas, upright, opacity); });
    const FrameBuffer::FrameStats& stats = layer.frame->getLastFrameStats();
    // The picture is marked as changed only if this frame redrew pixels, so copies made from it
    // can be used again while just the scale moves.
    if (stats.whole || stats.pixels > 0) {
        layer.picture->markContentChanged();
    }
    int x0, y0, x1, y1;
    if (!layer.frame->getDrawnBox(&x0, &y0, &x1, &y1)) {
        layer.drawn = true;
        return true;  // the content draws nothing
    }
    // The picture's pixels (rows from the top) at scale 1 are the canvas's
    // points (y up) at scale 1; from there to the canvas at the node's scale.
    const Rect source(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
    // Flips the rows: with a height of 600, rows 100 to 250 from the top become y 350 to 500 from
    // the bottom.
    const Rect dest(float(x0), float(height - y1), float(x1 - x0), float(y1 - y0));
    renderer.setDrawingNode(this);
    // The inverse takes a canvas point back to the node, and the scaled transform puts it in its
    // final place. For a node at (100, 100) with scale 0.5, anchor (0, 0) and no parent transform,
    // (120, 100) goes back to (20, 0) and then to (110, 100).
    renderer.drawTexture(layer.picture, source, false, dest, upright.invert().concat(scaled), 1.0f);
    layer.drawn = true;
    return true;
}

void Node::draw(Renderer&, const AffineTransform&, float) {}

}  // namespace engine
