/*
 * Runs the frame loop, the stack of scenes and the mapping from design units to frame pixels.
 * mainLoop() takes a frame's dt from the clock while advance() cuts a span of time into fixed
 * frames, and both end in stepFrame(). Scene calls mostly record a wish in nextScene_, and the
 * frame carries it out after the scheduler has run. The stack and the running scene hold separate
 * references, whereas nextScene_ holds none and relies on the stack's. Drawing is separate from
 * stepping and changes no scene.
 */
#include "engine/director.h"

#include <algorithm>
#include <cmath>

#include "engine/action_manager.h"
#include "engine/clock.h"
#include "engine/event_dispatcher.h"
#include "engine/frame_buffer.h"
#include "engine/main_queue.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
constexpr double kDefaultAnimationInterval = 1.0 / 60.0;
// A real-time frame never reports more than this (after a stall or a debugger
// stop), so timers do not fire a burst of catch-up ticks.
constexpr double kMaxRealFrameSeconds = 0.25;
// Slack when cutting virtual time into frames.
constexpr double kFrameEpsilon = 1e-9;
// Frames run by one advance() call at most (about 28 hours at 60 fps).
constexpr double kMaxFramesPerAdvance = 6.0e6;
// A fixed side computed as 539.99997 or 540.00003 is 540, not 541.
constexpr float kRoundingSlack = 1e-3f;
}  // namespace

// ---- GLView ------------------------------------------------------------------

GLView* GLView::create(const std::string& name) { return createWithFrameSize(name, Size(1280, 720)); }

GLView* GLView::createWithFrameSize(const std::string& name, const Size& frameSize) {
    auto* view = new GLView();
    view->name_ = name;
    view->setFrameSize(frameSize.width, frameSize.height);
    view->autorelease();
    return view;
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    // Until a policy is set, the design size simply follows the frame.
    if (policy_ == ResolutionPolicy::UNKNOWN) {
        designSize_ = frameSize_;
    }
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f || policy == ResolutionPolicy::UNKNOWN) {
        return;  // keeps the previous resolution
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateDesignResolution();
}

// Works out the scale and the view port from the two sizes. For a design of 960x640 in a frame of
// 1280x720 the raw scales are 1.333 and 1.125. SHOW_ALL takes 1.125 and leaves bars 100 pixels
// wide at the left and right; NO_BORDER takes 1.333 and lets the picture overhang by about 67
// pixels at the top and bottom.
void GLView::updateDesignResolution() {
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f || frameSize_.width <= 0.0f ||
        frameSize_.height <= 0.0f) {
        // A side of zero would divide by zero below or give a scale of zero, by which
        // getVisibleSize() might divide.
        scaleX_ = scaleY_ = 1.0f;
        viewPort_ = Rect(0, 0, frameSize_.width, frameSize_.height);
        return;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            // Only the free side is replaced, so a later resize starts again from the fixed one. A
            // design height of 640 in a 1280x720 frame gives scale 1.125 and a width of 1280 /
            // 1.125 = 1137.8, rounded up to 1138 so that the frame is covered.
            designSize_.width = std::ceil(frameSize_.width / scaleX_ - kRoundingSlack);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            designSize_.height = std::ceil(frameSize_.height / scaleY_ - kRoundingSlack);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    float w = designSize_.width * scaleX_;
    float h = designSize_.height * scaleY_;
    viewPort_ = Rect((frameSize_.width - w) / 2.0f, (frameSize_.height - h) / 2.0f, w, h);
}

AffineTransform GLView::getDesignToFrameTransform() const {
    return AffineTransform(scaleX_, 0.0f, 0.0f, scaleY_, viewPort_.origin.x, viewPort_.origin.y);
}

// With NO_BORDER part of the design lies outside the frame, so the visible part is measured back
// from the frame. In the 960x640 example it is 960x540, and getVisibleOrigin() puts its lower edge
// at (640 - 540) / 2 = 50.
Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        return Vec2((designSize_.width - frameSize_.width / scaleX_) / 2.0f,
                    (designSize_.height - frameSize_.height / scaleY_) / 2.0f);
    }
    return Vec2::ZERO;
}

// ---- Director --------------------------------------------------------------------

Director* Director::getInstance() {
    // Never destroyed: nodes freed at process exit still reach the services.
    static Director* director = new Director();
    return director;
}

Director::Director() {
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
    registerActionManager();
}

// Called again by reset(), because unscheduleAll() removes this tick too and actions would then
// stand still.
void Director::registerActionManager() {
    ActionManager* manager = actionManager_;
    scheduler_->scheduleUpdate(manager, INT_MIN, false, [manager](float dt) { manager->update(dt); });
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) {
        return;
    }
    // The new view is retained before the old one is released, and the caller's own reference is
    // left alone.
    if (view) {
        view->retain();
    }
    if (view_) {
        view_->release();
    }
    view_ = view;
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size::ZERO; }

Size Director::getWinSizeInPixels() const { return view_ ? view_->getFrameSize() : Size::ZERO; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) {
        animationInterval_ = seconds;
    }
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    animating_ = true;
    // The time spent stopped is not a frame's dt.
    lastFrameTime_ = -1.0;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    paused_ = false;
    lastFrameTime_ = -1.0;
}

