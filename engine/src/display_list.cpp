#include "display_list.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {
namespace {

// Pixels added around every call's box: antialiased edges, bilinear
// filtering at a picture's border, and nine-slice edges moved onto whole
// pixels (half a pixel at most) all stay inside it.
constexpr double kEdgeMargin = 2.0;
// The least an item must lose under a cover to be drawn clipped around it:
// below, the clip costs more than the pixels it saves.
constexpr int64_t kMinPartlyHidden = 4096;
// A mitred line join reaches out to half the line width times the miter
// limit (Cairo's default limit is 10).
constexpr double kMiterReach = 10.0 / 2.0;
// Below this a transform's turn terms count as zero.
constexpr double kNoTurn = 1e-9;
// A clip edge this close to a whole pixel is on it: Cairo keeps coordinates
// in 1/256 of a pixel, rounded to the nearest.
constexpr double kOnPixel = 1.0 / 1024.0;

bool upright(const AffineTransform& t) { return std::fabs(t.b) < kNoTurn && std::fabs(t.c) < kNoTurn; }

// Floats are compared by their bits: the same bits draw the same pixels,
// and a NaN equals itself (a call that draws nothing is not redrawn every
// frame).
bool same(float a, float b) {
    // memcpy reads the bits without breaking the aliasing rules. 0.0 and -0.0 count as different,
    // which costs a redraw at most.
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
bool same(const Vec2& a, const Vec2& b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const Size& a, const Size& b) { return same(a.width, b.width) && same(a.height, b.height); }
bool same(const Rect& a, const Rect& b) { return same(a.origin, b.origin) && same(a.size, b.size); }
bool same(const Color4F& a, const Color4F& b) {
    return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a);
}
bool same(const AffineTransform& a, const AffineTransform& b) {
    return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.tx, b.tx) &&
           same(a.ty, b.ty);
}
bool same(const TextStyle& a, const TextStyle& b) {
    return a.fontName == b.fontName && same(a.fontSize, b.fontSize) && a.color == b.color &&
           same(a.dimensions, b.dimensions) && a.hAlignment == b.hAlignment && a.vAlignment == b.vAlignment;
}

uint64_t mix(uint64_t x) {
    // splitmix64's finaliser: spreads node addresses over the hash table.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

// ---- DeviceBox and Damage ---------------------------------------------------------

DeviceBox DeviceBox::intersect(const DeviceBox& o) const {
    // Boxes that do not meet give crossed edges: 0..10 and 20..30 give 20..10. Such a result is
    // replaced by the default box, so crossed edges do not travel further.
    DeviceBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? DeviceBox{} : r;
}

DeviceBox DeviceBox::unite(const DeviceBox& o) const {
    // An empty box adds nothing; without these tests its corners would stretch the union.
    if (empty()) return o;
    if (o.empty()) return *this;
    return DeviceBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

bool DeviceBox::overlaps(const DeviceBox& o) const {
    // Strict comparisons, since the far edges are exclusive: 0..10 and 10..20 share no pixel and
    // do not overlap, though touches() accepts them and lets Damage join them.
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
}

bool DeviceBox::touches(const DeviceBox& o) const {
    return !empty() && !o.empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
}

// Keeps the stored boxes from touching one another, so area() counts no pixel twice, and keeps
// their number within kMaxBoxes. The loop ends because each merge removes a stored box.
void Damage::add(const DeviceBox& box) {
    if (box.empty()) return;
    DeviceBox merged = box;
    // Swallow every box the new one touches; the union may touch more.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < boxes_.size(); ++i) {
            if (boxes_[i].touches(merged)) {
                merged = merged.unite(boxes_[i]);
                boxes_.erase(boxes_.begin() + std::ptrdiff_t(i));
                grew = true;
                // The erase shifted the indexes and the merged box has grown, so the scan starts
                // again from the first box.
                break;
            }
        }
    }
    boxes_.push_back(merged);
    if (boxes_.size() <= kMaxBoxes) return;
    // Too many: merge the pair whose union costs the fewest extra pixels,
    // then let the union swallow whatever it now touches.
    size_t bi = 0, bj = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        for (size_t j = i + 1; j < boxes_.size(); ++j) {
            // Extra pixels that the union would redraw: two 10x10 boxes side by side with a gap of
            // 5 give 25 * 10 - 100 - 100 = 50.
            int64_t waste = boxes_[i].unite(boxes_[j]).area() - boxes_[i].area() - boxes_[j].area();
            if (waste < best) {
                best = waste;
                bi = i;
                bj = j;
            }
        }
    }
    DeviceBox pair = boxes_[bi].unite(boxes_[bj]);
    // bj is the larger index, so erasing it first leaves bi valid.
    boxes_.erase(boxes_.begin() + std::ptrdiff_t(bj));
    boxes_.erase(boxes_.begin() + std::ptrdiff_t(bi));
    // Two boxes went and one comes back, so this call ends within the limit and does not merge a
    // further pair.
    add(pair);
}

bool Damage::intersects(const DeviceBox& box) const {
    for (const DeviceBox& b : boxes_) {
        if (b.overlaps(box)) return true;
    }
    return false;
}

int64_t Damage::area() const {
    int64_t sum = 0;
    for (const DeviceBox& b : boxes_) sum += b.area();
    return sum;
}

// ---- Recording ------------------------------------------------------------------------

DisplayList::~DisplayList() { releaseTextures(); }

void DisplayList::begin(int width, int height) {
    // Has to come before commands_.clear(), which would drop the pointers without giving back
    // their references.
    releaseTextures();
    width_ = width;
    height_ = height;
    regular_ = true;
    commands_.clear();
    items_.clear();
    points_.clear();
    // Only the count is reset. The entries of texts_ stay, so that text() can reuse their string
    // storage in the next frame.
    textCount_ = 0;
    clips_.clear();
    entries_.clear();
    blocks_.clear();
    maskDepth_ = 0;
    node_ = nullptr;
    nodeCalls_ = 0;
}

void DisplayList::finish() {
    // A clip or stencil still open at the end means that some bounds were never settled.
    if (!entries_.empty() || !blocks_.empty()) regular_ = false;
}

// The node and the number of the item within it form the key by which findDamage() recognises an
// item in the next frame, so this has to be called before the node draws.
void DisplayList::setDrawingNode(const void* node) {
    node_ = node;
    nodeCalls_ = 0;
}

