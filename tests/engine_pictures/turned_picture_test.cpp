// A turned picture whose outer rings are clear is painted without the clip
// to its turned rectangle: the pixels are those of the clipped paint (a
// picture with no file behind it is always clipped), at turns, scales,
// and places off whole pixels; a picture whose edge shows, one shrunk past
// where Cairo filters bilinearly, or one fading is clipped as before.
#include <cairo.h>

#include <cmath>

#include "engine/renderer.h"
#include "engine/texture.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::AffineTransform;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;

constexpr int kCanvasW = 360;
constexpr int kCanvasH = 360;

// A radial glow clear from `clear` pixels inside the edge on, with rays.
Color4B glow_pixel(int x, int y, int size, int clear) {
    const double r = size / 2.0 - clear;
    const double dx = x + 0.5 - size / 2.0;
    const double dy = y + 0.5 - size / 2.0;
    const double d = std::hypot(dx, dy) / r;
    if (d >= 1) return Color4B(0, 0, 0, 0);
    const double ray = 0.5 + 0.5 * std::cos(8 * std::atan2(dy, dx));
    const auto alpha = static_cast<uint8_t>(std::lround(230 * (1 - d) * (0.4 + 0.6 * ray)));
    return Color4B(255, 220, 90, alpha);
}

TEST_F(PicturesTest, ATurnedPictureClearAtItsEdgesPaintsThePixelsOfClippingIt) {
    writePng(path("glow.png"), 120, 120, [](int x, int y) { return glow_pixel(x, y, 120, 3); });
    // Clear for two rings only: one short of what the unclipped paint asks.
    writePng(path("thin.png"), 120, 120, [](int x, int y) {
        const bool ring = x < 2 || y < 2 || x >= 118 || y >= 118;
        return ring ? Color4B(0, 0, 0, 0) : Color4B(200, 40, 40, 255);
    });
    // A card whose edge shows.
    writePng(path("card.png"), 90, 120, [](int x, int y) {
        return (x + y) % 7 == 0 ? Color4B(30, 30, 30, 255) : Color4B(250, 246, 230, 255);
    });
    struct Picture {
        engine::Texture2D fromFile;
        engine::Texture2D direct;  // the same pixels with no file behind them: always clipped
    };
    Picture glow, thin, card;
    for (auto [picture, name] : {std::pair{&glow, "glow.png"}, {&thin, "thin.png"}, {&card, "card.png"}}) {
        ASSERT_TRUE(picture->fromFile.initWithImageFile(path(name)));
        ASSERT_TRUE(picture->direct.initWithSurface(picture->fromFile.getSurface()));
    }
    EXPECT_EQ(glow.fromFile.getClearBorder(), 3);
    EXPECT_EQ(thin.fromFile.getClearBorder(), 2);
    EXPECT_EQ(card.fromFile.getClearBorder(), 0);
    EXPECT_EQ(glow.direct.getClearBorder(), -1);

    struct Row {
        const char* name;
        Picture* picture;
        float degrees;
        float scale;
        engine::Vec2 at;
        float opacity;
    };
    const Row rows[] = {
        {"a glow turned a little", &glow, 3.0f, 1.0f, {180, 180}, 1.0f},
        {"a glow turned, enlarged, off whole pixels", &glow, 47.3f, 1.125f, {180.4f, 179.7f}, 1.0f},
        {"a glow turned past a right angle, fading", &glow, 131.0f, 1.6f, {170.25f, 185.5f}, 0.55f},
        {"a glow turned and shrunk a little", &glow, 200.0f, 0.8f, {181.3f, 176.9f}, 1.0f},
        {"a glow shrunk past bilinear filtering", &glow, 30.0f, 0.25f, {100.6f, 120.2f}, 1.0f},
        {"a picture clear for two rings", &thin, 33.0f, 1.2f, {180.5f, 180.5f}, 1.0f},
        {"a card whose edge shows", &card, 12.5f, 1.1f, {175.2f, 182.6f}, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Renderer unclipped(kCanvasW, kCanvasH);
        engine::Renderer clipped(kCanvasW, kCanvasH);
        for (auto [canvas, texture] : {std::pair{&unclipped, &r.picture->fromFile}, {&clipped, &r.picture->direct}}) {
            canvas->clear(Color4B(40, 90, 160, 255));
            const float w = float(texture->getPixelsWide());
            const float h = float(texture->getPixelsHigh());
            const AffineTransform place = AffineTransform::makeTranslation(-w / 2, -h / 2)
                                              .concat(AffineTransform::makeScale(r.scale, r.scale))
                                              .concat(AffineTransform::makeRotation(r.degrees))
                                              .concat(AffineTransform::makeTranslation(r.at.x, r.at.y));
            canvas->drawTexture(texture, Rect(0, 0, w, h), false, Rect(0, 0, w, h), place, r.opacity,
                                Color3B::WHITE);
        }
        EXPECT_TRUE(sameBytes(unclipped, clipped));
    }
}

}  // namespace
}  // namespace pictures_test
