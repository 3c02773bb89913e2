/*
 * Runs actions on nodes under a virtual clock and checks when they start, what they have done
 * after a given number of frames, and how they end. runAction only registers an action; the steps
 * happen in the updates that advance() and advanceFrames() trigger, at 60 frames a second, so six
 * frames are 0.1 s. Most tests use the fixture's node, which sits in a running scene because the
 * actions of other nodes wait. Callbacks write to a log or a counter, from which the order of
 * steps is read. The ease test is the exception and drives its actions by hand.
 */
#include <cmath>
#include <functional>

#include "engine/action_ease.h"
#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;
using core_test::Log;
using core_test::LoggedNode;

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        // The base class must be set up first, as the scene below is run by the engine it
        // prepares.
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        // Being in the running scene is what lets the node's actions advance; the scene also keeps
        // the node alive between frames.
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace

TEST_F(ActionTest, FirstStepRunsAtTheNextUpdateNotInsideRunAction) {
    int calls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1.0f)));
    node->runAction(Hide::create());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(node->isVisible());
    // Both actions count as running as soon as they are registered, before either has taken a
    // step.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    engine::testing::advanceFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);  // the instant one is done
}

TEST_F(ActionTest, TimedActionsEndAfterTheirDurationOfVirtualTime) {
    struct Case {
        const char* what;
        // A function and not a ready action, so that each action is created in its own round,
        // after the node has been reset.
        std::function<Action*()> make;
        std::function<bool()> atEnd;
    };
    // Ends that are set outright are compared exactly, while the rotation and the eased move are
    // sums or curves in floating point and get a small tolerance.
    const Case cases[] = {
        {"fade out 0.1 s", [] { return FadeOut::create(0.1f); },
         [this] { return node->getOpacity() == 0; }},
        {"fade to 0.1 s", [] { return FadeTo::create(0.1f, 100); },
         [this] { return node->getOpacity() == 100; }},
        {"move to 0.1 s", [] { return MoveTo::create(0.1f, Vec2(60, 30)); },
         [this] { return node->getPosition() == Vec2(60, 30); }},
        {"scale to 0.1 s", [] { return ScaleTo::create(0.1f, 2.0f, 3.0f); },
         [this] { return node->getScaleX() == 2.0f && node->getScaleY() == 3.0f; }},
        {"rotate by 0.1 s", [] { return RotateBy::create(0.1f, 90.0f); },
         [this] { return std::fabs(node->getRotation() - 90.0f) < 1e-4f; }},
        {"tint to 0.1 s", [] { return TintTo::create(0.1f, 10, 20, 30); },
         [this] { return node->getColor() == Color3B(10, 20, 30); }},
        {"eased move 0.1 s", [] { return EaseBackOut::create(MoveBy::create(0.1f, Vec2(10, 0))); },
         [this] { return std::fabs(node->getPositionX() - 10.0f) < 1e-4f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The resets give every row the same start. Without them a value left by an earlier row,
        // such as the opacity 0 of the first, could already meet a later row's end and hide an
        // action that did nothing.
        node->stopAllActions();
        node->setOpacity(255);
        node->setPosition(0, 0);
        node->setScale(1.0f);
        node->setRotation(0);
        node->setColor(Color3B::WHITE);
        node->runAction(c.make());
        engine::testing::advanceFrames(5);  // 0.083 s
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
        // One frame before the end the target must not be reached yet, so an action that jumps
        // straight to its end would fail here.
        EXPECT_FALSE(c.atEnd());
        engine::testing::advanceFrames(1);  // 0.1 s
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        EXPECT_TRUE(c.atEnd());
    }
}

TEST_F(ActionTest, SequenceRunsStepsInOrderIncludingInstantOnesInOneUpdate) {
    // A closing nullptr is accepted in the argument list; the other sequences in this file leave
    // it out.
    node->runAction(Sequence::create(
        CallFunc::create([&] { log.push_back("a"); }), DelayTime::create(0.05f),
        CallFunc::create([&] { log.push_back("b"); }), Show::create(),
        CallFuncN::create([&](Node* n) { log.push_back(n == node ? "c:self" : "c:other"); }),
        DelayTime::create(0.1f), CallFunc::create([&] { log.push_back("d"); }), nullptr));
    // The first frame runs "a" and already counts towards the delay, so the 0.05 s are over after
    // three frames in all and not after four.
    engine::testing::advanceFrames(1);
    EXPECT_EQ(log, (Log{"a"}));
    engine::testing::advanceFrames(1);
    EXPECT_EQ(log, (Log{"a"}));
    engine::testing::advanceFrames(1);  // 0.05 s: b and c in the same update
    EXPECT_EQ(log, (Log{"a", "b", "c:self"}));
    // Eight frames have now passed, one short of the nine that make 0.05 + 0.1 s.
    engine::testing::advanceFrames(5);
    EXPECT_EQ(log, (Log{"a", "b", "c:self"}));
    engine::testing::advanceFrames(1);  // 0.15 s
    EXPECT_EQ(log, (Log{"a", "b", "c:self", "d"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, PopupOpeningAndClosingSequencesTakeTheirTime) {
    // Open: a call, scale to 1 in 0.1 s, a call. Close: a call, 1.1 in
    // 0.05 s, 0 in 0.1 s, a call that hides.
    node->setScale(0.0f);
    node->runAction(Sequence::create(CallFunc::create([&] { log.push_back("enter_start"); }),
                                     ScaleTo::create(0.1f, 1.0f),
                                     CallFunc::create([&] { log.push_back("enter_finish"); })));
    // Six frames cover the call, the scaling and the second call, as instant steps take no time of
    // their own.
    engine::testing::advance(0.1);
    EXPECT_EQ(log, (Log{"enter_start", "enter_finish"}));
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);

    node->runAction(Sequence::create(CallFunc::create([&] { log.push_back("leave_start"); }),
                                     ScaleTo::create(0.05f, 1.1f), ScaleTo::create(0.1f, 0.0f),
                                     CallFunc::create([&] { node->setVisible(false); })));
    // Three frames are exactly the first scaling, so the node stands at the 1.1 peak before it
    // shrinks.
    engine::testing::advanceFrames(3);
    EXPECT_NEAR(node->getScale(), 1.1f, 1e-4);
    engine::testing::advanceFrames(5);
    // After eight of nine frames the node must still be shown, otherwise the shrinking would be
    // cut off.
    EXPECT_TRUE(node->isVisible());
    engine::testing::advanceFrames(1);  // 0.15 s
    EXPECT_FALSE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getScale(), 0.0f);
}

TEST_F(ActionTest, RemoveSelfKeepsTheNodeUntilTheUpdateEnds) {
    bool destroyed = false;
    LoggedNode* doomed = LoggedNode::create("doomed", &log, &destroyed);
    scene->addChild(doomed);
    // Drops the pool's reference, so from here on only the scene holds the node. Removing it from
    // its parent would then destroy it at once unless the running update keeps it.
    AutoreleasePool::instance().clear();
    doomed->runAction(Sequence::create(
        CallFunc::create([&] { log.push_back("before"); }), RemoveSelf::create(),
        CallFunc::create([&] { log.push_back(doomed->getParent() ? "after:attached" : "after:detached"); })));
    engine::testing::advanceFrames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1);  // only `node`
    // The order is the point: the call behind RemoveSelf still runs, sees the node without a
    // parent, and only then comes the destructor. Without that delay the callback would touch a
    // destroyed node.
    EXPECT_EQ(log, (Log{"enter:doomed", "before", "exit:doomed", "cleanup:doomed", "after:detached",
                        "dtor:doomed"}));
}

TEST_F(ActionTest, RepeatSpawnRepeatForeverAndSpeed) {
    int calls = 0;
    // The rounds end at 0.1, 0.2 and 0.3 s, so 0.25 s gives two calls, and the long wait
    // afterwards shows that no fourth one follows.
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    engine::testing::advance(0.25);
    EXPECT_EQ(calls, 2);
    engine::testing::advance(1.0);
    EXPECT_EQ(calls, 3);

    // Both parts start together and the whole lasts as long as the longer one. At 0.1 s the fade
    // is complete while the move is halfway, at 10 of 20.
    node->runAction(Spawn::create(MoveTo::create(0.2f, Vec2(20, 0)), FadeTo::create(0.1f, 0)));
    engine::testing::advance(0.1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3);
    engine::testing::advance(0.1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));

    int forever = 0;
    // runAction returns the action it was given, which allows the tag to be set after the start.
    Action* loop = node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++forever; }))));
    loop->setTag(7);
    engine::testing::advance(2.0);
    // 2.0 s hold four rounds of 0.5 s. The count staying at 4 after the stop shows that the loop
    // really ended.
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(node->getActionByTag(7), loop);
    node->stopActionByTag(7);
    engine::testing::advance(2.0);
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(node->getActionByTag(7), nullptr);

    // At double speed the one-second move is finished after 0.5 s.
    node->runAction(Speed::create(MoveBy::create(1.0f, Vec2(0, 100)), 2.0f));
    engine::testing::advance(0.5);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsNotRunning) {
    Node* loose = Node::create();
    // No parent holds this node, so the test takes its own reference to keep it alive over the
    // frames below; release() at the end gives it back.
    loose->retain();
    loose->runAction(FadeOut::create(0.1f));
    // Five times the length of the fade passes without effect. The waiting time is not made up
    // later: after joining the scene the fade still needs its full 0.1 s.
    engine::testing::advance(0.5);
    EXPECT_EQ(loose->getOpacity(), 255);
    scene->addChild(loose);
    engine::testing::advance(0.1);
    EXPECT_EQ(loose->getOpacity(), 0);
    loose->removeFromParent();
    loose->release();
}

