// Internal to the renderer and the frame buffer: not for nodes or callers.
//
// A display list: the drawing calls of one frame, recorded instead of drawn,
// with what is needed to compare them with the last frame's calls and to
// replay them into part of the canvas.
//
// Each call keeps its parameters by value (a texture by the stamp of its
// pixels, a text by its string, style, the family its font name resolves to
// and the font set's generation), the clip in force, and its bounds: the
// device pixels it can change, computed conservatively from its parameters
// (transformed corners, a margin for antialiasing, filtering and line
// joins) and cut to its clip. A stencil
// block (beginStencil up to the pop of its clip) is one item: it changes
// pixels only where the calls of its masked part draw.
//
// Why redrawing only the damage is exact: what an item paints inside its
// bounds depends only on its parameters, its clip and the pixels below it,
// and it paints nothing outside them. findDamage() pairs the items of two
// lists in order (equal prefix, equal suffix, then the longest run in order
// of items drawn by the same node at the same place); every item left
// without an equal partner adds its bounds, old and new, to the damage. At
// a pixel outside the damage both frames apply the same items in the same
// order, so the pixel is what it was. Inside the damage every item that
// reaches it is drawn again in order (see replay()), which is what a full
// redraw gives there.
//
// A list whose clips or stencils do not balance, or that clears the canvas
// inside a clip, is irregular: the frame buffer then redraws everything.
//
// Thread safety: main thread only (with the renderer that records it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/text_renderer.h"

