/*
 * Checks how the Director starts, replaces, removes and ends scenes, and how its frames drive
 * timers, queued work and screen sizes. Scenes handed to the Director wait for the next frame,
 * while a removal or a stop of the animation acts at once. LoggedScene writes its life cycle to
 * the fixture's log, so the order of entries shows when each switch and destruction happens.
 * Virtual time moves when a test advances it, so frame and tick counts can be compared exactly.
 */
#include <algorithm>

#include "engine/clock.h"
#include "engine/main_queue.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;
using core_test::Log;

namespace {

// A scene that logs its construction, entry, exit and destruction.
class LoggedScene : public Scene {
public:
    static LoggedScene* create(const std::string& name, Log* log) {
        // The new scene's own reference goes to the autorelease pool, so it lives past the pool's
        // next drain only if the Director or someone else retains it.
        auto* s = new LoggedScene(name, log);
        s->init();
        s->autorelease();
        return s;
    }
    LoggedScene(const std::string& name, Log* log) : name_(name), log_(log) {
        log_->push_back("ctor:" + name_);
    }
    ~LoggedScene() override { log_->push_back("dtor:" + name_); }
    void onEnter() override {
        // Logged before the base call, so the entry precedes whatever Scene::onEnter() sets off.
        log_->push_back("enter:" + name_);
        Scene::onEnter();
    }
    void onExit() override {
        log_->push_back("exit:" + name_);
        Scene::onExit();
    }

private:
    std::string name_;
    // Not owned. It has to outlive the scene, because the destructor still writes to it.
    Log* log_;
};

// A missing entry yields log.size(), as if it came after everything logged. In a less-than check a
// missing left side therefore fails, but a missing right side passes, so an entry used on the
// right needs its own check against log.size().
size_t indexOf(const Log& log, const std::string& entry) {
    auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? log.size() : static_cast<size_t>(it - log.begin());
}

}  // namespace

TEST_F(EngineTest, FirstSceneEntersAtTheNextFrame) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggedScene::create("launch", &log));
    // runWithScene() has only queued the scene; entering it is the work of the next frame.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    engine::testing::advanceFrames(1);
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(log, (Log{"ctor:launch", "enter:launch"}));
    EXPECT_EQ(d->getRunningScene()->getContentSize(), Size(1280, 720));
}

TEST_F(EngineTest, ReplaceSceneBuildsTheNewOneWhileTheOldRunsThenSwitches) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggedScene::create("launch", &log));
    engine::testing::advanceFrames(1);
    // A borrowed pointer: the switch below destroys this scene, so it is not used after that
    // frame.
    Scene* launch = d->getRunningScene();

    d->replaceScene(LoggedScene::create("login", &log));
    EXPECT_EQ(d->getRunningScene(), launch);  // still running until the next frame
    EXPECT_TRUE(launch->isRunning());
    engine::testing::advanceFrames(1);
    // The login scene is built as the argument of replaceScene(), hence its constructor comes
    // before the old scene's exit. The old scene is destroyed before the new one enters, so the
    // two are never entered together.
    EXPECT_EQ(log, (Log{"ctor:launch", "enter:launch", "ctor:login", "exit:launch", "dtor:launch",
                        "enter:login"}));
    EXPECT_EQ(d->getSceneCount(), 1u);
}

