#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display_list.h"
#include "engine/director.h"
#include "engine/frame_buffer.h"
#include "engine/node.h"
#include "engine/text_renderer.h"
#include "engine/texture.h"

namespace engine {
namespace {

// Canvases beyond this edge length are refused rather than allocated.
constexpr int kMaxCanvasEdge = 16384;
// A transform whose determinant is below this collapses space to a line.
constexpr double kMinDeterminant = 1e-12;

// Scaled copies are kept only of pictures this large on the canvas (a small
// picture scales about as fast as it copies), at most this many of them and
// this many bytes in all, the least recently drawn going first.
constexpr double kMinScaledCopyPixels = 256.0 * 256.0;
constexpr size_t kMaxScaledCopies = 8;
constexpr size_t kMaxScaledCopyBytes = 32u << 20;
// Kept nine-slices and pictures scaled off whole pixels: a popup holds a few
// dozen; the lobby's with one open stay well under these.
constexpr size_t kMaxKeptCopies = 256;
constexpr size_t kMaxKeptCopyBytes = 48u << 20;
constexpr size_t kMaxCopiesAskedFor = 1024;
// A picture scaled off whole pixels is kept only from this many pixels on
// the canvas: below it, drawing it whole where it meets the damage costs
// about as much as pasting its part (the lobby's bars, 1280 x 113, cost
// 0.26 ms a frame drawn whole, under 0.05 ms pasted).
constexpr double kMinPictureCopyPixels = 128.0 * 128.0;
// How close to a whole device pixel a scaled copy's edges must fall.
constexpr double kWholePixel = 1e-3;
// Tolerance for matrix terms: below it a skew term counts as zero and a scale as exactly one.
constexpr double kNoTurn = 1e-9;

// Whether a picture painted through `cr`'s matrix (user space: its pixels)
// gives nothing near its edges, so that clipping it to its rectangle
// changes no pixel. Only turned paints are asked: there the clip is a
// polygon. A device pixel the clip's edge crosses samples the picture
// within 0.71 device pixels of its edge; while no device pixel spans more
// than 1.3 of the picture's (Cairo filters bilinearly there), that sample
// reads only the picture's two outer rings of pixels, which must be clear
// (one more is asked for). Outside, with nothing past the edges, a sample
// reads those rings or nothing: clear too.
bool clearPastItsEdges(cairo_t* cr, const Texture2D* texture) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (std::fabs(m.xy) <= kNoTurn && std::fabs(m.yx) <= kNoTurn) return false;
    const double det = m.xx * m.yy - m.xy * m.yx;
    if (std::fabs(det) < 1e-6) return false;
    // The largest stretch of the device-to-picture map: 1 / the smallest
    // stretch of the matrix.
    const double smallest = Renderer::smallestStretch(m.xx, m.yx, m.xy, m.yy);
    if (smallest <= 0 || 1.0 / smallest > Renderer::kMaxBilinearShrink) return false;
    return texture->getClearBorder() >= 3;
}

// Clips a turned picture painted without its rectangle's clip to the box of
// the circle its showing pixels keep within (one picture pixel wider for
// the filter's reach), on whole device pixels: Cairo then composites only
// that box, at every angle the same, instead of its turned square's.
void clipToContentCircle(cairo_t* cr, const Texture2D* texture) {
    const double radius = texture->getContentRadius();
    if (radius < 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double cx = texture->getPixelsWide() / 2.0;
    const double cy = texture->getPixelsHigh() / 2.0;
    const double x = m.xx * cx + m.xy * cy + m.x0;
    const double y = m.yx * cx + m.yy * cy + m.y0;
    const double across = std::hypot(m.xx, m.xy) * (radius + 1) + 1;
    const double upDown = std::hypot(m.yx, m.yy) * (radius + 1) + 1;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(across) || !std::isfinite(upDown)) return;
    const double x0 = std::floor(x - across), y0 = std::floor(y - upDown);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, std::ceil(x + across) - x0, std::ceil(y + upDown) - y0);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
}

// An image surface whose every pixel is opaque is copied into one without
// alpha, which is drawn as a plain copy of its rows rather than blended;
// otherwise (or when that fails) the surface itself is given back.
cairo_surface_t* withoutAlphaWhenOpaque(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        // An ARGB32 pixel is one native 32-bit word with alpha in its top byte, whatever the byte
        // order. The first pixel that is not opaque ends the scan.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) != 0xff) return surface;
        }
    }
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // cairo reports a failed allocation through the status of the surface it returns, not through
    // null, and that surface is destroyed like any other.
    if (cairo_surface_status(opaque) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(opaque);
        return surface;
    }
    cairo_t* c = cairo_create(opaque);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, surface, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(opaque);
    // The caller's reference passes to this function: the old surface is gone here, and only the
    // returned pointer may be used.
    cairo_surface_destroy(surface);
    return opaque;
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

Renderer::Renderer(int width, int height) : width_(width), height_(height) {
    // A refused size and a failed allocation both leave a size of 0 by 0, and valid_ is set only
    // at the end, once surface and context exist.
    if (width <= 0 || height <= 0 || width > kMaxCanvasEdge || height > kMaxCanvasEdge) {
        width_ = height_ = 0;
        return;
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        width_ = height_ = 0;
        return;
    }
    canvas_ = cairo_create(surface_);
    cr_ = canvas_;
    valid_ = cairo_status(canvas_) == CAIRO_STATUS_SUCCESS;
}

Renderer::~Renderer() {
    stopRecording();
    while (!stencils_.empty()) endStencil(false);
    while (!clips_.empty()) popClip();
    if (canvas_) cairo_destroy(canvas_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool Renderer::isDrawableTransform(const AffineTransform& t) {
    // A scale of (1, 0) has determinant 0 and is refused here. Setting a matrix that cannot be
    // inverted would put the cairo context into an error state, after which it ignores further
    // drawing.
    double det = double(t.a) * t.d - double(t.b) * t.c;
    return std::isfinite(det) && std::fabs(det) >= kMinDeterminant && std::isfinite(t.tx) && std::isfinite(t.ty);
}

bool Renderer::applyTransform(cairo_t* cr, const AffineTransform& t) const {
    if (!isDrawableTransform(t)) return false;
    // Node space is y-up; the picture's rows run down: y' = height - y.
    cairo_matrix_t m;
    // On a canvas 600 high, the identity takes node point (10, 20) to canvas point (10, 580). The
    // matrix replaces the current one instead of adding to it, so a transform left over from an
    // open clip has no effect.
    cairo_matrix_init(&m, t.a, -t.b, t.c, -t.d, t.tx, double(height_) - t.ty);
    cairo_set_matrix(cr, &m);
    return true;
}

void Renderer::setColor(cairo_t* cr, const Color4F& c, float opacity) const {
    if (isDrawingStencil()) {
        // The mask stores alpha alone, so the colour is dropped. Colour alpha and opacity
        // multiply: 0.5 and 0.5 cover 0.25.
        cairo_set_source_rgba(cr, 0, 0, 0, clamp01(c.a) * clamp01(opacity));
        return;
    }
    cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b),
                          clamp01(c.a) * clamp01(opacity));
}

