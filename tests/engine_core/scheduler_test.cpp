/*
 * Checks when scheduled callbacks fire, using virtual time that the tests advance by hand at 60
 * frames a second. Most tests put a node into a running scene, schedule selectors or keyed
 * callbacks on it, advance the clock and compare exact counts. The counts show that time left over
 * from a frame is carried on, while time spent paused or outside the scene is not made up. The
 * priority test skips the nodes and drives the scheduler directly.
 */
#include <numeric>

#include "engine/scheduler.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;

namespace {

// Counts its selector ticks and their dt.
class Ticker : public Node {
public:
    // The caller gets a pointer it does not own: adding the ticker to a scene, or a retain(), is
    // what keeps it alive while frames advance.
    static Ticker* create() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    void tick(float dt) {
        ++ticks;
        dts.push_back(dt);
    }
    void update(float dt) override {
        ++updates;
        dts.push_back(dt);
    }
    int ticks = 0;
    int updates = 0;
    // Filled by both tick() and update(), so sums of dt mean something only for a ticker that has
    // just one of them scheduled.
    std::vector<float> dts;
};

}  // namespace

TEST_F(EngineTest, IntervalTicksFireAsOftenAsTheyFitInVirtualTime) {
    struct Case {
        float interval;
        double seconds;
        int expected;
    };
    // Expected counts are the whole intervals that fit: 1.0 / 0.02 gives 50 ticks over 60 frames.
    // Firing on whole frames without carrying the remainder would give a tick every second frame,
    // so 30. The six-second case would show drift that one second hides.
    const Case cases[] = {
        {0.02f, 1.0, 50},   // shorter than a frame: several per frame
        {1.0f, 1.0, 1},
        {0.0f, 1.0, 60},    // every frame
        {0.5f, 2.0, 4},
        {0.25f, 0.2, 0},
        {0.02f, 6.0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "interval " << c.interval << " over " << c.seconds);
        // Each case starts from a reset engine with its own scene and ticker, so no schedule or
        // leftover time reaches the next one.
        engine::testing::reset();
        Scene* scene = runScene();
        Ticker* t = Ticker::create();
        scene->addChild(t);
        t->schedule(&Ticker::tick, c.interval);
        engine::testing::advance(c.seconds);
        EXPECT_EQ(t->ticks, c.expected);
        // An interval of 0 has no length of its own to multiply by, and a case without ticks has
        // nothing to sum.
        if (c.interval > 0 && c.expected > 0) {
            // Each tick reports its own interval, so the sum is the time covered.
            float sum = std::accumulate(t->dts.begin(), t->dts.end(), 0.0f);
            EXPECT_NEAR(sum, c.interval * c.expected, 1e-3);
        }
    }
}

TEST_F(EngineTest, ShortAdvancesAddUpToWholeFrames) {
    Scene* scene = runScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 0.02f);
    uint64_t frames = Director::getInstance()->getTotalFrames();
    for (int i = 0; i < 50; ++i) {
        // Each call covers 1.2 frames. The 0.2 has to be carried over: 50 calls then make 60
        // frames, while dropping it would make 50.
        engine::testing::advance(0.02);
    }
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - frames, 60u);
    EXPECT_EQ(t->ticks, 50);
}

TEST_F(EngineTest, RepeatCountsAndOnceAfterDelay) {
    Scene* scene = runScene();
    Ticker* repeated = Ticker::create();
    Ticker* once = Ticker::create();
    scene->addChild(repeated);
    scene->addChild(once);
    // First after 0.5 s, then 2 more every 0.1 s: 3 in all.
    repeated->schedule(&Ticker::tick, 0.1f, 2, 0.5f);
    once->scheduleOnce(&Ticker::tick, 0.5f);

    engine::testing::advanceFrames(29);  // 0.483 s
    EXPECT_EQ(repeated->ticks, 0);
    EXPECT_EQ(once->ticks, 0);
    engine::testing::advanceFrames(1);  // 0.5 s
    EXPECT_EQ(repeated->ticks, 1);
    EXPECT_EQ(once->ticks, 1);
    EXPECT_FALSE(once->isScheduled(&Ticker::tick));
    // Ample time for the two repeats, due about 0.1 s and 0.2 s from here. Both entries then
    // remove themselves once their counts are used up.
    engine::testing::advance(2.0);
    EXPECT_EQ(repeated->ticks, 3);
    EXPECT_EQ(once->ticks, 1);
    EXPECT_FALSE(repeated->isScheduled(&Ticker::tick));
}

