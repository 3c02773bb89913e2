// The screen's picture, kept from one frame to the next so that a frame
// redraws only the pixels that can have changed (damage tracking).
//
// draw() hands its paint function a renderer that records the frame's
// drawing calls instead of drawing them. The list is compared with the last
// frame's: every call whose parameters, texture pixels, text, clip or place
// changed marks the device pixels it can touch, old and new (a node moved,
// re-textured, re-coloured, shown, hidden, added, removed, reordered,
// animated). Only those boxes are then drawn again, with every call that
// reaches them, on a work canvas of the same size, and copied onto the
// picture; a frame that changed nothing draws nothing. Calls whose pixels
// do not depend on where the canvas is cut (pictures at their own size or
// through a kept scaled copy, upright texts and rectangles, nine-slices and
// pictures stretched off whole pixels through a copy kept at their drawn
// size and place) are cut to the boxes; the others are drawn whole there, because Cairo and pixman
// rasterise a shape's edge and step a scaled picture's sampling from where
// a cut starts, which would change low bits of pixels inside the boxes.
// How the calls are compared and why the result is exact: display_list.h
// in engine/src.
//
// The whole picture is drawn again on the first frame, after a resize or
// invalidate(), when the damage covers most of the canvas, and when the
// frame's clips or stencils do not balance. When most of the canvas changed
// because of a large call that changed (a full-screen mask fading in over
// the lobby), the calls below it are kept as a picture of their own in a
// second frame buffer, redrawn only where they changed, and the frame is
// that picture with the rest drawn over it; the second buffer goes with the
// next frame that is not drawn whole. Either way the canvas holds the
// frame as a full redraw of it onto a transparent canvas gives it, pixel for
// pixel; read it (PNG, pixels) through getCanvas() between frames.
//
// Drawing of a frame must go through the renderer's calls: a node that draws
// with Cairo directly on getContext() while recording draws into a scratch
// context and is lost.
//
// Thread safety: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/renderer.h"

namespace engine {

class DisplayList;

class FrameBuffer {
public:
    // A transparent canvas of width x height pixels (see Renderer).
    FrameBuffer(int width, int height);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    bool isValid() const { return canvas_.isValid(); }
    int getWidth() const { return canvas_.getWidth(); }
    int getHeight() const { return canvas_.getHeight(); }

    // Draws one frame: `paint` makes the frame's drawing calls on the
    // renderer it is given.
    void draw(const std::function<void(Renderer&)>& paint);
    // The next frame is drawn whole.
    void invalidate() { whole_ = true; }

    // The picture of the last frame drawn.
    Renderer& getCanvas() { return canvas_; }

    // From now on its canvases keep their copies of stretched pictures and
    // nine-slices in `owner`'s store (a popup's layer drawn in the screen's
    // frame: a copy made in one is pasted in the other); nothing for an
    // owner of another size.
    void keepCopiesIn(const Renderer& owner);

    // What the last draw() did, for tests and benchmarks.
    struct FrameStats {
        bool whole = false;        // drawn whole rather than in part
        int64_t pixels = 0;        // pixels redrawn (all of them when whole)
        size_t boxes = 0;          // boxes redrawn (1 when whole, 0 when none)
        size_t calls = 0;          // drawing calls recorded
        size_t nineSliceCopies = 0;  // nine-slices kept at their drawn size to redraw parts of
        size_t pictureCopies = 0;  // pictures scaled off whole pixels kept so, to redraw parts of
        size_t itemsBelow = 0;     // items drawn from the kept picture below the rest (0: none)
        size_t itemsHidden = 0;    // items left out under an opaque picture drawn after them
        size_t itemsDrawnAround = 0;  // items drawn only around such a picture, which hides a part
    };
    const FrameStats& getLastFrameStats() const { return stats_; }

    // The pixels the last frame's drawing calls can have changed on a
    // transparent canvas: the box [x0, x1) x [y0, y1) (rows from the top)
    // around all of them. False when they draw nothing.
    bool getDrawnBox(int* x0, int* y0, int* x1, int* y1) const;

    // A frame whose damage covers more than this share of the canvas is drawn
    // whole: cutting the calls to the boxes would save almost nothing.
    static constexpr double kWholeFrameShare = 0.6;

private:
    // Draws the frame as the picture of its items before `split` (kept in
    // below_) with the rest drawn over it.
    void drawOverPictureBelow(size_t split);
    // Takes this list, and a picture that is its full redraw, as the last
    // frame.
    void adopt(const DisplayList& list, Renderer& picture);

    Renderer canvas_;
    std::unique_ptr<Renderer> work_;  // where the damage is drawn before it is copied on
    std::unique_ptr<DisplayList> last_;
    std::unique_ptr<DisplayList> next_;
    std::unique_ptr<FrameBuffer> below_;  // the picture below a large changed item
    bool whole_ = true;
    FrameStats stats_;
};

}  // namespace engine