void Renderer::strokeInDevice(cairo_t* cr, float lineWidth) const {
    cairo_save(cr);
    // The path was fixed in canvas pixels when its points were added, so resetting the matrix
    // changes just the pen: the line is lineWidth pixels wide at any node scale. The path is not
    // part of the saved state and is used up by the stroke.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, lineWidth > 0.0f ? lineWidth : 1.0f);
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool Renderer::isDrawingStencil() const {
    // While recording, stencils_ is not touched by beginStencil(), so the list has to answer for
    // its own state.
    return recording_ ? recording_->isDrawingStencil() : !stencils_.empty();
}

size_t Renderer::getClipDepth() const { return recording_ ? recording_->clipDepth() : clips_.size(); }

void Renderer::setDrawingNode(const void* node) {
    if (recording_) recording_->setDrawingNode(node);
}

void Renderer::startRecording(DisplayList* list) {
    if (scratch_ == nullptr) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        scratch_ = cairo_create(surface);
        // The context holds its own reference to the surface, so the pixel lives until
        // stopRecording() destroys the context. A second start without a stop reuses it.
        cairo_surface_destroy(surface);
    }
    recording_ = list;
}

void Renderer::stopRecording() {
    recording_ = nullptr;
    if (scratch_ != nullptr) {
        cairo_destroy(scratch_);
        scratch_ = nullptr;
    }
}

void Renderer::closeClips() {
    while (!stencils_.empty()) endStencil(false);
    while (!clips_.empty()) popClip();
}

