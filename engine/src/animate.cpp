/*
 * Plays an Animation on a Sprite by turning the interval's 0..1 progress into a pass number and a
 * frame index. create works out where each frame begins within a pass, startWithTarget resets the
 * position and may save the sprite's frame, update shows the frame that is due, and stop puts the
 * saved one back.
 */
#include "engine/animate.h"

#include <cmath>

#include "engine/sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (animation == nullptr) return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    // Stores each frame's start as a share of one pass. Delay units 1, 2 and 1 give 0, 0.25 and
    // 0.75. The table is built once, so the animation's frames should be in place before this
    // call.
    float total = animation->getTotalDelayUnits();
    float accumulated = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        a->splitTimes_.push_back(total > 0 ? accumulated / total : 0.0f);
        accumulated += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (animation_) animation_->release();
    if (originalFrame_) originalFrame_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops the frame saved by an earlier run of the same action.
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        if (animation_->getRestoreOriginalFrame()) {
            originalFrame_ = sprite->getSpriteFrame();
            originalFrame_->retain();
        }
    }
    // No valid index equals -1, so the first update sets a frame.
    currentFrame_ = -1;
    executedLoops_ = 0;
}

void Animate::stop() {
    // Needs target_, which the base stop() clears, so the frame is restored first.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        if (originalFrame_ && animation_->getRestoreOriginalFrame()) {
            sprite->setSpriteFrame(originalFrame_);
        }
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (sprite == nullptr || frames.empty()) return;
    unsigned int loops = animation_->getLoops() == 0 ? 1 : animation_->getLoops();
    // Position within the current pass.
    float passes = t * float(loops);
    // With 2 loops and t = 0.625, passes is 1.25, so this is pass 1 at 0.25 within it.
    unsigned int loop = unsigned(std::floor(passes));
    float within = passes - float(loop);
    // At t = 1 the floor gives one pass too many; it is folded back to the end of the last pass.
    if (loop >= loops) {
        loop = loops - 1;
        within = 1.0f;
    }
    if (loop > executedLoops_) {
        executedLoops_ = loop;
        currentFrame_ = -1;
    }
    int index = 0;
    // The start times ascend, so the last one not after the current position belongs to the frame
    // that is due.
    for (size_t i = 0; i < splitTimes_.size(); ++i) {
        if (splitTimes_[i] <= within) index = int(i);
    }
    if (within >= 1.0f) index = int(frames.size()) - 1;
    if (index != currentFrame_) {
        currentFrame_ = index;
        sprite->setSpriteFrame(frames[size_t(index)]->getSpriteFrame());
    }
}

// The copy gets its own Animation, so later changes to one list of frames don't show in the other.
Animate* Animate::clone() const { return create(animation_->clone()); }

}  // namespace engine
