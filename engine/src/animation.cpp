/*
 * Holds the frame lists that Animate plays and a cache of animations by name. An Animation keeps
 * references on its AnimationFrame objects, which in turn hold a SpriteFrame and a length in delay
 * units. Frames go in through addFrame, which keeps the total of units in step with the list.
 * AnimationCache holds one reference per stored name until the entry is replaced or removed.
 */
#include "engine/animation.h"

#include "engine/director.h"
#include "engine/texture_cache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    auto* f = new AnimationFrame();
    f->setSpriteFrame(frame);
    f->delayUnits_ = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (frame_) frame_->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Retained before the old frame is released, so setting the same frame again can't free it in
    // between.
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned int loops) {
    Animation* a = create();
    // Null entries are skipped by addSpriteFrame, and each remaining frame lasts one delay unit.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : frames_) f->release();
}

// The frame must not be null. Animate divides by the running total to find frame start times, so
// frames have to be added through here.
void Animation::addFrame(AnimationFrame* frame) {
    frame->retain();
    frames_.push_back(frame);
    totalDelayUnits_ += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    addFrame(AnimationFrame::create(frame, 1.0f));
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // A texture that can't be loaded leaves the animation unchanged.
    if (texture == nullptr) return false;
    addSpriteFrameWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect);
    if (frame) addSpriteFrame(frame);
}

Animation* Animation::clone() const {
    Animation* a = create();
    // The frame objects are new while the SpriteFrame pointers are shared; going through addFrame
    // rebuilds the total.
    for (AnimationFrame* f : frames_) a->addFrame(AnimationFrame::create(f->getSpriteFrame(), f->getDelayUnits()));
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* cache = [] {
        auto* c = new AnimationCache();
        // The hook captures c because calling getInstance() here would re-enter the initialisation
        // of this static.
        Director::getInstance()->addCacheHook("animations", [c] { c->removeAllAnimations(); });
        return c;
    }();
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) return;
    // Retained before the old entry is removed, so storing the same animation under its present
    // name doesn't free it.
    animation->retain();
    removeAnimation(name);
    animations_[name] = animation;
}

// The returned pointer carries no extra reference; retain it to keep it beyond the entry's
// removal.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    it->second->release();
    animations_.erase(it);
}

void AnimationCache::removeAllAnimations() {
    for (auto& entry : animations_) entry.second->release();
    animations_.clear();
}

}  // namespace engine
