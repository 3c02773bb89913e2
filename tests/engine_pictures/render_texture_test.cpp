/*
 * Draws small scenes off screen and compares single pixels with expected colours. Pixels come back
 * in one of two ways: through a PNG written by RenderTexture or captureScene and read with Cairo,
 * or straight from a Renderer canvas with getPixel. Coordinates count y upwards from the bottom in
 * both, so probes can be worked out from node positions. Pictures have to be written to the
 * temporary folder before a node loads them by name. Most probes sit just inside or just outside
 * an edge, so moving a shape means moving its probes too.
 */
#include "engine/render_texture.h"

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/progress_timer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui/scale9_sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::Node;
using engine::RenderTexture;
using engine::Sprite;
using engine::Vec2;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
// Expected wherever nothing was drawn. Comparing against it also checks the colour channels, which
// are zero in a transparent pixel.
const Color4B kNone(0, 0, 0, 0);

// A 60 x 40 scene: a blue rectangle (0, 0)-(30, 20) and a 10 x 10 picture
// (left half red, right half green) centred at (45, 30).
Node* smallScene(const std::string& picture) {
    // The picture must already exist in the temporary folder. It is placed by its centre, so at
    // (45, 30) its 10 x 10 pixels cover x 40 to 50 and y 25 to 35.
    Node* root = Node::create();
    DrawNode* rect = DrawNode::create();
    rect->drawSolidRect(Vec2(0, 0), Vec2(30, 20), Color4F(0, 0, 1, 1));
    root->addChild(rect);
    Sprite* sprite = Sprite::create(picture);
    sprite->setPosition(45, 30);
    root->addChild(sprite);
    return root;
}

TEST_F(PicturesTest, RenderTextureSavesWhatWasDrawn) {
    // Colour depends on x alone, so a picture mirrored left to right would fail the red and green
    // probes below.
    writePng(path("pic.png"), 10, 10, [](int x, int) { return x < 5 ? kRed : kGreen; });
    RenderTexture* rt = RenderTexture::create(60, 40);
    ASSERT_NE(rt, nullptr);
    // Drawing has to happen between begin() and end(), and the file is saved only after end().
    rt->begin();
    rt->visit(smallScene("pic.png"));
    rt->end();
    ASSERT_TRUE(rt->saveToFile(path("shot.png")));

    Picture shot = readPng(path("shot.png"));
    ASSERT_EQ(shot.width, 60);
    ASSERT_EQ(shot.height, 40);
    EXPECT_TRUE(near(shot.atBottomUp(1, 1), kBlue));
    // Pixel (29, 19) is the last one inside the rectangle that ends at (30, 20), and pixel (30,
    // 20) is the first one outside, so an error of a single pixel shows up.
    EXPECT_TRUE(near(shot.atBottomUp(29, 19), kBlue));
    EXPECT_TRUE(near(shot.atBottomUp(30, 20), kNone));
    EXPECT_TRUE(near(shot.atBottomUp(41, 30), kRed));    // picture x 40..45: red
    EXPECT_TRUE(near(shot.atBottomUp(48, 30), kGreen));  // 45..50: green
    EXPECT_TRUE(near(shot.atBottomUp(45, 36), kNone));   // above the picture
    EXPECT_TRUE(near(shot.atBottomUp(55, 5), kNone));
}

TEST_F(PicturesTest, SaveIntoAMissingFolderFails) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // Saving does not create folders on the way: it returns false and leaves no file behind.
    EXPECT_FALSE(rt->saveToFile(path("no/such/folder/shot.png")));
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(path("no/such/folder/shot.png")));
    // A width of zero or a negative height gives null rather than an empty target, with and
    // without an explicit pixel format.
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(RenderTexture::create(8, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(0, 8, engine::Texture2D::PixelFormat::RGBA8888), nullptr);
}