void Renderer::clear(const Color4B& color) {
    if (recording_) return recording_->clear(color);
    if (!valid_) return;
    cairo_save(canvas_);
    // A clear ignores the clips that are open and is limited by frameClip_ alone, if that has
    // boxes. It works on canvas_ and not cr_, so a stencil being drawn keeps its mask.
    cairo_reset_clip(canvas_);
    if (!frameClip_.empty()) {
        for (const cairo_rectangle_int_t& box : frameClip_) {
            cairo_rectangle(canvas_, box.x, box.y, box.width, box.height);
        }
        cairo_clip(canvas_);
    }
    // Replaces the pixels, alpha included: a colour with alpha 0 empties the canvas, where
    // blending would change nothing.
    cairo_set_operator(canvas_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(canvas_, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                          color.a / 255.0);
    cairo_paint(canvas_);
    cairo_restore(canvas_);
}

// The user space of `cr` is the upright picture part (0, 0)-(part size), y
// down. Maps it to the texture's pixels and paints it.
void Renderer::paintSource(cairo_t* cr, const Texture2D* texture, const Rect& source, bool rotated,
                           const Rect& part, float opacity, const Color3B& color) {
    float alpha = clamp01(opacity);
    if (isDrawingStencil() && stencils_.back().threshold >= 1.0f) {
        // A stencil without an alpha test: the whole rectangle counts.
        cairo_rectangle(cr, 0, 0, part.size.width, part.size.height);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        return;
    }
    // Sample from the part's own pixels only, so that filtering at its
    // edges never pulls in neighbouring atlas pictures or slices.
    double u0 = part.origin.x;
    double v0 = part.origin.y;
    double pw = part.size.width;
    double ph = part.size.height;
    double h = source.size.height;
    double rx = rotated ? source.origin.x + h - v0 - ph : source.origin.x + u0;
    double ry = rotated ? source.origin.y + u0 : source.origin.y + v0;
    double rw = rotated ? ph : pw;
    double rh = rotated ? pw : ph;
    // A rectangle reaching outside the picture (a bad atlas or font) draws
    // nothing rather than reading past the pixels.
    constexpr double kSlack = 1e-3;
    if (rx < -kSlack || ry < -kSlack || rw <= 0 || rh <= 0 ||
        rx + rw > texture->getPixelsWide() + kSlack || ry + rh > texture->getPixelsHigh() + kSlack) {
        return;
    }
    // A part that is the whole picture samples the picture itself, with no
    // sub-surface made and dropped around it on every paint.
    const bool whole = std::fabs(rx) <= kSlack && std::fabs(ry) <= kSlack &&
                       std::fabs(rw - texture->getPixelsWide()) <= kSlack &&
                       std::fabs(rh - texture->getPixelsHigh()) <= kSlack;
    // A part of one colour (a mask, the inside of a panel) samples that
    // colour at any scale and filter: it is painted from a 1 x 1 picture of
    // it with padded edges, which Cairo fills as a colour, with the same
    // pixels as scaling the part gives.
    cairo_surface_t* uniform = nullptr;
    const auto integral = [](double v) { return std::fabs(v - std::round(v)) <= kSlack; };
    if (integral(rx) && integral(ry) && integral(rw) && integral(rh)) {
        uniform = texture->getUniformPart(int(std::lround(rx)), int(std::lround(ry)), int(std::lround(rw)),
                                          int(std::lround(rh)));
    }
    const bool tinted = !(color == Color3B::WHITE) && !isDrawingStencil();
    // The part is painted inside its rectangle. A turned rectangle makes
    // that clip a polygon, which Cairo rasterises into a mask for every
    // paint (a turning glow: half its cost). A whole picture whose outer
    // rings are clear paints nothing near its edges, so there it is painted
    // unclipped, with nothing past its edges: the same pixels. Not while it
    // fades: Cairo rounds a clipped paint at part opacity otherwise.
    const bool clipped = tinted || isDrawingStencil() || uniform != nullptr || !whole || alpha < 1.0f ||
                         !clearPastItsEdges(cr, texture);
    if (clipped) {
        cairo_rectangle(cr, 0, 0, part.size.width, part.size.height);
        cairo_clip(cr);
    } else {
        clipToContentCircle(cr, texture);
    }
    cairo_pattern_t* pattern = nullptr;
    if (uniform != nullptr) {
        pattern = cairo_pattern_create_for_surface(uniform);
    } else if (whole) {
        pattern = cairo_pattern_create_for_surface(texture->getSurface());
    } else {
        cairo_surface_t* region = cairo_surface_create_for_rectangle(texture->getSurface(), rx, ry, rw, rh);
        pattern = cairo_pattern_create_for_surface(region);
        cairo_surface_destroy(region);
    }
    cairo_matrix_t m;
    if (uniform != nullptr) {
        cairo_matrix_init_scale(&m, 1.0 / pw, 1.0 / ph);
    } else if (rotated) {
        // Stored turned clockwise: upright (u, v) of the part sits at
        // (ph - v, u) of its stored rectangle.
        cairo_matrix_init(&m, 0, 1, -1, 0, ph, 0);
    } else {
        cairo_matrix_init_identity(&m);
    }
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, clipped ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    if (texture->isQuickScaling()) cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    if (!tinted) {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        cairo_push_group(cr);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(pattern);
}

void Renderer::drawTexture(const Texture2D* texture, const Rect& source, bool rotated,
                           const Rect& dest, const AffineTransform& transform, float opacity,
                           const Color3B& color, bool flipX, bool flipY) {
    if (recording_) return recording_->texture(texture, source, rotated, dest, transform, opacity, color, flipX, flipY);
    if (!valid_ || texture == nullptr || !texture->hasImage()) return;
    if (source.size.width <= 0 || source.size.height <= 0) return;
    // A zero size would give a zero scale, which cairo cannot invert.
    if (dest.size.width == 0 || dest.size.height == 0) return;
    cairo_t* cr = cr_;
    cairo_save(cr);
    if (applyTransform(cr, transform)) {
        double sx = dest.size.width / source.size.width;
        double sy = dest.size.height / source.size.height;
        double x0 = flipX ? dest.getMaxX() : dest.getMinX();
        double y0 = flipY ? dest.getMinY() : dest.getMaxY();
        cairo_translate(cr, x0, y0);
        // Makes one user unit one source pixel, with y down from the chosen corner. A source of
        // 100 by 50 shown at (0, 0) in 200 by 50 starts at (0, 50) with scale (2, -1). A flip
        // starts from the opposite edge and reverses the sign.
        cairo_scale(cr, flipX ? -sx : sx, flipY ? sy : -sy);
        // Kept copies are found by surface and scale; neither tint nor a change of the pixels is
        // part of that key. Tinted pictures, stencils and textures without a path therefore take
        // the direct way.
        const bool plain = color == Color3B::WHITE && !isDrawingStencil() && !texture->getPath().empty();
        if (!plain || !drawScaledCopy(cr, texture, source, rotated, opacity)) {
            paintSource(cr, texture, source, rotated, Rect(Vec2::ZERO, source.size), opacity, color);
        }
    }
    cairo_restore(cr);
}

double Renderer::smallestStretch(double xx, double yx, double xy, double yy) {
    const double sum = xx * xx + xy * xy + yx * yx + yy * yy;
    const double det = xx * yy - xy * yx;
    return std::sqrt(std::max(0.0, (sum - std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2));
}

// Tells whether a picture under matrix m can be served from a scaled copy, and where its box lies
// on the canvas. A source of 1000 by 500 at scale 0.5 covers 500 by 250, which is 125000 pixels
// and above the minimum of 65536. The outputs are set only on success.
bool Renderer::scaledCopyPlace(const cairo_matrix_t& m, const Rect& source, int* left, int* top, int* cw,
                               int* ch) {
    if (std::fabs(m.xy) > kNoTurn || std::fabs(m.yx) > kNoTurn) return false;
    if (std::fabs(std::fabs(m.xx) - 1.0) < kNoTurn && std::fabs(std::fabs(m.yy) - 1.0) < kNoTurn) {
        return false;  // drawn at its own size: already a plain copy
    }
    const double w = source.size.width * m.xx;
    const double h = source.size.height * m.yy;
    // A mirrored picture has a negative extent, so its box begins at m.x0 + w or m.y0 + h.
    const double x0 = std::min(m.x0, m.x0 + w);
    const double y0 = std::min(m.y0, m.y0 + h);
    const double dw = std::fabs(w);
    const double dh = std::fabs(h);
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < kWholePixel; };
    // All four edges must fall on whole pixels, because the copy is pasted without resampling; a
    // box starting at 10.4 is refused.
    if (!whole(x0) || !whole(y0) || !whole(dw) || !whole(dh) || dw * dh < kMinScaledCopyPixels ||
        dw > kMaxCanvasEdge || dh > kMaxCanvasEdge || dw * dh * 4 > double(kMaxScaledCopyBytes)) {
        return false;
    }
    *left = int(std::lround(x0));
    *top = int(std::lround(y0));
    *cw = int(std::lround(dw));
    *ch = int(std::lround(dh));
    return true;
}

bool Renderer::textureMatrix(const AffineTransform& t, int canvasHeight, const Rect& source, const Rect& dest,
                             bool flipX, bool flipY, cairo_matrix_t* m) {
    if (!isDrawableTransform(t) || source.size.width <= 0 || source.size.height <= 0) return false;
    double sx = dest.size.width / source.size.width;
    double sy = dest.size.height / source.size.height;
    double x0 = flipX ? dest.getMaxX() : dest.getMinX();
    double y0 = flipY ? dest.getMinY() : dest.getMaxY();
    // Builds, without a context, the matrix that drawTexture() sets up through applyTransform(),
    // translate and scale. The two must stay in step, since textureCutsExactly() judges from this
    // one how the picture will be drawn.
    cairo_matrix_init(m, t.a, -t.b, t.c, -t.d, t.tx, double(canvasHeight) - t.ty);
    cairo_matrix_translate(m, x0, y0);
    cairo_matrix_scale(m, flipX ? -sx : sx, flipY ? sy : -sy);
    return true;
}

bool Renderer::textureCutsExactly(const Texture2D* texture, const Rect& source, const Rect& dest,
                                  const AffineTransform& transform, const Color3B& color, bool flipX, bool flipY,
                                  int canvasHeight) {
    // Answers whether drawing just a part of the canvas gives the same pixels there as drawing the
    // whole of it.
    cairo_matrix_t m;
    if (texture == nullptr || !textureMatrix(transform, canvasHeight, source, dest, flipX, flipY, &m)) {
        return true;  // draws nothing
    }
    // At its own size and upright (or mirrored) every canvas pixel samples
    // the picture at the same place whatever part of the canvas is drawn;
    // scaled, the sampling steps from the first pixel drawn, which a cut
    // moves.
    if (std::fabs(m.xy) <= kNoTurn && std::fabs(m.yx) <= kNoTurn && std::fabs(std::fabs(m.xx) - 1.0) <= kNoTurn &&
        std::fabs(std::fabs(m.yy) - 1.0) <= kNoTurn) {
        return true;
    }
    // A kept scaled copy is pasted at its own size.
    int left, top, cw, ch;
    // Repeats the tests by which drawTexture() chooses a kept copy: untinted, with a path, and a
    // box that scaledCopyPlace() accepts.
    return color == Color3B::WHITE && !texture->getPath().empty() && scaledCopyPlace(m, source, &left, &top, &cw, &ch);
}

bool Renderer::drawScaledCopy(cairo_t* cr, const Texture2D* texture, const Rect& source, bool rotated,
                              float opacity) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    int left, top, cw, ch;
    if (!scaledCopyPlace(m, source, &left, &top, &cw, &ch)) return false;
    cairo_surface_t* picture = texture->getSurface();
    ++copies_->drawCount;
    auto it = std::find_if(copies_->scaled.begin(), copies_->scaled.end(), [&](const ScaledCopy& c) {
        return c.picture == picture && c.rotated == rotated && c.xx == m.xx && c.yy == m.yy &&
               c.source.equals(source);
    });
    if (it == copies_->scaled.end()) {
        const size_t bytes = size_t(cw) * size_t(ch) * 4;
        if (bytes > kMaxScaledCopyBytes) return false;
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            return false;
        }
        cairo_t* c = cairo_create(copy);
        cairo_matrix_t shifted = m;
        shifted.x0 -= left;
        shifted.y0 -= top;
        cairo_set_matrix(c, &shifted);
        paintSource(c, texture, source, rotated, Rect(Vec2::ZERO, source.size), 1.0f, Color3B::WHITE);
        cairo_destroy(c);
        cairo_surface_flush(copy);
        copy = withoutAlphaWhenOpaque(copy);
        while (!copies_->scaled.empty() &&
               (copies_->scaled.size() >= kMaxScaledCopies || copies_->scaledBytes + bytes > kMaxScaledCopyBytes)) {
            auto oldest = std::min_element(
                copies_->scaled.begin(), copies_->scaled.end(),
                [](const ScaledCopy& a, const ScaledCopy& b) { return a.lastUse < b.lastUse; });
            cairo_surface_destroy(oldest->copy);
            cairo_surface_destroy(oldest->picture);
            copies_->scaledBytes -= oldest->bytes;
            copies_->scaled.erase(oldest);
        }
        copies_->scaled.push_back(
            ScaledCopy{cairo_surface_reference(picture), source, rotated, m.xx, m.yy, copy, bytes, copies_->drawCount});
        copies_->scaledBytes += bytes;
        it = copies_->scaled.end() - 1;
    }
    it->lastUse = copies_->drawCount;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, left, top, cw, ch);
    cairo_clip(cr);
    cairo_set_source_surface(cr, it->copy, left, top);
    cairo_paint_with_alpha(cr, clamp01(opacity));
    cairo_restore(cr);
    return true;
}

