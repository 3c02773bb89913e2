// Plane geometry and colours of the engine: points, sizes, rectangles,
// colours and 2D affine transforms.
//
// Coordinates are y-up with the origin at the bottom-left, as the node tree
// uses them. Rotations are in degrees, clockwise positive.
//
// Thread safety: plain values; use them from any thread.
#pragma once

#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) { x = xx; y = yy; }

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    // Equal within `epsilon` on both axes.
    bool fuzzyEquals(const Vec2& o, float epsilon) const;
    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 getNormalized() const;

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

using Point = Vec2;

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    void setSize(float w, float h) { width = w; height = h; }
    bool equals(const Size& o) const;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    Size operator+(const Size& o) const { return Size(width + o.width, height + o.height); }
    Size operator-(const Size& o) const { return Size(width - o.width, height - o.height); }

    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    void setRect(float x, float y, float w, float h);
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const Rect& o) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    // Edges included: a point on the border is inside.
    bool containsPoint(const Vec2& p) const;
    // True when the two rectangles overlap or touch.
    bool intersectsRect(const Rect& o) const;
    bool intersects(const Rect& o) const { return intersectsRect(o); }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& o) const;

    static const Rect ZERO;
};

struct Color4B;
struct Color4F;

// An 8-bit channel value (opacities), under the name scripts and widget
// bindings know it by.
using GLubyte = uint8_t;

struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    explicit Color3B(const Color4B& c);
    explicit Color3B(const Color4F& c);

    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B ORANGE;
    static const Color3B GRAY;
    static const Color3B MAGENTA;
};

struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    explicit Color4B(const Color4F& c);

    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B RED;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B YELLOW;
    static const Color4B GRAY;
};

struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    explicit Color4F(const Color3B& c, float aa = 1.0f);
    explicit Color4F(const Color4B& c);

    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F BLACK;
    static const Color4F RED;
    static const Color4F GREEN;
    static const Color4F BLUE;
};

// x' = a*x + c*y + tx
// y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float aa, float bb, float cc, float dd, float ttx, float tty)
        : a(aa), b(bb), c(cc), d(dd), tx(ttx), ty(tty) {}

    static AffineTransform makeTranslation(float x, float y);
    static AffineTransform makeScale(float sx, float sy);
    // Clockwise by `degrees` (y-up).
    static AffineTransform makeRotation(float degrees);

    // This transform followed by `then`: concat(t).apply(p) == t.apply(apply(p)).
    AffineTransform concat(const AffineTransform& then) const;
    // The inverse. A singular transform (a zero scale) has none; the result is
    // then all zeros, so that points collapse to the origin instead of
    // becoming infinite.
    AffineTransform invert() const;
    bool isInvertible() const;

    Vec2 apply(const Vec2& p) const;
    // Vector (no translation).
    Vec2 applyToVector(const Vec2& v) const;
    Size apply(const Size& s) const;
    // Axis-aligned bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    bool operator==(const AffineTransform& o) const;
    bool operator!=(const AffineTransform& o) const { return !(*this == o); }

    static const AffineTransform IDENTITY;
};

}  // namespace engine