TEST_F(PicturesTest, RenderTextureInRgba8888KeepsColourAndTransparency) {
    writePng(path("pic.png"), 10, 10, [](int x, int) { return x < 5 ? kRed : kGreen; });
    // Same scene as in RenderTextureSavesWhatWasDrawn, this time with the pixel format given, so
    // both forms of create() must agree on content and orientation.
    RenderTexture* rt = RenderTexture::create(60, 40, engine::Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize().width, 60);
    EXPECT_EQ(rt->getContentSize().height, 40);
    rt->begin();
    rt->visit(smallScene("pic.png"));
    rt->end();
    ASSERT_TRUE(rt->saveToFile(path("rgba.png")));
    Picture shot = readPng(path("rgba.png"));
    ASSERT_EQ(shot.width, 60);
    ASSERT_EQ(shot.height, 40);
    EXPECT_TRUE(near(shot.atBottomUp(1, 1), kBlue));
    EXPECT_TRUE(near(shot.atBottomUp(41, 30), kRed));
    EXPECT_TRUE(near(shot.atBottomUp(48, 30), kGreen));
    EXPECT_TRUE(near(shot.atBottomUp(55, 5), kNone));  // untouched pixels stay transparent
}

TEST_F(PicturesTest, CaptureSceneWritesTheFrameAsTheScreenShowsIt) {
    // The test engine's frame is 1280 x 720; the design area is scaled onto
    // it by the resolution policy, and what lies outside it is black.
    writePng(path("pic.png"), 10, 10, [](int x, int) { return x < 5 ? kRed : kGreen; });
    // No scene is running yet, so there is nothing to capture and the call must return false.
    EXPECT_FALSE(engine::Renderer::captureScene(path("none.png")));
    const Color4B kBlack(0, 0, 0, 255);
    struct Case {
        const char* name;
        float designW, designH;
        engine::ResolutionPolicy policy;
        // Expected mapping from design units to frame pixels. For SHOW_ALL the smaller of 1280 /
        // 960 = 1.333 and 720 / 640 = 1.125 wins; the design is then 1080 pixels wide and leaves
        // (1280 - 1080) / 2 = 100 on each side. FIXED_HEIGHT uses 720 / 640 too but has no bars,
        // and EXACT_FIT gives 1280 / 320 = 720 / 180 = 4.
        float scaleX, scaleY, offsetX;
    } cases[] = {
        {"exact_fit", 320, 180, engine::ResolutionPolicy::EXACT_FIT, 4.0f, 4.0f, 0.0f},
        {"show_all_letterboxed", 960, 640, engine::ResolutionPolicy::SHOW_ALL, 1.125f, 1.125f, 100.0f},
        {"fixed_height", 960, 640, engine::ResolutionPolicy::FIXED_HEIGHT, 1.125f, 1.125f, 0.0f},
    };
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(smallScene("pic.png"));
    // Beyond the design area on the right: hidden behind a letterbox bar.
    DrawNode* beyond = DrawNode::create();
    // Under SHOW_ALL this red starts at 100 + 960 * 1.125 = 1180, exactly where the right bar
    // begins. If the bar did not cover it, the probe in the bar would find red instead of black.
    beyond->drawSolidRect(Vec2(960, 0), Vec2(1100, 640), Color4F(1, 0, 0, 1));
    scene->addChild(beyond);
    engine::Director::getInstance()->runWithScene(scene);
    engine::testing::advanceFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The policy changes while the scene is running and no frame is advanced, so the capture
        // itself has to use the new mapping.
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(c.designW, c.designH, c.policy);
        const std::string file = path(std::string(c.name) + ".png");
        ASSERT_TRUE(engine::Renderer::captureScene(file));
        Picture shot = readPng(file);
        ASSERT_EQ(shot.width, 1280);
        ASSERT_EQ(shot.height, 720);
        // Turns a design point into a frame pixel: under SHOW_ALL (41, 30) becomes (146, 33). No
        // vertical offset is needed, because the design fills the whole height in all three cases.
        auto at = [&](float x, float y) {
            return shot.atBottomUp(int(c.offsetX + x * c.scaleX), int(y * c.scaleY));
        };
        EXPECT_TRUE(near(at(10, 10), kBlue));
        EXPECT_TRUE(near(at(29, 19), kBlue));
        EXPECT_TRUE(near(at(41, 30), kRed));
        EXPECT_TRUE(near(at(48, 30), kGreen));
        EXPECT_TRUE(near(at(55, 5), kBlack));  // nothing drawn there
        // Probes the middle of both bars, x = 50 and x = 1230. The right one corresponds to design
        // x of about 1004, which lies within the red rectangle.
        if (c.offsetX > 0) {
            EXPECT_TRUE(near(shot.atBottomUp(int(c.offsetX / 2), 360), kBlack));
            EXPECT_TRUE(near(shot.atBottomUp(1280 - int(c.offsetX / 2), 360), kBlack));
        }
    }
    // A scene is running now, so the missing folder alone has to make this fail.
    EXPECT_FALSE(engine::Renderer::captureScene(path("missing/scene.png")));
}