// The reference is good only until the next add(), which may move the vector. The clip noted is
// the one in force before this command, or -1 for none.
DisplayList::Command& DisplayList::add(Op op, const AffineTransform& transform) {
    commands_.emplace_back();
    Command& c = commands_.back();
    c.op = op;
    c.transform = transform;
    c.clip = entries_.empty() ? -1 : entries_.back().clip;
    return c;
}

void DisplayList::holdTexture(Command& c, const Texture2D* texture) {
    if (texture == nullptr) return;
    // The reference keeps the texture alive for as long as the list may be replayed. The cast is
    // needed because retain() changes the object.
    c.texture = const_cast<Texture2D*>(texture);
    c.texture->retain();
    // sameCommand() compares this stamp and not the pointer, so new content in the same texture
    // shows up as a change.
    c.stamp = texture->getContentStamp();
}

// Each clip node stores its box already cut by its parents, so the innermost one is enough.
// uprightClip() relies on the same arrangement.
DeviceBox DisplayList::clipBox() const {
    if (entries_.empty()) return canvasBox();
    int clip = entries_.back().clip;
    return clip < 0 ? canvasBox() : clips_[size_t(clip)].box;
}

bool DisplayList::uprightClip() const {
    if (entries_.empty()) return true;
    int clip = entries_.back().clip;
    return clip < 0 || clips_[size_t(clip)].upright;
}

bool DisplayList::alignedClip() const {
    if (entries_.empty()) return true;
    int clip = entries_.back().clip;
    return clip < 0 || clips_[size_t(clip)].aligned;
}

bool DisplayList::stencilOpen() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stencil; });
}

DeviceBox DisplayList::coverBox(size_t item) const {
    const uint32_t start = items_[item];
    const Command& c = commands_[start];
    if (!c.mayCover || c.end != start + 1 || c.texture == nullptr || c.stamp != c.texture->getContentStamp()) {
        return DeviceBox{};
    }
    const int inset = c.texture->getOpaqueInset();
    if (inset < 0) return DeviceBox{};
    const AffineTransform& t = c.transform;
    const float pw = float(c.texture->getPixelsWide());
    const float ph = float(c.texture->getPixelsHigh());
    Rect dest;
    double mx = 0, my = 0;  // device pixels from the edges that may show what is below
    if (c.op == Op::Texture) {
        // The whole picture only: a part's inset is not the picture's.
        if (!c.rectA.equals(Rect(0, 0, pw, ph))) return DeviceBox{};
        dest = c.rectB;
        mx = (inset + 1) * std::fabs(double(t.a)) * dest.size.width / pw;
        my = (inset + 1) * std::fabs(double(t.d)) * dest.size.height / ph;
    } else if (c.op == Op::NineSlice) {
        if (!c.rectA.equals(Rect(0, 0, pw, ph))) return DeviceBox{};
        Rect caps = c.rectB;
        if (caps.size.width <= 0 || caps.size.height <= 0) caps = Rect(pw / 3, ph / 3, pw / 3, ph / 3);
        const float least = std::min({caps.origin.x, caps.origin.y, pw - caps.getMaxX(), ph - caps.getMaxY()});
        // The inset lies in the corners and edges, which keep their size
        // (or shrink) across; the centre is inside it.
        if (float(inset) > std::floor(least)) return DeviceBox{};
        dest = Rect(Vec2::ZERO, c.size);
        mx = (inset + 1) * std::fabs(double(t.a));
        my = (inset + 1) * std::fabs(double(t.d));
    } else {
        return DeviceBox{};
    }
    const double x0 = std::min(double(t.a) * dest.getMinX(), double(t.a) * dest.getMaxX()) + t.tx;
    const double x1 = std::max(double(t.a) * dest.getMinX(), double(t.a) * dest.getMaxX()) + t.tx;
    const double yA = double(height_) - (double(t.d) * dest.getMinY() + t.ty);
    const double yB = double(height_) - (double(t.d) * dest.getMaxY() + t.ty);
    const double y0 = std::min(yA, yB);
    const double y1 = std::max(yA, yB);
    DeviceBox box{int(std::ceil(x0 + mx)), int(std::ceil(y0 + my)), int(std::floor(x1 - mx)),
                  int(std::floor(y1 - my))};
    if (box.empty()) return DeviceBox{};
    if (c.clip >= 0) box = box.intersect(clips_[size_t(c.clip)].inner);
    return box.intersect(canvasBox());
}

DeviceBox DisplayList::clipInner() const {
    if (entries_.empty()) return canvasBox();
    int clip = entries_.back().clip;
    return clip < 0 ? canvasBox() : clips_[size_t(clip)].inner;
}

// Maps the points to pixels with y pointing down and widens the result by the margin. On a canvas
// 720 high, a 30x40 rectangle at (10, 20) under the identity transform with margin 2 covers x
// 8..42 and y 658..702.
DeviceBox DisplayList::boxOf(const Vec2* points, size_t count, const AffineTransform& t, double margin) const {
    // A transform that the renderer will not draw with leaves no pixels, so nothing needs to be
    // covered.
    if (count == 0 || !Renderer::isDrawableTransform(t)) return DeviceBox{};
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (size_t i = 0; i < count; ++i) {
        // The canvas's own matrix: x' = a x + c y + tx, y' = height - (b x + d y + ty).
        double x = double(t.a) * points[i].x + double(t.c) * points[i].y + t.tx;
        double y = double(height_) - (double(t.b) * points[i].x + double(t.d) * points[i].y + t.ty);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY) ||
        !std::isfinite(margin)) {
        // When the extent cannot be worked out the whole canvas is taken: too much redrawing is
        // harmless, too little is not.
        return canvasBox();
    }
    // Clamped while still a double, because converting a value beyond int's range is undefined.
    auto clampX = [&](double v) { return int(std::clamp(v, 0.0, double(width_))); };
    auto clampY = [&](double v) { return int(std::clamp(v, 0.0, double(height_))); };
    DeviceBox box{clampX(std::floor(minX - margin)), clampY(std::floor(minY - margin)),
                  clampX(std::ceil(maxX + margin)), clampY(std::ceil(maxY + margin))};
    return box.empty() ? DeviceBox{} : box;
}

DeviceBox DisplayList::boxOf(const Rect& r, const AffineTransform& t, double margin) const {
    Vec2 corners[4] = {r.origin, Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMaxX(), r.getMaxY()),
                       Vec2(r.getMinX(), r.getMaxY())};
    return boxOf(corners, 4, t, margin);
}

