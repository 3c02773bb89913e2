// Sprite-frame animations: a list of frames, each shown for a number of
// delay units, a delay per unit in seconds, a loop count and whether the
// sprite gets back its original frame when the animation stops. The Animate
// action (animate.h) plays one on a sprite. AnimationCache keeps named
// animations.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/sprite_frame.h"

namespace engine {

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return frame_; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float units) { delayUnits_ = units; }

private:
    AnimationFrame() = default;
    SpriteFrame* frame_ = nullptr;
    float delayUnits_ = 1.0f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // One unit per frame.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned int loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A whole picture file as a frame; false when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // One pass: total units times the delay per unit.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation* clone() const;

private:
    Animation() = default;
    void addFrame(AnimationFrame* frame);

    std::vector<AnimationFrame*> frames_;
    float totalDelayUnits_ = 0.0f;
    float delayPerUnit_ = 0.0f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

private:
    AnimationCache() = default;
    std::map<std::string, Animation*> animations_;
};

}  // namespace engine
