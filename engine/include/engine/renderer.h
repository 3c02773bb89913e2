// The software renderer: draws the node tree into an ARGB32 picture with
// Cairo.
//
// A canvas has its own size in pixels (a render texture's, or the frame's
// for a screenshot). Every drawing call takes the transform from the
// caller's space to the canvas in the node tree's coordinates (y up, origin
// bottom-left); the renderer flips to the picture's
// rows itself. `opacity` (0..1) multiplies the alpha of whatever is drawn.
// Line widths are in canvas pixels, whatever the transform's scale.
//
// Clipping nests: each push (a rectangle, a polygon, or a stencil mask) is
// undone by one popClip(). A stencil is drawn like anything else between
// beginStencil() and endStencil(); the pixels it covers (with an alpha above
// the threshold) become the mask of what is drawn until the matching pop.
// With a threshold of 1 or more every picture counts with its whole
// rectangle, like a stencil without an alpha test.
//
// A node draws inside its draw() with the renderer it is given (lines,
// shapes, pictures, text), only through these calls. Usually they draw at
// once; a frame buffer's renderer records them instead, to redraw only what
// changed since its last frame (see FrameBuffer). While recording, reading
// the canvas gives the last frame's picture, and getContext() a scratch
// context whose drawing is lost.
//
// Thread safety: one renderer belongs to one thread at a time (the main
// thread for the scene).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class DisplayList;
class FrameBuffer;
class Texture2D;
struct TextStyle;

