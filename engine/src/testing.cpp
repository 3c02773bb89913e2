/*
 * Puts the engine's shared objects into a fixed starting state for tests and moves the director on
 * by seconds or by frames.
 */
#include "engine/testing.h"

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/notification_center.h"

namespace engine {
namespace testing {

namespace {
constexpr float kDefaultFrameWidth = 1280.0f;
constexpr float kDefaultFrameHeight = 720.0f;
}

void reset() {
    Director* director = Director::getInstance();
    director->reset();
    NotificationCenter::getInstance()->clear();
    Clock::instance().setVirtual();
    director->setOpenGLView(GLView::createWithFrameSize("test", Size(kDefaultFrameWidth, kDefaultFrameHeight)));
    // Comes last so that it also covers what the steps above put into the pool.
    AutoreleasePool::instance().clear();
}

void advance(double seconds) { Director::getInstance()->advance(seconds); }

void advanceFrames(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // The interval is read for each frame, so a change made during one frame applies to the
        // next.
        director->advance(director->getAnimationInterval());
    }
}

}  // namespace testing
}  // namespace engine
