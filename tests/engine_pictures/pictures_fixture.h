// Shared fixture of the picture tests: a fresh engine in virtual time, a
// temporary folder on the search paths, empty picture caches, and helpers
// that write and read PNG files with Cairo directly (independent of the
// code under test).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/bitmap_font.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/sprite_frame_cache.h"
#include "engine/testing.h"
#include "engine/text_renderer.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace pictures_test {

using PixelFn = std::function<engine::Color4B(int x, int y)>;

// Whether two canvases of one size hold the same bytes in every pixel.
inline bool sameBytes(engine::Renderer& a, engine::Renderer& b) {
    // Pending drawing must reach the surfaces' memory before their bytes are read directly below.
    cairo_surface_flush(a.getSurface());
    cairo_surface_flush(b.getSurface());
    const int w = cairo_image_surface_get_width(a.getSurface());
    const int h = cairo_image_surface_get_height(a.getSurface());
    // The loop below uses one width and height for both buffers, so canvases of different sizes
    // must leave here or it would read past the smaller one.
    if (w != cairo_image_surface_get_width(b.getSurface()) || h != cairo_image_surface_get_height(b.getSurface())) {
        return false;
    }
    const unsigned char* pa = cairo_image_surface_get_data(a.getSurface());
    const unsigned char* pb = cairo_image_surface_get_data(b.getSurface());
    const int strideA = cairo_image_surface_get_stride(a.getSurface());
    const int strideB = cairo_image_surface_get_stride(b.getSurface());
    for (int y = 0; y < h; ++y) {
        // Each surface steps by its own stride and only the w * 4 bytes of real pixels are
        // compared, so padding at a row's end cannot cause a difference.
        if (std::memcmp(pa + size_t(y) * strideA, pb + size_t(y) * strideB, size_t(w) * 4) != 0) return false;
    }
    return true;
}

// Writes a w x h PNG whose pixel (x, y) (from the top-left) is fn(x, y).
inline void writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = fn(x, y);
            // Cairo's ARGB32 holds premultiplied colour, and this division rounds down. Channel
            // 200 at alpha 128 is stored as 25600 / 255 = 100, which readPng turns back into 199.
            // Small alphas lose more: 200 at alpha 10 is stored as 7 and comes back as 179.
            auto pm = [&](uint8_t v) { return uint32_t(v) * c.a / 255; };
            row[x] = (uint32_t(c.a) << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
        }
    }
    // Cairo has to be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(s);
}

inline void writeSolidPng(const std::string& path, int w, int h, engine::Color4B c) {
    writePng(path, w, h, [c](int, int) { return c; });
}

// A PNG read back: size and unpremultiplied pixels from the top-left.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<engine::Color4B> pixels;
    // Width stays 0 when readPng could not load the file, so test this before asking for pixels.
    bool ok() const { return width > 0; }
    // Pixels lie row by row: in a picture 10 wide, (3, 2) is index 23. Nothing checks the range,
    // so x and y must lie inside the picture.
    engine::Color4B at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The same with y counted up from the bottom row, like node coordinates.
    engine::Color4B atBottomUp(int x, int y) const { return at(x, height - 1 - y); }
};

// A file that cannot be read gives an empty Picture and no test failure; the caller has to check
// ok().
inline Picture readPng(const std::string& path) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        // In RGB24 the top byte of a pixel is unused and its value undefined, so alpha is taken as
        // 255 instead of being read.
        bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
        for (int y = 0; y < p.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < p.width; ++x) {
                uint32_t v = row[x];
                uint8_t a = opaque ? 255 : uint8_t(v >> 24);
                // Undoes the premultiplication, adding half of alpha to round to nearest. Alpha 0
                // gives 0, which also avoids dividing by zero.
                auto un = [a](uint32_t c) { return a ? uint8_t((c * 255 + a / 2) / a) : uint8_t(0); };
                p.pixels.emplace_back(un((v >> 16) & 255), un((v >> 8) & 255), un(v & 255), a);
            }
        }
    }
    // Cairo returns a surface object even when loading fails, so it is released on both paths.
    cairo_surface_destroy(s);
    return p;
}

// Colour equality within a small tolerance per channel (premultiplication
// rounds).
inline ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 3) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    // The limit is inclusive and applies to each channel by itself, alpha too: with tolerance 3,
    // 197 matches 200 but 196 does not.
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
           << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << "," << int(expected.a) << ")";
}

inline std::string fixturePath(const std::string& name) {
    return std::string(HALL_SOURCE_DIR) + "/tests/fixtures/" + name;
}

class PicturesTest : public ::testing::Test {
protected:
    // The log sink goes in last, so lines logged by the reset and the cache clearing are not
    // counted by logCount.
    void SetUp() override {
        engine::testing::reset();
        char pattern[] = "/tmp/pictures_test_XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::FileUtils::getInstance()->addSearchPath(dir_ + "/", true);
        clearCaches();
        previousSink_ = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    // The sink captures this fixture, so the previous one is put back before the object is
    // destroyed.
    void TearDown() override {
        engine::setLogSink(previousSink_);
        engine::testing::reset();
        clearCaches();
        engine::FileUtils::getInstance()->removeSearchPath(dir_ + "/");
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs before and after each test because these singletons outlive the fixture, and tests may
    // reuse a picture name with other contents.
    static void clearCaches() {
        engine::ArmatureDataManager::getInstance()->removeAll();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::BitmapFont::purgeCache();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::Texture2D::resetFailureReports();
        engine::TextRenderer::getInstance().setForcedFontFile("");
    }

    // Full path of a file in the test's temporary folder.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    void writeFile(const std::string& name, const std::string& content) const {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(content, path(name)));
    }

    // Counts lines, not occurrences: a line holding the needle twice adds 1. It is a plain
    // substring match, so "head.png" also counts a line about "warhead.png".
    int logCount(const std::string& needle) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(needle) != std::string::npos;
        return n;
    }

    std::vector<std::string> logLines;

private:
    // Kept without a trailing slash; path() and the search path calls add it, and the path removed
    // must be spelled like the one added.
    std::string dir_;
    engine::LogSink previousSink_;
};

}  // namespace pictures_test