TEST_F(PicturesTest, ClippingNodeShowsChildrenOnlyThroughItsStencil) {
    // Stencil: a 20 x 20 square at (10, 10); content: a red 60 x 40 rectangle.
    struct Case {
        // "inside" is expected at pixel (20, 20), within the stencil square, and "outside" at (45,
        // 35), which the content covers but the stencil does not. A threshold of 1 switches the
        // alpha test off.
        const char* name;
        bool inverted;
        float threshold;
        bool stencilIsHalfTransparentPicture;
        Color4B inside;
        Color4B outside;
    } cases[] = {
        {"plain", false, 1.0f, false, kRed, kNone},
        {"inverted", true, 1.0f, false, kNone, kRed},
        // A picture whose alpha is 0.4: counted whole without an alpha test,
        // not at all above a threshold of 0.5.
        {"picture_no_alpha_test", false, 1.0f, true, kRed, kNone},
        {"picture_below_threshold", false, 0.5f, true, kNone, kNone},
    };
    // 102 / 255 = 0.4, which lies below the 0.5 threshold of the last case. The near-black colour
    // must never show, since a stencil only shapes what its children draw.
    writeSolidPng(path("faint.png"), 20, 20, Color4B(9, 9, 9, 102));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* stencil = nullptr;
        if (c.stencilIsHalfTransparentPicture) {
            Sprite* faint = Sprite::create("faint.png");
            // With its anchor in the lower left corner the 20 x 20 picture covers (10, 10) to (30,
            // 30), the same square as the drawn stencil, so both kinds share the probes.
            faint->setAnchorPoint(Vec2(0, 0));
            faint->setPosition(10, 10);
            stencil = faint;
        } else {
            DrawNode* square = DrawNode::create();
            square->drawSolidRect(Vec2(10, 10), Vec2(30, 30), Color4F(1, 1, 1, 1));
            stencil = square;
        }
        engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        DrawNode* content = DrawNode::create();
        content->drawSolidRect(Vec2(0, 0), Vec2(60, 40), Color4F(1, 0, 0, 1));
        clip->addChild(content);
        // A new canvas for each case keeps pixels of the previous one from leaking into the
        // result.
        engine::Renderer canvas(60, 40);
        clip->visit(canvas, engine::AffineTransform::IDENTITY, 1.0f);
        EXPECT_TRUE(near(canvas.getPixel(20, 20), c.inside));
        EXPECT_TRUE(near(canvas.getPixel(45, 35), c.outside));
        // Every clip pushed during the visit must be popped again, or whatever is drawn next on
        // this canvas would stay clipped.
        EXPECT_EQ(canvas.getClipDepth(), 0u);
    }
    // Without a stencil nothing shows.
    engine::ClippingNode* empty = engine::ClippingNode::create();
    DrawNode* content = DrawNode::create();
    content->drawSolidRect(Vec2(0, 0), Vec2(60, 40), Color4F(1, 0, 0, 1));
    empty->addChild(content);
    engine::Renderer canvas(60, 40);
    empty->visit(canvas, engine::AffineTransform::IDENTITY, 1.0f);
    EXPECT_TRUE(near(canvas.getPixel(20, 20), kNone));
}

