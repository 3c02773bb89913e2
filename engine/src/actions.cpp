/*
 * Runs timed and instant changes on a node: an action is started on a target, advanced with frame
 * times and stopped. ActionInterval::step turns elapsed seconds into a fraction from 0 to 1 and
 * hands it to update, where the concrete classes write position, scale, rotation, opacity or
 * colour from values captured in startWithTarget. Sequence, Spawn and Repeat are intervals as
 * well, but they drive their children through startWithTarget, update and stop, so a child's own
 * step and elapsed time play no part there. RepeatForever and Speed forward step instead.
 * Containers hold a reference on their children, and clone builds a new action from the settings
 * without its progress.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {
// Slack when comparing accumulated frame times with durations, so that six
// frames of 1/60 s complete a 0.1 s action.
constexpr double kTimeEpsilon = 1e-6;

// Hands the creator's reference to the autorelease pool, so a caller that wants to keep the action
// must retain it.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Takes the list up to the first null, retaining each entry.
std::vector<FiniteTimeAction*> retainList(const std::vector<FiniteTimeAction*>& actions) {
    // A null acts as an end marker, not as a gap: {a, nullptr, b} gives a list with just a. The
    // references taken here are given back by releaseList in the container's destructor.
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            break;
        }
        a->retain();
        out.push_back(a);
    }
    return out;
}

void releaseList(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        a->release();
    }
    actions.clear();
}

// The copies come back autoreleased and unretained; the create call that receives the list takes
// the lasting references.
std::vector<FiniteTimeAction*> cloneList(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        out.push_back(a->clone());
    }
    return out;
}

// Blends in float, clamps to 0..255 so that the cast to a byte stays in range, and rounds to
// nearest. From 200 to 100 at t = 0.25 gives 175; from 0 to 255 at t = 0.5 gives 127.5, which
// becomes 128.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = from + (static_cast<float>(to) - from) * t;
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v))));
}
}  // namespace

// ---- Action ---------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    // The target is stored without a retain. originalTarget_ keeps its value after stop(), while
    // target_ is cleared there.
    originalTarget_ = target;
    target_ = target;
}

// Clearing target_ also marks the action as stopped: the update methods test it before touching
// the node, and RepeatForever::step reads it to leave its loop.
void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// ---- Instant ----------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update, because update may run a callback that frees this action; writing the
    // member afterwards would touch freed memory. A Sequence or Spawn calls update directly, so
    // done_ stays false there.
    done_ = true;
    update(1.0f);
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return autoreleased(new Show()); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return autoreleased(new Hide()); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    // Depends on running once per start, since a second call would undo the first. Sequence and
    // Spawn move past an action after its update(1), which keeps to that.
    if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return autoreleased(new ToggleVisibility()); }

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (!target_) {
        return;
    }
    // The parent drops its reference now; keep the node until the frame ends
    // so that the rest of this update can still reach it.
    target_->retain();
    target_->autorelease();
    target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

CallFunc* CallFunc::create(std::function<void()> func) {
    auto* a = new CallFunc();
    a->func_ = std::move(func);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (func_) {
        // A copy: the call may stop and free this action.
        std::function<void()> f = func_;
        f();
    }
}
// The copy gets its own std::function, so captured values are copied while captured pointers still
// refer to the same objects.
CallFunc* CallFunc::clone() const { return create(func_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    auto* a = new CallFuncN();
    a->func_ = std::move(func);
    return autoreleased(a);
}
void CallFuncN::update(float) {
    if (func_) {
        std::function<void(Node*)> f = func_;
        // target_ is passed on as it is, so the callee gets null when the action has no target.
        f(target_);
    }
}
CallFuncN* CallFuncN::clone() const { return create(func_); }

// ---- Interval -----------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration becomes 0, which makes the action complete on its first step.
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0.0;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

// Adds the frame time and maps it to a fraction: 0.5 s into a 2 s action gives 0.25. Once isDone()
// holds, exactly 1 is passed, so the last update lands on the end value even when the sum of frame
// times falls slightly short. The duration test also keeps a zero length out of the division.
void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = (isDone() || duration_ <= 0.0f) ? 1.0f : static_cast<float>(elapsed_ / duration_);
    update(std::min(1.0f, std::max(0.0f, t)));
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
void DelayTime::update(float) {}
DelayTime* DelayTime::clone() const { return create(duration_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
// The start point is read when the action starts, not when it is created, so inside a Sequence the
// move begins wherever the earlier actions left the node. The target must not be null here.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    // The end point is used directly at t = 1, because start_ + delta_ * t could miss it by a
    // rounding error.
    if (target_) target_->setPosition(t >= 1.0f ? end_ : start_ + delta_ * t);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
// Writes an absolute position computed from start_. Two moves running on one node therefore don't
// add up: the one updated last in a frame decides the position.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // Writes the exact end scale at the finish rather than an interpolated one that may carry
    // rounding.
    if (t >= 1.0f) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->factorX_ = scaleX;
    a->factorY_ = scaleY;
    return autoreleased(a);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
// The factors multiply the scale found at the start: from 2 with factor 1.5 the end is 3, and t =
// 0.5 gives 2.5.
void ScaleBy::update(float t) {
    if (!target_) return;
    float endX = startX_ * factorX_;
    float endY = startY_ * factorY_;
    target_->setScale(startX_ + (endX - startX_) * t, startY_ + (endY - startY_) * t);
}
ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Drops whole turns but keeps the sign, so 730 becomes 10 and -450 becomes -90.
    start_ = std::fmod(start_, 360.0f);
    delta_ = end_ - start_;
    // Takes off or adds one turn so that the node goes the shorter way round. From 350 to 10 the
    // difference of -340 becomes +20, and the node ends at 370, which looks the same as 10.
    if (delta_ > 180.0f) delta_ -= 360.0f;
    if (delta_ < -180.0f) delta_ += 360.0f;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike RotateTo, neither the start nor the difference is reduced, so a delta of 720 makes
    // two full turns.
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

// Fixes the end value at 255, so clone needs the duration alone.
FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}
TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
// Blends the three channels separately, each rounded to a whole byte by lerpByte.
void TintTo::update(float t) {
    if (target_) {
        target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                                  lerpByte(from_.b, to_.b, t)));
    }
}
TintTo* TintTo::clone() const { return create(duration_, to_); }

// ---- Sequence -------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Lays the actions end to end. Durations 1, 2 and 0.5 give starts_ of 0, 1 and 3 and a total of
// 3.5. An empty list, or one that begins with null, gives nullptr, so callers have to check the
// result.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = retainList(actions);
    if (list.empty()) {
        return nullptr;
    }
    auto* s = new Sequence();
    float total = 0.0f;
    for (FiniteTimeAction* a : list) {
        s->starts_.push_back(total);
        total += a->getDuration();
    }
    s->initWithDuration(total);
    s->actions_ = std::move(list);
    return autoreleased(s);
}

Sequence::~Sequence() { releaseList(actions_); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    stopped_ = false;
}

// Stops just the action in progress: earlier ones were stopped by update as they finished, and
// later ones haven't been started. Both flags change before the child's stop() is called, so a
// nested call can't stop the same child twice.
void Sequence::stop() {
    stopped_ = true;
    if (current_ < actions_.size() && currentStarted_) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

// Walks through as many actions as the time covers, so one long frame can finish several in order.
// With actions of 0.1 s and 0.2 s and t = 0.5, the clock is at 0.15: the first gets update(1) and
// stop, the second is started and gets (0.15 - 0.1) / 0.2 = 0.25.
void Sequence::update(float t) {
    // The sequence's clock; each action runs while it falls in its slot and
    // is finished (update(1), stop) once the clock has passed its end.
    double now = static_cast<double>(t) * duration_;
    if (t >= 1.0f) {
        now = duration_ + kTimeEpsilon;  // finish everything
    }
    Node* target = target_;
    retain();  // an action may stop this sequence and drop the last reference
    while (!stopped_ && current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        double start = starts_[current_];
        double d = a->getDuration();
        // The current action's slot hasn't begun, so wait for a later update.
        if (now + kTimeEpsilon < start) {
            break;
        }
        // Started at its slot and not earlier, because startWithTarget captures the node's state
        // as the previous action left it.
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target);
        }
        if (now + kTimeEpsilon >= start + d) {
            a->update(1.0f);
            // The child's update may have called stop() on this sequence, for example from a
            // CallFunc. That stop() has already stopped the child, so it must not be stopped again
            // here.
            if (stopped_) {
                break;
            }
            currentStarted_ = false;
            a->stop();
            ++current_;
            continue;
        }
        a->update(d > 0.0 ? static_cast<float>((now - start) / d) : 1.0f);
        break;
    }
    // May free this object, so no member can be used after it.
    release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneList(actions_);
    return create(copies);
}

// ---- Spawn -----------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// The longest child sets the duration, and shorter ones finish early. An empty list gives nullptr.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list = retainList(actions);
    if (list.empty()) {
        return nullptr;
    }
    auto* s = new Spawn();
    float longest = 0.0f;
    for (FiniteTimeAction* a : list) {
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    s->actions_ = std::move(list);
    return autoreleased(s);
}

Spawn::~Spawn() { releaseList(actions_); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    // One flag per child, reset on each start, so that stop() is called once for each child in a
    // run.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) {
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    stopped_ = true;
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Before the first start finished_ is still empty; the size test then leaves the children
        // alone.
        if (i < finished_.size() && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

// The children share one clock that starts at 0, and each divides it by its own duration. With
// children of 1 s and 2 s and t = 0.75, the clock is at 1.5: the first gets update(1) and stop,
// the second 1.5 / 2 = 0.75. The retain keeps this object alive if a child's update drops the last
// outside reference.
void Spawn::update(float t) {
    double now = t >= 1.0f ? duration_ + kTimeEpsilon : static_cast<double>(t) * duration_;
    retain();
    for (size_t i = 0; i < actions_.size() && !stopped_; ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* a = actions_[i];
        double d = a->getDuration();
        if (now + kTimeEpsilon >= d) {
            a->update(1.0f);
            if (stopped_) {
                break;
            }
            // Marked before the child's stop(), so a nested Spawn::stop() skips this child.
            finished_[i] = true;
            a->stop();
        } else {
            // d is larger than now plus the slack in this branch, so the divisor is above zero.
            a->update(static_cast<float>(now / d));
        }
    }
    release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneList(actions_);
    return create(copies);
}

// ---- Repeat ------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    // No action or no rounds gives nullptr, so a live Repeat has an inner action and at least one
    // round.
    if (!action || times == 0) {
        return nullptr;
    }
    auto* r = new Repeat();
    r->initWithDuration(action->getDuration() * times);
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    stopped_ = false;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round update() has already stopped the inner action, so it is stopped here
    // just when rounds remain.
    if (!stopped_ && completed_ < times_) {
        inner_->stop();
    }
    stopped_ = true;
    ActionInterval::stop();
}

// Turns t into a number of rounds. With times_ = 3 and t = 0.5 that is 1.5: round one is finished
// and stopped, the inner action is started again and gets update(0.5). Restarting makes a relative
// action such as MoveBy go on from where the last round ended.
void Repeat::update(float t) {
    double rounds = t >= 1.0f ? static_cast<double>(times_) : static_cast<double>(t) * times_;
    Node* target = target_;
    retain();
    while (!stopped_ && completed_ < times_ && rounds + kTimeEpsilon >= completed_ + 1.0) {
        inner_->update(1.0f);
        if (stopped_) {
            break;
        }
        inner_->stop();
        ++completed_;
        if (completed_ < times_) {
            inner_->startWithTarget(target);
        }
    }
    if (!stopped_ && completed_ < times_) {
        inner_->update(static_cast<float>(rounds - completed_));
    }
    release();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

// ---- RepeatForever --------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    auto* r = new RepeatForever();
    action->retain();
    r->inner_ = action;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    // Kept in a local because stop() clears target_, and the loop below uses target_ to see
    // whether that happened.
    Node* target = target_;
    retain();
    inner_->step(dt);
    // Carry the time past the end into the next round; at most a bounded
    // number of rounds per frame, so a zero-length action cannot spin.
    for (int rounds = 0; rounds < 64 && target_ && inner_->isDone(); ++rounds) {
        // Read before the restart, which sets the elapsed time back to 0. With a 0.5 s action at
        // 0.4 s and dt = 0.2, the overshoot is 0.1, and the new round begins with a step of 0.1.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0.0f || over <= kTimeEpsilon) {
            break;
        }
        inner_->step(static_cast<float>(over));
    }
    release();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

// ---- Speed -----------------------------------------------------------------------------

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        return nullptr;
    }
    auto* s = new Speed();
    action->retain();
    s->inner_ = action;
    s->speed_ = speed;
    return autoreleased(s);
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

// The inner action alone decides when this one ends; Speed keeps no time of its own.
bool Speed::isDone() const { return inner_->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// Scales the time and not the duration: at speed 2 a frame of 0.1 s advances the inner action by
// 0.2 s.
void Speed::step(float dt) { inner_->step(dt * speed_); }

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

}  // namespace engine
