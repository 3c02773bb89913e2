// Shows part of a sprite by a percentage (0..100).
//
// RADIAL: a pie slice around the midpoint (a fraction of the content size,
// centre by default), starting at twelve o'clock and growing clockwise, or
// counter-clockwise when reversed. BAR: a rectangle growing from the
// midpoint along the axes of barChangeRate ((1, 0): horizontal only; (0, 1):
// vertical only); with the midpoint at (0, y) a horizontal bar grows from
// the left edge.
//
// Thread safety: main thread only.
#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

enum class ProgressTimerType { RADIAL = 0, BAR = 1 };

class ProgressTimer : public Node {
public:
    using Type = ProgressTimerType;

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    std::string getDescription() const override { return "ProgressTimer"; }

    void setType(ProgressTimerType type) { type_ = type; }
    ProgressTimerType getType() const { return type_; }
    // Kept within 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    void setReverseProgress(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The clip outline of the shown part, in content coordinates (empty at
    // 0 %).
    std::vector<Vec2> visibleOutline() const;

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    ProgressTimer();
    ~ProgressTimer() override;

private:
    Sprite* sprite_ = nullptr;
    ProgressTimerType type_ = ProgressTimerType::RADIAL;
    float percentage_ = 0.0f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
    bool reverse_ = false;
};

}  // namespace engine
