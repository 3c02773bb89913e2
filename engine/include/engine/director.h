// The director: owns the running scene, the frame loop and the engine
// services (scheduler, action manager, event dispatcher), and holds the view
// (frame size, design resolution and its policy).
//
// One frame, in order: (virtual runs: the clock moves by the frame interval)
// the main-thread queue is drained, the scheduler runs (timed callbacks, then
// the actions), a scene switch asked for since the last frame takes effect,
// and the autorelease pool is drained.
//
// Scene changes:
// - runWithScene: the first scene; it enters at the next frame.
// - replaceScene: the ordinary replacement. The new scene is built while the
//   old one still runs; at the next frame the old scene exits (and is cleaned
//   up and released), then the new one enters.
// - removeRunningScene: takes the running scene down at once (exit and
//   clean-up now, cached data emptied through the cache hooks, the director's
//   reference dropped). Its memory is freed with the frame's autorelease pool,
//   so a caller inside the scene's own tick can return safely.
// - pushScene: appends a scene to the stack; it runs from the next frame (in
//   place of the running one, which waits below it, or as the only scene
//   after removeRunningScene).
//
// Thread safety: main thread only; other threads post to MainQueue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class FrameBuffer;
class Renderer;

enum class ResolutionPolicy {
    // The design area stretched to the frame on both axes.
    EXACT_FIT,
    // Scaled to cover the frame, cropping the longer side.
    NO_BORDER,
    // Scaled to fit whole inside the frame, letterboxed.
    SHOW_ALL,
    // The design height kept; the width follows the frame's aspect.
    FIXED_HEIGHT,
    // The design width kept; the height follows the frame's aspect.
    FIXED_WIDTH,
    UNKNOWN,
};

// The view: the frame (the drawing surface, in pixels) and how the design
// resolution maps onto it.
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    static GLView* createWithFrameSize(const std::string& name, const Size& frameSize);

    const std::string& getViewName() const { return name_; }
    void setViewName(const std::string& name) { name_ = name; }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Before any design resolution is set, the frame size.
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design area that shows on the frame, in design units,
    // and where it starts (non-zero with NO_BORDER).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Design units -> frame pixels.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lands on the frame, in pixels.
    const Rect& getViewPortRect() const { return viewPort_; }
    // Design coordinates -> frame pixels (both y up): the scale, then the
    // view port's offset. What the screen shows of the scene.
    AffineTransform getDesignToFrameTransform() const;

    bool isOpenGLReady() const { return true; }

private:
    GLView() = default;
    void updateDesignResolution();

    std::string name_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::UNKNOWN;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewPort_;
};

class Director {
public:
    static Director* getInstance();

    // ---- View ---------------------------------------------------------------
    // Takes a reference to the view.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    // The design resolution (the frame size while none is set).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // ---- Loop ------------------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    // The beta-version marker; the engine only keeps it, readers act on it.
    void setBetaVersion(bool beta) { betaVersion_ = beta; }
    bool isBetaVersion() const { return betaVersion_; }

    // While stopped (in the background) frames do nothing; time still passes.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // One real-time frame: dt is the clock's time since the previous frame.
    void mainLoop();
    // Steps whole frames of the animation interval over `seconds` of virtual
    // time; each frame first moves the engine clock (when it is virtual) by
    // the interval. A remainder shorter than a frame is kept for the next
    // call, so 50 calls of 0.02 s run 60 frames.
    void advance(double seconds);
    // One frame with the given dt; does not move the clock.
    void stepFrame(float dt);
    float getDeltaTime() const { return deltaTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }

    // Asks the loop to stop; the scenes are taken down at the next frame.
    void end();
    bool isEnded() const { return endRequested_ || ended_; }

    // ---- Scenes -------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Leaves the scene below the running one at the next frame; popping the
    // last scene ends the director.
    void popScene();
    void removeRunningScene();
    Scene* getRunningScene() const { return runningScene_; }
    // The scene that enters at the next frame, or null.
    Scene* getNextScene() const { return nextScene_; }
    size_t getSceneCount() const { return sceneStack_.size(); }

    // ---- Caches ---------------------------------------------------------------------
    // Modules holding cached data (sprite frames, textures) register a hook
    // that empties their cache; purgeCachedData() runs them all in the order
    // of registration. The same name again replaces the hook.
    void addCacheHook(const std::string& name, std::function<void()> hook);
    void removeCacheHook(const std::string& name);
    void purgeCachedData();

    // ---- Services -----------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // ---- Drawing -----------------------------------------------------------------------
    // Visits the running scene in design coordinates.
    void drawScene(Renderer& renderer);
    // Draws what the frame shows: black, then the running scene scaled onto
    // the frame by the resolution policy, cut at the view port. `renderer`
    // has the frame's size.
    void drawFrame(Renderer& renderer);
    // Draws the frame (as drawFrame) into the screen's picture, which the
    // director keeps at the view's frame size; each call redraws only what
    // changed since the one before (see FrameBuffer). Null without a running
    // scene or a view, or for a frame size no canvas can have. Screenshots
    // are taken from it.
    FrameBuffer* renderFrame();

    // Back to the state of a fresh process: scenes taken down (exit,
    // clean-up, release), schedules, actions and listeners removed, the
    // autorelease pool and the main-thread queue emptied, view, screen
    // picture, flags and counters reset. Cache hooks stay registered. For
    // tests and shutdown.
    void reset();

private:
    Director();
    ~Director() = delete;
    void setNextScene();
    void takeDownAllScenes();
    void registerActionManager();

    GLView* view_ = nullptr;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool betaVersion_ = false;
    bool animating_ = true;
    bool paused_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    bool inFrame_ = false;

    double lastFrameTime_ = -1.0;
    double pendingAdvance_ = 0.0;
    float deltaTime_ = 0.0f;
    uint64_t totalFrames_ = 0;

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = false;
    std::vector<Scene*> sceneStack_;

    std::vector<std::pair<std::string, std::function<void()>>> cacheHooks_;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    FrameBuffer* frameBuffer_ = nullptr;  // owned; made by renderFrame()
};

}  // namespace engine