TEST_F(PicturesTest, ProgressTimerShowsItsPercentage) {
    writeSolidPng(path("bar.png"), 40, 40, kGreen);
    struct Case {
        const char* name;
        engine::ProgressTimerType type;
        float percent;
        bool reverse;
        Vec2 midpoint;
        // For bars the midpoint is where the filling starts and the rate tells which axes shrink:
        // midpoint x 0 with rate (1, 0) fills from the left, so 50 percent shows the left half.
        // Radial timers start at the top and go clockwise, so 25 percent is the top-right
        // quadrant, or the top-left one in reverse.
        Vec2 rate;
        // Quadrants (y up): top-right, bottom-right, bottom-left, top-left.
        bool shown[4];
    } cases[] = {
        {"radial_25", engine::ProgressTimerType::RADIAL, 25, false, {0.5f, 0.5f}, {1, 1}, {true, false, false, false}},
        {"radial_50", engine::ProgressTimerType::RADIAL, 50, false, {0.5f, 0.5f}, {1, 1}, {true, true, false, false}},
        {"radial_25_reverse", engine::ProgressTimerType::RADIAL, 25, true, {0.5f, 0.5f}, {1, 1}, {false, false, false, true}},
        {"radial_0", engine::ProgressTimerType::RADIAL, 0, false, {0.5f, 0.5f}, {1, 1}, {false, false, false, false}},
        {"radial_100", engine::ProgressTimerType::RADIAL, 100, false, {0.5f, 0.5f}, {1, 1}, {true, true, true, true}},
        {"bar_from_left_50", engine::ProgressTimerType::BAR, 50, false, {0, 0.5f}, {1, 0}, {false, false, true, true}},
        {"bar_from_bottom_50", engine::ProgressTimerType::BAR, 50, false, {0.5f, 0}, {0, 1}, {false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ProgressTimer* timer = engine::ProgressTimer::create(Sprite::create("bar.png"));
        ASSERT_NE(timer, nullptr);
        timer->setType(c.type);
        timer->setReverseDirection(c.reverse);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        // Places the 40 x 40 picture by its centre, so it fills the canvas exactly and each
        // quadrant is 20 x 20.
        timer->setPosition(20, 20);
        engine::Renderer canvas(40, 40);
        timer->visit(canvas, engine::AffineTransform::IDENTITY, 1.0f);
        // The centres of the quadrants, in the same order as shown[]. They keep clear of the
        // dividing lines, where a pixel could be partly covered.
        const int probes[4][2] = {{30, 30}, {30, 10}, {10, 10}, {10, 30}};
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            EXPECT_TRUE(near(canvas.getPixel(probes[q][0], probes[q][1]), c.shown[q] ? kGreen : kNone));
        }
    }
    engine::ProgressTimer* timer = engine::ProgressTimer::create(Sprite::create("bar.png"));
    // A value just below the end must be kept and not rounded up to 100, while 140 is limited to
    // 100. A timer without a sprite cannot be created.
    timer->setPercentage(99.9f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 99.9f);
    timer->setPercentage(140);
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(engine::ProgressTimer::create(nullptr), nullptr);
}

TEST_F(PicturesTest, NodesDrawLinesImmediatelyInTheirDraw) {
    // A node that draws an underline in its own draw, as labels do.
    class Underlined : public Node {
    public:
        static Underlined* create() {
            // Follows the engine's ownership pattern: init() first, then autorelease(), so the
            // caller gets a node it does not have to delete.
            auto* n = new Underlined();
            n->init();
            n->autorelease();
            return n;
        }
        void draw(engine::Renderer& r, const engine::AffineTransform& t, float opacity) override {
            // The transform and opacity received here must be passed on to the renderer; otherwise
            // the line would ignore the node's position and its opacity of 128.
            r.drawLine(Vec2(0, 3), Vec2(getContentSize().width, 3), Color4F(1, 1, 0, 1), 2.0f, t, opacity);
        }
    };
    Underlined* node = Underlined::create();
    node->setContentSize(engine::Size(30, 10));
    node->setPosition(5, 5);
    node->setOpacity(128);
    engine::Renderer canvas(40, 20);
    node->visit(canvas, engine::AffineTransform::IDENTITY, 1.0f);
    // The line is 2 thick around y = 3, so in the node at (5, 5) it covers y 7 to 9 and x 5 to 35.
    // Pixel (20, 8) is on it, (20, 12) above it and (37, 8) past its end. Opacity lowers only the
    // alpha, to 128, and leaves the yellow at full strength.
    EXPECT_TRUE(near(canvas.getPixel(20, 8), Color4B(255, 255, 0, 128)));
    EXPECT_TRUE(near(canvas.getPixel(20, 12), kNone));
    EXPECT_TRUE(near(canvas.getPixel(37, 8), kNone));
}

TEST_F(PicturesTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    // 9 x 9 picture: 3-pixel red corners, green edges, blue centre.
    writePng(path("nine.png"), 9, 9, [](int x, int y) {
        // Columns and rows 0 to 2 and 6 to 8 count as edge. A pixel that is edge both ways belongs
        // to a corner, one way to a border strip, neither way to the centre.
        bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
    });
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("nine.png");
    ASSERT_NE(texture, nullptr);
    engine::Renderer canvas(60, 30);
    // The second rectangle marks the stretchable centre, 3 to 6 both ways, and leaves margins of
    // 3. On 60 x 30 the corners stay 3 x 3 while the centre grows to 54 x 24.
    canvas.drawNineSlice(texture, engine::Rect(0, 0, 9, 9), false, engine::Rect(3, 3, 3, 3),
                         engine::Size(60, 30), engine::AffineTransform::IDENTITY, 1.0f);
    EXPECT_TRUE(near(canvas.getPixel(1, 1), kRed));
    EXPECT_TRUE(near(canvas.getPixel(58, 28), kRed));
    // If the whole picture were simply stretched, a corner would be 3 * 60 / 9 = 20 wide and this
    // pixel would still be red.
    EXPECT_TRUE(near(canvas.getPixel(4, 1), kGreen));   // past a 3-pixel corner
    EXPECT_TRUE(near(canvas.getPixel(30, 1), kGreen));
    EXPECT_TRUE(near(canvas.getPixel(1, 15), kGreen));
    EXPECT_TRUE(near(canvas.getPixel(30, 15), kBlue));
    EXPECT_TRUE(near(canvas.getPixel(56, 15), kBlue));
}

// A nine-slice picture of one colour must stay that colour everywhere
// inside, whatever its size, position and scale: no line where two slices
// meet (a gap lets the background through, an overlap doubles the alpha).
TEST_F(PicturesTest, ScaledNineSliceOfOneColourHasNoSeams) {
    struct Case {
        const char* name;
        // In drawing units before scaling. 13 x 11 is less than the two 8-pixel corners need side
        // by side, so that case checks that squeezed corners still meet cleanly.
        float width, height;  // the preferred size
        float scaleX, scaleY, rotation;
        // Mostly fractional, so that slice edges fall between pixels, where gaps and overlaps
        // would appear.
        Vec2 position;
        uint8_t alpha;
    } cases[] = {
        {"unscaled", 101, 77, 1.0f, 1.0f, 0, Vec2(3.3f, 2.7f), 255},
        {"frame_scale", 333, 211, 1.125f, 1.125f, 0, Vec2(10.45f, 7.6f), 255},
        {"uneven_scales", 97, 63, 0.7f, 1.37f, 0, Vec2(5.5f, 4.25f), 255},
        {"smaller_than_its_corners", 13, 11, 2.5f, 3.3f, 0, Vec2(20.2f, 20.9f), 255},
        {"translucent", 211, 123, 1.33f, 0.91f, 0, Vec2(1.7f, 3.1f), 160},
        {"flipped", 150, 90, -1.21f, 1.07f, 0, Vec2(390.3f, 8.4f), 200},
        {"quarter_turn", 120, 70, 1.15f, 1.15f, 90, Vec2(100.35f, 250.6f), 255},
        {"turned", 150, 90, 1.1f, 1.1f, 30, Vec2(150.3f, 60.8f), 255},
    };
    const int kCanvasW = 400, kCanvasH = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Color4B colour(200, 120, 40, c.alpha);
        // A separate name for each case, because the texture cache is cleared only between tests
        // and would return the previous case's picture, with its alpha, for a repeated name.
        const std::string picture = std::string("solid_") + c.name + ".png";
        writeSolidPng(path(picture), 24, 24, colour);
        auto* panel = engine::ui::Scale9Sprite::create(picture);
        ASSERT_TRUE(panel->hasPicture());
        panel->setScale9Enabled(true);
        // Cuts the 24 x 24 picture into nine equal slices of 8 x 8.
        panel->setCapInsets(engine::Rect(8, 8, 8, 8));
        panel->setPreferredSize(engine::Size(c.width, c.height));
        // With this anchor the panel's own coordinates run from (0, 0) to (width, height), which
        // the inside check below depends on.
        panel->setAnchorPoint(Vec2(0, 0));
        panel->setPosition(c.position);
        panel->setScale(c.scaleX, c.scaleY);
        panel->setRotation(c.rotation);
        RenderTexture* rt = RenderTexture::create(kCanvasW, kCanvasH);
        ASSERT_NE(rt, nullptr);
        // On a transparent background a gap shows as lower alpha. In the translucent case an
        // overlap shows as higher alpha: 160 drawn over 160 gives about 220.
        rt->beginWithClear(0, 0, 0, 0);
        rt->visit(panel);
        rt->end();
        // Every pixel whose whole square lies at least one pixel inside the
        // picture's outline is checked.
        const engine::AffineTransform toCanvas = panel->getNodeToParentTransform();
        // The panel has no parent, so its parent transform leads straight to canvas coordinates.
        // The inverse takes a canvas point back into the panel, whatever the rotation or flip.
        const engine::AffineTransform toPanel = toCanvas.invert();
        int checked = 0, wrong = 0;
        std::string first;
        for (int y = 0; y < kCanvasH; ++y) {
            for (int x = 0; x < kCanvasW; ++x) {
                bool inside = true;
                // The pixel covers x to x + 1, so -1 and +2 are the corners of its square grown by
                // one pixel on all sides. As the panel's outline is convex, having these four
                // corners inside means the whole square is inside.
                for (float dx : {-1.0f, 2.0f}) {
                    for (float dy : {-1.0f, 2.0f}) {
                        Vec2 p = toPanel.apply(Vec2(float(x) + dx, float(y) + dy));
                        inside = inside && p.x > 0 && p.y > 0 && p.x < c.width && p.y < c.height;
                    }
                }
                if (!inside) continue;
                ++checked;
                Color4B got = rt->getRenderer()->getPixel(x, y);
                // Tolerance 1 instead of the default 3, so that even a faint seam counts.
                if (!near(got, colour, 1)) {
                    // Only the first wrong pixel is described; a seam can touch hundreds, and one
                    // report with the total is easier to read.
                    if (wrong++ == 0) {
                        first = std::to_string(x) + "," + std::to_string(y) + ": " + std::string(near(got, colour).message());
                    }
                }
            }
        }
        // Without this a panel placed off the canvas would pass, as no pixel would have been
        // compared.
        EXPECT_GT(checked, 100);
        EXPECT_EQ(wrong, 0) << "first at " << first << " of " << checked;
    }
}

