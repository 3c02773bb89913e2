/*
 * Runs an interval action along a reshaped time line: an ease takes over the inner action's
 * duration and, at each update, hands it a curved value in place of t. Start and stop are passed
 * on to the inner action, which the ease holds by one reference from initWithAction until its
 * destructor. The curves are plain functions of t from 0 to 1, and two macros build create, clone
 * and ease for each class from a single expression.
 */
#include "engine/action_ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kDefaultElasticPeriod = 0.3f;

// Four parabolas of equal steepness that join at 1, because 7.5625 is 2.75 squared. The second has
// its low point, 0.75, at t = 1.5 / 2.75; at its edges, 0.5 / 2.75 away, the square adds 0.25 and
// gives 1. Changing one constant alone makes the curve jump.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
    // The ends are pinned because the fading wave can still be up to 2^-10 high at t = 1, which
    // would miss the end value slightly.
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float elasticIn(float t, float period) { return 1.0f - elasticOut(1.0f - t, period); }
}  // namespace

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    // On false inner_ is left unset and create() deletes the ease. Start, stop and update use
    // inner_ unchecked, so they need a successful init.
    if (!action) {
        return false;
    }
    initWithDuration(action->getDuration());
    action->retain();
    inner_ = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The last step bypasses the curve, so rounding cannot leave the inner action short of its end.
// Before that, the back and elastic curves can pass it values outside 0 to 1.
void ActionEase::update(float t) { inner_->update(t >= 1.0f ? 1.0f : ease(t)); }

#define ENGINE_DEFINE_EASE(Name, expr)                     \
    Name* Name::create(ActionInterval* action) {           \
        auto* e = new Name();                              \
        if (!e->initWithAction(action)) {                  \
            delete e;                                      \
            return nullptr;                                \
        }                                                  \
        e->autorelease();                                  \
        return e;                                          \
    }                                                      \
    Name* Name::clone() const { return create(inner_->clone()); } \
    float Name::ease(float t) const { return (expr); }

// The parameter is stored and cloned as given; fallbacks for unusable values sit in the curve
// expression and apply at each update.
#define ENGINE_DEFINE_EASE_PARAM(Name, expr)                           \
    Name* Name::create(ActionInterval* action, float param) {          \
        auto* e = new Name();                                          \
        if (!e->initWithAction(action)) {                              \
            delete e;                                                  \
            return nullptr;                                            \
        }                                                              \
        e->param_ = param;                                             \
        e->autorelease();                                              \
        return e;                                                      \
    }                                                                  \
    Name* Name::clone() const { return create(inner_->clone(), param_); } \
    float Name::ease(float t) const { return (expr); }

namespace {
// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875: the halves
// mirror each other and meet at 0.5.
float inOutPower(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) {
        return 0.5f * std::pow(t, rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

// Goes below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
float backIn(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }

float backOut(float t) {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

float backInOut(float t) {
    const float o = kBackOvershoot * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) {
        return (t * t * ((o + 1.0f) * t - o)) / 2.0f;
    }
    t -= 2.0f;
    return (t * t * ((o + 1.0f) * t + o)) / 2.0f + 1.0f;
}

// Without the test, t = 0 would give 2^-10 and the action would start with a small jump; expoOut
// guards t = 1 likewise.
float expoIn(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float expoOut(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float expoInOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return t < 0.5f ? 0.5f * expoIn(t * 2.0f) : 0.5f + 0.5f * expoOut(t * 2.0f - 1.0f);
}

float bounceInOut(float t) {
    return t < 0.5f ? (1.0f - bounceOut(1.0f - t * 2.0f)) * 0.5f : bounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// Elastic curves divide by the period, so zero and negative ones are replaced by the default.
float period(float p) { return p > 0.0f ? p : kDefaultElasticPeriod; }

float elasticInOut(float t, float p) {
    return t < 0.5f ? 0.5f * elasticIn(t * 2.0f, p) : 0.5f + 0.5f * elasticOut(t * 2.0f - 1.0f, p);
}
}  // namespace

// EaseOut uses the reciprocal of its rate: rate 2 turns t = 0.25 into 0.5, and rate 0 falls back
// to exponent 1, a linear run.
ENGINE_DEFINE_EASE_PARAM(EaseIn, std::pow(t, param_))
ENGINE_DEFINE_EASE_PARAM(EaseOut, std::pow(t, param_ != 0.0f ? 1.0f / param_ : 1.0f))
ENGINE_DEFINE_EASE_PARAM(EaseInOut, inOutPower(t, param_))
ENGINE_DEFINE_EASE(EaseSineIn, 1.0f - std::cos(t * kPi / 2.0f))
ENGINE_DEFINE_EASE(EaseSineOut, std::sin(t * kPi / 2.0f))
ENGINE_DEFINE_EASE(EaseSineInOut, -0.5f * (std::cos(kPi * t) - 1.0f))
ENGINE_DEFINE_EASE(EaseExponentialIn, expoIn(t))
ENGINE_DEFINE_EASE(EaseExponentialOut, expoOut(t))
ENGINE_DEFINE_EASE(EaseExponentialInOut, expoInOut(t))
ENGINE_DEFINE_EASE(EaseBackIn, backIn(t))
ENGINE_DEFINE_EASE(EaseBackOut, backOut(t))
ENGINE_DEFINE_EASE(EaseBackInOut, backInOut(t))
ENGINE_DEFINE_EASE(EaseBounceIn, 1.0f - bounceOut(1.0f - t))
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut(t))
ENGINE_DEFINE_EASE(EaseBounceInOut, bounceInOut(t))
ENGINE_DEFINE_EASE_PARAM(EaseElasticIn, elasticIn(t, period(param_)))
ENGINE_DEFINE_EASE_PARAM(EaseElasticOut, elasticOut(t, period(param_)))
ENGINE_DEFINE_EASE_PARAM(EaseElasticInOut, elasticInOut(t, period(param_)))

#undef ENGINE_DEFINE_EASE
#undef ENGINE_DEFINE_EASE_PARAM

}  // namespace engine
