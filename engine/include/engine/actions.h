// Actions: changes of a node over time (move, scale, rotate, fade, tint),
// instant changes (show, hide, calls, removal) and their combinations
// (sequence, spawn, repeat, speed).
//
// Timing: Node::runAction hands the action to the action manager; its first
// step runs at the next update (never inside runAction), with that frame's
// dt counted, so a 0.1 s fade started before six frames of 1/60 s has ended
// after them. Instant actions inside a sequence run in order, within the
// update in which the sequence's time reaches them.
//
// create() functions return autoreleased actions (null on bad arguments such
// as a missing inner action). An action runs on one target at a time; use
// clone() to run the same recipe on several nodes.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called once the action has finished or is taken off its target.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);
    // Progress t in [0, 1] (eases may briefly leave it).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0.0f;
};

// ---- Instant actions --------------------------------------------------------

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

private:
    bool done_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

// Removes the target from its parent (with clean-up unless told otherwise).
// The node stays alive until the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool cleanup_ = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    std::function<void()> func_;
};

// Calls with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    void update(float t) override;
    CallFuncN* clone() const override;

private:
    std::function<void(Node*)> func_;
};

// ---- Interval actions --------------------------------------------------------

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0.0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override;
    DelayTime* clone() const override;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    Vec2 end_;
    Vec2 start_;
    Vec2 delta_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

private:
    Vec2 delta_;
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;

private:
    float factorX_ = 1.0f, factorY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float end_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// To full opacity from the current one.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// To zero opacity from the current one.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B to_;
    Color3B from_;
};

// ---- Combinations ------------------------------------------------------------------

// The actions one after the other. create() refuses an empty list; a null
// entry ends the list.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // create(a, b, c) or create(a, b, c, nullptr): a null ends the list.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    bool stopped_ = false;
};

// The actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // create(a, b, c) or create(a, b, c, nullptr): a null ends the list.
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
    bool stopped_ = false;
};

// The action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned int times_ = 1;
    unsigned int completed_ = 0;
    bool stopped_ = false;
};

// The action again and again until stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

// Runs the inner action faster (speed > 1) or slower.
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    ~Speed() override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    Speed* clone() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    Action* getInnerAction() const { return inner_; }

private:
    Action* inner_ = nullptr;
    float speed_ = 1.0f;
};

}  // namespace engine