TEST_F(EngineTest, RemoveRunningSceneAtOnceThenAppendTheNext) {
    Director* d = Director::getInstance();
    int purged = 0;
    // The hook counts into this test's frame: it must go with the test, or
    // the next purge in a later test writes to a dead stack frame.
    struct hook_removal {
        ~hook_removal() { Director::getInstance()->removeCacheHook("test counter"); }
    } remove_hook_at_end;
    d->addCacheHook("test counter", [&] { ++purged; });
    d->runWithScene(LoggedScene::create("lobby", &log));
    engine::testing::advanceFrames(1);
    Scene* lobby = d->getRunningScene();

    // The switch happens inside a tick of a layer of the running scene, as
    // a server callback pumped from that tick would do it.
    Layer* top = Layer::create();
    lobby->addChild(top);
    // At 60 frames per second the first frame brings 0.0167 s, short of the 0.02 s interval, and
    // the second brings 0.0333 s, so the callback first fires in the second frame.
    top->schedule(
        [&, top](float) {
            // This exits the lobby, clears the running scene and runs the cache hooks before it
            // returns. Destruction must wait, since the callback now executing belongs to a layer
            // of that same scene.
            d->removeRunningScene();
            log.push_back("removed");
            EXPECT_EQ(d->getRunningScene(), nullptr);
            EXPECT_EQ(purged, 1);
            d->pushScene(LoggedScene::create("launch", &log));
            // The layer (and its scene) are still alive here.
            log.push_back(top->isRunning() ? "tick-end:running" : "tick-end:stopped");
        },
        0.02f, "on_update");
    engine::testing::advanceFrames(2);  // the first 0.02 s tick
    EXPECT_LT(indexOf(log, "exit:lobby"), indexOf(log, "removed"));
    EXPECT_LT(indexOf(log, "removed"), indexOf(log, "ctor:launch"));
    // The lobby had already exited when the callback finished, so the entry is the "stopped" one.
    // Had the layer still been running, this text would be missing and the check would fail.
    EXPECT_LT(indexOf(log, "tick-end:stopped"), indexOf(log, "dtor:lobby"));
    EXPECT_LT(indexOf(log, "ctor:launch"), indexOf(log, "enter:launch"));
    // Rules out that the check before last passed merely because the destructor entry was missing.
    EXPECT_LT(indexOf(log, "dtor:lobby"), log.size());
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getSceneCount(), 1u);
    // The old scene's tick is gone with it.
    size_t entries = log.size();
    // Long enough for about 25 ticks of 0.02 s, each of which would add entries if the layer's
    // timer had survived.
    engine::testing::advance(0.5);
    EXPECT_EQ(log.size(), entries);
}

TEST_F(EngineTest, RemoveRunningSceneOutsideAFrame) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggedScene::create("game", &log));
    engine::testing::advanceFrames(1);
    d->removeRunningScene();
    // The exit is immediate even between frames, but no destructor entry appears yet: the scene's
    // memory is still held.
    EXPECT_EQ(log, (Log{"ctor:game", "enter:game", "exit:game"}));
    d->pushScene(LoggedScene::create("lobby", &log));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    engine::testing::advanceFrames(1);
    // The old scene's memory goes with the frame's pool, after the switch.
    EXPECT_EQ(log, (Log{"ctor:game", "enter:game", "exit:game", "ctor:lobby", "enter:lobby", "dtor:game"}));
}

TEST_F(EngineTest, EndStopsTheLoopAndTakesScenesDown) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggedScene::create("only", &log));
    engine::testing::advanceFrames(1);
    d->end();
    EXPECT_TRUE(d->isEnded());
    // Sixty frames' worth of time; the log shows one exit and one destruction, and nothing after
    // them.
    engine::testing::advance(1.0);
    EXPECT_EQ(log, (Log{"ctor:only", "enter:only", "exit:only", "dtor:only"}));
    EXPECT_EQ(d->getRunningScene(), nullptr);
}

TEST_F(EngineTest, StoppedAnimationRunsNoFramesButTimePasses) {
    Director* d = Director::getInstance();
    Scene* scene = runScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.02f, "driver");
    int queued = 0;
    d->stopAnimation();
    uint64_t frames = d->getTotalFrames();
    double before = Clock::instance().now();
    // Posted while no frames run, so it stays queued until the animation starts again and is then
    // run once.
    MainQueue::instance().post([&] { ++queued; });
    engine::testing::advance(1000.0);
    EXPECT_NEAR(Clock::instance().now() - before, 1000.0, 1e-3);
    EXPECT_EQ(d->getTotalFrames(), frames);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 0);
    d->startAnimation();
    engine::testing::advance(0.1);
    // 0.1 s / 0.02 s = 5 ticks. The 1000 s spent stopped are not made up for; catching up would
    // add 50,000 ticks.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(queued, 1);
}

