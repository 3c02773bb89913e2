// Internal header of the engine: decoding JPEG bytes into a Cairo image
// surface (libjpeg-turbo), for Texture2D.
//
// Thread safety: any thread (no shared state).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
namespace jpeg {

// True when the bytes start like a JPEG stream (SOI marker, then a marker).
bool looksLikeJpeg(const uint8_t* data, size_t size);

// Decodes a whole JPEG picture (baseline or progressive; greyscale, YCbCr,
// RGB, CMYK or YCCK) into an opaque RGB24 surface. Null, with the reason in
// `why`, when the bytes are not a complete picture: a stream that ends
// before its last scan is refused rather than shown half grey. EXIF
// orientation is not applied.
cairo_surface_t* decode(const uint8_t* data, size_t size, std::string& why);

}  // namespace jpeg
}  // namespace engine
