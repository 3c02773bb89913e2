/*
 * Value types for 2D work: points, sizes, rectangles, colours in bytes or floats, and 2x3 affine
 * matrices. Byte colours become floats by dividing by 255, and floats come back through one
 * clamping, rounding helper. A transform maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty), and
 * concat(), invert() and the apply functions all rely on that layout. The methods here change no
 * shared state, and setRect() is the one that modifies its object.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Absolute tolerance, not scaled to the values: between large coordinates, neighbouring floats are
// already further apart than this, so there the comparison is in effect exact.
constexpr float kFloatEpsilon = 1e-6f;
constexpr float kPi = 3.14159265358979323846f;

// Clamps before scaling so that the cast cannot wrap: 1.2 gives 255 and -0.1 gives 0. Rounds to
// nearest, so 0.5 becomes 127.5 and then 128. The argument order of max() turns NaN into 0.
uint8_t toByte(float f) {
    float v = std::min(1.0f, std::max(0.0f, f));
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

bool Vec2::fuzzyEquals(const Vec2& o, float epsilon) const {
    return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
}

float Vec2::length() const { return std::sqrt(x * x + y * y); }

// A zero vector has no direction; it comes back as ZERO instead of being divided by zero.
Vec2 Vec2::getNormalized() const {
    float len = length();
    if (len <= 0.0f) {
        return Vec2::ZERO;
    }
    return Vec2(x / len, y / len);
}

const Size Size::ZERO(0.0f, 0.0f);

bool Size::equals(const Size& o) const {
    return std::fabs(width - o.width) < kFloatEpsilon && std::fabs(height - o.height) < kFloatEpsilon;
}

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

void Rect::setRect(float x, float y, float w, float h) {
    origin.set(x, y);
    size.setSize(w, h);
}

bool Rect::equals(const Rect& o) const {
    return origin.fuzzyEquals(o.origin, kFloatEpsilon) && size.equals(o.size);
}

// All four edges count as inside, so a point on the border shared by two adjacent rectangles is in
// both.
bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Touching is enough: spans 0..10 and 10..20 intersect, because 10 < 10 is false.
bool Rect::intersectsRect(const Rect& o) const {
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

// An empty rectangle is not skipped; its origin still stretches the result. Joining (5, 5, 10, 10)
// with ZERO gives (0, 0, 15, 15).
Rect Rect::unionWithRect(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX());
    float minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX());
    float maxY = std::max(getMaxY(), o.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color3B Color3B::MAGENTA(255, 0, 255);

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color3B::Color3B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)) {}

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);

Color4F::Color4F(const Color3B& c, float aa) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(aa) {}
Color4F::Color4F(const Color4B& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

const AffineTransform AffineTransform::IDENTITY(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);

AffineTransform AffineTransform::makeTranslation(float x, float y) {
    return AffineTransform(1.0f, 0.0f, 0.0f, 1.0f, x, y);
}

AffineTransform AffineTransform::makeScale(float sx, float sy) {
    return AffineTransform(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f);
}

AffineTransform AffineTransform::makeRotation(float degrees) {
    float radians = degrees * kPi / 180.0f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // Clockwise in a y-up space: (1, 0) turns towards (0, -1).
    return AffineTransform(c, -s, s, c, 0.0f, 0.0f);
}

// Order matters. Scale by 2 then concat a translation of 10 takes x = 1 to 12; the translation
// first, then the scale, takes it to 22.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // p -> this -> t
    return AffineTransform(t.a * a + t.c * b, t.b * a + t.d * b, t.a * c + t.c * d, t.b * c + t.d * d,
                           t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty);
}

// Uses the same threshold as invert(), so a true result here means invert() returns a real
// inverse.
bool AffineTransform::isInvertible() const { return std::fabs(a * d - b * c) > 1e-12f; }

// A singular matrix yields all zeros, which sends every point to the origin; callers that must
// tell the difference ask isInvertible() first.
AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    if (std::fabs(det) <= 1e-12f) {
        return AffineTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    float inv = 1.0f / det;
    // The last two terms undo the translation in the inverted axes. With scale 2 and tx 10, det is
    // 4 and the new tx is -2 * 10 / 4 = -5, so 12 maps to 0.5 * 12 - 5 = 1.
    return AffineTransform(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv,
                           (b * tx - a * ty) * inv);
}

Vec2 AffineTransform::apply(const Vec2& p) const {
    return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
}

// Leaves out tx and ty: a direction or offset does not move with the origin.
Vec2 AffineTransform::applyToVector(const Vec2& v) const {
    return Vec2(a * v.x + c * v.y, b * v.x + d * v.y);
}

// The size is transformed as a vector, so a rotation can make it negative: width 10 turned by 180
// degrees becomes -10.
Size AffineTransform::apply(const Size& s) const {
    return Size(a * s.width + c * s.height, b * s.width + d * s.height);
}

// Returns the axis-aligned box around the four mapped corners. All four are needed, since a
// rotation or flip can make any of them the extreme; a unit square turned by 45 degrees gets a box
// about 1.414 wide.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Exact comparison, unlike the tolerant equals() of Size and Rect.
bool AffineTransform::operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

}  // namespace engine
