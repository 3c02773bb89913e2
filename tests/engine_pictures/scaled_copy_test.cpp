// A large picture drawn stretched is scaled once and its copy drawn again
// while the scale stays: the pixels are those of drawing it directly, for
// flips, parts, opacity and a scale that changes from one frame to the next
// (premultiplied alpha rounds once more through a copy: a channel may differ
// by 2 where the picture is translucent).
#include <cairo.h>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::Rect;

constexpr int kCanvasW = 800;
constexpr int kCanvasH = 600;

// Largest difference of any channel of any pixel between two canvases.
int largest_difference(engine::Renderer& a, engine::Renderer& b) {
    cairo_surface_flush(a.getSurface());
    cairo_surface_flush(b.getSurface());
    const unsigned char* pa = cairo_image_surface_get_data(a.getSurface());
    const unsigned char* pb = cairo_image_surface_get_data(b.getSurface());
    const int stride = cairo_image_surface_get_stride(a.getSurface());
    int worst = 0;
    for (int y = 0; y < kCanvasH; ++y) {
        for (int x = 0; x < kCanvasW * 4; ++x) {
            const int d = int(pa[y * stride + x]) - int(pb[y * stride + x]);
            worst = std::max(worst, d < 0 ? -d : d);
        }
    }
    return worst;
}

TEST_F(PicturesTest, StretchedPicturesDrawTheSamePixelsThroughTheirKeptCopy) {
    // A picture with colour and alpha gradients, so that filtering shows.
    writePng(path("back.png"), 300, 200, [](int x, int y) {
        return Color4B(uint8_t(x * 255 / 299), uint8_t(y * 255 / 199), uint8_t((x * y) % 256),
                       uint8_t(128 + (x + y) % 128));
    });
    engine::Texture2D fromFile;
    ASSERT_TRUE(fromFile.initWithImageFile(path("back.png")));
    // The same pixels without a file behind them: always drawn directly.
    engine::Texture2D direct;
    ASSERT_TRUE(direct.initWithSurface(fromFile.getSurface()));

    struct row {
        const char* name;
        Rect source;
        Rect dest;
        bool flipX, flipY;
        float opacity;
        int tolerance;
        size_t copies;  // kept after the row: a new scale or part adds one
    };
    const Rect whole(0, 0, 300, 200);
    const row rows[] = {
        {"4/3 wide, 3/2 high", whole, Rect(10, 20, 400, 300), false, false, 1.0f, 2, 1},
        {"the same again", whole, Rect(10, 20, 400, 300), false, false, 1.0f, 2, 1},
        {"another scale", whole, Rect(0, 0, 600, 400), false, false, 1.0f, 2, 2},
        {"flipped across", whole, Rect(50, 40, 450, 500), true, false, 1.0f, 2, 3},
        {"flipped upside down", whole, Rect(50, 40, 450, 500), false, true, 1.0f, 2, 4},
        {"half opacity", whole, Rect(10, 20, 400, 300), false, false, 0.5f, 3, 4},
        {"a part", Rect(100, 50, 150, 120), Rect(30, 30, 450, 360), false, false, 1.0f, 2, 5},
        {"half a pixel off: drawn directly", whole, Rect(10.5f, 20, 400, 300), false, false, 1.0f, 0, 5},
        {"small: drawn directly", whole, Rect(0, 0, 150, 100), false, false, 1.0f, 0, 5},
    };
    engine::Renderer kept(kCanvasW, kCanvasH);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Renderer fresh(kCanvasW, kCanvasH);
        kept.clear(Color4B(20, 40, 60, 255));
        fresh.clear(Color4B(20, 40, 60, 255));
        kept.drawTexture(&fromFile, r.source, false, r.dest, AffineTransform::IDENTITY, r.opacity,
                         engine::Color3B::WHITE, r.flipX, r.flipY);
        fresh.drawTexture(&direct, r.source, false, r.dest, AffineTransform::IDENTITY, r.opacity,
                          engine::Color3B::WHITE, r.flipX, r.flipY);
        EXPECT_LE(largest_difference(kept, fresh), r.tolerance);
        EXPECT_EQ(kept.getScaledCopyCount(), r.copies);
    }
}

TEST_F(PicturesTest, KeptScaledCopiesAreFewAndTheLatestStayCorrect) {
    writePng(path("back.png"), 300, 200, [](int x, int y) { return Color4B(uint8_t(x), uint8_t(y), 90, 255); });
    engine::Texture2D fromFile;
    ASSERT_TRUE(fromFile.initWithImageFile(path("back.png")));
    engine::Texture2D direct;
    ASSERT_TRUE(direct.initWithSurface(fromFile.getSurface()));
    engine::Renderer kept(kCanvasW, kCanvasH);
    for (int width = 400; width <= 780; width += 20) {
        SCOPED_TRACE(width);
        engine::Renderer fresh(kCanvasW, kCanvasH);
        const Rect dest(0, 0, float(width), 500);
        kept.clear(Color4B(0, 0, 0, 255));
        fresh.clear(Color4B(0, 0, 0, 255));
        kept.drawTexture(&fromFile, Rect(0, 0, 300, 200), false, dest, AffineTransform::IDENTITY, 1.0f);
        fresh.drawTexture(&direct, Rect(0, 0, 300, 200), false, dest, AffineTransform::IDENTITY, 1.0f);
        EXPECT_LE(largest_difference(kept, fresh), 1);
        EXPECT_LE(kept.getScaledCopyCount(), 8u);
    }
}

}  // namespace
}  // namespace pictures_test
