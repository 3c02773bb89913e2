/*
 * Records shapes as closures and replays them whenever the node is drawn. The shape methods copy
 * their arguments into a closure and append it to shapes_, so nothing reaches the renderer until
 * draw() runs the closures in the order they were added. Transform and opacity are passed in at
 * that point, so a recorded shape follows later changes of either. Shapes stay until clear(), and
 * recording again without it adds to the old ones.
 */
#include "engine/draw_node.h"

#include <cmath>
#include <new>

#include "engine/renderer.h"

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new (std::nothrow) DrawNode();
    if (node == nullptr) return nullptr;
    // A node whose init() fails is released here, so the caller gets either a ready node or null.
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float lineWidth) {
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) { r.drawLine(from, to, color, lineWidth, t, o); });
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) { r.drawSegment(from, to, radius, color, t, o); });
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The two corners may come in any order: (10, 2) and (4, 8) give a rect at (4, 2) with width 6
    // and height 6.
    Rect rect(std::fmin(origin.x, destination.x), std::fmin(origin.y, destination.y),
              std::fabs(destination.x - origin.x), std::fabs(destination.y - origin.y));
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) { r.strokeRect(rect, color, 1.0f, t, o); });
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Rect rect(std::fmin(origin.x, destination.x), std::fmin(origin.y, destination.y),
              std::fabs(destination.x - origin.x), std::fabs(destination.y - origin.y));
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) { r.fillRect(rect, color, t, o); });
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) { r.drawCircle(position, radius, color, 0, true, t, o); });
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // The capture copies the whole vector, so data() stays valid at replay even if the caller's
    // points are gone.
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) {
        r.drawPolygon(points.data(), points.size(), fillColor, borderWidth, borderColor, t, o);
    });
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color) {
    // Fewer than three corners enclose no area, and points[0] below needs at least one point.
    if (segments < 3) segments = 3;
    std::vector<Vec2> points;
    for (unsigned int i = 0; i < segments; ++i) {
        // Corners are spread evenly from the start angle: with 4 segments and angle 0 they lie at
        // 0, 90, 180 and 270 degrees.
        float a = angle + float(2 * M_PI) * float(i) / float(segments);
        points.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    shapes_.push_back([=](Renderer& r, const AffineTransform& t, float o) {
        r.drawPolyline(points.data(), points.size(), true, color, 1.0f, t, o);
        if (drawLineToCenter) r.drawLine(points[0], center, color, 1.0f, t, o);
    });
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, const Color4F& color) {
    drawDot(center, radius, color);
}

void DrawNode::clear() { shapes_.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    for (const auto& shape : shapes_) shape(renderer, transform, opacity);
}

}  // namespace engine
