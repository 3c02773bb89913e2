/*
 * Loads a particle effect from a plist, simulates its particles and draws them as textured quads.
 * initWithFile() reads the settings, finds a texture and schedules update(), which then emits,
 * ages and moves particles on each call. emitOne() fixes a particle's start values and its rates
 * of change per second, so update() just adds rate times dt. Positions are relative to the node,
 * and draw() places them with the node's current transform. A system that has stopped lets its
 * living particles run out and can then remove itself from its parent.
 */
#include "engine/particle_system.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture_cache.h"
#include "plist_reader.h"

namespace engine {
namespace {

// An embedded picture larger than this is refused rather than inflated.
constexpr size_t kMaxEmbeddedPictureBytes = 16u << 20;

float degreesToRadians(float degrees) { return degrees * float(M_PI) / 180.0f; }

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') break;
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else return false;
        // Each character adds 6 bits, and a byte is taken out as soon as 8 are there. For "TW" (19
        // and 22) bits is 1238 with count 12; shifting right by 4 gives 77, and 4 bits remain.
        // Older bits pushed off the top have already been output.
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t((bits >> count) & 0xFF));
        }
    }
    // Empty output counts as failure. Padding may be missing, and leftover bits that do not fill a
    // byte are dropped.
    return !out.empty();
}

// Inflates gzip or zlib data (the header tells which); false on damaged data.
bool inflatePacked(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    out.clear();
    z_stream zs{};
    // 15 allows zlib's largest window, and adding 32 turns on the detection of gzip and zlib
    // headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        // Just the part of the chunk that was filled: with 384 bytes still available, 16000 are
        // appended.
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - zs.avail_out));
        // Checked after each chunk, so a small input that expands enormously is stopped at most
        // one chunk past the limit. Changing rc ends the loop and makes the result false.
        if (out.size() > kMaxEmbeddedPictureBytes) rc = Z_MEM_ERROR;
        else if (rc == Z_OK && zs.avail_in == 0) rc = Z_DATA_ERROR;  // truncated
    }
    // Reached from every way out of the loop, so zlib's internal state is freed on errors too.
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system == nullptr) return nullptr;
    if (!system->initWithFile(plistFile)) {
        // Drops the reference from new, which destroys the half-loaded system.
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() {
    // The system owns one reference, whether the texture came from the cache or from embedded
    // data.
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!Node::init()) return false;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(plistFile);
    if (full.empty() || !files->isFileExist(full)) {
        log("particles: %s: file not found", plistFile.c_str());
        return false;
    }
    plist::Value root;
    std::string error;
    // A file that parses but has no dictionary at the top is refused too, with its own message
    // because error is then empty.
    if (!plist::parse(files->getStringFromFile(full), root, error) || !root.isDict()) {
        log("particles: %s: %s", plistFile.c_str(), error.empty() ? "not a dict" : error.c_str());
        return false;
    }
    // A missing key gives the fallback, so a plist may leave out settings it does not use.
    auto num = [&root](const char* key, float fallback = 0.0f) {
        const plist::Value* v = root.find(key);
        return v ? float(v->asNumber(fallback)) : fallback;
    };
    auto color = [&num](const std::string& prefix) {
        // Builds the four keys from a prefix: "startColor" reads "startColorRed" and so on.
        return Color4F(num((prefix + "Red").c_str()), num((prefix + "Green").c_str()),
                       num((prefix + "Blue").c_str()), num((prefix + "Alpha").c_str()));
    };

    totalParticles_ = int(num("maxParticles"));
    int type = int(num("emitterType"));
    // Checked before the cast below, so mode_ gets no value other than 0 or 1.
    if (totalParticles_ < 1 || (type != 0 && type != 1)) {
        log("particles: %s: no particles or unknown emitter type", plistFile.c_str());
        return false;
    }
    mode_ = EmitterMode(type);
    // An effect without a duration runs until stopSystem() is called.
    duration_ = num("duration", kDurationInfinity);
    life_ = num("particleLifespan");
    lifeVar_ = num("particleLifespanVariance");
    angle_ = num("angle");
    angleVar_ = num("angleVariance");
    posVar_ = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
    startColor_ = color("startColor");
    startColorVar_ = color("startColorVariance");
    endColor_ = color("finishColor");
    endColorVar_ = color("finishColorVariance");
    startSize_ = num("startParticleSize");
    startSizeVar_ = num("startParticleSizeVariance");
    // The default of -1 is the value that emitOne() takes as "keep the starting size".
    endSize_ = num("finishParticleSize", -1.0f);
    endSizeVar_ = num("finishParticleSizeVariance");
    startSpin_ = num("rotationStart");
    startSpinVar_ = num("rotationStartVariance");
    endSpin_ = num("rotationEnd");
    endSpinVar_ = num("rotationEndVariance");
    gravity_ = Vec2(num("gravityx"), num("gravityy"));
    speed_ = num("speed");
    speedVar_ = num("speedVariance");
    radialAccel_ = num("radialAcceleration");
    radialAccelVar_ = num("radialAccelVariance");
    tangentialAccel_ = num("tangentialAcceleration");
    tangentialAccelVar_ = num("tangentialAccelVariance");
    // In radius mode particles travel from maxRadius to minRadius, so the maximum is the start and
    // the minimum the end.
    startRadius_ = num("maxRadius");
    startRadiusVar_ = num("maxRadiusVariance");
    endRadius_ = num("minRadius");
    endRadiusVar_ = num("minRadiusVariance");
    rotatePerSecond_ = num("rotatePerSecond");
    rotatePerSecondVar_ = num("rotatePerSecondVariance");
    // Chosen so that about totalParticles_ are alive at once: 100 particles living 2 seconds give
    // 50 per second. A lifespan of 0 gives rate 0, and update() then emits nothing.
    emissionRate_ = life_ > 0 ? float(totalParticles_) / life_ : 0.0f;

    // The texture: the named picture beside the effect file, then through the
    // search paths, then the embedded one.
    std::string name;
    if (const plist::Value* v = root.find("textureFileName")) name = v->asString();
    Texture2D* texture = nullptr;
    if (!name.empty()) {
        size_t slash = full.find_last_of('/');
        // For "fx/fire.plist" and the name "spark.png" this is "fx/spark.png".
        std::string beside = slash == std::string::npos ? name : full.substr(0, slash + 1) + name;
        if (files->isFileExist(beside)) texture = TextureCache::getInstance()->addImage(beside);
        if (texture == nullptr) texture = TextureCache::getInstance()->addImage(name);
    }
    if (texture) {
        // The cache keeps its own reference, so one is added for this system. The embedded texture
        // below comes from new and already carries one.
        texture->retain();
    } else if (const plist::Value* data = root.find("textureImageData")) {
        std::vector<uint8_t> packed, png;
        if (decodeBase64(data->asString(), packed)) {
            // Data that already begins like a PNG is used as it is; anything else has to inflate
            // first.
            bool plain = packed.size() > 1 && packed[0] == 0x89 && packed[1] == 'P';
            if (plain) png.swap(packed);
            if (plain || inflatePacked(packed, png)) {
                texture = new (std::nothrow) Texture2D();
                if (texture && !texture->initWithImageData(png.data(), png.size(), plistFile)) {
                    texture->release();
                    texture = nullptr;
                }
            }
        }
    }
    if (texture == nullptr) {
        log("particles: %s: texture cannot be loaded", plistFile.c_str());
        return false;
    }
    texture_ = texture;
    file_ = plistFile;
    // With a size of zero the anchor offset is zero as well, so particles spread around the node's
    // position whatever the anchor.
    setContentSize(Size(0, 0));
    // The node is not running yet, so the updates wait until it enters.
    scheduleUpdate();
    return true;
}

