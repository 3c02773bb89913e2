/*
 * Runs a small Application in virtual time and checks how long it lives and how its hooks fire.
 * Launching builds a scene that may schedule Director::end(), and hands it to the Director, whose
 * frames then drive that timer. A run therefore stops at the time bound given to run() or at the
 * end of the Director, whichever comes first. The hooks stop and restart the animation and write
 * to the fixture's log.
 */
#include "engine/application.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;
using core_test::Log;

namespace {

class TestApplication : public Application {
public:
    TestApplication(Log* log, double endAfter) : log_(log), endAfter_(endAfter) {}
    bool applicationDidFinishLaunching() override {
        log_->push_back("launched");
        Scene* scene = Scene::create();
        // Zero means no timer, so such a run ends through its time bound.
        if (endAfter_ > 0) {
            scene->scheduleOnce([](float) { Director::getInstance()->end(); }, endAfter_, "end");
        }
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        log_->push_back("background");
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->startAnimation();
        log_->push_back("foreground");
    }

private:
    Log* log_;
    double endAfter_;
};

}  // namespace

TEST_F(EngineTest, ApplicationRunsForABoundedTimeOrUntilTheDirectorEnds) {
    {
        TestApplication app(&log, 0);
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.run(1.0), 0);
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), 60u);
        EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
    }
    // Leaving the block destroyed the first application, which clears the instance.
    EXPECT_EQ(Application::getInstance(), nullptr);

    engine::testing::reset();
    TestApplication ending(&log, 0.5);
    EXPECT_EQ(ending.run(10.0), 0);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    // Half a second at 60 frames per second is about 30 frames; the full ten seconds would give
    // about 600.
    EXPECT_LT(Director::getInstance()->getTotalFrames(), 40u);
    EXPECT_EQ(log, (Log{"launched", "launched"}));
}

TEST_F(EngineTest, BackgroundAndForegroundHooksRunOncePerChange) {
    TestApplication app(&log, 0);
    int frameCalls = 0;
    app.run(1.0, [&](double elapsed) {
        ++frameCalls;
        if (elapsed >= 0.2 && elapsed < 0.6) app.enterBackground();  // repeated: one hook call
        if (elapsed >= 0.6) app.enterForeground();
    });
    EXPECT_EQ(log, (Log{"launched", "background", "foreground"}));
    EXPECT_FALSE(app.isInBackground());
    // The per-frame callback keeps coming while the animation is stopped; otherwise
    // enterForeground() would not be reached.
    EXPECT_EQ(frameCalls, 60);
    // About 0.4 s of the second passed with the animation stopped.
    EXPECT_NEAR(static_cast<double>(Director::getInstance()->getTotalFrames()), 36.0, 2.0);
}