namespace engine {

class Renderer;
class Texture2D;

// A box of device pixels [x0, x1) x [y0, y1), rows counted from the top.
struct DeviceBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
    DeviceBox intersect(const DeviceBox& o) const;
    // The smallest box holding both (an empty box adds nothing).
    DeviceBox unite(const DeviceBox& o) const;
    bool overlaps(const DeviceBox& o) const;
    // Overlapping or sharing an edge: merging the two wastes no pixel column
    // or row between them.
    bool touches(const DeviceBox& o) const;
    bool operator==(const DeviceBox& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

// The pixels to redraw: a few disjoint boxes. Boxes that touch are merged;
// beyond kMaxBoxes the two whose union wastes the least are merged.
class Damage {
public:
    static constexpr size_t kMaxBoxes = 16;

    void clear() { boxes_.clear(); }
    void add(const DeviceBox& box);
    bool empty() const { return boxes_.empty(); }
    bool intersects(const DeviceBox& box) const;
    int64_t area() const;
    const std::vector<DeviceBox>& boxes() const { return boxes_; }

private:
    std::vector<DeviceBox> boxes_;
};

class DisplayList {
public:
    DisplayList() = default;
    ~DisplayList();
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;

    // Empties the list for a frame on a canvas of width x height pixels.
    void begin(int width, int height);
    // Ends the recording: an open clip or stencil makes the list irregular.
    void finish();

    // ---- Recording (the renderer's drawing calls, same parameters) ---------
    void clear(const Color4B& color);
    void texture(const Texture2D* texture, const Rect& source, bool rotated, const Rect& dest,
                 const AffineTransform& transform, float opacity, const Color3B& color, bool flipX,
                 bool flipY);
    void nineSlice(const Texture2D* texture, const Rect& source, bool rotated, const Rect& capInsets,
                   const Size& size, const AffineTransform& transform, float opacity, const Color3B& color);
    void fillRect(const Rect& rect, const Color4F& color, const AffineTransform& transform, float opacity);
    void gradient(const Rect& rect, const Vec2& from, const Vec2& to, const Color3B& start, const Color3B& end,
                  float alpha, const AffineTransform& transform);
    void polygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth, const Color4F& border,
                 const AffineTransform& transform, float opacity);
    void polyline(const Vec2* points, size_t count, bool closed, const Color4F& color, float lineWidth,
                  const AffineTransform& transform, float opacity);
    void circle(const Vec2& center, float radius, const Color4F& color, float lineWidth, bool filled,
                const AffineTransform& transform, float opacity);
    void segment(const Vec2& from, const Vec2& to, float radius, const Color4F& color,
                 const AffineTransform& transform, float opacity);
    void text(const std::string& text, const TextStyle& style, const AffineTransform& transform, float opacity);
    void pushClip(const Vec2* points, size_t count, const AffineTransform& transform);
    void beginStencil(float alphaThreshold);
    void endStencil(bool inverted);
    void popClip();
    // The node whose calls follow: with the call's place among that node's
    // calls it pairs the calls of two frames.
    void setDrawingNode(const void* node);

    // What the renderer reports while recording.
    bool isDrawingStencil() const { return maskDepth_ > 0; }
    size_t clipDepth() const { return entries_.size(); }

    // ---- After recording ------------------------------------------------------
    bool isRegular() const { return regular_; }
    // Whether the first call clears the whole canvas (it replaces every
    // pixel: nothing of the picture before the frame shows through).
    bool startsWithClear() const;
    size_t size() const { return commands_.size(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The box around every item's bounds: all the pixels the list can
    // change.
    DeviceBox paintedBox() const;
    // Draws the list into `renderer` (not recording): every item, or with
    // `damage` only the items that reach it. Of those, the items that draw
    // the same pixels on a canvas cut to pixel-aligned boxes (pictures at
    // their own size or through a kept scaled copy, upright texts and
    // rectangles, all within upright rectangular clips; pictures scaled
    // upright to a place off whole pixels through a copy kept at that place,
    // within clips on whole pixels or clear of their edges) are cut to the
    // damage; the others (scaled or turned pictures, shapes, gradients,
    // stencils) rasterise their edges differently when cut, so they are
    // drawn whole, as a full redraw draws them. Outside the damage the
    // canvas is then left with leftovers: the frame buffer copies only the
    // damage on. An item whose pixels there an upright picture drawn after
    // it paints over opaque (see coverBox()) is left out; one that such a
    // picture hides in part is drawn only around the picture's opaque box,
    // within the damage. Says how many of each.
    struct ReplayCounts {
        size_t hidden = 0;
        size_t drawnAround = 0;
    };
    ReplayCounts replay(Renderer& renderer, const Damage* damage) const;
    // Drops the references to the textures drawn; the list can no longer be
    // replayed, only compared.
    void releaseTextures();

    // Adds to `damage` the pixels where a frame drawing `now` can differ from
    // one drawing `before` (both regular, on canvases of the same size).
    // With `changed`, also says for each item of `now`, in order, whether it
    // has no equal partner in `before` (every item when the lists cannot be
    // compared).
    static void findDamage(const DisplayList& before, const DisplayList& now, Damage& damage,
                           std::vector<bool>* changed = nullptr);

    // ---- Drawing in two parts -------------------------------------------------
    // A frame whose items below a point are (mostly) as they were, under a
    // large item that changed (a full-screen mask fading in), is drawn as
    // the picture of the items below, kept in a frame buffer of its own,
    // with the rest drawn over it: that is the picture of the whole list,
    // because the items are drawn in order and no clip opened below is
    // left open at an item's start but the ones it is drawn in.
    //
    // The first item that changed (`changed` as findDamage gives it) and
    // covers more than `share` of the canvas, when there are at least two
    // items below it and those of them that changed cover at most `share`
    // together; else 0.
    size_t splitPoint(const std::vector<bool>& changed, double share) const;
    // Makes the calls of the items before `item` on a recording renderer,
    // then closes the clips left open: the list of the picture below.
    void replayBelow(Renderer& renderer, size_t item) const;
    // Draws the items from `item` on, in the clips they are drawn in, onto
    // the picture below them; a nine-slice that cuts (see replay()) through
    // its kept copy once there is one.
    void replayFrom(Renderer& renderer, size_t item) const;
    size_t itemCount() const { return items_.size(); }
    // This list's calls, for comparing only (no texture is held).
    void copyForComparing(const DisplayList& other);

private:
    enum class Op : uint8_t {
        Clear,
        Texture,
        NineSlice,
        FillRect,
        Gradient,
        Polygon,
        Polyline,
        Circle,
        Segment,
        Text,
        PushClip,
        BeginStencil,
        EndStencil,
        PopClip,
    };
    struct Command {
        Op op = Op::Clear;
        bool rotated = false;
        bool flipX = false;
        bool flipY = false;
        bool flag = false;  // closed (polyline), filled (circle), inverted (stencil)
        Color3B tint;       // texture tint; gradient start
        Color3B tint2;      // gradient end
        Color4B clearColor;
        float opacity = 1.0f;
        float width = 0.0f;  // line or border width, segment radius, stencil threshold
        float radius = 0.0f;
        AffineTransform transform;
        Rect rectA;  // texture and nine-slice source; filled rectangle
        Rect rectB;  // texture destination; nine-slice centre
        Size size;   // nine-slice size
        Vec2 a, b;   // segment ends; circle centre; gradient ends
        Color4F colorA, colorB;
        Texture2D* texture = nullptr;        // referenced until releaseTextures()
        uint64_t stamp = 0;                  // the texture's pixels
        uint32_t first = 0;                  // points_ or texts_ index
        uint32_t count = 0;                  // points
        // Book-keeping, not compared directly.
        int clip = -1;     // clips_ index in force (-1: none)
        uint32_t end = 0;  // an item's start: one past its last call; 0 otherwise
        DeviceBox bounds;  // an item's start: its bounds
        uint64_t key = 0;  // an item's start: its drawing node and place
        const void* node = nullptr;  // an item's start: its drawing node
        bool cuts = false; // an item's start: cutting the canvas leaves its pixels as they are
        bool throughCopy = false;  // a picture that cuts only through a kept copy (see replay())
        // An upright picture or nine-slice drawn at full opacity outside any
        // stencil: where its picture is opaque it hides what is below it
        // (see coverBox()).
        bool mayCover = false;
    };
    struct ClipNode {
        int parent;
        uint32_t command;  // the PushClip call
        DeviceBox box;     // what shows through (cut to the parent's)
        bool upright;      // it and every clip around it: upright rectangles
        bool aligned;      // those, and all their edges on whole device pixels
        DeviceBox inner;   // the pixels it and every clip around it cover whole
    };
    // An open clip: a plain one (clip node) or a stencil's masked part.
    struct Entry {
        bool stencil;
        int clip;        // the clip node, or the clip in force for a stencil
        uint32_t block;  // a stencil's BeginStencil call
    };
    struct Block {
        uint32_t command;  // BeginStencil
        bool masked;       // past endStencil: drawing the masked part
        size_t entryDepth;
        DeviceBox bounds;
    };
    struct TextCall {
        std::string text;
        TextStyle style;
        std::string family;  // the font the style's name resolves to now
        uint64_t fontGeneration;
    };

    Command& add(Op op, const AffineTransform& transform);
    // A picture call keeps its texture alive and notes its content stamp.
    void holdTexture(Command& c, const Texture2D* texture);
    // Finishes a painting call: its bounds, cut to the clip, go to the item
    // it belongs to (or make it an item).
    void paint(const DeviceBox& bounds);
    void closeItem(uint32_t index, const DeviceBox& bounds);
    DeviceBox clipBox() const;
    // Whether the clips in force are all upright rectangles.
    bool uprightClip() const;
    // Whether they are, with their edges on whole device pixels.
    bool alignedClip() const;
    // The pixels they all cover whole.
    DeviceBox clipInner() const;
    DeviceBox canvasBox() const { return DeviceBox{0, 0, width_, height_}; }
    // The device box of points in node space (y up) under a transform, grown
    // by `margin` pixels; the whole canvas when a coordinate is not finite.
    DeviceBox boxOf(const Vec2* points, size_t count, const AffineTransform& transform, double margin) const;
    DeviceBox boxOf(const Rect& rect, const AffineTransform& transform, double margin) const;
    // The box of what a whole picture drawn into dest can paint, from the
    // circle its showing pixels keep within (Texture2D::getContentRadius);
    // the canvas's box when the picture does not say.
    DeviceBox contentBoxOf(const Texture2D* texture, const Rect& source, const Rect& dest,
                           const AffineTransform& transform, double margin) const;
    uint32_t addPoints(const Vec2* points, size_t count);
    void run(Renderer& renderer, const Command& command) const;
    // The device pixels item `item` paints opaque whatever is below them
    // (inside its picture's opaque inset, clear of the edge pixels its
    // filtering blends, within its clip); empty when it covers nothing for
    // sure.
    DeviceBox coverBox(size_t item) const;
    bool stencilOpen() const;
    // An item that may paint opaque pixels over a box whatever is below
    // them: the call that starts it, its place among the items, its bounds
    // and, once asked for, that box (see coverBox()).
    struct Cover {
        uint32_t command;
        uint32_t item;
        DeviceBox bounds;
        DeviceBox box;
        bool known;
    };
    // Notes in covers_ the items that may cover a box and reach `damage`
    // (every one without), in drawing order. Their boxes are found when an
    // item below falls within their bounds: finding a picture's opaque inset
    // the first time reads its pixels (5 ms for a popup's first frame).
    void findCovers(const Damage* damage) const;
    // Whether every pixel the item starting at `command` can change inside
    // `damage` (anywhere, without) is painted over by one cover drawn after
    // it: what it draws there cannot show.
    bool hiddenByCover(uint32_t command, const Damage* damage) const;
    // The opaque box of the cover drawn after the item starting at `command`
    // that hides the most of what the item can change (at least
    // kMinPartlyHidden pixels); empty when none does.
    DeviceBox partCover(uint32_t command, const Damage* damage) const;
    // Pastes a nine-slice, or a picture stretched off whole pixels, from the
    // copy the renderer keeps of it; false when it keeps none yet (noted as
    // asked for) or keeps none of such a call: the caller draws it.
    bool pasteCopy(Renderer& renderer, const Command& command) const;
    // Draws the item starting at `start` (or the lone call there) into the
    // damage (everywhere, without).
    void replayItem(Renderer& renderer, size_t start, const Damage* damage) const;

    static bool sameCommand(const DisplayList& a, const Command& ca, const DisplayList& b, const Command& cb);
    static bool sameItem(const DisplayList& a, uint32_t ia, const DisplayList& b, uint32_t ib);
    static bool sameClip(const DisplayList& a, int ca, const DisplayList& b, int cb);

    int width_ = 0;
    int height_ = 0;
    bool regular_ = true;
    std::vector<Command> commands_;
    std::vector<uint32_t> items_;  // the calls that start an item, in order
    std::vector<Vec2> points_;
    std::vector<TextCall> texts_;
    size_t textCount_ = 0;  // texts_ in use (the rest keep their capacity)
    std::vector<ClipNode> clips_;
    std::vector<Entry> entries_;
    std::vector<Block> blocks_;
    int maskDepth_ = 0;
    mutable std::vector<Cover> covers_;  // replay()'s, kept for its capacity
    const void* node_ = nullptr;
    uint32_t nodeCalls_ = 0;
};

}  // namespace engine