void ParticleSystem::resetSystem() {
    // Particles that are still alive stay; just the emission starts over.
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::stopSystem() {
    // Ends emission alone. Living particles go on moving and fading in update().
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

float ParticleSystem::vary(float base, float variance) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Spreads evenly around the base: 90 with a variance of 10 gives values from 80 to 100.
    return base + variance * unit(random_);
}

void ParticleSystem::emitOne() {
    Particle p;
    p.timeToLive = std::max(0.0f, vary(life_, lifeVar_));
    // A particle without lifetime is dropped, which also keeps t below from being zero where it is
    // a divisor.
    if (p.timeToLive <= 0) return;
    p.pos = Vec2(vary(0, posVar_.x), vary(0, posVar_.y));
    Color4F start(clamp01(vary(startColor_.r, startColorVar_.r)), clamp01(vary(startColor_.g, startColorVar_.g)),
                  clamp01(vary(startColor_.b, startColorVar_.b)), clamp01(vary(startColor_.a, startColorVar_.a)));
    Color4F end(clamp01(vary(endColor_.r, endColorVar_.r)), clamp01(vary(endColor_.g, endColorVar_.g)),
                clamp01(vary(endColor_.b, endColorVar_.b)), clamp01(vary(endColor_.a, endColorVar_.a)));
    float t = p.timeToLive;
    p.color = start;
    // Change per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / t, (end.g - start.g) / t, (end.b - start.b) / t, (end.a - start.a) / t);
    p.size = std::max(0.0f, vary(startSize_, startSizeVar_));
    // A finishing size of -1 keeps the starting size.
    p.deltaSize = endSize_ == -1.0f ? 0.0f : (std::max(0.0f, vary(endSize_, endSizeVar_)) - p.size) / t;
    p.rotation = vary(startSpin_, startSpinVar_);
    p.deltaRotation = (vary(endSpin_, endSpinVar_) - p.rotation) / t;
    float a = degreesToRadians(vary(angle_, angleVar_));
    if (mode_ == EmitterMode::GRAVITY) {
        float speed = vary(speed_, speedVar_);
        // Angle and speed become a velocity vector, which update() then bends with the
        // accelerations.
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = vary(radialAccel_, radialAccelVar_);
        p.tangentialAccel = vary(tangentialAccel_, tangentialAccelVar_);
    } else {
        p.radius = vary(startRadius_, startRadiusVar_);
        p.deltaRadius = (vary(endRadius_, endRadiusVar_) - p.radius) / t;
        p.angle = a;
        // Holds radians per second despite its name, because update() adds it to p.angle, which is
        // in radians.
        p.degreesPerSecond = degreesToRadians(vary(rotatePerSecond_, rotatePerSecondVar_));
        // Replaces the random position from above: in this mode angle and radius alone place the
        // particle. Angle 0 and radius 100 give (-100, 0).
        p.pos = Vec2(-std::cos(a) * p.radius, -std::sin(a) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        float interval = 1.0f / emissionRate_;
        // The counter stands still while the system is full. Otherwise time would pile up and come
        // out as a burst once particles die.
        if (getParticleCount() < totalParticles_) emitCounter_ += dt;
        // Several particles may be due in one frame: an interval of 0.02 and a dt of 0.05 emit two
        // and carry 0.01 over. The counter drops even when emitOne() adds nothing, so the loop
        // ends.
        while (getParticleCount() < totalParticles_ && emitCounter_ > interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
    }

    for (auto it = particles_.begin(); it != particles_.end();) {
        Particle& p = *it;
        // Particles emitted just above are aged by this frame's dt as well.
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            it = particles_.erase(it);
            continue;
        }
        if (mode_ == EmitterMode::GRAVITY) {
            Vec2 radial;
            float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // At the exact centre there is no outward direction, and dividing by the length would
            // fail.
            if (length > 0) radial = Vec2(p.pos.x / length, p.pos.y / length);
            // The outward direction turned by 90 degrees: (1, 0) with an acceleration of 10 gives
            // (0, 10).
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            Vec2 accel(radial.x * p.radialAccel + tangential.x + gravity_.x,
                       radial.y * p.radialAccel + tangential.y + gravity_.y);
            // The velocity changes first and the position then uses the new one; swapping the two
            // lines would alter the paths.
            p.dir = Vec2(p.dir.x + accel.x * dt, p.dir.y + accel.y * dt);
            p.pos = Vec2(p.pos.x + p.dir.x * dt, p.pos.y + p.dir.y * dt);
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // Not clamped here; rounding may carry a channel slightly outside 0 to 1, and draw()
        // clamps it.
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++it;
    }

    // Kept as the last step, because removal runs the exit and clean-up callbacks and gives up the
    // parent's reference. A system with endless duration gets here just after stopSystem().
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent() != nullptr) {
        // The scheduler keeps this node alive until update() returns.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (texture_ == nullptr || particles_.empty()) return;
    Size picture = texture_->getContentSize();
    // The width is a divisor below.
    if (picture.width <= 0 || picture.height <= 0) return;
    Rect source(0, 0, picture.width, picture.height);
    for (const Particle& p : particles_) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        // The particle's size is its width; the height keeps the picture's shape.
        float w = p.size;
        // A 64 x 32 picture at size 20 is drawn 20 wide and 10 high.
        float h = p.size * picture.height / picture.width;
        // The quad is centred on (0, 0), so rotating first turns it about its own middle; rotating
        // after the move would swing it around the emitter.
        AffineTransform local = AffineTransform::makeRotation(p.rotation)
                                    .concat(AffineTransform::makeTranslation(p.pos.x, p.pos.y))
                                    .concat(transform);
        // Alpha is left at 1 here because it goes into the opacity argument, multiplied with the
        // node's own.
        Color4F c(clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), 1.0f);
        renderer.drawTexture(texture_, source, false, Rect(-w / 2, -h / 2, w, h), local,
                             opacity * clamp01(p.color.a), Color3B(c));
    }
}

}  // namespace engine