DeviceBox DisplayList::contentBoxOf(const Texture2D* texture, const Rect& source, const Rect& dest,
                                    const AffineTransform& t, double margin) const {
    if (texture == nullptr || !Renderer::isDrawableTransform(t)) return canvasBox();
    const bool whole = source.equals(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    const double radius = whole ? texture->getContentRadius() : -1;
    if (radius < 0) return canvasBox();
    // Shrunk past where Cairo filters bilinearly, a wider filter reaches
    // further out: the box is then the rectangle's.
    const double sx = double(dest.size.width) / double(source.size.width);
    const double sy = double(dest.size.height) / double(source.size.height);
    const double smallest =
        Renderer::smallestStretch(double(t.a) * sx, double(t.b) * sx, double(t.c) * sy, double(t.d) * sy);
    if (!(smallest * Renderer::kMaxBilinearShrink >= 1.0)) return canvasBox();
    // The circle, one picture pixel wider for the filter's reach, is an
    // ellipse in dest (the picture may be stretched) and another one on the
    // canvas: an ellipse of half-axes (rx, ry) mapped by the matrix reaches
    // sqrt((a rx)^2 + (c ry)^2) either side of its centre across and
    // sqrt((b rx)^2 + (d ry)^2) up and down.
    const double rx = (radius + 1) * std::fabs(sx);
    const double ry = (radius + 1) * std::fabs(sy);
    const double mx = dest.getMidX();
    const double my = dest.getMidY();
    const double x = double(t.a) * mx + double(t.c) * my + t.tx;
    const double y = double(height_) - (double(t.b) * mx + double(t.d) * my + t.ty);
    const double across = std::hypot(double(t.a) * rx, double(t.c) * ry) + margin;
    const double upDown = std::hypot(double(t.b) * rx, double(t.d) * ry) + margin;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(across) || !std::isfinite(upDown)) {
        return canvasBox();
    }
    auto clampX = [&](double v) { return int(std::clamp(v, 0.0, double(width_))); };
    auto clampY = [&](double v) { return int(std::clamp(v, 0.0, double(height_))); };
    DeviceBox box{clampX(std::floor(x - across)), clampY(std::floor(y - upDown)), clampX(std::ceil(x + across)),
                  clampY(std::ceil(y + upDown))};
    return box.empty() ? DeviceBox{} : box;
}

// Returns the index of the first point instead of a pointer, since points_ moves as it grows. Null
// adds nothing, and callers then record a count of 0.
uint32_t DisplayList::addPoints(const Vec2* points, size_t count) {
    auto first = uint32_t(points_.size());
    if (points != nullptr) points_.insert(points_.end(), points, points + count);
    return first;
}

// Settles where the command just added can paint. Outside a stencil it becomes an item; in the
// masked part it widens the bounds of its block. While the mask itself is being drawn nothing is
// noted, because the mask only limits what its content shows.
void DisplayList::paint(const DeviceBox& bounds) {
    DeviceBox cut = bounds.intersect(clipBox());
    if (blocks_.empty()) {
        closeItem(uint32_t(commands_.size() - 1), cut);
    } else if (blocks_.back().masked) {
        blocks_.back().bounds = blocks_.back().bounds.unite(cut);
    }
}

void DisplayList::closeItem(uint32_t index, const DeviceBox& bounds) {
    Command& c = commands_[index];
    c.end = uint32_t(commands_.size());
    c.bounds = bounds;
    c.key = mix(reinterpret_cast<uintptr_t>(node_) ^ mix(nodeCalls_++));
    c.node = node_;
    items_.push_back(index);
}

void DisplayList::clear(const Color4B& color) {
    Command& c = add(Op::Clear, AffineTransform::IDENTITY);
    c.clearColor = color;
    c.cuts = true;  // clear() keeps to the frame buffer's boxes
    // Clearing ignores clipping; inside a clip or a stencil it would reach
    // past what the clip's bounds say.
    if (!entries_.empty() || !blocks_.empty()) regular_ = false;
    // No clip is noted, as clearing ignores it; a changed clip alone then does not make the
    // command differ.
    c.clip = -1;
    if (blocks_.empty()) closeItem(uint32_t(commands_.size() - 1), canvasBox());
}

void DisplayList::texture(const Texture2D* texture, const Rect& source, bool rotated, const Rect& dest,
                          const AffineTransform& transform, float opacity, const Color3B& color, bool flipX,
                          bool flipY) {
    Command& c = add(Op::Texture, transform);
    holdTexture(c, texture);
    c.rectA = source;
    c.rotated = rotated;
    c.rectB = dest;
    c.opacity = opacity;
    c.tint = color;
    c.flipX = flipX;
    c.flipY = flipY;
    c.cuts = uprightClip() &&
             Renderer::textureCutsExactly(texture, source, dest, transform, color, flipX, flipY, height_);
    int left, top, cw, ch;
    if (!c.cuts &&
        Renderer::pictureCopyPlace(texture, source, dest, transform, color, opacity, flipX, flipY, width_, height_,
                                   &left, &top, &cw, &ch)) {
        // Its edges fall inside pixels, which the edge of a clip off whole
        // pixels would cover differently than the copy's own edge: it is
        // kept within clips on whole pixels, or clear of the edges of the
        // others.
        const DeviceBox box{left, top, left + cw, top + ch};
        c.throughCopy = alignedClip() || box.intersect(clipInner()) == box;
        c.cuts = c.throughCopy;
    }
    c.mayCover = opacity >= 1.0f && !rotated && upright(transform) && uprightClip() && !stencilOpen();
    DeviceBox box = boxOf(dest, transform, kEdgeMargin);
    // A turned picture's box is that of its turned rectangle, up to twice
    // the picture's area; a glow or a disc paints only within its circle,
    // whose box is the same at every angle. A tinted one also paints the
    // tint's rectangle, whose edges reach past the circle.
    if (!rotated && !upright(transform) && color == Color3B::WHITE) {
        box = box.intersect(contentBoxOf(texture, source, dest, transform, kEdgeMargin));
    }
    paint(box);
}