TEST_F(EngineTest, KeyedCallbacksScheduleUnscheduleAndReplace) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule([&](float) { ++a; }, 0.1f, "tick");
    n->schedule([&](float) { ++b; }, "frame");
    engine::testing::advance(0.5);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 30);
    // The same key again replaces the timing, not adds a second entry.
    n->schedule([&](float) { ++a; }, 0.25f, "tick");
    engine::testing::advance(0.5);
    // The 0.25 s timing adds 2 to the earlier 5. Had the old 0.1 s entry survived, it would have
    // added 5 more.
    EXPECT_EQ(a, 7);
    n->unschedule("frame");
    EXPECT_FALSE(n->isScheduled("frame"));
    engine::testing::advance(0.5);
    EXPECT_EQ(b, 60);
    n->unscheduleAllCallbacks();
    engine::testing::advance(0.5);
    EXPECT_EQ(a, 9);
}

TEST_F(EngineTest, CallbackMayUnscheduleItselfAndOthers) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    // Removes itself while it is running, and also an entry that is due later in the same frame,
    // which must then not run at all. The final count of 2 is one firing from here and one from
    // the burst entry.
    n->schedule(
        [&](float) {
            ++first;
            n->unschedule("first");
            n->unschedule("second");
        },
        0.0f, "first");
    n->schedule([&](float) { ++second; }, 0.0f, "second");
    // Several firings would fit into this one frame; it stops after the first.
    n->schedule([&](float) { n->unschedule("burst"); ++first; }, 0.001f, "burst");
    engine::testing::advance(1.0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

TEST_F(EngineTest, PausedTargetsAndNodesOutsideTheRunningSceneDoNotTick) {
    Scene* scene = runScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 0.1f);
    t->scheduleUpdate();
    engine::testing::advance(0.5);
    EXPECT_EQ(t->ticks, 5);
    EXPECT_EQ(t->updates, 30);

    t->pause();
    engine::testing::advance(0.5);
    EXPECT_EQ(t->ticks, 5);
    EXPECT_EQ(t->updates, 30);
    t->resume();
    engine::testing::advance(0.5);
    // Five more, not ten: the half second spent paused is not caught up on resume.
    EXPECT_EQ(t->ticks, 10);

    // Not in any scene: schedules wait until the node enters.
    Ticker* loose = Ticker::create();
    // No parent owns the node yet, so this reference keeps it alive through the advance below; the
    // release() at the end balances it.
    loose->retain();
    loose->schedule(&Ticker::tick, 0.1f);
    engine::testing::advance(0.5);
    EXPECT_EQ(loose->ticks, 0);
    scene->addChild(loose);
    engine::testing::advance(0.5);
    // Counting starts when the node enters the scene; the half second it waited outside adds
    // nothing.
    EXPECT_EQ(loose->ticks, 5);
    // Taken out again without clean-up: paused, kept.
    loose->removeFromParentAndCleanup(false);
    engine::testing::advance(0.5);
    EXPECT_EQ(loose->ticks, 5);
    EXPECT_TRUE(loose->isScheduled(&Ticker::tick));
    loose->release();
}

TEST_F(EngineTest, UpdatePrioritiesRunLowestFirst) {
    Scheduler* s = Director::getInstance()->getScheduler();
    std::vector<int> order;
    int a = 0, b = 0, c = 0;
    s->scheduleUpdate(&a, 5, false, [&](float) { order.push_back(5); });
    s->scheduleUpdate(&b, -1, false, [&](float) { order.push_back(-1); });
    // Same priority as a, so registration order decides between them. The 50 is just a marker that
    // tells the two apart.
    s->scheduleUpdate(&c, 5, false, [&](float) { order.push_back(50); });
    s->update(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 50}));
    // The targets are addresses of locals, so their entries must be gone from the director's
    // scheduler before the test returns.
    s->unscheduleAllForTarget(&a);
    s->unscheduleAllForTarget(&b);
    s->unscheduleAllForTarget(&c);
}

TEST_F(EngineTest, DestroyedNodeLeavesNoSchedules) {
    Scene* scene = runScene();
    int ticks = 0;
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { ++ticks; }, "t");
    engine::testing::advanceFrames(1);
    // The test holds no reference of its own, so the node goes with its removal. A surviving entry
    // would add about 60 ticks in the next second.
    n->removeFromParent();
    engine::testing::advance(1.0);
    EXPECT_EQ(ticks, 1);
}
