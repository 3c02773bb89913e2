/*
 * Exercises the node tree: child order, entry and exit, drawing, coordinate conversion and object
 * lifetime. LoggedNode records life-cycle calls and DrawnNode records draw calls, so tests compare
 * the order of entries with the expected one. Lifetime tests rest on reference counts: a parent or
 * holder retains its object, while a freshly created one is held by the autorelease pool until the
 * pool is cleared or a frame ends. Tests that clear the pool early therefore retain what they
 * still need.
 */
#include <algorithm>
#include <cmath>

#include "engine/renderer.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;
using core_test::Log;
using core_test::LoggedNode;

namespace {

std::vector<std::string> labels(const Node* parent) {
    std::vector<std::string> out;
    // Reads the children in stored order without sorting, so the result shows that the parent
    // keeps its list sorted.
    for (const Node* child : parent->getChildren()) {
        out.push_back(child->getName());
    }
    return out;
}

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// Records which nodes were drawn, in order.
class DrawnNode : public Node {
public:
    static DrawnNode* create(const std::string& name, std::vector<std::string>* drawn) {
        auto* n = new DrawnNode();
        n->setName(name);
        n->drawn_ = drawn;
        n->autorelease();
        return n;
    }
    void draw(Renderer&, const AffineTransform&, float opacity) override {
        drawn_->push_back(getName());
        // The value visit() passes in, with the node's own opacity and any cascaded one already
        // multiplied.
        lastOpacity = opacity;
    }
    // Starts outside the 0 to 1 range, so a node that was not drawn cannot be mistaken for a
    // transparent one.
    float lastOpacity = -1.0f;

private:
    std::vector<std::string>* drawn_ = nullptr;
};

}  // namespace