// Each slice shows only its own pixels: scaled up at an uneven position,
// every pixel inside a picture of red corners, green edges and a blue centre
// is one of those three colours, never a blend across a seam.
TEST_F(PicturesTest, ScaledNineSliceSlicesDoNotBleedIntoEachOther) {
    writePng(path("nine.png"), 9, 9, [](int x, int y) {
        bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
    });
    auto* panel = engine::ui::Scale9Sprite::create("nine.png");
    panel->setScale9Enabled(true);
    panel->setCapInsets(engine::Rect(3, 3, 3, 3));
    // Scaled by 1.37 and 1.61 this covers about 61.7 x 49.9 pixels, from (2.6, 3.35) to (64.25,
    // 53.26). A corner is 3 * 1.37 = 4.11 pixels wide, so the seams do not fall on whole pixels.
    panel->setPreferredSize(engine::Size(45, 31));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(Vec2(2.6f, 3.35f));
    panel->setScale(1.37f, 1.61f);
    RenderTexture* rt = RenderTexture::create(70, 60);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visit(panel);
    rt->end();
    int blended = 0, seen[3] = {0, 0, 0};
    // These limits keep every tested pixel wholly inside the panel: the last ones end at x = 64
    // and y = 53, short of 64.25 and 53.26. They have to be worked out again if size, position or
    // scale changes.
    for (int y = 5; y <= 52; ++y) {
        for (int x = 4; x <= 63; ++x) {
            Color4B got = rt->getRenderer()->getPixel(x, y);
            // With a tolerance of 1 a pixel can match one colour at most, and a mix of two
            // neighbouring slices matches none.
            bool red = near(got, kRed, 1), green = near(got, kGreen, 1), blue = near(got, kBlue, 1);
            seen[0] += red;
            seen[1] += green;
            seen[2] += blue;
            blended += !(red || green || blue);
        }
    }
    EXPECT_EQ(blended, 0);
    // All three colours must turn up, otherwise a panel drawn in a single colour would also count
    // zero blended pixels.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

}  // namespace
}  // namespace pictures_test
