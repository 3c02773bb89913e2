/*
 * Runs the main loop: launch, then one director frame per round until the director has ended, a
 * stop is requested or the time limit is reached. It also passes background and foreground changes
 * on to the application's own handlers.
 */
#include "engine/application.h"

#include <chrono>
#include <thread>

#include "engine/clock.h"
#include "engine/director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    // A newer Application may have taken the pointer over, so it is cleared just by its current
    // owner.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() { return g_application; }

int Application::run(double maxSeconds, const std::function<void(double)>& eachFrame) {
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    Director* director = Director::getInstance();
    Clock& clock = Clock::instance();
    const double start = clock.now();
    double nextFrame = start;
    stopRequested_ = false;
    // An ended director keeps getting frames while a scene is still running, so that the scene can
    // be taken down.
    while ((!director->isEnded() || director->getRunningScene()) && !stopRequested_) {
        double now = clock.now();
        double elapsed = now - start;
        // A limit of zero or less means no limit.
        if (maxSeconds > 0.0 && elapsed >= maxSeconds) {
            break;
        }
        if (eachFrame) {
            eachFrame(elapsed);
        }
        if (clock.isVirtual()) {
            // Tests: one frame of virtual time, no waiting.
            director->advance(director->getAnimationInterval());
        } else {
            director->mainLoop();
        }
        if ((director->isEnded() && !director->getRunningScene()) || stopRequested_) {
            break;
        }
        if (clock.isVirtual()) {
            continue;
        }
        // Waits for a deadline, not a fixed pause, so the frame's own work is taken off: at 60
        // frames per second, 5 ms of work leaves about 11.7 ms to sleep.
        nextFrame += director->getAnimationInterval();
        now = clock.now();
        if (nextFrame > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame - now));
        } else {
            nextFrame = now;  // behind: do not try to catch up
        }
    }
    return 0;
}

void Application::enterBackground() {
    // Repeated notices are dropped, so the handler runs once per change.
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    applicationWillEnterForeground();
}

}  // namespace engine