TEST_F(EngineTest, ChildrenOrderByZThenArrivalAndReorder) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), 0);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), -1);
    parent->addChild(named("e"));  // own z-order 0
    // By z-order this is d (-1), b and e (0), a and c (1). Within a tie the earlier arrival stays
    // first.
    EXPECT_EQ(labels(parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

    // Moving to an occupied z-order puts the node after those already there.
    parent->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(labels(parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
    parent->getChildByName("c")->setLocalZOrder(-5);
    EXPECT_EQ(labels(parent), (std::vector<std::string>{"c", "d", "e", "a", "b"}));
}

TEST_F(EngineTest, AddChildFormsTagsNamesAndRemoval) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    Node* byName = Node::create();
    parent->addChild(tagged, 3, 42);
    parent->addChild(byName, 2, std::string("panel"));
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(tagged->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByName("panel"), byName);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(tagged->getParent(), parent);

    // A node with a parent is not added a second time anywhere.
    Node* other = Node::create();
    other->addChild(tagged);
    EXPECT_EQ(tagged->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0);

    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    byName->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(byName->getParent(), nullptr);
}

TEST_F(EngineTest, EnterAndExitOrderWithRunningFlag) {
    Scene* scene = runScene();
    LoggedNode* parent = LoggedNode::create("parent", &log);
    LoggedNode* child = LoggedNode::create("child", &log);
    parent->addChild(child);
    EXPECT_FALSE(parent->isRunning());
    // Joining a parent that is not running enters nothing; entry waits until the branch reaches a
    // running scene.
    EXPECT_TRUE(log.empty());

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Each node logs before calling Node::onEnter(), which passes the entry on to its children, so
    // parents come first.
    EXPECT_EQ(log, (Log{"enter:parent", "enter:child"}));

    log.clear();
    parent->retain();
    parent->removeFromParentAndCleanup(true);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    // The whole branch exits before any of it is cleaned up, so cleanup starts with both nodes
    // already stopped.
    EXPECT_EQ(log, (Log{"exit:parent", "exit:child", "cleanup:parent", "cleanup:child"}));
    parent->release();
}

TEST_F(EngineTest, RemoveAllChildrenReleasesThem) {
    Node* parent = Node::create();
    // Without this reference the pool clear below would destroy the parent as well.
    parent->retain();
    for (const char* name : {"x", "y"}) {
        parent->addChild(LoggedNode::create(name, &log));
    }
    AutoreleasePool::instance().clear();  // only the parent holds them now
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    // Each child is cleaned up and released before the next one is touched. There are no exit
    // entries, as this tree was never part of a running scene.
    EXPECT_EQ(log, (Log{"cleanup:x", "dtor:x", "cleanup:y", "dtor:y"}));
    parent->release();
}

TEST_F(EngineTest, HiddenParentHidesChildrenInVisitAndWorld) {
    std::vector<std::string> drawn;
    DrawnNode* root = DrawnNode::create("root", &drawn);
    DrawnNode* behind = DrawnNode::create("behind", &drawn);
    DrawnNode* front = DrawnNode::create("front", &drawn);
    DrawnNode* panel = DrawnNode::create("panel", &drawn);
    DrawnNode* inPanel = DrawnNode::create("inPanel", &drawn);
    root->addChild(front, 1);
    root->addChild(behind, -1);
    root->addChild(panel, 0);
    panel->addChild(inPanel);

    Renderer renderer(8, 8);
    root->visit(renderer, AffineTransform::IDENTITY, 1.0f);
    // Children with a negative z-order are drawn before their parent, and those at zero or above
    // after it. A child's whole branch is finished before its next sibling, so "inPanel" comes
    // before "front".
    EXPECT_EQ(drawn, (std::vector<std::string>{"behind", "root", "panel", "inPanel", "front"}));

    panel->setVisible(false);
    drawn.clear();
    root->visit(renderer, AffineTransform::IDENTITY, 1.0f);
    EXPECT_EQ(drawn, (std::vector<std::string>{"behind", "root", "front"}));
    // isVisible() reports the node's own flag, which hiding the parent leaves alone;
    // isVisibleInWorld() also takes the ancestors into account.
    EXPECT_TRUE(inPanel->isVisible());
    EXPECT_FALSE(inPanel->isVisibleInWorld());
    EXPECT_TRUE(front->isVisibleInWorld());
}

TEST_F(EngineTest, OpacityCascadesOnlyWhereAsked) {
    std::vector<std::string> drawn;
    DrawnNode* parent = DrawnNode::create("parent", &drawn);
    DrawnNode* child = DrawnNode::create("child", &drawn);
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    Renderer renderer(8, 8);

    parent->visit(renderer, AffineTransform::IDENTITY, 1.0f);
    // Cascading is off by default, so the parent's 128 has no effect and the child is drawn at
    // 128/255 = 0.502.
    EXPECT_NEAR(child->lastOpacity, 128 / 255.0f, 1e-4);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(true);
    parent->visit(renderer, AffineTransform::IDENTITY, 1.0f);
    EXPECT_NEAR(child->lastOpacity, (128 / 255.0f) * (128 / 255.0f), 1e-4);
    // 0.502 * 0.502 = 0.252, and 0.252 * 255 = 64.3, reported as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(EngineTest, CoordinateConversionWithAnchorScaleRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Vec2 local;  // point in the child's space
        Vec2 world;  // where it lands in the root's space
    };
    // The child is 100 x 50 at (200, 100) inside a parent at (10, 20).
    const Case cases[] = {
        {"origin, no anchor", {0, 0}, 1, 1, 0, {0, 0}, {210, 120}},
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {50, 25}, {210, 120}},
        {"centre anchor, corner", {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {160, 95}},
        {"scale 2 about the anchor", {0.5f, 0.5f}, 2, 2, 0, {100, 50}, {310, 170}},
        {"scale x only", {0, 0}, 3, 1, 0, {10, 10}, {240, 130}},
        {"90 degrees clockwise", {0, 0}, 1, 1, 90, {10, 0}, {210, 110}},
        {"90 degrees about the centre", {0.5f, 0.5f}, 1, 1, 90, {100, 25}, {210, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::reset();
        Node* root = Node::create();
        root->setPosition(10, 20);
        Node* child = Node::create();
        child->setContentSize(Size(100, 50));
        child->setAnchorPoint(c.anchor);
        child->setPosition(200, 100);
        child->setScale(c.scaleX, c.scaleY);
        child->setRotation(c.rotation);
        root->addChild(child);

        // Goes up one level by hand through the child's own transform; the next check makes the
        // same trip in a single call, so both routes have to agree.
        Vec2 world = root->convertToWorldSpace(child->getNodeToParentTransform().apply(c.local));
        EXPECT_TRUE(world.fuzzyEquals(c.world, 1e-3f)) << world.x << "," << world.y;
        EXPECT_TRUE(child->convertToWorldSpace(c.local).fuzzyEquals(c.world, 1e-3f));
        EXPECT_TRUE(child->convertToNodeSpace(c.world).fuzzyEquals(c.local, 1e-3f));
        // The AR forms measure from the anchor instead of the node's corner. In the scale 2 row
        // the world point gives (50, 25) here, and adding the anchor's (50, 25) gives back the
        // local (100, 50).
        Vec2 ar = child->convertToNodeSpaceAR(c.world);
        EXPECT_TRUE((ar + child->getAnchorPointInPoints()).fuzzyEquals(c.local, 1e-3f));
        EXPECT_TRUE(child->convertToWorldSpaceAR(ar).fuzzyEquals(c.world, 1e-3f));
    }
}

TEST_F(EngineTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 100);
    // The position is where the anchor sits, so the corner is (200 - 50, 100 - 25) = (150, 75).
    EXPECT_TRUE(n->getBoundingBox().equals(Rect(150, 75, 100, 50)));
    n->setScale(2.0f);
    // Growth is about the anchor: the centre stays at (200, 100) while the corner moves out to
    // (100, 50).
    EXPECT_TRUE(n->getBoundingBox().equals(Rect(100, 50, 200, 100)));
    n->setScale(1.0f);
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    EXPECT_NEAR(box.getMidX(), 200, 1e-3);
    EXPECT_NEAR(box.getMidY(), 100, 1e-3);
    // The turned box spans x 175 to 225 and y 50 to 150. The first point lies outside the unturned
    // box and the second inside it, so both checks depend on the rotation.
    EXPECT_TRUE(box.containsPoint(Vec2(200, 149)));
    EXPECT_FALSE(box.containsPoint(Vec2(240, 100)));
}

TEST_F(EngineTest, TransformInverseAndRectChecks) {
    AffineTransform t = AffineTransform::makeScale(2, 3)
                            .concat(AffineTransform::makeRotation(30))
                            .concat(AffineTransform::makeTranslation(5, -7));
    Vec2 p(3, 4);
    EXPECT_TRUE(t.invert().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
    // A zero scale has no inverse: points collapse instead of going infinite.
    Vec2 q = AffineTransform::makeScale(0, 1).invert().apply(Vec2(5, 5));
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));

    Rect r(0, 0, 10, 10);
    // Edges belong to the rectangle: its far corner is inside, and rectangles that merely touch at
    // a corner intersect.
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 5)));
    EXPECT_TRUE(r.intersects(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersects(Rect(11, 0, 5, 5)));
}

