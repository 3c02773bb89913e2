// A node holding drawn shapes: lines, rectangles, dots, polygons, circles.
// The shapes stay until clear(); coordinates are the node's own. Colours'
// alpha is multiplied by the node's displayed opacity.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    std::string getDescription() const override { return "DrawNode"; }

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float lineWidth = 1.0f);
    // Round-capped thick line, `radius` on each side.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Outline of the rectangle with corners `origin` and `destination`.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // `angle`, `segments` and `drawLineToCenter` as usual: the outline is a
    // polygon of `segments` sides starting at `angle` (radians).
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, const Color4F& color);
    void clear();
    size_t getShapeCount() const { return shapes_.size(); }

    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

protected:
    DrawNode() = default;

private:
    std::vector<std::function<void(Renderer&, const AffineTransform&, float)>> shapes_;
};

}  // namespace engine