void Director::end() { endRequested_ = true; }

void Director::mainLoop() {
    double now = Clock::instance().now();
    // A negative lastFrameTime_ marks the first frame after a start or resume; it gets the nominal
    // interval, as there is no earlier frame to measure from.
    double dt = lastFrameTime_ < 0.0 ? animationInterval_ : now - lastFrameTime_;
    lastFrameTime_ = now;
    dt = std::min(std::max(dt, 0.0), kMaxRealFrameSeconds);
    stepFrame(static_cast<float>(dt));
}

// Runs as many whole frames as fit and keeps the rest for the next call. At 60 fps, 0.02 s runs
// one frame and leaves about 0.0033 s, so many small calls add up to the same number of frames as
// one large call. The negated comparison also turns away NaN.
void Director::advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        return;
    }
    pendingAdvance_ += seconds;
    // The slack keeps a sum that falls just short of a whole frame through rounding from losing
    // that frame: 0.05 s gives 3 frames, not 2.
    double frames = std::floor((pendingAdvance_ + kFrameEpsilon) / animationInterval_);
    frames = std::min(frames, kMaxFramesPerAdvance);
    Clock& clock = Clock::instance();
    for (double i = 0; i < frames; ++i) {
        pendingAdvance_ -= animationInterval_;
        // The clock moves first, so that code run by the frame reads the time at the frame's end.
        clock.advance(animationInterval_);
        stepFrame(static_cast<float>(animationInterval_));
        if (ended_) {
            pendingAdvance_ = 0.0;
            break;
        }
    }
    // The slack may have granted a frame slightly early, which leaves a tiny negative rest.
    if (pendingAdvance_ < 0.0) {
        pendingAdvance_ = 0.0;
    }
}

// One frame: queued work, then timers, then the scene switch, then the release of autoreleased
// objects. Switching after the scheduler means that no scene is torn down while its own ticks are
// running.
void Director::stepFrame(float dt) {
    // A callback inside a frame that calls mainLoop() or advance() must not start a nested frame.
    // Once ended, frames do nothing until reset().
    if (inFrame_ || ended_) {
        return;
    }
    // Tested before animating_, so that end() works while the animation is stopped.
    if (endRequested_) {
        takeDownAllScenes();
        AutoreleasePool::instance().clear();
        endRequested_ = false;
        ended_ = true;
        return;
    }
    if (!animating_) {
        return;
    }
    inFrame_ = true;
    deltaTime_ = dt;
    // Queued work runs even while paused; only the scheduler stands still.
    MainQueue::instance().drain();
    if (!paused_) {
        scheduler_->update(dt);
    }
    if (nextScene_) {
        setNextScene();
    }
    ++totalFrames_;
    inFrame_ = false;
    // Cleared at the very end, so that objects autoreleased during the frame stay usable
    // throughout it.
    AutoreleasePool::instance().clear();
}

