// Eased actions: the inner action's progress passed through a curve.
//
// Thread safety: main thread only.
#pragma once

#include "engine/actions.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(ActionInterval* action);
    // The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;

    ActionInterval* inner_ = nullptr;
};

// Declares an ease class with create(action) or create(action, parameter).
#define ENGINE_DECLARE_EASE(Name)                      \
    class Name : public ActionEase {                   \
    public:                                            \
        static Name* create(ActionInterval* action);   \
        Name* clone() const override;                  \
                                                       \
    protected:                                         \
        float ease(float t) const override;            \
    };

#define ENGINE_DECLARE_EASE_PARAM(Name, Param, Default)                    \
    class Name : public ActionEase {                                       \
    public:                                                                \
        static Name* create(ActionInterval* action, float Param Default);  \
        Name* clone() const override;                              \
                                                                   \
    protected:                                                     \
        float ease(float t) const override;                        \
        float param_ = 0.0f;                                       \
    };

// t^rate, t^(1/rate), and both halves.
ENGINE_DECLARE_EASE_PARAM(EaseIn, rate, )
ENGINE_DECLARE_EASE_PARAM(EaseOut, rate, )
ENGINE_DECLARE_EASE_PARAM(EaseInOut, rate, )
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
// Pulls back a little before going (in), or overshoots and settles (out).
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
// Bounces at the end (out) or at the start (in).
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
// Springs with the given period (0.3 is the usual).
ENGINE_DECLARE_EASE_PARAM(EaseElasticIn, period, = 0.3f)
ENGINE_DECLARE_EASE_PARAM(EaseElasticOut, period, = 0.3f)
ENGINE_DECLARE_EASE_PARAM(EaseElasticInOut, period, = 0.3f)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_EASE_PARAM

}  // namespace engine
