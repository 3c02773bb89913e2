/*
 * Shows a part of a sprite that grows with a percentage, either as a bar or as a pie. The setters
 * clamp and store the settings, and visibleOutline() works out from them, on each draw, the
 * polygon that may show. draw() pushes that polygon as a clip, paints the whole sprite under the
 * same transform and takes the clip off again. The timer holds a reference to its sprite from
 * setSprite() until the sprite is replaced or the timer is destroyed.
 */
#include "engine/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/renderer.h"

namespace engine {
namespace {
// The pie's rim is drawn as a polygon with a corner every this many degrees,
// far outside the content so that only the content's edges show.
constexpr float kRadialStepDegrees = 2.0f;
}  // namespace

ProgressTimer::ProgressTimer() { anchorPoint_ = Vec2(0.5f, 0.5f); }

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (sprite == nullptr) return nullptr;
    auto* timer = new (std::nothrow) ProgressTimer();
    if (timer == nullptr) return nullptr;
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    // The creator's reference now belongs to the pool, so a caller who wants to keep the timer
    // must retain it.
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setSprite(sprite);
    return sprite != nullptr;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retained before the old sprite is released, so a new sprite that only the old one kept alive
    // survives the change. The content size is taken over at this moment and does not follow the
    // sprite later.
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

std::vector<Vec2> ProgressTimer::visibleOutline() const {
    Size size = getContentSize();
    float alpha = percentage_ / 100.0f;
    std::vector<Vec2> outline;
    if (alpha <= 0.0f || size.width <= 0 || size.height <= 0) return outline;
    if (type_ == ProgressTimerType::BAR) {
        // Per axis: the part shown is 1 where the axis does not change, the
        // fraction where it does.
        Vec2 shown(1.0f - barChangeRate_.x + barChangeRate_.x * alpha,
                   1.0f - barChangeRate_.y + barChangeRate_.y * alpha);
        // What is hidden is shared out around the midpoint. With a rate of (1, 0) and 25 percent,
        // shown is (0.25, 1): midpoint x 0 shows 0 to 0.25 of the width, midpoint x 0.5 shows
        // 0.375 to 0.625.
        Vec2 lo(midpoint_.x * (1.0f - shown.x), midpoint_.y * (1.0f - shown.y));
        Vec2 hi(lo.x + shown.x, lo.y + shown.y);
        outline = {Vec2(lo.x * size.width, lo.y * size.height), Vec2(hi.x * size.width, lo.y * size.height),
                   Vec2(hi.x * size.width, hi.y * size.height), Vec2(lo.x * size.width, hi.y * size.height)};
        return outline;
    }
    Vec2 center(midpoint_.x * size.width, midpoint_.y * size.height);
    // Longer than the diagonal, so the rim lies outside the content even when the midpoint is in a
    // corner.
    float radius = 2.0f * (size.width + size.height);
    float sweep = 360.0f * alpha;
    outline.push_back(center);
    for (float a = 0.0f;; a += kRadialStepDegrees) {
        // The last corner falls exactly on the sweep: 1 percent sweeps 3.6 degrees, giving corners
        // at 0, 2 and 3.6 besides the centre.
        float angle = std::min(a, sweep);
        float radians = angle * float(M_PI) / 180.0f;
        // Clockwise from twelve o'clock (y up), or the other way round.
        float dx = std::sin(radians) * (reverse_ ? -1.0f : 1.0f);
        outline.emplace_back(center.x + radius * dx, center.y + radius * std::cos(radians));
        if (angle >= sweep) break;
    }
    return outline;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    if (sprite_ == nullptr) return;
    std::vector<Vec2> outline = visibleOutline();
    if (outline.size() < 3) return;
    // The sprite is drawn directly, so its own opacity (0 to 255) is multiplied in here.
    float spriteOpacity = opacity * (sprite_->getOpacity() / 255.0f);
    // A full timer needs no clip, which also spares the sprite's edges from being cut along the
    // outline.
    if (percentage_ >= 100.0f) {
        sprite_->draw(renderer, transform, spriteOpacity);
        return;
    }
    renderer.pushClipPolygon(outline.data(), outline.size(), transform);
    sprite_->draw(renderer, transform, spriteOpacity);
    renderer.popClip();
}

}  // namespace engine