Renderer::CopyStore::~CopyStore() {
    for (ScaledCopy& c : scaled) {
        cairo_surface_destroy(c.copy);
        cairo_surface_destroy(c.picture);
    }
    for (KeptCopy& c : kept) {
        cairo_surface_destroy(c.copy);
        cairo_surface_destroy(c.picture);
    }
}

bool Renderer::shareCopiesWith(Renderer& other) const {
    if (&other == this || other.copies_ == copies_) return true;
    if (other.width_ != width_ || other.height_ != height_) return false;
    other.copies_ = copies_;
    return true;
}

bool Renderer::KeptCopyKey::operator==(const KeptCopyKey& o) const {
    return nineSlice == o.nineSlice && picture == o.picture && source.equals(o.source) && rotated == o.rotated &&
           capInsets.equals(o.capInsets) && size.equals(o.size) && origin == o.origin && flipX == o.flipX &&
           flipY == o.flipY && xx == o.xx && yy == o.yy && x0 == o.x0 && y0 == o.y0;
}

bool Renderer::nineSlicePlace(const Texture2D* texture, const Size& size, const AffineTransform& t,
                              const Color3B& color, int canvasHeight, int* left, int* top, int* cw, int* ch) {
    constexpr double kAxisSlack = 1e-6;
    if (texture == nullptr || !texture->hasImage() || texture->getPath().empty() || color != Color3B::WHITE ||
        !isDrawableTransform(t) || std::fabs(t.b) >= kAxisSlack || std::fabs(t.c) >= kAxisSlack ||
        size.width <= 0 || size.height <= 0) {
        return false;
    }
    // The outer edges as drawNineSlice() snaps them onto whole pixels.
    const double x0 = std::round(double(t.tx));
    const double x1 = std::round(double(t.a) * size.width + t.tx);
    const double y0 = double(canvasHeight) - std::round(double(t.ty));
    const double y1 = double(canvasHeight) - std::round(double(t.d) * size.height + t.ty);
    const double w = std::fabs(x1 - x0);
    const double h = std::fabs(y1 - y0);
    if (w < 1 || h < 1 || w > kMaxCanvasEdge || h > kMaxCanvasEdge || w * h * 4 > double(kMaxKeptCopyBytes)) {
        return false;
    }
    *left = int(std::min(x0, x1));
    *top = int(std::min(y0, y1));
    *cw = int(w);
    *ch = int(h);
    return true;
}

