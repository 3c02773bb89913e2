// The application base class: the three hooks the engine calls in the life
// of the process, and the real-time run loop of the desktop runner.
//
// One application object exists at a time (getInstance()); a subclass builds
// the first scene in applicationDidFinishLaunching(). The host calls
// enterBackground()/enterForeground() when the app leaves and returns; they
// call the hooks.
//
// Thread safety: main thread only.
#pragma once

#include <functional>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or null when none exists.
    static Application* getInstance();

    // Returns false when the application cannot start; run() then ends.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls applicationDidFinishLaunching, then runs the director's loop in
    // real time, one frame per animation interval, until the director ends
    // or `maxSeconds` of real time have passed (0: no limit) or stop() was
    // called (the scenes stay up for the caller to look at). `eachFrame`,
    // when given, runs before every frame with the seconds since the loop
    // began. With the engine clock on virtual time (tests) each frame moves
    // the clock by one interval instead of waiting. Returns 0, or 1 when
    // launching failed.
    int run(double maxSeconds = 0.0, const std::function<void(double)>& eachFrame = nullptr);

    // Ends run() after the frame in progress; from `eachFrame` or a frame.
    void stop() { stopRequested_ = true; }

    // The host's lifecycle calls; each hook runs once per change of state.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

private:
    bool inBackground_ = false;
    bool stopRequested_ = false;
};

}  // namespace engine