class Renderer {
public:
    // A transparent canvas of width x height pixels.
    Renderer(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the canvas could not be made (zero or huge sizes).
    bool isValid() const { return valid_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // Fills the whole canvas (clipping ignored); transparent by default.
    void clear(const Color4B& color = Color4B(0, 0, 0, 0));

    // ---- Pictures -------------------------------------------------------------
    // Draws the part `source` of a texture (pixels, from the top-left) into
    // `dest` (the caller's space). A rotated source is stored turned 90
    // degrees clockwise in the texture, as atlases pack it: it then covers
    // source.size.height x source.size.width texture pixels and is drawn
    // upright. `color` tints (multiplies) the picture.
    void drawTexture(const Texture2D* texture, const Rect& source, bool rotated, const Rect& dest,
                     const AffineTransform& transform, float opacity,
                     const Color3B& color = Color3B::WHITE, bool flipX = false, bool flipY = false);
    // Nine-slice: corners keep their size, edges stretch along one axis, the
    // centre along both. `capInsets` is the centre part in source pixels
    // (from the top-left of the source); a zero rectangle takes the middle
    // third. Corners shrink together when `size` is smaller than them.
    // Neighbouring slices meet without a gap or an overlap at any scale:
    // their edges lie on whole canvas pixels (under a turn that is not a
    // quarter turn, the slices are put together upright first and drawn as
    // one picture).
    void drawNineSlice(const Texture2D* texture, const Rect& source, bool rotated,
                       const Rect& capInsets, const Size& size, const AffineTransform& transform,
                       float opacity, const Color3B& color = Color3B::WHITE);

    // ---- Shapes ---------------------------------------------------------------
    void fillRect(const Rect& rect, const Color4F& color, const AffineTransform& transform,
                  float opacity = 1.0f);
    void strokeRect(const Rect& rect, const Color4F& color, float lineWidth,
                    const AffineTransform& transform, float opacity = 1.0f);
    // Filled polygon with an optional border (borderWidth 0: none).
    void drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& border, const AffineTransform& transform, float opacity = 1.0f);
    void drawPolyline(const Vec2* points, size_t count, bool closed, const Color4F& color,
                      float lineWidth, const AffineTransform& transform, float opacity = 1.0f);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float lineWidth,
                  const AffineTransform& transform, float opacity = 1.0f);
    // A circle outline of `lineWidth`, or a disc when `filled`.
    void drawCircle(const Vec2& center, float radius, const Color4F& color, float lineWidth,
                    bool filled, const AffineTransform& transform, float opacity = 1.0f);
    // A linear gradient filling `rect`, from colour `start` at `from` to
    // `end` at `to` (the caller's space), both at `alpha`.
    void fillGradient(const Rect& rect, const Vec2& from, const Vec2& to, const Color3B& start,
                      const Color3B& end, float alpha, const AffineTransform& transform);
    // A line with round ends `radius` thick on each side (a segment).
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color,
                     const AffineTransform& transform, float opacity = 1.0f);

    // ---- Text ------------------------------------------------------------------
    // Lays out and draws UTF-8 text in the box (0, 0) to its measured size
    // (see TextRenderer).
    void drawText(const std::string& text, const TextStyle& style,
                  const AffineTransform& transform, float opacity = 1.0f);

    // ---- Clipping --------------------------------------------------------------
    void pushClipRect(const Rect& rect, const AffineTransform& transform);
    void pushClipPolygon(const Vec2* points, size_t count, const AffineTransform& transform);
    // Starts drawing into a stencil instead of the canvas.
    void beginStencil(float alphaThreshold);
    // Ends the stencil and clips to it (or to everything it does not cover
    // when `inverted`) until popClip().
    void endStencil(bool inverted);
    void popClip();
    // True between beginStencil() and endStencil().
    bool isDrawingStencil() const;
    size_t getClipDepth() const;

    // ---- Recording -------------------------------------------------------------
    // True while a frame buffer records this renderer's calls.
    bool isRecording() const { return recording_ != nullptr; }
    // Names the node whose drawing calls follow (Node::visit does, before
    // draw()); a frame buffer pairs the calls of two frames by it.
    void setDrawingNode(const void* node);

    // ---- Output ----------------------------------------------------------------
    // Writes the canvas as a PNG file; false when the file cannot be written
    // (a missing folder, no permission).
    bool saveToPNG(const std::string& path);
    // One pixel, not premultiplied, at canvas point (x, y) counted from the
    // bottom-left like node coordinates.
    Color4B getPixel(int x, int y);
    // A new texture holding a copy of the canvas (caller owns one reference).
    Texture2D* createTexture();

    cairo_surface_t* getSurface() const { return surface_; }
    // From now on `other` keeps its copies in this canvas's store, and its
    // own are dropped once no canvas shares them. Only a canvas of the same
    // size shares (the copies are kept by their place in device pixels);
    // false for one of another size.
    bool shareCopiesWith(Renderer& other) const;
    // How many scaled copies of large stretched pictures the renderer keeps
    // to draw them again at the same scale (tests, benchmarks).
    size_t getScaledCopyCount() const { return copies_->scaled.size(); }
    // How many nine-slice pictures the renderer keeps put together at their
    // drawn size, to redraw a part of them (tests, benchmarks).
    size_t getNineSliceCopyCount() const { return countKeptCopies(true); }
    // How many pictures scaled off whole pixels it keeps at their drawn size
    // and place, for the same (tests, benchmarks).
    size_t getPictureCopyCount() const { return countKeptCopies(false); }
    // The context drawing goes to now (the stencil's while one is drawn).
    cairo_t* getContext() const { return recording_ ? scratch_ : cr_; }
    // Sets the context's matrix for a transform; false (and nothing should be
    // drawn) for a transform that collapses space (a zero scale).
    bool applyTransform(cairo_t* cr, const AffineTransform& transform) const;
    // Whether applyTransform() takes the transform.
    static bool isDrawableTransform(const AffineTransform& transform);
    // Cairo filters a picture bilinearly while no device pixel spans more
    // than this many of its pixels; shrunk further, its filter reaches wider.
    static constexpr double kMaxBilinearShrink = 1.3;
    // The smallest stretch of the linear map x' = xx x + xy y,
    // y' = yx x + yy y (its smallest singular value): below
    // 1 / kMaxBilinearShrink, a picture drawn through it is shrunk past
    // bilinear filtering.
    static double smallestStretch(double xx, double yx, double xy, double yy);

    // Draws the frame as the screen shows it (the running scene scaled from
    // the design resolution onto the frame, see Director::drawFrame) into the
    // director's screen picture (Director::renderFrame) and writes it as a
    // PNG file at `path`. False when there is no running scene or the file
    // cannot be written.
    static bool captureScene(const std::string& path);

