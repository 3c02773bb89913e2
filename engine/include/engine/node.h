// The node tree: the base of everything the director shows.
//
// A node has a parent, children ordered by local z-order (ties keep the order
// in which they were added), a tag and a name, a position (where its anchor
// point sits in the parent), an anchor point (fraction of the content size),
// a content size, scale, rotation (degrees, clockwise), visibility, opacity
// and colour (optionally cascading to the children), and user data.
//
// A node is "running" while it is part of the running scene: onEnter() has
// run and onExit() has not. Its scheduled callbacks and actions run only
// while it is running; they are paused otherwise.
//
// Drawing: the renderer calls visit() on the running scene. visit() skips an
// invisible node with all its children; otherwise it visits the children with
// negative z-order, calls draw() for the node itself, then visits the rest.
// Node::draw() draws nothing; drawable nodes override it.
//
// A node can be drawn through a layer (setDrawnThroughLayer): while it is
// scaled, it and its children are drawn at scale 1 into a picture of their
// own, and the picture is drawn at the node's scale (see below).
//
// Ownership: a parent holds one reference to each child. create() returns an
// autoreleased node.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/scheduler.h"

namespace engine {

class Renderer;
class Action;
class ActionManager;
class EventDispatcher;
class Scene;

class Node : public Ref {
public:
    // Tag of a node that has none.
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    // The class name; widgets and pages report their own.
    virtual std::string getDescription() const;

    // ---- Children -------------------------------------------------------
    // The one-argument form uses the child's own z-order; the others set it.
    // Adding a child that already has a parent, or null, is refused.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // In drawing order: by z-order, then by order of arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    int getChildrenCount() const { return static_cast<int>(children_.size()); }

    Node* getParent() const { return parent_; }
    virtual void setParent(Node* parent) { parent_ = parent; }

    // Detaches this node from its parent, with clean-up (actions stopped,
    // schedules removed). The parent's reference is released; an
    // autoreleased reference keeps a node alive until the frame ends.
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // Moves a child to z-order `localZOrder`; it goes behind nothing of its
    // new z-order (it becomes the last among equals).
    virtual void reorderChild(Node* child, int localZOrder);

    // ---- Identity and user data ------------------------------------------
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }
    // Global counter value given at the last addChild/reorder (tie breaker).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    virtual void setTag(int tag) { tag_ = tag; }
    virtual int getTag() const { return tag_; }
    virtual void setName(const std::string& name) { name_ = name; }
    virtual const std::string& getName() const { return name_; }

    virtual void setUserData(void* data) { userData_ = data; }
    virtual void* getUserData() const { return userData_; }
    // Retains the object (and releases the previous one).
    virtual void setUserObject(Ref* object);
    virtual Ref* getUserObject() const { return userObject_; }