bool Renderer::pasteNineSliceCopy(const Texture2D* texture, const Rect& source, bool rotated, const Rect& capInsets,
                                  const Size& size, const AffineTransform& t, float opacity) {
    int left, top, cw, ch;
    if (!valid_ || isDrawingStencil() || !nineSlicePlace(texture, size, t, Color3B::WHITE, height_, &left, &top, &cw, &ch)) {
        return false;
    }
    // Edges snap to whole pixels from the transform's own place: a copy
    // fits another place only at the same fraction of a pixel (a row of a
    // list moved by whole pixels).
    const double fx = double(t.tx) - std::floor(double(t.tx));
    const double fy = double(t.ty) - std::floor(double(t.ty));
    const KeptCopyKey key{true, texture->getSurface(), source, rotated, capInsets, size, Vec2::ZERO, false, false,
                          t.a,  t.d,                   fx,     fy};
    // Kept at full opacity and pasted at the call's: every slice is painted
    // with the opacity as its picture's pixels are, so the two agree.
    return pasteKeptCopy(key, texture->getSurface(), left, top, cw, ch, opacity, [&](Renderer& scratch) {
        scratch.drawNineSlice(texture, source, rotated, capInsets, size, t, 1.0f, Color3B::WHITE);
    });
}

bool Renderer::pictureCopyPlace(const Texture2D* texture, const Rect& source, const Rect& dest,
                                const AffineTransform& transform, const Color3B& color, float opacity, bool flipX,
                                bool flipY, int canvasWidth, int canvasHeight, int* left, int* top, int* cw,
                                int* ch) {
    cairo_matrix_t m;
    if (texture == nullptr || !texture->hasImage() || texture->getPath().empty() || color != Color3B::WHITE ||
        opacity < 1.0f || !textureMatrix(transform, canvasHeight, source, dest, flipX, flipY, &m) ||
        std::fabs(m.xy) > kNoTurn || std::fabs(m.yx) > kNoTurn) {
        return false;
    }
    if (std::fabs(std::fabs(m.xx) - 1.0) <= kNoTurn && std::fabs(std::fabs(m.yy) - 1.0) <= kNoTurn) {
        return false;  // at its own size: it cuts exactly as it is
    }
    int l, t, w, h;
    if (scaledCopyPlace(m, source, &l, &t, &w, &h)) return false;  // drawn through its scaled copy
    const double x0 = std::min(m.x0, m.x0 + source.size.width * m.xx);
    const double x1 = std::max(m.x0, m.x0 + source.size.width * m.xx);
    const double y0 = std::min(m.y0, m.y0 + source.size.height * m.yy);
    const double y1 = std::max(m.y0, m.y0 + source.size.height * m.yy);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    // Every pixel the picture's edges reach, on the canvas.
    const double bx0 = std::clamp(std::floor(x0), 0.0, double(canvasWidth));
    const double bx1 = std::clamp(std::ceil(x1), 0.0, double(canvasWidth));
    const double by0 = std::clamp(std::floor(y0), 0.0, double(canvasHeight));
    const double by1 = std::clamp(std::ceil(y1), 0.0, double(canvasHeight));
    const double bw = bx1 - bx0;
    const double bh = by1 - by0;
    if (bw * bh < kMinPictureCopyPixels || bw * bh * 4 > double(kMaxKeptCopyBytes)) return false;
    *left = int(bx0);
    *top = int(by0);
    *cw = int(bw);
    *ch = int(bh);
    return true;
}

bool Renderer::pastePictureCopy(const Texture2D* texture, const Rect& source, bool rotated, const Rect& dest,
                                const AffineTransform& t, bool flipX, bool flipY) {
    int left, top, cw, ch;
    if (!valid_ || isDrawingStencil() ||
        !pictureCopyPlace(texture, source, dest, t, Color3B::WHITE, 1.0f, flipX, flipY, width_, height_, &left, &top,
                          &cw, &ch)) {
        return false;
    }
    cairo_matrix_t m;
    textureMatrix(t, height_, source, dest, flipX, flipY, &m);
    const KeptCopyKey key{false, texture->getSurface(), source, rotated, Rect(), dest.size, dest.origin, flipX, flipY,
                          m.xx,  m.yy,                  m.x0,   m.y0};
    return pasteKeptCopy(key, texture->getSurface(), left, top, cw, ch, 1.0f, [&](Renderer& scratch) {
        scratch.drawTexture(texture, source, rotated, dest, t, 1.0f, Color3B::WHITE, flipX, flipY);
    });
}

bool Renderer::pasteKeptCopy(const KeptCopyKey& key, cairo_surface_t* picture, int left, int top, int cw, int ch,
                             float opacity, const std::function<void(Renderer&)>& draw) {
    ++copies_->drawCount;
    auto it = std::find_if(copies_->kept.begin(), copies_->kept.end(), [&](const KeptCopy& c) {
        return c.key == key && cairo_image_surface_get_width(c.copy) == cw &&
               cairo_image_surface_get_height(c.copy) == ch;
    });
    if (it == copies_->kept.end()) {
        // The first time it is asked for it is drawn whole: a call that
        // changes every frame (an opening popup's nine-slice, a picture
        // moving by fractions of a pixel) never costs a copy.
        auto asked = std::find(copies_->askedFor.begin(), copies_->askedFor.end(), key);
        if (asked == copies_->askedFor.end()) {
            if (copies_->askedFor.size() >= kMaxCopiesAskedFor) copies_->askedFor.clear();
            copies_->askedFor.push_back(key);
            return false;
        }
        copies_->askedFor.erase(asked);
        // Drawn on a scratch canvas of this canvas's size, at its own place,
        // so that it samples its picture exactly as on the screen; then its
        // box is copied out.
        if (!copies_->scratch || !copies_->scratch->isValid() || copies_->scratch->getWidth() != width_ ||
            copies_->scratch->getHeight() != height_) {
            copies_->scratch = std::make_unique<Renderer>(width_, height_);
            if (!copies_->scratch->isValid()) return false;
        }
        cairo_t* scratch = copies_->scratch->cr_;
        cairo_save(scratch);
        cairo_identity_matrix(scratch);
        cairo_rectangle(scratch, left, top, cw, ch);
        cairo_set_operator(scratch, CAIRO_OPERATOR_CLEAR);
        cairo_fill(scratch);
        cairo_restore(scratch);
        draw(*copies_->scratch);
        cairo_surface_flush(copies_->scratch->getSurface());
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            return false;
        }
        cairo_t* out = cairo_create(copy);
        cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(out, copies_->scratch->getSurface(), -left, -top);
        cairo_paint(out);
        cairo_destroy(out);
        cairo_surface_flush(copy);
        const size_t bytes = size_t(cw) * size_t(ch) * 4;
        while (!copies_->kept.empty() &&
               (copies_->kept.size() >= kMaxKeptCopies || copies_->keptBytes + bytes > kMaxKeptCopyBytes)) {
            auto oldest = std::min_element(copies_->kept.begin(), copies_->kept.end(), [](const KeptCopy& a, const KeptCopy& b) {
                return a.lastUse < b.lastUse;
            });
            cairo_surface_destroy(oldest->copy);
            cairo_surface_destroy(oldest->picture);
            copies_->keptBytes -= oldest->bytes;
            copies_->kept.erase(oldest);
        }
        copies_->kept.push_back(KeptCopy{key, cairo_surface_reference(picture), copy, bytes, copies_->drawCount});
        copies_->keptBytes += bytes;
        it = copies_->kept.end() - 1;
    }
    it->lastUse = copies_->drawCount;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, left, top, cw, ch);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, it->copy, left, top);
    if (opacity >= 1.0f) {
        cairo_paint(cr_);
    } else {
        cairo_paint_with_alpha(cr_, clamp01(opacity));
    }
    cairo_restore(cr_);
    return true;
}

