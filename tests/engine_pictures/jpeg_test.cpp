// JPEG pictures: written here with libjpeg's compressor (independent of the
// engine's decoder), loaded through the texture cache and from memory,
// drawn and read back within JPEG's tolerance.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Color4B;
using engine::RenderTexture;
using engine::Sprite;
using engine::Texture2D;
using engine::TextureCache;

// JPEG is lossy: flat areas away from colour edges come back within this.
constexpr int kJpegTolerance = 12;

enum class Kind { Rgb, Progressive, Grey, Cmyk };

// The test picture: left half red, right half blue (grey: dark, light).
Color4B expectedColour(Kind kind, int x, int width) {
    bool left = x < width / 2;
    if (kind == Kind::Grey) return left ? Color4B(40, 40, 40, 255) : Color4B(220, 220, 220, 255);
    return left ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
}

std::string encodeJpeg(Kind kind, int width, int height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    int components = kind == Kind::Grey ? 1 : kind == Kind::Cmyk ? 4 : 3;
    cinfo.input_components = components;
    cinfo.in_color_space = kind == Kind::Grey ? JCS_GRAYSCALE : kind == Kind::Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (kind == Kind::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            Color4B c = expectedColour(kind, x, width);
            unsigned char* p = &row[size_t(x) * components];
            if (kind == Kind::Grey) {
                p[0] = c.r;
            } else if (kind == Kind::Cmyk) {
                // Adobe's inverted inks (the compressor writes the Adobe
                // marker): 255 means no ink, so cyan's sample is the red
                // light left, and so on; no black. Red = magenta + yellow.
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            } else {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return bytes;
}

// Draws `texture` in a sprite into a render texture of its size and checks
// pixels near the corners and the middle of each half.
void expectPictureDrawn(Texture2D* texture, Kind kind, int width, int height) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    RenderTexture* rt = RenderTexture::create(width, height);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 1, 0, 1);
    rt->visit(sprite);
    rt->end();
    Texture2D* canvas = rt->getTexture();
    for (int x : {2, width / 4, width / 2 - 4, width / 2 + 4, width * 3 / 4, width - 3}) {
        for (int y : {2, height / 2, height - 3}) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_TRUE(near(canvas->getPixel(x, y), expectedColour(kind, x, width), kJpegTolerance));
            EXPECT_TRUE(near(texture->getPixel(x, y), expectedColour(kind, x, width), kJpegTolerance));
        }
    }
}

TEST_F(PicturesTest, JpegPicturesOfEveryColourKindLoadFromFilesAndMemory) {
    struct Case {
        const char* name;
        Kind kind;
        int width;
        int height;
    };
    const Case cases[] = {
        {"back0.jpg", Kind::Rgb, 64, 40},
        {"progressive.jpg", Kind::Progressive, 48, 33},
        {"grey.jpg", Kind::Grey, 32, 17},
        {"cmyk.jpg", Kind::Cmyk, 40, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = encodeJpeg(c.kind, c.width, c.height);
        writeFile(c.name, bytes);

        Texture2D* fromFile = TextureCache::getInstance()->addImage(c.name);
        ASSERT_NE(fromFile, nullptr);
        EXPECT_EQ(fromFile->getPixelsWide(), c.width);
        EXPECT_EQ(fromFile->getPixelsHigh(), c.height);
        expectPictureDrawn(fromFile, c.kind, c.width, c.height);

        engine::RefPtr<Texture2D> fromMemory(new Texture2D());
        fromMemory->release();
        ASSERT_TRUE(fromMemory->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                  "custom head"));
        EXPECT_EQ(fromMemory->getContentSize(), engine::Size(float(c.width), float(c.height)));
        expectPictureDrawn(fromMemory.get(), c.kind, c.width, c.height);
    }
    EXPECT_EQ(logCount("cannot load picture"), 0);
}

TEST_F(PicturesTest, CutOrBrokenJpegLoadsAsEmptyWithOneLogLine) {
    std::string whole = encodeJpeg(Kind::Rgb, 64, 64);
    std::string progressive = encodeJpeg(Kind::Progressive, 64, 64);
    // The frame header claims a height of 0 (SOF0: FF C0, length, precision,
    // height, width).
    std::string zeroHeight = whole;
    size_t frame = zeroHeight.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    zeroHeight[frame + 5] = 0;
    zeroHeight[frame + 6] = 0;
    const std::pair<const char*, std::string> cases[] = {
        {"half.jpg", whole.substr(0, whole.size() / 2)},
        {"header_only.jpg", whole.substr(0, 40)},
        {"without_end.jpg", whole.substr(0, whole.size() - 40)},
        {"half_progressive.jpg", progressive.substr(0, progressive.size() / 2)},
        {"soi_only.jpg", whole.substr(0, 3)},
        {"zero_height.jpg", zeroHeight},
        {"not_jpeg_after_soi.jpg", whole.substr(0, 2) + std::string(200, 'x')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(name, bytes);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(0, 0));
        EXPECT_EQ(logCount(name), 1);

        Texture2D texture;
        EXPECT_FALSE(texture.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                               std::string("memory ") + name));
        EXPECT_EQ(texture.getPixelsWide(), 0);
        EXPECT_EQ(texture.getPixelsHigh(), 0);
    }
}

// The decoder is chosen by the first bytes: a web picture cached as ".jpg"
// may be a PNG, and the other way round.
TEST_F(PicturesTest, PictureKindComesFromItsBytesNotItsName) {
    writePng(path("web_picture.jpg"), 9, 7, [](int, int) { return Color4B(10, 200, 30, 255); });
    writeFile("head.png", encodeJpeg(Kind::Rgb, 20, 10));
    Texture2D* png = TextureCache::getInstance()->addImage("web_picture.jpg");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->getPixelsWide(), 9);
    EXPECT_TRUE(near(png->getPixel(4, 3), Color4B(10, 200, 30, 255)));
    Texture2D* jpeg = TextureCache::getInstance()->addImage("head.png");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getPixelsWide(), 20);
    EXPECT_TRUE(near(jpeg->getPixel(2, 5), Color4B(255, 0, 0, 255), kJpegTolerance));
}

}  // namespace
}  // namespace pictures_test