private:
    friend class DisplayList;
    friend class FrameBuffer;

    struct Clip {
        bool isGroup;  // a stencil mask (group) rather than a plain clip
        cairo_surface_t* mask;
    };
    struct Stencil {
        cairo_t* savedContext;
        cairo_surface_t* surface;
        float threshold;
    };

    void setColor(cairo_t* cr, const Color4F& color, float opacity) const;
    void strokeInDevice(cairo_t* cr, float lineWidth) const;
    void paintSource(cairo_t* cr, const Texture2D* texture, const Rect& source, bool rotated,
                     const Rect& part, float opacity, const Color3B& color);
    // A picture part scaled once to its size on the canvas, kept while it is
    // drawn at that scale again (a stretched background is drawn every
    // frame): see drawScaledCopy.
    struct ScaledCopy {
        cairo_surface_t* picture;  // the texture's pixels, one reference held
        Rect source;
        bool rotated;
        double xx, yy;             // device pixels per source pixel (sign: flip)
        cairo_surface_t* copy;     // the part at that scale
        size_t bytes;
        uint64_t lastUse;
    };
    // Draws the part through a kept scaled copy when the context maps it to
    // whole device pixels without turning it; false when it does not (the
    // caller draws it directly).
    bool drawScaledCopy(cairo_t* cr, const Texture2D* texture, const Rect& source, bool rotated, float opacity);
    // Where a scaled copy of `source` lands on the canvas under the matrix
    // `m` (source pixels to device pixels); false when none is kept for it.
    static bool scaledCopyPlace(const cairo_matrix_t& m, const Rect& source, int* left, int* top, int* cw,
                                int* ch);
    // The matrix drawTexture() paints the source with (its pixels to device
    // pixels); false when it draws nothing.
    static bool textureMatrix(const AffineTransform& transform, int canvasHeight, const Rect& source,
                              const Rect& dest, bool flipX, bool flipY, cairo_matrix_t* m);
    // Whether drawTexture() paints the same pixels when the canvas is cut to
    // pixel-aligned boxes (see FrameBuffer): at its own size without a turn,
    // or through a kept scaled copy.
    static bool textureCutsExactly(const Texture2D* texture, const Rect& source, const Rect& dest,
                                   const AffineTransform& transform, const Color3B& color, bool flipX, bool flipY,
                                   int canvasHeight);

    // A picture call kept drawn at its size and place on the canvas, so that a
    // frame redrawing a part of it pastes that part (see DisplayList::replay)
    // instead of scaling it again: a nine-slice (all nine slices put
    // together) or a picture scaled to a place that is not on whole pixels.
    struct KeptCopyKey {
        bool nineSlice;
        const cairo_surface_t* picture;
        Rect source;
        bool rotated;
        Rect capInsets;  // a nine-slice's
        Size size;       // a nine-slice's; a picture's destination size
        Vec2 origin;     // a picture's destination origin
        bool flipX, flipY;
        double xx, yy;  // device pixels per node unit (sign: flip)
        double x0, y0;  // a picture's place on the canvas (a nine-slice's is on whole pixels)
        bool operator==(const KeptCopyKey& o) const;
    };
    struct KeptCopy {
        KeptCopyKey key;
        cairo_surface_t* picture;  // one reference held
        cairo_surface_t* copy;
        size_t bytes;
        uint64_t lastUse;
    };
    // Where drawNineSlice() puts an upright nine-slice on a canvas of
    // `canvasHeight` (whole device pixels); false for one it cannot keep a
    // copy of (turned, tinted, too large, no file behind it).
    static bool nineSlicePlace(const Texture2D* texture, const Size& size, const AffineTransform& transform,
                               const Color3B& color, int canvasHeight, int* left, int* top, int* cw, int* ch);
    // Pastes the kept copy of a nine-slice (made on its second drawing at
    // the same size and place, at any opacity) at `opacity`; false when none
    // is kept yet, after noting that it was asked for: the caller then draws
    // it whole.
    bool pasteNineSliceCopy(const Texture2D* texture, const Rect& source, bool rotated, const Rect& capInsets,
                            const Size& size, const AffineTransform& transform, float opacity);
    // The pixel box on a width x height canvas around a picture drawTexture()
    // scales upright to a place off whole pixels (a scaled copy is kept only
    // of whole-pixel places, see scaledCopyPlace); false for one it keeps no
    // copy of (at its own size, turned, tinted, see-through, small, too
    // large, no file behind it).
    static bool pictureCopyPlace(const Texture2D* texture, const Rect& source, const Rect& dest,
                                 const AffineTransform& transform, const Color3B& color, float opacity, bool flipX,
                                 bool flipY, int canvasWidth, int canvasHeight, int* left, int* top, int* cw,
                                 int* ch);
    // As pasteNineSliceCopy, for such a picture.
    bool pastePictureCopy(const Texture2D* texture, const Rect& source, bool rotated, const Rect& dest,
                          const AffineTransform& transform, bool flipX, bool flipY);
    // Pastes the copy kept for `key` into the box at (left, top) at
    // `opacity`, making it
    // on the second time it is asked for by drawing `draw` on a scratch
    // canvas of this canvas's size (the call at its own place, so that it
    // samples its picture exactly as on the screen); false when there is no
    // copy yet.
    bool pasteKeptCopy(const KeptCopyKey& key, cairo_surface_t* picture, int left, int top, int cw, int ch,
                       float opacity, const std::function<void(Renderer&)>& draw);
    size_t countKeptCopies(bool nineSlices) const;

    bool drawTurnedNineSlice(const Texture2D* texture, const Rect& source, bool rotated,
                             const Rect& capInsets, const Size& size, const AffineTransform& transform,
                             float opacity, const Color3B& color);

    // Recording (FrameBuffer): calls go to `list` until stopRecording().
    void startRecording(DisplayList* list);
    void stopRecording();
    // Ends every stencil and clip left open by the calls of a frame.
    void closeClips();

    int width_ = 0;
    int height_ = 0;
    bool valid_ = false;
    DisplayList* recording_ = nullptr;
    cairo_t* scratch_ = nullptr;  // getContext() while recording
    // While a frame buffer redraws part of the canvas: those boxes, to which
    // clear() keeps.
    std::vector<cairo_rectangle_int_t> frameClip_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;      // where drawing goes now
    cairo_t* canvas_ = nullptr;  // the canvas's own context
    std::vector<Clip> clips_;
    std::vector<Stencil> stencils_;
    // The copies a canvas keeps. The canvases of one screen (a frame
    // buffer's canvas, its work canvas and picture below, a popup's layer)
    // share one store: a copy made while one of them draws is pasted by the
    // others, so that a frame drawn whole, or a popup's layer, does not
    // scale again what a partial frame already keeps.
    struct CopyStore {
        std::vector<ScaledCopy> scaled;
        size_t scaledBytes = 0;
        std::vector<KeptCopy> kept;
        size_t keptBytes = 0;
        std::vector<KeptCopyKey> askedFor;  // asked for once, no copy yet
        std::unique_ptr<Renderer> scratch;  // where copies are put together
        uint64_t drawCount = 0;
        CopyStore() = default;
        CopyStore(const CopyStore&) = delete;
        CopyStore& operator=(const CopyStore&) = delete;
        ~CopyStore();
    };
    std::shared_ptr<CopyStore> copies_ = std::make_shared<CopyStore>();
};

}  // namespace engine