TEST_F(EngineTest, NodeRemovedInsideItsOwnCallbackLivesUntilItReturns) {
    Scene* scene = runScene();
    bool destroyed = false;
    LoggedNode* node = LoggedNode::create("self", &log, &destroyed);
    scene->addChild(node);
    AutoreleasePool::instance().clear();  // the scene's reference is the only one
    // Scheduled without an interval, so it fires on the next frame and advancing one frame is
    // enough.
    node->schedule(
        [&, node](float) {
            node->removeFromParent();  // the parent's reference was the last one
            // Reads the node after its last owner has let go, so whatever runs the callback must
            // hold a reference for its duration.
            log.push_back("still here:" + node->label());
            node->unschedule("remove");
        },
        "remove");
    engine::testing::advanceFrames(1);
    EXPECT_TRUE(destroyed);
    ASSERT_GE(log.size(), 2u);
    // The positions in the log show that destruction came after the callback's last entry, not
    // during the removal.
    auto still = std::find(log.begin(), log.end(), "still here:self");
    auto dtor = std::find(log.begin(), log.end(), "dtor:self");
    ASSERT_NE(still, log.end());
    ASSERT_NE(dtor, log.end());
    EXPECT_LT(still, dtor);
}

TEST_F(EngineTest, AutoreleasePoolDrainsAtFrameEnd) {
    bool destroyed = false;
    LoggedNode* node = LoggedNode::create("loose", &log, &destroyed);
    EXPECT_TRUE(AutoreleasePool::instance().contains(node));
    // The count is now two, the pool's and this one; the drain at the end of the frame takes one
    // away.
    node->retain();
    engine::testing::advanceFrames(1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    // Hands the test's reference to the pool. Nothing is released yet, so the node lives until the
    // next frame ends.
    node->autorelease();
    EXPECT_FALSE(destroyed);
    engine::testing::advanceFrames(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(EngineTest, UserObjectIsRetainedAndReleased) {
    bool destroyed = false;
    Node* holder = Node::create();
    holder->retain();
    holder->setUserObject(LoggedNode::create("payload", &log, &destroyed));
    // Drops the pool's references. The payload survives through the holder alone, and the holder
    // through the retain above.
    AutoreleasePool::instance().clear();
    EXPECT_FALSE(destroyed);
    // Replacing the object releases the old one at once, without waiting for a frame or a pool
    // drain.
    holder->setUserObject(nullptr);
    EXPECT_TRUE(destroyed);
    holder->release();
}
