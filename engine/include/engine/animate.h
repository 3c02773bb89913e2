// The action that plays a sprite-frame animation on a sprite.
//
// Its duration is the animation's duration times its loops. Each frame is
// shown from the moment its delay units begin; the last frame stays at the
// end. When stop() runs (the action manager runs it when the action has
// finished; a repeat runs it at the end of each round) and the animation
// asks for it, the sprite gets back the frame it showed when the action
// started. A target that is not a Sprite is left alone.
//
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/actions.h"
#include "engine/animation.h"

namespace engine {

class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;

private:
    Animate() = default;

    Animation* animation_ = nullptr;
    std::vector<float> splitTimes_;  // start of each frame within one pass, 0..1
    SpriteFrame* originalFrame_ = nullptr;
    int currentFrame_ = -1;
    unsigned int executedLoops_ = 0;
};

}  // namespace engine