TEST_F(EngineTest, MainQueueWorkRunsOnTheNextFrame) {
    runScene();
    MainQueue::instance().post([&] { log.push_back("first"); });
    MainQueue::instance().post([&] {
        log.push_back("second");
        // Work posted from inside a queued task goes to the following frame, so a task that posts
        // itself again cannot keep one frame from finishing.
        MainQueue::instance().post([&] { log.push_back("later"); });
    });
    engine::testing::advanceFrames(1);
    EXPECT_EQ(log, (Log{"first", "second"}));
    engine::testing::advanceFrames(1);
    EXPECT_EQ(log, (Log{"first", "second", "later"}));
}

TEST_F(EngineTest, DesignResolutionPolicies) {
    struct Case {
        const char* what;
        Size frame;
        Size design;
        ResolutionPolicy policy;
        // The size the Director reports for layout. The fixed policies change one side of the
        // design size to match the frame's shape.
        Size winSize;
        Size visible;
        // Lower left corner of the visible part, in design units; it is non-zero where the policy
        // crops.
        Vec2 origin;
    };
    // No-border takes the larger scale, max(1280/960, 720/640) = 1.333, so 720/1.333 = 540 of the
    // 640 design units are visible, and the cropped 100 split evenly into an origin of 50. Fixed
    // height scales by 720/640 = 1.125, which makes the width 1280/1.125 = 1137.8, reported as the
    // whole number 1138. Fixed width scales by 1.333 and gets a height of 540.
    const Case cases[] = {
        {"show all, wider frame", {1280, 720}, {1137, 640}, ResolutionPolicy::SHOW_ALL, {1137, 640},
         {1137, 640}, {0, 0}},
        {"show all, 4:3 frame", {960, 720}, {960, 640}, ResolutionPolicy::SHOW_ALL, {960, 640},
         {960, 640}, {0, 0}},
        {"exact fit", {1280, 720}, {960, 640}, ResolutionPolicy::EXACT_FIT, {960, 640}, {960, 640}, {0, 0}},
        {"no border crops", {1280, 720}, {960, 640}, ResolutionPolicy::NO_BORDER, {960, 640}, {960, 540},
         {0, 50}},
        {"fixed height", {1280, 720}, {960, 640}, ResolutionPolicy::FIXED_HEIGHT, {1138, 640},
         {1138, 640}, {0, 0}},
        {"fixed width", {1280, 720}, {960, 640}, ResolutionPolicy::FIXED_WIDTH, {960, 540}, {960, 540},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLView* view = GLView::createWithFrameSize("view", c.frame);
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        Director* d = Director::getInstance();
        d->setOpenGLView(view);
        EXPECT_TRUE(d->getWinSize().equals(c.winSize)) << d->getWinSize().width << "x" << d->getWinSize().height;
        EXPECT_TRUE(d->getVisibleSize().equals(c.visible))
            << d->getVisibleSize().width << "x" << d->getVisibleSize().height;
        EXPECT_TRUE(d->getVisibleOrigin().fuzzyEquals(c.origin, 1e-3f));
        EXPECT_EQ(d->getWinSizeInPixels(), c.frame);
    }
    // Show-all letterboxes: the design area is centred on the frame.
    GLView* view = GLView::createWithFrameSize("view", Size(1280, 720));
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    // The smaller scale, 1.125, gives a width of 960 * 1.125 = 1080; the remaining 200 pixels
    // leave 100 on each side.
    EXPECT_TRUE(view->getViewPortRect().equals(Rect(100, 0, 1080, 720)));
    // Bad sizes keep what was set.
    view->setDesignResolutionSize(0, 640, ResolutionPolicy::SHOW_ALL);
    // The whole call is dropped, not just the zero width.
    EXPECT_EQ(view->getDesignResolutionSize(), Size(960, 640));
}

TEST_F(EngineTest, DirectorFlagsAndInterval) {
    Director* d = Director::getInstance();
    d->setDisplayStats(false);
    d->setBetaVersion(true);
    EXPECT_TRUE(d->isBetaVersion());
    d->setAnimationInterval(1.0 / 30);
    runScene();
    // Starting the scene already used a frame, so the count is taken as a difference from here.
    uint64_t frames = d->getTotalFrames();
    engine::testing::advance(1.0);
    EXPECT_EQ(d->getTotalFrames() - frames, 30u);
    d->setAnimationInterval(0.0);  // refused
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
}