    // ---- Geometry ----------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    virtual const Vec2& getPosition() const { return position_; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    virtual void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual float getPositionX() const { return position_.x; }
    virtual float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // The anchor in the node's own coordinates (anchor x content size).
    virtual Vec2 getAnchorPointInPoints() const;
    // When set, the position places the node's origin instead of its anchor
    // (scenes and layers do this); scale and rotation still turn about the
    // anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The uniform scale; when x and y differ it is the x scale.
    virtual float getScale() const { return scaleX_; }
    virtual float getScaleX() const { return scaleX_; }
    virtual float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return rotation_; }

    // ---- Appearance ----------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible: what the player can see (and
    // touch), whether or not the tree is in the running scene.
    bool isVisibleInWorld() const;

    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    virtual uint8_t getOpacity() const { return opacity_; }
    // Own opacity times that of the parent when the parent cascades its
    // opacity (recursively).
    virtual uint8_t getDisplayedOpacity() const;
    virtual void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    virtual bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color) { color_ = color; }
    virtual const Color3B& getColor() const { return color_; }
    virtual Color3B getDisplayedColor() const;
    virtual void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    virtual bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- Transforms ----------------------------------------------------------
    // Node space -> parent space (anchor, scale, rotation, position).
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform nodeToParentTransform() const { return getNodeToParentTransform(); }
    AffineTransform getParentToNodeTransform() const;
    // Node space -> the space of the root of its tree (the scene: world).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform nodeToWorldTransform() const { return getNodeToWorldTransform(); }
    AffineTransform getWorldToNodeTransform() const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The AR forms measure node points from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // The content rectangle in the parent's coordinates (axis-aligned box of
    // the transformed rectangle).
    virtual Rect getBoundingBox() const;

    // ---- Life cycle ------------------------------------------------------------
    // onEnter: the node joined the running scene (parent first, then the
    // children); it resumes its schedules and actions. onExit: it leaves
    // (children first); schedules and actions pause. Overrides call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and removes schedules of this node and all children.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // ---- Scheduling -----------------------------------------------------------------
    // Every frame update(dt) while running.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;

    // Member functions of derived classes without a cast.
    template <typename T>
    void schedule(void (T::*method)(float), float interval = 0.0f) {
        schedule(selectorOf(method), interval);
    }
    template <typename T>
    void schedule(void (T::*method)(float), float interval, unsigned int repeat, float delay) {
        schedule(selectorOf(method), interval, repeat, delay);
    }
    template <typename T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleOnce(selectorOf(method), delay);
    }
    template <typename T>
    void unschedule(void (T::*method)(float)) {
        unschedule(selectorOf(method));
    }
    template <typename T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(selectorOf(method));
    }

    void schedule(const SchedulerFunc& callback, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    void unscheduleAllCallbacks();
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    // Pauses (resumes) this node's schedules and actions.
    virtual void pause();
    virtual void resume();

    // ---- Actions ---------------------------------------------------------------------
    // Starts the action on this node; its first step runs at the next update
    // of the action manager (never inside runAction). Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // ---- Drawing ---------------------------------------------------------------------
    // `parentTransform` maps the parent's space to the output; `parentOpacity`
    // (0..1) is what the parent passes on (1 unless it cascades).
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       float parentOpacity);
    // `transform` maps this node's space to the output; `opacity` (0..1) is
    // the node's displayed opacity.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, float opacity);

    // Drawing through a layer. While on and the node's scale is not 1 (on
    // either axis), visit() draws the node and its children at scale 1 into
    // a picture the size of the canvas, kept from frame to frame in a frame
    // buffer of its own (so it is redrawn only where its content changed),
    // and then draws that picture scaled about the node's anchor point, in
    // one paint, at full opacity (the content carries the opacity passed
    // down). An animation that scales a panel full of pictures and texts (a
    // popup's opening) then costs one scaled picture a frame instead of
    // every drawing call again at the new scale. Drawn at scale 1, or while
    // the renderer draws a stencil, the node draws itself directly as
    // without a layer. What lies outside the canvas at scale 1 is not in
    // the picture. Turning it off hands the picture on to the next node
    // drawn through a layer (one is kept, for the next popup to open).
    void setDrawnThroughLayer(bool on);
    bool isDrawnThroughLayer() const { return layer_ != nullptr; }
    // Whether the last visit() drew through the layer's picture (tests).
    bool isLayerPictureDrawn() const;

    // ---- The engine services this node uses ----------------------------------------------
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Public so that owners can construct, init and autorelease (or delete
    // on a failed init) as the usual create() shape does.
    Node();
    ~Node() override;

protected:
    // Inserts into children_ at the place its z-order and arrival give.
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, size_t index, bool cleanup);
    const void* schedulerTarget() const { return static_cast<const Ref*>(this); }
    // visit() once the node is visible and its transform and opacity are
    // known: the children below, draw(), the children above.
    void visitContent(Renderer& renderer, const AffineTransform& transform, float opacity);
    // Draws through the layer; false when it cannot (the caller draws
    // directly).
    bool visitThroughLayer(Renderer& renderer, const AffineTransform& parentTransform, float opacity);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchorPointForPosition_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_{255, 255, 255};
    bool cascadeColor_ = false;

    bool running_ = false;

private:
    struct Layer;
    std::unique_ptr<Layer> layer_;  // while drawn through a layer
};

}  // namespace engine
