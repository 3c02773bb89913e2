#include "jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace engine {
namespace jpeg {
namespace {

// Pictures larger than this many pixels are refused before any allocation
// (a few header bytes can claim 65535 x 65535).
constexpr unsigned long long kMaxPixels = 8192ull * 8192ull;
// Cairo's image surfaces are limited to this many pixels a side.
constexpr unsigned int kMaxSide = 32767;

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to decode(). Warnings go through emit_message; the one that
// matters is a stream cut short, which libjpeg would otherwise paper over
// with grey rows.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

// CMYK samples to one RGB24 pixel. Adobe's files store the inks inverted
// (255 = no ink), which is what nearly every CMYK JPEG is.
uint32_t cmykPixel(const JSAMPLE* s, bool inverted) {
    unsigned c = s[0], m = s[1], y = s[2], k = s[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    auto channel = [k](unsigned v) { return (v * k + 127) / 255; };
    return 0xff000000u | (channel(c) << 16) | (channel(m) << 8) | channel(y);
}

}  // namespace

bool looksLikeJpeg(const uint8_t* data, size_t size) {
    return data != nullptr && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

// Nothing with a destructor lives in this function's frame between setjmp
// and the last libjpeg call, so the jump back from onError is sound.
cairo_surface_t* decode(const uint8_t* data, size_t size, std::string& why) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.truncated = false;
    errors.message[0] = '\0';
    cairo_surface_t* volatile surface = nullptr;
    const char* volatile refusal = nullptr;

    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        if (surface != nullptr) cairo_surface_destroy(surface);
        why = errors.message[0] != '\0' ? errors.message : "JPEG decoding failed";
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    bool inverted = cinfo.saw_Adobe_marker;
    if (cmyk) {
        cinfo.out_color_space = JCS_CMYK;
    } else {
        // Cairo's RGB24 pixel is a native 32-bit 0xXXRRGGBB word.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        cinfo.out_color_space = JCS_EXT_BGRX;
#else
        cinfo.out_color_space = JCS_EXT_XRGB;
#endif
    }
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide ||
        static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        refusal = "picture too large";
    } else {
        jpeg_start_decompress(&cinfo);
        int width = static_cast<int>(cinfo.output_width);
        int height = static_cast<int>(cinfo.output_height);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            refusal = "out of memory";
        } else {
            cairo_surface_flush(surface);
            unsigned char* pixels = cairo_image_surface_get_data(surface);
            int stride = cairo_image_surface_get_stride(surface);
            JSAMPARRAY cmykRow = nullptr;
            if (cmyk) {
                cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                     cinfo.output_width * 4, 1);
            }
            while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
                unsigned char* out = pixels + static_cast<size_t>(cinfo.output_scanline) * stride;
                if (cmyk) {
                    if (jpeg_read_scanlines(&cinfo, cmykRow, 1) != 1) break;
                    auto* row = reinterpret_cast<uint32_t*>(out);
                    for (int x = 0; x < width; ++x) row[x] = cmykPixel(cmykRow[0] + x * 4, inverted);
                } else {
                    JSAMPROW row = out;
                    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
                }
            }
            if (errors.truncated || cinfo.output_scanline < cinfo.output_height) {
                refusal = "JPEG data ends early";
            } else {
                jpeg_finish_decompress(&cinfo);
                if (errors.truncated) refusal = "JPEG data ends early";
            }
            cairo_surface_mark_dirty(surface);
        }
    }
    jpeg_destroy_decompress(&cinfo);
    if (refusal != nullptr) {
        if (surface != nullptr) cairo_surface_destroy(surface);
        why = refusal;
        return nullptr;
    }
    return surface;
}

}  // namespace jpeg
}  // namespace engine
