// A picture, or a slice of one, whose pixels are all one colour (a mask, the
// inside of a panel) is painted as that colour: the pixels are those of
// scaling the picture itself, for scales up and down, places off whole
// pixels, opacity, tints and nine-slices, and a picture with one pixel of
// another colour is scaled as before.
#include <cairo.h>


#include "engine/renderer.h"
#include "engine/texture.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::AffineTransform;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;

constexpr int kCanvasW = 400;
constexpr int kCanvasH = 300;

TEST_F(PicturesTest, APartOfOneColourPaintsThePixelsOfScalingIt) {
    // A translucent mask of one colour, and a panel whose inside is one
    // colour inside a border of another.
    writeSolidPng(path("mask.png"), 16, 16, Color4B(0, 0, 0, 160));
    writePng(path("panel.png"), 60, 40, [](int x, int y) {
        const bool border = x < 6 || y < 6 || x >= 54 || y >= 34;
        return border ? Color4B(120, 60, 20, 255) : Color4B(250, 236, 200, 230);
    });
    // One pixel off: not one colour.
    writePng(path("speck.png"), 16, 16, [](int x, int y) {
        return x == 7 && y == 9 ? Color4B(255, 0, 0, 160) : Color4B(0, 0, 0, 160);
    });
    struct Picture {
        engine::Texture2D fromFile;
        engine::Texture2D direct;  // the same pixels with no file behind them: scaled as pixels
    };
    Picture mask, panel, speck;
    for (auto [picture, name] : {std::pair{&mask, "mask.png"}, {&panel, "panel.png"}, {&speck, "speck.png"}}) {
        ASSERT_TRUE(picture->fromFile.initWithImageFile(path(name)));
        ASSERT_TRUE(picture->direct.initWithSurface(picture->fromFile.getSurface()));
    }
    const Color3B white = Color3B::WHITE;
    struct Row {
        const char* name;
        Picture* picture;
        bool nineSlice;
        Rect dest;  // a nine-slice's origin and size
        float opacity;
        Color3B tint;
    };
    const Row rows[] = {
        {"a mask over the canvas", &mask, false, Rect(0, 0, 400, 300), 1.0f, white},
        {"a mask fading, off whole pixels", &mask, false, Rect(10.3f, 7.6f, 371.5f, 260.2f), 0.37f, white},
        {"a mask shrunk", &mask, false, Rect(3.5f, 4.25f, 9.5f, 6.75f), 0.8f, white},
        {"a tinted mask", &mask, false, Rect(20, 20, 300, 200), 0.6f, Color3B(255, 128, 0)},
        {"a mask as a nine-slice", &mask, true, Rect(0, 0, 400, 300), 0.5f, white},
        {"a panel, its inside one colour", &panel, true, Rect(30.5f, 20.25f, 331.5f, 247.75f), 1.0f, white},
        {"a panel fading", &panel, true, Rect(30.5f, 20.25f, 331.5f, 247.75f), 0.45f, white},
        {"a panel stretched whole", &panel, false, Rect(12.2f, 30.7f, 350.1f, 220.4f), 0.9f, white},
        {"a picture with one pixel off", &speck, false, Rect(5.5f, 5.5f, 380, 280), 0.7f, white},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Renderer painted(kCanvasW, kCanvasH);
        engine::Renderer scaled(kCanvasW, kCanvasH);
        for (auto [canvas, texture] : {std::pair{&painted, &r.picture->fromFile}, {&scaled, &r.picture->direct}}) {
            canvas->clear(Color4B(40, 90, 160, 255));
            const Rect source(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
            if (r.nineSlice) {
                const AffineTransform at = AffineTransform::makeTranslation(r.dest.origin.x, r.dest.origin.y);
                canvas->drawNineSlice(texture, source, false, Rect(8, 8, source.size.width - 16, source.size.height - 16),
                                      r.dest.size, at, r.opacity, r.tint);
            } else {
                canvas->drawTexture(texture, source, false, r.dest, AffineTransform::IDENTITY, r.opacity, r.tint);
            }
        }
        EXPECT_TRUE(sameBytes(painted, scaled));
    }
    EXPECT_NE(mask.fromFile.getUniformPart(0, 0, 16, 16), nullptr);
    EXPECT_NE(panel.fromFile.getUniformPart(8, 8, 44, 24), nullptr);
    EXPECT_EQ(panel.fromFile.getUniformPart(0, 0, 60, 40), nullptr);
    EXPECT_EQ(speck.fromFile.getUniformPart(0, 0, 16, 16), nullptr);
    EXPECT_EQ(mask.direct.getUniformPart(0, 0, 16, 16), nullptr);   // no file: never looked at
    EXPECT_EQ(mask.fromFile.getUniformPart(8, 8, 16, 16), nullptr);  // not inside the picture
}

}  // namespace
}  // namespace pictures_test