TEST_F(ActionTest, StoppingAnActionFromItsOwnCallbackIsSafe) {
    int after = 0;
    // Declared before the sequence is built, so that the callback can capture the variable by
    // reference; it is filled by the time the callback runs.
    Action* seq = nullptr;
    seq = Sequence::create(CallFunc::create([&] { node->stopAction(seq); }),
                           CallFunc::create([&] { ++after; }), DelayTime::create(1.0f));
    node->runAction(seq);
    // The second action stops everything on the node, itself included, while it is being run.
    node->runAction(CallFunc::create([&] { node->stopAllActions(); }));
    engine::testing::advance(1.0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // Whether the step behind the stopping call still runs in the same update is left open, so
    // both 0 and 1 pass.
    EXPECT_LE(after, 1);
}

TEST_F(ActionTest, EasesStartAtZeroAndEndAtOne) {
    using Maker = std::function<ActionInterval*(ActionInterval*)>;
    // Each entry wraps a plain move in one ease. The first three also take a rate, here 2.
    const std::pair<const char*, Maker> eases[] = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
    };
    for (const auto& e : eases) {
        SCOPED_TRACE(e.first);
        node->setPosition(0, 0);
        // A move of 100 makes the x position the eased progress in percent.
        ActionInterval* eased = e.second(MoveBy::create(1.0f, Vec2(100, 0)));
        ASSERT_NE(eased, nullptr);
        eased->retain();
        // The action is started and updated by hand, without the manager, so the exact progress
        // values 0 and 1 can be given. Values between them are not checked, since back and elastic
        // eases overshoot on the way.
        eased->startWithTarget(node);
        eased->update(0.0f);
        EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-3);
        eased->update(1.0f);
        EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3);
        eased->release();
    }
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
}