size_t Renderer::countKeptCopies(bool nineSlices) const {
    return size_t(std::count_if(copies_->kept.begin(), copies_->kept.end(),
                                [&](const KeptCopy& c) { return c.key.nineSlice == nineSlices; }));
}


void Renderer::drawNineSlice(const Texture2D* texture, const Rect& source, bool rotated,
                             const Rect& capInsets, const Size& size,
                             const AffineTransform& transform, float opacity,
                             const Color3B& color) {
    if (recording_) return recording_->nineSlice(texture, source, rotated, capInsets, size, transform, opacity, color);
    if (!valid_ || texture == nullptr || !texture->hasImage()) return;
    float sw = source.size.width;
    float sh = source.size.height;
    if (sw <= 0 || sh <= 0 || size.width <= 0 || size.height <= 0) return;
    Rect caps = capInsets;
    // Without usable insets the picture is cut into equal thirds.
    if (caps.size.width <= 0 || caps.size.height <= 0) caps = Rect(sw / 3, sh / 3, sw / 3, sh / 3);
    // Source columns and rows (upright, y down from the top), in whole
    // pixels: a slice never samples a part of a pixel of its neighbour.
    float left = std::clamp(std::round(caps.origin.x), 0.0f, sw);
    // The right cap gets at most what the left one leaves, so the middle cannot become negative. A
    // source 30 wide with insets from 10 to 20 gives 10, 10 and 10.
    float right = std::clamp(std::round(sw - caps.getMaxX()), 0.0f, sw - left);
    float top = std::clamp(std::round(caps.origin.y), 0.0f, sh);
    float bottom = std::clamp(std::round(sh - caps.getMaxY()), 0.0f, sh - top);
    float srcX[3] = {0, left, sw - right};
    float srcW[3] = {left, sw - left - right, right};
    float srcY[3] = {0, top, sh - bottom};
    float srcH[3] = {top, sh - top - bottom, bottom};
    // Destination: corners keep their size unless the target is too small.
    // The four column edges (left to right) and row edges (bottom to top)
    // are shared by neighbouring slices.
    float kx = left + right > size.width ? size.width / (left + right) : 1.0f;
    float ky = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;
    // With caps of 10 and 10 on a target 10 wide, kx is 0.5: the edges are 0, 5, 5 and 10, the
    // corners shrink to 5 each and the middle vanishes.
    double xs[4] = {0, left * kx, size.width - right * kx, size.width};
    double ys[4] = {0, bottom * ky, size.height - top * ky, size.height};

    // Where the transform keeps rectangles upright (scales, flips, quarter
    // turns), every edge is moved onto a whole canvas pixel: two slices then
    // meet exactly, with no half-covered pixel on either side of a seam
    // (those blend to a faint line).
    constexpr double kAxisSlack = 1e-6;
    const AffineTransform& t = transform;
    bool straight = std::fabs(t.b) < kAxisSlack && std::fabs(t.c) < kAxisSlack;
    bool turned = std::fabs(t.a) < kAxisSlack && std::fabs(t.d) < kAxisSlack;
    // If the intermediate picture cannot be made, the slices are drawn one by one below, without
    // snapping.
    if (!straight && !turned && drawTurnedNineSlice(texture, source, rotated, capInsets, size, transform,
                                                    opacity, color)) {
        return;
    }
    auto snap = [](double v, double scale, double offset) {
        if (std::fabs(scale) < kMinDeterminant) return v;
        // Goes to the canvas, rounds there and comes back. With scale 2 and offset 0.5, an edge at
        // 10.1 lands on 20.7, is rounded to 21 and returns as 10.25.
        return (std::round(scale * v + offset) - offset) / scale;
    };
    if (straight || turned) {
        // Under a quarter turn a node's x runs along the canvas's y, so the terms b and ty decide
        // where a column edge lands. The canvas height is a whole number, so leaving it out does
        // not change the rounding.
        for (double& x : xs) x = straight ? snap(x, t.a, t.tx) : snap(x, t.b, t.ty);
        for (double& y : ys) y = straight ? snap(y, t.d, t.ty) : snap(y, t.c, t.tx);
    }
    // Row 0 is the top row: it spans the two highest row edges (y up).
    for (int row = 0; row < 3; ++row) {
        double y0 = ys[2 - row];
        double y1 = ys[3 - row];
        for (int col = 0; col < 3; ++col) {
            double x0 = xs[col];
            double x1 = xs[col + 1];
            // An empty slice would divide by zero or give a scale of zero below.
            if (srcW[col] <= 0 || srcH[row] <= 0 || x1 - x0 <= 0 || y1 - y0 <= 0) continue;
            cairo_t* cr = cr_;
            cairo_save(cr);
            if (applyTransform(cr, transform)) {
                cairo_translate(cr, x0, y1);
                // User space becomes the slice's own source pixels, y down from its upper edge y1,
                // as paintSource() expects. A middle 10 pixels wide stretched over 80 gets scale
                // 8.
                cairo_scale(cr, (x1 - x0) / srcW[col], -(y1 - y0) / srcH[row]);
                paintSource(cr, texture, source, rotated,
                            Rect(srcX[col], srcY[row], srcW[col], srcH[row]), opacity, color);
            }
            cairo_restore(cr);
        }
    }
}

