// A particle effect described by a property-list file (the usual effect
// editors' format): an emitter at the node's origin that sends out textured
// particles, each living for a while, moving, growing or shrinking and
// changing colour over its life.
//
//   ParticleSystem* fx = ParticleSystem::create("fx/sparks.plist");
//   if (fx) parent->addChild(fx);   // null: file missing, damaged or no texture
//
// Emitter kinds: 0 gravity (speed, angle, gravity, radial and tangential
// acceleration), 1 radius (particles turn around the emitter while their
// radius goes from the start to the end radius). The texture is the file
// named by "textureFileName" (beside the plist first, then through the search
// paths) or, when that cannot be loaded, the picture embedded in
// "textureImageData" (base64 of a gzip- or zlib-packed PNG).
//
// The system runs while the node is running: it emits `totalParticles /
// life` particles a second, never more than `totalParticles` alive. A
// duration of -1 emits forever; otherwise emission stops after the duration
// and, with auto-remove on, the node removes itself once its last particle
// died. Random variances come from the node's own generator seeded with a
// fixed value, so a run (and its pictures) repeats exactly.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1.0f;

    enum class EmitterMode { GRAVITY = 0, RADIUS = 1 };

    // Null when the file cannot be read, is not an effect description or its
    // texture cannot be loaded (logged).
    static ParticleSystem* create(const std::string& plistFile);
    virtual bool initWithFile(const std::string& plistFile);
    std::string getDescription() const override { return "ParticleSystem"; }

    // Starts emitting again from the beginning (the particles alive stay).
    void resetSystem();
    // Stops emitting; the particles alive finish their lives.
    void stopSystem();
    // True while emitting.
    bool isActive() const { return active_; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }

    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    int getTotalParticles() const { return totalParticles_; }
    // Particles alive now.
    int getParticleCount() const { return int(particles_.size()); }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getLife() const { return life_; }
    EmitterMode getEmitterMode() const { return mode_; }
    Texture2D* getTexture() const { return texture_; }
    const std::string& getFile() const { return file_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    ParticleSystem() = default;
    ~ParticleSystem() override;

private:
    struct Particle {
        Vec2 pos;
        Vec2 dir;  // velocity (gravity mode)
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    float vary(float base, float variance);
    void emitOne();

    std::string file_;
    Texture2D* texture_ = nullptr;
    std::vector<Particle> particles_;
    std::minstd_rand random_{20260101u};

    EmitterMode mode_ = EmitterMode::GRAVITY;
    int totalParticles_ = 0;
    float duration_ = kDurationInfinity;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    float emissionRate_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;

    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    Vec2 posVar_;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    // gravity mode
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    // radius mode
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
};

}  // namespace engine