TEST_F(ActionTest, BadArgumentsGiveNoAction) {
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    // A list that holds only a null counts as empty, so no action comes out of it.
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2.0f), nullptr);
    // The null result of a failed create() can thus be passed straight on to runAction.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

TEST_F(ActionTest, CloneRunsTheSameRecipeOnAnotherNode) {
    Node* other = Node::create();
    scene->addChild(other);
    Action* recipe = Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), FadeTo::create(0.1f, 50));
    node->runAction(recipe);
    // An action works on one target at a time, so the second node needs its own copy. It is taken
    // before the first update, when the recipe has not yet moved anything.
    other->runAction(recipe->clone());
    engine::testing::advance(0.2);
    EXPECT_EQ(node->getPosition(), other->getPosition());
    EXPECT_EQ(other->getOpacity(), 50);
}

namespace {

// A one-second action that counts how often it is stopped.
class CountingStop : public DelayTime {
public:
    // The counter belongs to the caller and must outlive the action, as stop() writes through the
    // pointer.
    explicit CountingStop(int* stops) : stops_(stops) { initWithDuration(1.0f); }
    void stop() override {
        ++*stops_;
        // The base class still has to do its own stopping; the override only adds the count.
        DelayTime::stop();
    }
    CountingStop* clone() const override { return new CountingStop(stops_); }

private:
    int* stops_;
};

}  // namespace

TEST_F(ActionTest, EveryWayOfEndingAnActionStopsItExactlyOnce) {
    struct Case {
        const char* what;
        std::function<void(Action*)> end;
    };
    // Each row ends the action by another path. The last one stops it from the callback of a
    // second action, while an update is under way, and that second action must be gone too for the
    // final count of 0.
    const Case cases[] = {
        {"runs to its end", [](Action*) { engine::testing::advance(1.1); }},
        {"stopAllActions", [this](Action*) { node->stopAllActions(); }},
        {"stopAction", [this](Action* a) { node->stopAction(a); }},
        {"stopActionByTag", [this](Action*) { node->stopActionByTag(7); }},
        {"removed in an update", [this](Action*) {
             node->runAction(CallFunc::create([this] { node->stopActionByTag(7); }));
             engine::testing::advanceFrames(1);
         }},
    };
    for (const auto& c : cases) {
        int stops = 0;
        auto* action = new CountingStop(&stops);
        // Leaves the first reference to the pool, so the action lives on only while the node runs
        // it.
        action->autorelease();
        action->setTag(7);
        node->runAction(action);
        // One frame lets the action start before it is ended.
        engine::testing::advanceFrames(1);
        c.end(action);
        // Two stops would undo something twice and none would leave it in place. Only the counter
        // and the node are looked at here, because the action itself may already be destroyed.
        EXPECT_EQ(stops, 1) << c.what;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0) << c.what;
    }
}