void DisplayList::nineSlice(const Texture2D* texture, const Rect& source, bool rotated, const Rect& capInsets,
                            const Size& size, const AffineTransform& transform, float opacity,
                            const Color3B& color) {
    Command& c = add(Op::NineSlice, transform);
    holdTexture(c, texture);
    c.rectA = source;
    c.rotated = rotated;
    c.rectB = capInsets;
    c.size = size;
    c.opacity = opacity;
    c.tint = color;
    // Cut through a kept copy at its drawn size where one can be kept (see
    // replay()).
    int left, top, cw, ch;
    c.cuts = uprightClip() &&
             Renderer::nineSlicePlace(texture, size, transform, color, height_, &left, &top, &cw, &ch);
    c.mayCover = opacity >= 1.0f && !rotated && upright(transform) && uprightClip() && !stencilOpen();
    paint(boxOf(Rect(Vec2::ZERO, size), transform, kEdgeMargin));
}

void DisplayList::fillRect(const Rect& rect, const Color4F& color, const AffineTransform& transform,
                           float opacity) {
    Command& c = add(Op::FillRect, transform);
    c.rectA = rect;
    c.colorA = color;
    c.opacity = opacity;
    c.cuts = upright(transform) && uprightClip();
    paint(boxOf(rect, transform, kEdgeMargin));
}

void DisplayList::gradient(const Rect& rect, const Vec2& from, const Vec2& to, const Color3B& start,
                           const Color3B& end, float alpha, const AffineTransform& transform) {
    Command& c = add(Op::Gradient, transform);
    c.rectA = rect;
    c.a = from;
    c.b = to;
    c.tint = start;
    c.tint2 = end;
    c.opacity = alpha;
    paint(boxOf(rect, transform, kEdgeMargin));
}

void DisplayList::polygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                          const Color4F& border, const AffineTransform& transform, float opacity) {
    Command& c = add(Op::Polygon, transform);
    c.first = addPoints(points, count);
    c.count = points == nullptr ? 0 : uint32_t(count);
    c.colorA = fill;
    c.width = borderWidth;
    c.colorB = border;
    c.opacity = opacity;
    // A border can reach beyond the corner points at its joins: a width of 4 gives a margin of 2 +
    // 5 * 4 = 22.
    double margin = kEdgeMargin + (borderWidth > 0 ? kMiterReach * borderWidth : 0.0);
    paint(boxOf(points, c.count, transform, margin));
}

void DisplayList::polyline(const Vec2* points, size_t count, bool closed, const Color4F& color, float lineWidth,
                           const AffineTransform& transform, float opacity) {
    Command& c = add(Op::Polyline, transform);
    c.first = addPoints(points, count);
    c.count = points == nullptr ? 0 : uint32_t(count);
    c.flag = closed;
    c.colorA = color;
    c.width = lineWidth;
    c.opacity = opacity;
    double line = lineWidth > 0 ? lineWidth : 1.0;  // as the renderer strokes it
    paint(boxOf(points, c.count, transform, kEdgeMargin + kMiterReach * line));
}