// A nine-slice under a transform that turns it by other than quarter turns
// (or shears it): the slices are put together upright, at the scale the
// transform gives each axis, into a picture of their own, which is then
// drawn as one picture. False when that picture cannot be made.
bool Renderer::drawTurnedNineSlice(const Texture2D* texture, const Rect& source, bool rotated,
                                   const Rect& capInsets, const Size& size,
                                   const AffineTransform& transform, float opacity,
                                   const Color3B& color) {
    // The length of each transformed axis. A turn by 30 degrees at scale 2 has a = 1.732 and b =
    // 1, giving 2, so a width of 100 is put together 200 pixels wide.
    double scaleX = std::hypot(double(transform.a), double(transform.b));
    double scaleY = std::hypot(double(transform.c), double(transform.d));
    double w = std::ceil(size.width * scaleX);
    double h = std::ceil(size.height * scaleY);
    // Written as a negated test so that a NaN, which fails every comparison, is refused as well.
    if (!(w >= 1 && h >= 1 && w <= kMaxCanvasEdge && h <= kMaxCanvasEdge)) return false;
    Renderer upright(static_cast<int>(w), static_cast<int>(h));
    if (!upright.isValid()) return false;
    // A pure scale counts as straight, so this inner call snaps its slices and does not come back
    // here. The tint goes in now and the opacity waits for the finished picture, so each is
    // applied once.
    upright.drawNineSlice(texture, source, rotated, capInsets, size,
                          AffineTransform::makeScale(float(w / size.width), float(h / size.height)), 1.0f,
                          color);
    cairo_surface_flush(upright.getSurface());
    Texture2D picture;
    if (!picture.initWithSurface(upright.getSurface())) return false;
    // The picture lives only to the end of this call. That suffices because drawNineSlice()
    // reaches this point when not recording, so the drawing happens at once.
    drawTexture(&picture, Rect(0, 0, float(w), float(h)), false, Rect(Vec2::ZERO, size), transform, opacity);
    return true;
}