// The old scene leaves completely before the new one enters. Both fields are emptied first, so
// callbacks of the leaving scene see no running scene and may ask for another one without this
// call overwriting it.
void Director::setNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    runningScene_ = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (sendCleanupToScene_) {
            old->cleanup();
        }
        old->release();
    }
    sendCleanupToScene_ = false;
    runningScene_ = next;
    // This is the running reference, apart from the stack's. It is what keeps a running scene
    // alive after replaceScene() or popScene() has dropped it from the stack.
    next->retain();
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::runWithScene(Scene* scene) {
    if (!scene || runningScene_ || !sceneStack_.empty()) {
        return;  // only the first scene; later ones are replaced or pushed
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (sceneStack_.empty()) {
        pushScene(scene);
        return;
    }
    if (scene == sceneStack_.back()) {
        return;
    }
    scene->retain();
    Scene* replaced = sceneStack_.back();
    sceneStack_.back() = scene;
    // The stack's reference goes now. A running scene keeps its running
    // reference until the switch at the next frame; one that never ran (it
    // was waiting to enter) is simply dropped.
    replaced->release();
    sendCleanupToScene_ = true;
    nextScene_ = scene;
}

// The covered scene exits at the switch but is not cleaned up, because it stays on the stack and
// will run again.
void Director::pushScene(Scene* scene) {
    if (!scene) {
        return;
    }
    scene->retain();
    sceneStack_.push_back(scene);
    sendCleanupToScene_ = false;
    nextScene_ = scene;
}

void Director::popScene() {
    if (sceneStack_.empty()) {
        return;
    }
    Scene* top = sceneStack_.back();
    sceneStack_.pop_back();
    // A scene that was still waiting to enter must not stay in nextScene_, as the release below
    // may destroy it.
    if (top != runningScene_) {
        if (nextScene_ == top) {
            nextScene_ = nullptr;
        }
    }
    top->release();
    if (sceneStack_.empty()) {
        // Popping the last scene ends the run, which takes effect at the start of the next frame.
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = sceneStack_.back();
}

// Takes the scene down at once instead of at the next frame. runningScene_ is cleared first, so
// that callbacks made during the exit do not find the leaving scene there.
void Director::removeRunningScene() {
    Scene* scene = runningScene_;
    if (!scene) {
        return;
    }
    runningScene_ = nullptr;
    auto it = std::find(sceneStack_.begin(), sceneStack_.end(), scene);
    if (it != sceneStack_.end()) {
        sceneStack_.erase(it);
        scene->release();  // the stack's reference
    }
    if (nextScene_ == scene) {
        nextScene_ = nullptr;
    }
    // Handed to the frame's pool rather than released: the caller may be a
    // tick or a callback of a node inside this scene.
    scene->autorelease();
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
    purgeCachedData();
    // The scene below (if any) runs from the next frame.
    if (!nextScene_ && !sceneStack_.empty()) {
        nextScene_ = sceneStack_.back();
    }
}

// A name that is already known gets its hook replaced in place, so registering twice neither runs
// it twice nor changes its position.
void Director::addCacheHook(const std::string& name, std::function<void()> hook) {
    for (auto& entry : cacheHooks_) {
        if (entry.first == name) {
            entry.second = std::move(hook);
            return;
        }
    }
    cacheHooks_.emplace_back(name, std::move(hook));
}

void Director::removeCacheHook(const std::string& name) {
    cacheHooks_.erase(std::remove_if(cacheHooks_.begin(), cacheHooks_.end(),
                                     [&](const auto& entry) { return entry.first == name; }),
                      cacheHooks_.end());
}

void Director::purgeCachedData() {
    auto hooks = cacheHooks_;  // a hook may register or remove hooks
    for (auto& entry : hooks) {
        if (entry.second) {
            entry.second();
        }
    }
}

void Director::drawScene(Renderer& renderer) {
    if (runningScene_) {
        Scene* scene = runningScene_;
        // Held for the visit, so that a callback that removes the scene cannot free it in the
        // middle of drawing.
        scene->retain();
        scene->visit(renderer, AffineTransform::IDENTITY, 1.0f);
        scene->release();
    }
}

void Director::drawFrame(Renderer& renderer) {
    // Outside the design picture (letterboxing) the screen is black.
    renderer.clear(Color4B(0, 0, 0, 255));
    if (runningScene_ && view_) {
        // The screen shows the view port only: what a scene draws beyond the
        // design area stays hidden behind the black bars.
        renderer.pushClipRect(view_->getViewPortRect(), AffineTransform::IDENTITY);
        Scene* scene = runningScene_;
        scene->retain();
        scene->visit(renderer, view_->getDesignToFrameTransform(), 1.0f);
        scene->release();
        renderer.popClip();
    }
}

// The returned buffer belongs to the Director, and the next call reuses it or replaces it when the
// frame size has changed. Null means that there is no scene, no view or no usable buffer.
FrameBuffer* Director::renderFrame() {
    if (runningScene_ == nullptr || view_ == nullptr) {
        return nullptr;
    }
    const Size& size = view_->getFrameSize();
    const int width = int(std::lround(size.width));
    const int height = int(std::lround(size.height));
    if (frameBuffer_ == nullptr || frameBuffer_->getWidth() != width || frameBuffer_->getHeight() != height) {
        delete frameBuffer_;
        frameBuffer_ = new FrameBuffer(width, height);
    }
    if (!frameBuffer_->isValid()) {
        return nullptr;
    }
    frameBuffer_->draw([this](Renderer& renderer) { drawFrame(renderer); });
    return frameBuffer_;
}

void Director::takeDownAllScenes() {
    nextScene_ = nullptr;
    if (Scene* scene = runningScene_) {
        runningScene_ = nullptr;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        scene->release();  // the running reference
    }
    std::vector<Scene*> stack;
    // The stack is emptied before the loop, so callbacks from cleanup() cannot alter the list
    // being walked.
    stack.swap(sceneStack_);
    for (Scene* s : stack) {
        s->cleanup();
        s->release();  // the stack's reference
    }
    purgeCachedData();
}

// Scenes go first, while the services that their exit code may call still hold their state, and
// only then are the actions, timers and listeners removed. Cache hooks are kept on purpose:
// fontCache() registers its hook just once per process, so a dropped hook would not come back.
void Director::reset() {
    endRequested_ = false;
    ended_ = false;
    takeDownAllScenes();
    AutoreleasePool::instance().clear();
    // A second pass: destructors may have autoreleased more.
    AutoreleasePool::instance().clear();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::instance().clear();
    scheduler_->setTimeScale(1.0f);
    registerActionManager();
    MainQueue::instance().clear();
    setOpenGLView(nullptr);
    delete frameBuffer_;
    frameBuffer_ = nullptr;
    animationInterval_ = kDefaultAnimationInterval;
    displayStats_ = false;
    betaVersion_ = false;
    animating_ = true;
    paused_ = false;
    inFrame_ = false;
    lastFrameTime_ = -1.0;
    pendingAdvance_ = 0.0;
    deltaTime_ = 0.0f;
    totalFrames_ = 0;
    sendCleanupToScene_ = false;
}

}  // namespace engine