void DisplayList::circle(const Vec2& center, float radius, const Color4F& color, float lineWidth, bool filled,
                         const AffineTransform& transform, float opacity) {
    Command& c = add(Op::Circle, transform);
    c.a = center;
    c.radius = radius;
    c.colorA = color;
    c.width = lineWidth;
    c.flag = filled;
    c.opacity = opacity;
    // A filled circle has no stroke, so its margin stays at kEdgeMargin.
    double line = filled ? 0.0 : (lineWidth > 0 ? lineWidth : 1.0);
    Rect square(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    paint(boxOf(square, transform, kEdgeMargin + kMiterReach * line));
}

void DisplayList::segment(const Vec2& from, const Vec2& to, float radius, const Color4F& color,
                          const AffineTransform& transform, float opacity) {
    Command& c = add(Op::Segment, transform);
    c.a = from;
    c.b = to;
    c.radius = radius;
    c.colorA = color;
    c.opacity = opacity;
    // Round ends `radius` wide in the node's own space.
    float r = std::fabs(radius);
    // The end points may come in either order, so the box is built from the smaller coordinates
    // and the absolute distances.
    Rect box(std::min(from.x, to.x) - r, std::min(from.y, to.y) - r, std::fabs(to.x - from.x) + 2 * r,
             std::fabs(to.y - from.y) + 2 * r);
    paint(boxOf(box, transform, kEdgeMargin));
}

void DisplayList::text(const std::string& text, const TextStyle& style, const AffineTransform& transform,
                       float opacity) {
    TextRenderer& texts = TextRenderer::getInstance();
    // The bounds first: finding them may add the style's font to the font
    // set, which the generation then counts.
    DeviceBox bounds = text.empty() ? DeviceBox{} : boxOf(texts.paintBounds(text, style), transform, kEdgeMargin);
    Command& c = add(Op::Text, transform);
    // A new entry is made only when this frame has more texts than any frame recorded before it.
    if (textCount_ == texts_.size()) texts_.emplace_back();
    TextCall& call = texts_[textCount_];
    call.text = text;
    call.style = style;
    // The family and the font generation are noted along with the text, because equal text and
    // style can draw differently once the set of fonts changes.
    call.family = texts.familyFor(style.fontName);
    call.fontGeneration = texts.getFontGeneration();
    c.first = uint32_t(textCount_++);
    c.opacity = opacity;
    c.cuts = upright(transform) && uprightClip();
    paint(bounds);
}

void DisplayList::pushClip(const Vec2* points, size_t count, const AffineTransform& transform) {
    Command& c = add(Op::PushClip, transform);
    c.first = addPoints(points, count);
    c.count = points == nullptr ? 0 : uint32_t(count);
    DeviceBox shown = c.count >= 3 ? boxOf(points, count, transform, kEdgeMargin) : DeviceBox{};
    int parent = c.clip;
    const bool rectangle = c.count == 4 && upright(transform) && same(points[0].y, points[1].y) &&
                           same(points[1].x, points[2].x) && same(points[2].y, points[3].y) &&
                           same(points[3].x, points[0].x);
    bool onPixels = rectangle;
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (uint32_t i = 0; rectangle && i < c.count; ++i) {
        // The canvas's own matrix, as boxOf() maps points.
        const double x = double(transform.a) * points[i].x + double(transform.c) * points[i].y + transform.tx;
        const double y = double(height_) - (double(transform.b) * points[i].x + double(transform.d) * points[i].y +
                                            transform.ty);
        onPixels = onPixels && std::fabs(x - std::round(x)) < kOnPixel && std::fabs(y - std::round(y)) < kOnPixel;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The pixels it covers whole (none unless it is an upright rectangle).
    DeviceBox inner;
    if (rectangle && uprightClip() && std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) &&
        std::isfinite(maxY)) {
        auto clampX = [&](double v) { return int(std::clamp(v, 0.0, double(width_))); };
        auto clampY = [&](double v) { return int(std::clamp(v, 0.0, double(height_))); };
        inner = DeviceBox{clampX(std::ceil(minX - kOnPixel)), clampY(std::ceil(minY - kOnPixel)),
                          clampX(std::floor(maxX + kOnPixel)), clampY(std::floor(maxY + kOnPixel))};
        inner = inner.intersect(clipInner());
    }
    clips_.push_back(ClipNode{parent, uint32_t(commands_.size() - 1), shown.intersect(clipBox()),
                              rectangle && uprightClip(), onPixels && alignedClip(), inner});
    entries_.push_back(Entry{false, int(clips_.size() - 1), 0});
}

void DisplayList::beginStencil(float alphaThreshold) {
    Command& c = add(Op::BeginStencil, AffineTransform::IDENTITY);
    // The threshold travels in width, and run() reads it back from there.
    c.width = alphaThreshold;
    // The number of open clips is kept so that endStencil() and popClip() can tell whether clips
    // were opened and closed in balance inside the mask.
    blocks_.push_back(Block{uint32_t(commands_.size() - 1), false, entries_.size(), DeviceBox{}});
    ++maskDepth_;
}

void DisplayList::endStencil(bool inverted) {
    if (maskDepth_ == 0) return;  // the renderer ignores it too
    Command& c = add(Op::EndStencil, AffineTransform::IDENTITY);
    c.flag = inverted;
    // The renderer ends the stencil begun last; a clip left open inside the
    // stencil, or a masked part of another stencil still open, makes the
    // list irregular.
    size_t k = blocks_.size();
    while (k > 0 && blocks_[k - 1].masked) --k;
    // maskDepth_ counts the blocks that are not yet masked, and it is above zero here, so the
    // search has stopped at one and k is at least 1.
    Block& block = blocks_[k - 1];
    if (k != blocks_.size() || block.entryDepth != entries_.size()) regular_ = false;
    block.masked = true;
    --maskDepth_;
    int clip = entries_.empty() ? -1 : entries_.back().clip;
    // The masking occupies one clip level, to be removed by the matching popClip(). It repeats the
    // current clip index, since a stencil does not narrow the box.
    entries_.push_back(Entry{true, clip, block.command});
}

void DisplayList::popClip() {
    if (entries_.empty()) return;  // the renderer ignores it too
    // Copied, because the entry is popped before its stencil fields are looked at.
    Entry entry = entries_.back();
    if (!blocks_.empty() && !blocks_.back().masked && entries_.size() <= blocks_.back().entryDepth) {
        // A pop inside a stencil of a clip opened before it.
        regular_ = false;
    }
    entries_.pop_back();
    add(Op::PopClip, AffineTransform::IDENTITY);
    if (!entry.stencil) return;
    // The clip level being closed should belong to the innermost block; otherwise the pops do not
    // match the stencils and no bounds can be trusted.
    if (blocks_.empty() || blocks_.back().command != entry.block) {
        regular_ = false;
        return;
    }
    Block block = blocks_.back();
    blocks_.pop_back();
    // The block paints where its masked part drew, within the clip in force
    // at its start.
    Command& start = commands_[block.command];
    DeviceBox cut = block.bounds.intersect(start.clip < 0 ? canvasBox() : clips_[size_t(start.clip)].box);
    if (blocks_.empty()) {
        start.cuts = false;  // a stencil's mask and group are drawn whole
        closeItem(block.command, cut);
    } else if (blocks_.back().masked) {
        // A stencil nested in the masked part of another makes no item of its own; it only widens
        // the outer one.
        blocks_.back().bounds = blocks_.back().bounds.unite(cut);
    }
}

DeviceBox DisplayList::paintedBox() const {
    DeviceBox box;
    for (uint32_t item : items_) box = box.unite(commands_[item].bounds);
    return box;
}

bool DisplayList::startsWithClear() const {
    return !commands_.empty() && commands_.front().op == Op::Clear;
}

void DisplayList::releaseTextures() {
    for (Command& c : commands_) {
        if (c.texture != nullptr) {
            c.texture->release();
            // Cleared so that a second call does not release the texture again.
            c.texture = nullptr;
        }
    }
}

// ---- Replay -----------------------------------------------------------------------------

void DisplayList::findCovers(const Damage* damage) const {
    covers_.clear();
    for (size_t k = 0; k < items_.size(); ++k) {
        const Command& c = commands_[items_[k]];
        if (!c.mayCover || (damage != nullptr && !damage->intersects(c.bounds))) continue;
        covers_.push_back(Cover{items_[k], uint32_t(k), c.bounds, DeviceBox{}, false});
    }
}

bool DisplayList::hiddenByCover(uint32_t command, const Damage* damage) const {
    auto first = std::upper_bound(covers_.begin(), covers_.end(), command,
                                  [](uint32_t value, const Cover& cover) { return value < cover.command; });
    if (first == covers_.end()) return false;
    const auto within = [](const DeviceBox& outer, const DeviceBox& inner) {
        return outer.intersect(inner) == inner;
    };
    const auto covered = [&](const DeviceBox& box) {
        return std::any_of(first, covers_.end(), [&](Cover& cover) {
            if (!within(cover.bounds, box)) return false;
            if (!cover.known) {
                cover.box = coverBox(cover.item);
                cover.known = true;
            }
            return within(cover.box, box);
        });
    };
    const DeviceBox& bounds = commands_[command].bounds;
    if (bounds.empty()) return false;
    if (damage == nullptr) return covered(bounds);
    for (const DeviceBox& b : damage->boxes()) {
        const DeviceBox part = bounds.intersect(b);
        if (!part.empty() && !covered(part)) return false;
    }
    return true;
}

DeviceBox DisplayList::partCover(uint32_t command, const Damage* damage) const {
    auto first = std::upper_bound(covers_.begin(), covers_.end(), command,
                                  [](uint32_t value, const Cover& cover) { return value < cover.command; });
    const DeviceBox& bounds = commands_[command].bounds;
    const auto reach = [&](const DeviceBox& box) {
        if (damage == nullptr) return bounds.intersect(box).area();
        int64_t area = 0;
        for (const DeviceBox& b : damage->boxes()) area += bounds.intersect(b).intersect(box).area();
        return area;
    };
    DeviceBox best;
    int64_t bestArea = kMinPartlyHidden - 1;
    for (auto it = first; it != covers_.end(); ++it) {
        Cover& cover = *it;
        if (!cover.bounds.overlaps(bounds)) continue;
        if (!cover.known) {
            cover.box = coverBox(cover.item);
            cover.known = true;
        }
        const int64_t area = reach(cover.box);
        if (area > bestArea) {
            bestArea = area;
            best = cover.box;
        }
    }
    return best;
}

namespace {

// Adds to cr's path the parts of `box` outside `hole` (up to four boxes,
// none overlapping another).
void addBoxWithoutHole(cairo_t* cr, const DeviceBox& box, const DeviceBox& hole) {
    const auto add = [cr](int x0, int y0, int x1, int y1) {
        if (x0 < x1 && y0 < y1) cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    };
    const DeviceBox inner = box.intersect(hole);
    if (inner.empty()) {
        add(box.x0, box.y0, box.x1, box.y1);
        return;
    }
    add(box.x0, box.y0, box.x1, inner.y0);      // above
    add(box.x0, inner.y1, box.x1, box.y1);      // below
    add(box.x0, inner.y0, inner.x0, inner.y1);  // left
    add(inner.x1, inner.y0, box.x1, inner.y1);  // right
}

}  // namespace

DisplayList::ReplayCounts DisplayList::replay(Renderer& renderer, const Damage* damage) const {
    // An item whose pixels an opaque picture drawn later paints over (a
    // lobby animation under a popup's panel) is left out: the picture there
    // does not depend on it. A turned picture under the panel would
    // otherwise be drawn whole wherever the popup's own changes reach it
    // (a lobby notice's turning glow: 1.5 ms of a 2.2 ms frame).
    findCovers(damage);
    ReplayCounts counts;
    for (size_t i = 0; i < commands_.size();) {
        const Command& c = commands_[i];
        if (damage != nullptr && c.end > i && !damage->intersects(c.bounds)) {
            i = c.end;  // the whole item lies outside the damage
            continue;
        }
        if (c.end > i && hiddenByCover(uint32_t(i), damage)) {
            ++counts.hidden;
            i = c.end;
            continue;
        }
        // A picture partly under a cover (the turning glow behind a
        // notice's plate, the lobby's pictures under a popup's panel) is
        // drawn only outside the cover's opaque box, which the cover paints
        // over whatever is below. Shapes and texts are rasterised otherwise
        // inside a clip, and a tinted or fading picture is painted through
        // a mask: they are drawn as they were.
        if (c.end == i + 1 && (c.op == Op::Texture || c.op == Op::NineSlice) &&
            (c.cuts || (c.op == Op::Texture && !upright(c.transform) && c.tint == Color3B::WHITE &&
                        c.opacity >= 1.0f))) {
            DeviceBox hole = partCover(uint32_t(i), damage);
            if (!c.cuts) {
                // A turned picture's pixels depend on the box Cairo
                // composites it in (its turned rectangle's, or the box of
                // its circle: see Renderer::paintSource), which a clip can
                // shrink: the hole keeps off a frame inside the picture's
                // bounds, which hold that box with the edge margin, so that
                // the clip leaves the box as it is. The picture is then
                // drawn everywhere but the hole, as it was drawn whole (the
                // frame buffer takes only the damage of it).
                const int frame = int(std::ceil(kEdgeMargin)) + 2;
                hole = hole.intersect(DeviceBox{c.bounds.x0 + frame, c.bounds.y0 + frame, c.bounds.x1 - frame,
                                                c.bounds.y1 - frame});
                if (hole.area() < kMinPartlyHidden) hole = DeviceBox{};
            }
            if (!hole.empty()) {
                cairo_t* cr = renderer.cr_;
                cairo_save(cr);
                cairo_identity_matrix(cr);
                cairo_new_path(cr);
                if (damage == nullptr || !c.cuts) {
                    addBoxWithoutHole(cr, canvasBox(), hole);
                } else {
                    for (const DeviceBox& b : damage->boxes()) addBoxWithoutHole(cr, b, hole);
                }
                cairo_clip(cr);
                ++counts.drawnAround;
                replayItem(renderer, i, damage);
                cairo_restore(cr);
                i = c.end;
                continue;
            }
        }
        replayItem(renderer, i, damage);
        i = c.end > i ? c.end : i + 1;
    }
    return counts;
}

void DisplayList::replayItem(Renderer& renderer, size_t start, const Damage* damage) const {
    const size_t stop = commands_[start].end > start ? commands_[start].end : start + 1;
    for (size_t i = start; i < stop;) {
        const Command& c = commands_[i];
        if (damage != nullptr && c.end > i) {
            if (c.cuts) {
                cairo_t* cr = renderer.cr_;
                cairo_save(cr);
                cairo_identity_matrix(cr);
                for (const DeviceBox& b : damage->boxes()) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
                cairo_clip(cr);
                // A nine-slice, and a picture scaled off whole pixels, cut
                // only through their kept copy; without one yet they are
                // drawn whole, as a full redraw draws them.
                bool drawn = true;
                if (c.op == Op::NineSlice || c.throughCopy) {
                    drawn = pasteCopy(renderer, c);
                } else {
                    run(renderer, c);
                }
                cairo_restore(cr);
                if (!drawn) run(renderer, c);
                ++i;
                continue;
            }
        }
        // A whole frame pastes what a partial frame keeps a copy of (an
        // opening popup's frames are drawn whole over a stretched lobby).
        if (damage == nullptr && c.end > i && c.cuts && pasteCopy(renderer, c)) {
            ++i;
            continue;
        }
        run(renderer, c);
        ++i;
    }
}

bool DisplayList::pasteCopy(Renderer& renderer, const Command& c) const {
    if (c.op == Op::NineSlice) {
        return renderer.pasteNineSliceCopy(c.texture, c.rectA, c.rotated, c.rectB, c.size, c.transform, c.opacity);
    }
    if (c.throughCopy) {
        return renderer.pastePictureCopy(c.texture, c.rectA, c.rotated, c.rectB, c.transform, c.flipX, c.flipY);
    }
    return false;
}

void DisplayList::run(Renderer& r, const Command& c) const {
    // Null for commands without points, whose first may have another meaning, such as the text
    // index.
    const Vec2* points = c.count > 0 ? &points_[c.first] : nullptr;
    switch (c.op) {
        case Op::Clear:
            r.clear(c.clearColor);
            break;
        case Op::Texture:
            r.drawTexture(c.texture, c.rectA, c.rotated, c.rectB, c.transform, c.opacity, c.tint, c.flipX, c.flipY);
            break;
        case Op::NineSlice:
            r.drawNineSlice(c.texture, c.rectA, c.rotated, c.rectB, c.size, c.transform, c.opacity, c.tint);
            break;
        case Op::FillRect:
            r.fillRect(c.rectA, c.colorA, c.transform, c.opacity);
            break;
        case Op::Gradient:
            r.fillGradient(c.rectA, c.a, c.b, c.tint, c.tint2, c.opacity, c.transform);
            break;
        case Op::Polygon:
            r.drawPolygon(points, c.count, c.colorA, c.width, c.colorB, c.transform, c.opacity);
            break;
        case Op::Polyline:
            r.drawPolyline(points, c.count, c.flag, c.colorA, c.width, c.transform, c.opacity);
            break;
        case Op::Circle:
            r.drawCircle(c.a, c.radius, c.colorA, c.width, c.flag, c.transform, c.opacity);
            break;
        case Op::Segment:
            r.drawSegment(c.a, c.b, c.radius, c.colorA, c.transform, c.opacity);
            break;
        case Op::Text: {
            const TextCall& call = texts_[c.first];
            r.drawText(call.text, call.style, c.transform, c.opacity);
            break;
        }
        case Op::PushClip:
            r.pushClipPolygon(points, c.count, c.transform);
            break;
        case Op::BeginStencil:
            r.beginStencil(c.width);
            break;
        case Op::EndStencil:
            r.endStencil(c.flag);
            break;
        case Op::PopClip:
            r.popClip();
            break;
    }
}

// ---- Drawing in two parts ---------------------------------------------------------------

size_t DisplayList::splitPoint(const std::vector<bool>& changed, double share) const {
    if (!regular_ || changed.size() != items_.size()) return 0;
    const double canvas = double(width_) * double(height_);
    double changedBelow = 0;
    for (size_t j = 0; j < items_.size(); ++j) {
        if (!changed[j]) continue;
        const double area = double(commands_[items_[j]].bounds.area());
        if (area > share * canvas) {
            // Worth it when something is drawn below besides the first item
            // (the clear) and most of what is below stayed as it was.
            return j >= 2 && changedBelow <= share * canvas ? j : 0;
        }
        changedBelow += area;
    }
    return 0;
}

void DisplayList::replayBelow(Renderer& renderer, size_t item) const {
    const size_t end = item < items_.size() ? items_[item] : commands_.size();
    const void* node = nullptr;
    for (size_t i = 0; i < end; ++i) {
        const Command& c = commands_[i];
        if (c.end > i && c.node != node) {
            node = c.node;
            renderer.setDrawingNode(node);
        }
        run(renderer, c);
    }
    // Only plain clips are open at an item's start (a stencil is one item).
    while (renderer.getClipDepth() > 0) renderer.popClip();
}

void DisplayList::replayFrom(Renderer& renderer, size_t item) const {
    if (item >= items_.size()) return;
    const size_t start = items_[item];
    std::vector<uint32_t> open;
    for (int clip = commands_[start].clip; clip >= 0; clip = clips_[size_t(clip)].parent) {
        open.push_back(clips_[size_t(clip)].command);
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) run(renderer, commands_[*it]);
    for (size_t i = start; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        // A nine-slice or a stretched picture through its kept copy (a
        // full-screen mask fading in is pasted at each opacity rather than
        // scaled again).
        if (c.end > i && c.cuts && pasteCopy(renderer, c)) continue;
        run(renderer, c);
    }
}

void DisplayList::copyForComparing(const DisplayList& other) {
    releaseTextures();
    width_ = other.width_;
    height_ = other.height_;
    regular_ = other.regular_;
    commands_ = other.commands_;
    for (Command& c : commands_) c.texture = nullptr;
    items_ = other.items_;
    points_ = other.points_;
    texts_.assign(other.texts_.begin(), other.texts_.begin() + std::ptrdiff_t(other.textCount_));
    textCount_ = other.textCount_;
    clips_ = other.clips_;
    entries_.clear();
    blocks_.clear();
    maskDepth_ = 0;
    node_ = nullptr;
    nodeCalls_ = 0;
}

// ---- Comparing two frames -------------------------------------------------------------------

bool DisplayList::sameCommand(const DisplayList& a, const Command& x, const DisplayList& b, const Command& y) {
    // All fields are compared whatever the operation, which works because fields that an operation
    // does not use are left at the same initial values in both lists. The positions in points_ and
    // texts_ are not compared: they shift as soon as an earlier call grows or disappears.
    if (x.op != y.op || x.rotated != y.rotated || x.flipX != y.flipX || x.flipY != y.flipY || x.flag != y.flag ||
        x.tint != y.tint || x.tint2 != y.tint2 || x.clearColor != y.clearColor || !same(x.opacity, y.opacity) ||
        !same(x.width, y.width) || !same(x.radius, y.radius) || !same(x.transform, y.transform) ||
        !same(x.rectA, y.rectA) || !same(x.rectB, y.rectB) || !same(x.size, y.size) || !same(x.a, y.a) ||
        !same(x.b, y.b) || !same(x.colorA, y.colorA) || !same(x.colorB, y.colorB) || x.stamp != y.stamp ||
        x.count != y.count) {
        return false;
    }
    // Here first is an index into texts_, so the contents behind it are compared.
    if (x.op == Op::Text) {
        const TextCall& s = a.texts_[x.first];
        const TextCall& t = b.texts_[y.first];
        return s.fontGeneration == t.fontGeneration && s.text == t.text && s.family == t.family &&
               same(s.style, t.style);
    }
    for (uint32_t i = 0; i < x.count; ++i) {
        if (!same(a.points_[x.first + i], b.points_[y.first + i])) return false;
    }
    return true;
}

// Clip indexes mean nothing across lists, so the chains are compared from the innermost clip
// outwards. Both have to run out together, or one item sits under more clips than the other.
bool DisplayList::sameClip(const DisplayList& a, int ca, const DisplayList& b, int cb) {
    while (ca >= 0 && cb >= 0) {
        const ClipNode& x = a.clips_[size_t(ca)];
        const ClipNode& y = b.clips_[size_t(cb)];
        if (!sameCommand(a, a.commands_[x.command], b, b.commands_[y.command])) return false;
        ca = x.parent;
        cb = y.parent;
    }
    return ca < 0 && cb < 0;
}

// An item is unchanged when it has as many commands as before, each of them equal, under equal
// clips. A stencil therefore counts as changed if anything in its mask or content has changed.
bool DisplayList::sameItem(const DisplayList& a, uint32_t ia, const DisplayList& b, uint32_t ib) {
    const Command& x = a.commands_[ia];
    const Command& y = b.commands_[ib];
    if (x.end - ia != y.end - ib || !sameClip(a, x.clip, b, y.clip)) return false;
    for (uint32_t k = 0; k < x.end - ia; ++k) {
        if (!sameCommand(a, a.commands_[ia + k], b, b.commands_[ib + k])) return false;
    }
    return true;
}

void DisplayList::findDamage(const DisplayList& before, const DisplayList& now, Damage& damage,
                             std::vector<bool>* changed) {
    if (changed != nullptr) changed->assign(now.items_.size(), true);
    if (!before.regular_ || !now.regular_ || before.width_ != now.width_ || before.height_ != now.height_) {
        damage.add(now.canvasBox());
        return;
    }
    const std::vector<uint32_t>& old = before.items_;
    const std::vector<uint32_t>& cur = now.items_;
    auto boundsOf = [](const DisplayList& list, uint32_t item) { return list.commands_[item].bounds; };
    // Equal items at the start and at the end.
    size_t head = 0;
    while (head < old.size() && head < cur.size() && sameItem(before, old[head], now, cur[head])) ++head;
    size_t oldEnd = old.size(), curEnd = cur.size();
    while (oldEnd > head && curEnd > head && sameItem(before, old[oldEnd - 1], now, cur[curEnd - 1])) {
        --oldEnd;
        --curEnd;
    }
    // The old place of each item that did not change (SIZE_MAX: changed or new).
    std::vector<size_t> oldOf(cur.size(), SIZE_MAX);
    for (size_t j = 0; j < head; ++j) oldOf[j] = j;
    for (size_t j = curEnd; j < cur.size(); ++j) oldOf[j] = j - curEnd + oldEnd;
    if (changed != nullptr) {
        for (size_t j = 0; j < head; ++j) (*changed)[j] = false;
        for (size_t j = curEnd; j < cur.size(); ++j) (*changed)[j] = false;
    }
    // In between, each new item is matched with an old item of the same node
    // and place (the first one not yet taken); the longest run of matches in
    // the order of both lists is paired, so that an item moved ahead of or
    // behind others in the order leaves the rest paired.
    std::unordered_map<uint64_t, std::vector<size_t>> byKey;
    byKey.reserve(oldEnd - head);
    for (size_t i = head; i < oldEnd; ++i) byKey[before.commands_[old[i]].key].push_back(i);
    std::unordered_map<uint64_t, size_t> taken;
    std::vector<size_t> match(curEnd - head, SIZE_MAX);
    for (size_t j = head; j < curEnd; ++j) {
        const uint64_t key = now.commands_[cur[j]].key;
        auto found = byKey.find(key);
        if (found == byKey.end()) continue;
        size_t& next = taken[key];
        if (next < found->second.size()) match[j - head] = found->second[next++];
    }
    // Longest increasing run of old places (patience sorting): tails[k] is
    // the match ending the best run of length k + 1 found so far.
    std::vector<size_t> tails, previous(match.size(), SIZE_MAX);
    for (size_t j = 0; j < match.size(); ++j) {
        if (match[j] == SIZE_MAX) continue;
        auto place = std::lower_bound(tails.begin(), tails.end(), match[j],
                                      [&](size_t t, size_t value) { return match[t] < value; });
        if (place != tails.begin()) previous[j] = *(place - 1);
        if (place == tails.end()) {
            tails.push_back(j);
        } else {
            *place = j;
        }
    }
    // The boxes that changed: an item's bounds in the list it was drawn in
    // (now, or before for an old place), with that place.
    struct Changed {
        bool before;
        size_t item;
        DeviceBox box;
    };
    std::vector<Changed> boxes;
    std::vector<bool> newPaired(match.size(), false), oldPaired(oldEnd - head, false);
    for (size_t j = tails.empty() ? SIZE_MAX : tails.back(); j != SIZE_MAX; j = previous[j]) {
        newPaired[j] = true;
        oldPaired[match[j] - head] = true;
        if (!sameItem(before, old[match[j]], now, cur[head + j])) {
            boxes.push_back({true, match[j], boundsOf(before, old[match[j]])});
            boxes.push_back({false, head + j, boundsOf(now, cur[head + j])});
        } else {
            oldOf[head + j] = match[j];
            if (changed != nullptr) (*changed)[head + j] = false;
        }
    }
    for (size_t j = 0; j < newPaired.size(); ++j) {
        if (!newPaired[j]) boxes.push_back({false, head + j, boundsOf(now, cur[head + j])});
    }
    for (size_t i = 0; i < oldPaired.size(); ++i) {
        if (!oldPaired[i]) boxes.push_back({true, head + i, boundsOf(before, old[head + i])});
    }
    // A box hidden under an opaque picture drawn after its item shows no
    // change: left out. Before, the cover is an item that did not change
    // (so it hid the box in the last frame as it does now); now, any item
    // after it (one that changed damages its own bounds anyway).
    std::vector<DeviceBox> covers(cur.size());
    std::vector<bool> coverKnown(cur.size(), false);
    const auto contains = [](const DeviceBox& outer, const DeviceBox& inner) {
        return outer.intersect(inner) == inner;
    };
    const auto hides = [&](size_t k, const DeviceBox& box) {
        if (!contains(now.commands_[cur[k]].bounds, box)) return false;
        if (!coverKnown[k]) {
            covers[k] = now.coverBox(k);
            coverKnown[k] = true;
        }
        return contains(covers[k], box);
    };
    for (const Changed& c : boxes) {
        if (c.box.empty()) continue;
        bool hidden = false;
        for (size_t k = c.before ? 0 : c.item + 1; k < cur.size() && !hidden; ++k) {
            if (c.before && (oldOf[k] == SIZE_MAX || oldOf[k] <= c.item)) continue;
            hidden = hides(k, c.box);
        }
        if (!hidden) damage.add(c.box);
    }
}

}  // namespace engine