void Renderer::fillRect(const Rect& rect, const Color4F& color, const AffineTransform& transform,
                        float opacity) {
    if (recording_) return recording_->fillRect(rect, color, transform, opacity);
    if (!valid_) return;
    cairo_save(cr_);
    // With an undrawable transform nothing is painted, but the restore below still runs, so saves
    // and restores stay paired.
    if (applyTransform(cr_, transform)) {
        cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        setColor(cr_, color, opacity);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

void Renderer::strokeRect(const Rect& rect, const Color4F& color, float lineWidth,
                          const AffineTransform& transform, float opacity) {
    Vec2 points[4] = {rect.origin, Vec2(rect.getMaxX(), rect.getMinY()),
                      Vec2(rect.getMaxX(), rect.getMaxY()), Vec2(rect.getMinX(), rect.getMaxY())};
    // Sent as a closed polyline, which also takes care of recording and of the line width in
    // canvas pixels.
    drawPolyline(points, 4, true, color, lineWidth, transform, opacity);
}

void Renderer::drawPolygon(const Vec2* points, size_t count, const Color4F& fill,
                           float borderWidth, const Color4F& border,
                           const AffineTransform& transform, float opacity) {
    if (recording_) return recording_->polygon(points, count, fill, borderWidth, border, transform, opacity);
    if (!valid_ || points == nullptr || count < 3) return;
    cairo_save(cr_);
    if (applyTransform(cr_, transform)) {
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
        cairo_close_path(cr_);
        setColor(cr_, fill, opacity);
        if (borderWidth > 0) {
            // Keeps the path for the border, which is stroked over the fill and centred on the
            // outline: half its width lies inside.
            cairo_fill_preserve(cr_);
            setColor(cr_, border, opacity);
            strokeInDevice(cr_, borderWidth);
        } else {
            cairo_fill(cr_);
        }
    }
    cairo_restore(cr_);
}

void Renderer::drawPolyline(const Vec2* points, size_t count, bool closed, const Color4F& color,
                            float lineWidth, const AffineTransform& transform, float opacity) {
    if (recording_) return recording_->polyline(points, count, closed, color, lineWidth, transform, opacity);
    if (!valid_ || points == nullptr || count < 2) return;
    cairo_save(cr_);
    if (applyTransform(cr_, transform)) {
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
        // Joins the last point to the first with a proper corner; repeating the first point would
        // leave two line ends there.
        if (closed) cairo_close_path(cr_);
        setColor(cr_, color, opacity);
        strokeInDevice(cr_, lineWidth);
    }
    cairo_restore(cr_);
}

void Renderer::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float lineWidth,
                        const AffineTransform& transform, float opacity) {
    Vec2 points[2] = {from, to};
    drawPolyline(points, 2, false, color, lineWidth, transform, opacity);
}

void Renderer::drawCircle(const Vec2& center, float radius, const Color4F& color, float lineWidth,
                          bool filled, const AffineTransform& transform, float opacity) {
    if (recording_) return recording_->circle(center, radius, color, lineWidth, filled, transform, opacity);
    if (!valid_ || radius <= 0) return;
    cairo_save(cr_);
    if (applyTransform(cr_, transform)) {
        // Starts afresh, so that no line leads from an earlier point to the start of the arc.
        cairo_new_sub_path(cr_);
        // The circle follows the node's transform and becomes an ellipse under an uneven scale,
        // while an outline keeps the same width all round.
        cairo_arc(cr_, center.x, center.y, radius, 0, 2 * M_PI);
        setColor(cr_, color, opacity);
        if (filled) {
            cairo_fill(cr_);
        } else {
            strokeInDevice(cr_, lineWidth);
        }
    }
    cairo_restore(cr_);
}

void Renderer::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color,
                           const AffineTransform& transform, float opacity) {
    if (recording_) return recording_->segment(from, to, radius, color, transform, opacity);
    if (!valid_ || radius <= 0) return;
    cairo_save(cr_);
    if (applyTransform(cr_, transform)) {
        cairo_move_to(cr_, from.x, from.y);
        cairo_line_to(cr_, to.x, to.y);
        setColor(cr_, color, opacity);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        // The width is in node units and scales with the node, unlike the lines above. The round
        // caps reach one radius past the ends: from (0, 0) to (10, 0) with radius 2 the shape is 4
        // thick and runs from -2 to 12.
        cairo_set_line_width(cr_, radius * 2);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

void Renderer::drawText(const std::string& text, const TextStyle& style,
                        const AffineTransform& transform, float opacity) {
    if (recording_) return recording_->text(text, style, transform, opacity);
    if (!valid_) return;
    TextRenderer::getInstance().draw(*this, text, style, transform, opacity);
}

void Renderer::fillGradient(const Rect& rect, const Vec2& from, const Vec2& to, const Color3B& start,
                            const Color3B& end, float alpha, const AffineTransform& transform) {
    if (recording_) return recording_->gradient(rect, from, to, start, end, alpha, transform);
    if (!valid_) return;
    cairo_save(cr_);
    if (applyTransform(cr_, transform)) {
        // Both points are in node space and need not lie on the rectangle's edges. Beyond them
        // cairo carries the end colours on.
        cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
        cairo_pattern_add_color_stop_rgba(pattern, 0, start.r / 255.0, start.g / 255.0, start.b / 255.0, alpha);
        cairo_pattern_add_color_stop_rgba(pattern, 1, end.r / 255.0, end.g / 255.0, end.b / 255.0, alpha);
        cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_set_source(cr_, pattern);
        cairo_fill(cr_);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr_);
}

void Renderer::pushClipRect(const Rect& rect, const AffineTransform& transform) {
    Vec2 points[4] = {rect.origin, Vec2(rect.getMaxX(), rect.getMinY()),
                      Vec2(rect.getMaxX(), rect.getMaxY()), Vec2(rect.getMinX(), rect.getMaxY())};
    // Passed as corners and not as an upright box, so that a turned node clips along its turned
    // edges.
    pushClipPolygon(points, 4, transform);
}

void Renderer::pushClipPolygon(const Vec2* points, size_t count, const AffineTransform& transform) {
    if (recording_) return recording_->pushClip(points, count, transform);
    if (!valid_) return;
    cairo_save(cr_);
    // An entry is pushed even for an unusable outline, so that the caller's popClip() always meets
    // its own push. The save above is what popClip() restores.
    clips_.push_back(Clip{false, nullptr});
    if (points != nullptr && count >= 3 && applyTransform(cr_, transform)) {
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
        cairo_close_path(cr_);
    } else {
        // Nothing to show through: clip to an empty area.
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, 0, 0, 0, 0);
    }
    // Narrows the clip already in force, so nested clips show just their common area.
    cairo_clip(cr_);
}

void Renderer::beginStencil(float alphaThreshold) {
    if (recording_) return recording_->beginStencil(alphaThreshold);
    if (!valid_) return;
    // A new image surface starts fully transparent, so what is not drawn before endStencil()
    // counts as outside.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    cairo_t* cr = cairo_create(mask);
    // Remembers the context that was current, which lets stencils nest: endStencil() goes back to
    // the enclosing mask or the canvas.
    stencils_.push_back(Stencil{cr_, mask, alphaThreshold});
    cr_ = cr;
}

// Finishes the mask and opens a clip with it. What is drawn from here on is gathered in a group
// until the matching popClip(), which the caller therefore still owes.
void Renderer::endStencil(bool inverted) {
    if (recording_) return recording_->endStencil(inverted);
    if (stencils_.empty()) return;
    Stencil stencil = stencils_.back();
    stencils_.pop_back();
    cairo_destroy(cr_);
    cr_ = stencil.savedContext;
    cairo_surface_t* mask = stencil.surface;
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    bool alphaTest = stencil.threshold < 1.0f;
    // A threshold of 0.5 gives floor(127.5) = 127, so alpha 128 and above becomes 255 and the rest
    // 0. From 1 upwards there is no test and soft edges stay; inverted, an alpha of 200 then
    // becomes 55.
    int limit = int(std::floor(std::max(0.0f, stencil.threshold) * 255.0f));
    for (int y = 0; y < height_; ++y) {
        unsigned char* row = data + size_t(y) * stride;
        for (int x = 0; x < width_; ++x) {
            unsigned char a = row[x];
            if (alphaTest) a = a > limit ? 255 : 0;
            row[x] = inverted ? 255 - a : a;
        }
    }
    // The pixels were changed behind cairo's back, so it has to be told before the mask is used;
    // the flush above is the counterpart before reading.
    cairo_surface_mark_dirty(mask);
    cairo_push_group(cr_);
    // The mask's reference moves from the stencil to the clip and is released by popClip().
    clips_.push_back(Clip{true, mask});
}

void Renderer::popClip() {
    if (recording_) return recording_->popClip();
    if (clips_.empty()) return;
    Clip clip = clips_.back();
    clips_.pop_back();
    if (!clip.isGroup) {
        cairo_restore(cr_);
        return;
    }
    // The group becomes the source and is painted once through the mask. The matrix is reset for
    // this, so that mask and canvas match pixel for pixel.
    cairo_pop_group_to_source(cr_);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_mask_surface(cr_, clip.mask, 0, 0);
    cairo_restore(cr_);
    cairo_surface_destroy(clip.mask);
}

bool Renderer::saveToPNG(const std::string& path) {
    if (!valid_ || path.empty()) return false;
    // Drawing still gathered in the group of an open stencil clip is not in surface_ yet and will
    // not be in the file.
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Color4B Renderer::getPixel(int x, int y) {
    if (!valid_) return Color4B(0, 0, 0, 0);
    Texture2D view;
    view.initWithSurface(surface_);
    // The row is counted from the other end: on a canvas 600 high, y = 0 asks for row 599.
    return view.getPixel(x, height_ - 1 - y);
}

Texture2D* Renderer::createTexture() {
    if (!valid_) return nullptr;
    cairo_surface_flush(surface_);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // Copies colour and alpha as they are. The texture has pixels of its own, so later drawing
    // into the canvas does not show in it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto* texture = new Texture2D();
    texture->initWithSurface(copy);
    cairo_surface_destroy(copy);
    // Not handed to the autorelease pool: the caller receives the creator's reference and has to
    // release it.
    return texture;
}

bool Renderer::captureScene(const std::string& path) {
    // Saves the frame the director renders for this call, not this renderer's own canvas; without
    // a frame the result is false.
    FrameBuffer* frame = Director::getInstance()->renderFrame();
    return frame != nullptr && frame->getCanvas().saveToPNG(path);
}

}  // namespace engine
