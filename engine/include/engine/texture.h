// A decoded picture: premultiplied ARGB32 pixels in a Cairo image surface.
//
// Pictures are PNG or JPEG files, read through FileUtils (search paths
// included); the first bytes choose the decoder, not the name. JPEG
// pictures are opaque (RGB24 surfaces); CMYK and greyscale ones load, EXIF
// orientation is not applied.
// A picture that is missing or cannot be decoded leaves the texture empty:
// 0 x 0 pixels, no surface. The failure is logged once per path, so a screen
// that asks for a missing picture every frame does not flood the log.
//
// Pixel coordinates of a texture run from its top-left corner, y down, as
// the picture file stores them (atlas rectangles use the same).
//
// Thread safety: main thread only.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Pixel layouts a texture can be asked for. Pictures are held as 32-bit
    // RGBA (8 bits a channel, alpha premultiplied); that is the only one.
    enum class PixelFormat { RGBA8888 };

    Texture2D();
    ~Texture2D() override;

    // Decodes a PNG or JPEG file; false (and the texture empty) when the
    // file is missing, cut short or not a readable picture.
    bool initWithImageFile(const std::string& path);
    // Decodes the PNG or JPEG file at a full path, read directly rather than
    // through the file utilities: callable on any thread for a texture that
    // thread alone holds.
    bool initWithFullPath(const std::string& fullPath);
    // Decodes PNG or JPEG bytes held in memory; `nameForLog` names them in messages.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& nameForLog);
    // Shares an existing ARGB32 image surface (takes one reference of it).
    bool initWithSurface(cairo_surface_t* surface);

    bool hasImage() const { return surface_ != nullptr; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The full path the picture came from ("" when not from a file).
    const std::string& getPath() const { return path_; }

    // The pixels; null for an empty texture.
    cairo_surface_t* getSurface() const { return surface_; }
    // Names the texture's pixels as they are now: a new stamp at every
    // init and every markContentChanged(), never one given before (to any
    // texture). Equal stamps, equal pixels.
    uint64_t getContentStamp() const { return stamp_; }
    // For a texture whose surface is drawn into after its init (a render
    // texture's): its pixels changed.
    void markContentChanged();
    // Drawn scaled, a picture is smoothed over every source pixel a canvas
    // pixel covers when it shrinks (which costs more the more it shrinks:
    // 4 to 10 ms for a 1024 x 661 picture shrunk to a third or two thirds),
    // and blended from its four nearest pixels when it grows. A quickly
    // scaled picture is blended from its four nearest pixels at every
    // scale: for a picture that is only seen scaled while it moves (a
    // layer of a popup's opening animation).
    void setQuickScaling(bool quick) { quickScaling_ = quick; }
    bool isQuickScaling() const { return quickScaling_; }
    // One pixel, not premultiplied, (0, 0) being the top-left; transparent
    // black outside the picture.
    Color4B getPixel(int x, int y) const;
    // A 1 x 1 picture of the one colour every pixel of the part [x, x + w) x
    // [y, y + h) (pixels, rows from the top) has, or null when they differ
    // (or the picture has no file behind it, or the part is not inside it).
    // Painted scaled with its edges padded it gives, pixel for pixel, what
    // the part gives, at a fill's cost. Kept per part until the content
    // changes; main thread only.
    cairo_surface_t* getUniformPart(int x, int y, int w, int h) const;
    // The smallest k for which every pixel of [k, width - k) x [k, height - k)
    // is opaque (0 for a picture without alpha or opaque to its edges, the
    // corner radius or so for a rounded panel); -1 when there is none.
    // Found once per content; only pictures loaded from a file are looked at
    // (-1 for the others).
    int getOpaqueInset() const;
    // How many outer rings of pixels are wholly transparent, counted up to
    // kMaxClearBorder (0 when the edge itself shows); -1 for a picture with
    // no file behind it. Found once per content.
    static constexpr int kMaxClearBorder = 4;
    int getClearBorder() const;
    // How far from the picture's centre its showing pixels reach: the
    // largest distance, in its pixels, from the centre to a corner of a pixel
    // whose alpha is not zero (0 for a wholly clear picture). A glow or a
    // disc turned to any angle paints nothing beyond this circle. -1 for a
    // picture with no file behind it or without alpha. Found once per
    // content.
    double getContentRadius() const;

    // Logs "cannot load picture <path>: <why>" unless this path was reported
    // before. Shared by everything that loads pictures.
    static void reportLoadFailure(const std::string& path, const std::string& why);
    // Forgets which failures were reported (tests).
    static void resetFailureReports();

private:
    void clear();
    void dropUniformParts() const;

    struct UniformPart {
        int x, y, w, h;
        cairo_surface_t* pixel;  // null: the part's pixels differ
    };

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    uint64_t stamp_ = 0;
    bool quickScaling_ = false;
    mutable std::vector<UniformPart> uniformParts_;
    mutable uint64_t uniformStamp_ = 0;  // the content they were found in
    mutable int opaqueInset_ = -1;
    mutable uint64_t opaqueStamp_ = 0;  // the content opaqueInset_ was found in (0: not yet)
    mutable int clearBorder_ = -1;
    mutable uint64_t clearStamp_ = 0;  // the content clearBorder_ was found in (0: not yet)
    mutable double contentRadius_ = -1;
    mutable uint64_t radiusStamp_ = 0;  // the content contentRadius_ was found in (0: not yet)
};

}  // namespace engine
