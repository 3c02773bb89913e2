// The screen's picture is redrawn only where something changed: after every
// kind of change a scene can make, the picture the frame buffer keeps is the
// picture a full redraw gives, byte for byte, and it redrew only part of
// the canvas.
#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <cmath>
#include <random>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/frame_buffer.h"
#include "engine/label.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui/layout.h"
#include "engine/ui/scale9_sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

// The view, the canvas of fullRedraw and the pixel arithmetic in firstDifference all use this
// size, so they must change together.
constexpr int kW = 320;
constexpr int kH = 240;

// The canvas's bytes, row by row.
std::vector<unsigned char> bytesOf(engine::Renderer& canvas) {
    cairo_surface_t* s = canvas.getSurface();
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> out;
    for (int y = 0; y < canvas.getHeight(); ++y) {
        // Only width * 4 bytes of each row are copied. The stride can be longer, and its padding
        // bytes could differ between two canvases that show the same picture.
        out.insert(out.end(), data + y * stride, data + y * stride + canvas.getWidth() * 4);
    }
    return out;
}

// The frame drawn whole into a fresh canvas, as every frame was drawn before
// the screen kept its picture.
std::vector<unsigned char> fullRedraw() {
    // Draws the running scene as it stands now, so a test has to make its change before calling
    // this. The canvas is new each time and carries nothing over from earlier frames.
    engine::Renderer fresh(kW, kH);
    engine::Director::getInstance()->drawFrame(fresh);
    return bytesOf(fresh);
}

// Where two pictures first differ ("" when they are the same).
std::string firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // Equal sizes are settled first, which keeps b[i] in range below. With four bytes to a pixel
    // and kW pixels to a row, byte 1284 is pixel 321, reported as (1, 1). The position is right
    // only for pictures kW wide.
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            const size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % kW) + ", " + std::to_string(pixel / kW) + " from the top)";
        }
    }
    return "";
}

// A 60 x 60 panel with corners of radius 20 left transparent, a border and
// an inside of `insideAlpha` (255: opaque).
void writeRoundedPanel(const std::string& file, uint8_t insideAlpha) {
    writePng(file, 60, 60, [insideAlpha](int x, int y) {
        const int cx = x < 20 ? 20 - x : (x >= 40 ? x - 39 : 0);
        const int cy = y < 20 ? 20 - y : (y >= 40 ? y - 39 : 0);
        if (cx * cx + cy * cy > 400) return Color4B(0, 0, 0, 0);
        return x < 3 || y < 3 || x >= 57 || y >= 57 ? Color4B(120, 60, 20, 255) : Color4B(250, 236, 200, insideAlpha);
    });
}

class FrameBufferTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        // The kept picture takes its size from the view, so this makes it comparable byte for byte
        // with the canvas of fullRedraw.
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(kW, kH);
        // The colour differs at every pixel: red runs from 0 to 255 across the 160 columns and
        // green does the same down the 120 rows. A piece of background restored at the wrong place
        // therefore shows up.
        writePng(path("back.png"), 160, 120, [](int x, int y) {
            return Color4B(uint8_t(x * 255 / 159), uint8_t(y * 255 / 119), 90, 255);
        });
        writePng(path("ball.png"), 24, 24, [](int x, int y) {
            // A disc of radius 10 around (12, 12): the offset (9, 4) gives 81 + 16 = 97 and is
            // filled, while (10, 0) gives 100 and is not. Outside it the picture is transparent,
            // so what lies beneath has to be right as well.
            const int dx = x - 12, dy = y - 12;
            return dx * dx + dy * dy < 100 ? Color4B(250, 200, 40, 255) : Color4B(0, 0, 0, 0);
        });
        writePng(path("box.png"), 20, 14, [](int x, int y) {
            // The alpha runs from 160 to 179, so this picture always blends with what is below.
            // Drawing it twice over the same pixels without restoring the background would change
            // them.
            return Color4B(uint8_t(40 + x * 10), 60, uint8_t(200 - y * 8), uint8_t(160 + x));
        });
        writePng(path("frame.png"), 30, 30, [](int x, int y) {
            // The border is 8 pixels wide on each side (30 - 8 = 22), which matches the cap insets
            // of 8 and a 14-pixel middle used for the nine-slices.
            const bool edge = x < 8 || y < 8 || x >= 22 || y >= 22;
            return edge ? Color4B(30, 160, 90, 255) : Color4B(220, 220, 255, 200);
        });
    }

    // Runs `scene`, in place of the one running when there is one.
    static void show(engine::Scene* scene) {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
    }

    // Runs `scene` and draws its first frame: the screen's frame buffer
    // (null when there is none).
    static engine::FrameBuffer* showFirstFrame(engine::Scene* scene) {
        show(scene);
        engine::testing::advanceFrames(1);
        return engine::Director::getInstance()->renderFrame();
    }

    // A new scene over `picture`, its lower left corner at the origin,
    // scaled by `scale` (the background the tests draw over).
    engine::Scene* sceneOver(const char* picture, float scale = 2.0f) {
        engine::Scene* scene = engine::Scene::create();
        Sprite* back = Sprite::create(path(picture));
        back->setAnchorPoint(Vec2::ZERO);
        back->setScale(scale);
        scene->addChild(back, -10);
        return scene;
    }

    // A scene with one of every kind of drawing: a stretched background, a
    // plain, a tinted and a turned picture, a text, shapes, a nine-slice, a
    // clipping layout with a gradient, a stencil, a render texture and a
    // group that passes its opacity on.
    engine::Scene* buildScene() {
        engine::Scene* scene = sceneOver("back.png");

        ball = Sprite::create(path("ball.png"));
        ball->setPosition(Vec2(40, 200));
        scene->addChild(ball);
        tinted = Sprite::create(path("box.png"));
        tinted->setPosition(Vec2(90, 200));
        tinted->setColor(Color3B(120, 255, 120));
        scene->addChild(tinted);
        turned = Sprite::create(path("box.png"));
        turned->setPosition(Vec2(140, 200));
        turned->setRotation(30);
        scene->addChild(turned);

        label = engine::Label::createWithSystemFont("得分 120", "", 18);
        label->setPosition(Vec2(240, 205));
        scene->addChild(label);

        shapes = DrawNode::create();
        shapes->drawPolygon({Vec2(10, 10), Vec2(50, 12), Vec2(30, 45)}, Color4F(0.9f, 0.2f, 0.2f, 0.8f), 2.0f,
                            Color4F(1, 1, 1, 1));
        shapes->drawDot(Vec2(80, 30), 12, Color4F(0.2f, 0.4f, 1, 1));
        shapes->drawSegment(Vec2(110, 15), Vec2(150, 40), 3, Color4F(1, 1, 0, 1));
        shapes->drawLine(Vec2(160, 10), Vec2(200, 45), Color4F(0, 0, 0, 1));
        scene->addChild(shapes);

        slices = engine::ui::Scale9Sprite::create(path("frame.png"));
        slices->setCapInsets(Rect(8, 8, 14, 14));
        slices->setPreferredSize(Size(60, 40));
        slices->setPosition(Vec2(250, 140));
        scene->addChild(slices);

        panel = engine::ui::Layout::create();
        panel->setContentSize(Size(70, 50));
        panel->setPosition(Vec2(20, 80));
        panel->setClippingEnabled(true);
        panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::GRADIENT);
        panel->setBackGroundColor(Color3B(255, 0, 0), Color3B(0, 0, 255));
        clipped = Sprite::create(path("ball.png"));
        clipped->setPosition(Vec2(65, 25));  // half outside the panel
        panel->addChild(clipped);
        scene->addChild(panel);

        stencil = DrawNode::create();
        stencil->drawDot(Vec2(0, 0), 15, Color4F(1, 1, 1, 1));
        stencil->setPosition(Vec2(20, 20));
        engine::ClippingNode* clipper = engine::ClippingNode::create(stencil);
        clipper->setPosition(Vec2(110, 80));
        Sprite* inside = Sprite::create(path("box.png"));
        inside->setScale(2.0f);
        inside->setPosition(Vec2(20, 20));
        clipper->addChild(inside);
        scene->addChild(clipper);

        canvasNode = engine::RenderTexture::create(30, 30);
        canvasNode->setPosition(Vec2(190, 95));
        canvasNode->beginWithClear(0, 0.5f, 0, 1);
        canvasNode->end();
        scene->addChild(canvasNode);

        group = engine::Node::create();
        group->setCascadeOpacityEnabled(true);
        group->setPosition(Vec2(200, 40));
        Sprite* first = Sprite::create(path("box.png"));
        Sprite* second = Sprite::create(path("ball.png"));
        second->setPosition(Vec2(25, 0));
        group->addChild(first);
        group->addChild(second);
        scene->addChild(group);
        return scene;
    }

    // buildScene sets these plain pointers into the scene it returns, so a test must call it
    // before using them, and they are good only while their nodes live. `added` is the exception:
    // it stays null until the "child added" row fills it.
    Sprite* ball = nullptr;
    Sprite* tinted = nullptr;
    Sprite* turned = nullptr;
    engine::Label* label = nullptr;
    DrawNode* shapes = nullptr;
    engine::ui::Scale9Sprite* slices = nullptr;
    engine::ui::Layout* panel = nullptr;
    Sprite* clipped = nullptr;
    DrawNode* stencil = nullptr;
    engine::RenderTexture* canvasNode = nullptr;
    engine::Node* group = nullptr;
    Sprite* added = nullptr;
};

// Makes one change at a time to a single scene and compares the kept picture with a full redraw
// after each. It also checks how much was redrawn, since redrawing everything would give the right
// picture too.
TEST_F(FrameBufferTest, EveryChangeRedrawsToThePictureOfAFullRedraw) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(buildScene());
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getLastFrameStats().whole);  // the first frame
    // An assertion, because every later row builds on this picture and would fail with it.
    ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");

    // `whole` is the expected answer of the frame's own statistics, not a setting passed to the
    // engine.
    struct Row {
        const char* name;
        std::function<void()> change;
        bool whole;  // the change reaches all of the picture
    };
    // The rows run in order and their effects add up. "show" undoes "hide", "child removed" needs
    // the child added just before it, and the first z-order row moves the ball onto the tinted box
    // at (90, 200) so that the order of the two matters in the next row. "scene replaced" must
    // stay last, because the other rows work on nodes of the old scene.
    const std::vector<Row> rows = {
        {"move", [&] { ball->setPosition(Vec2(53, 187)); }, false},
        {"move by a fraction of a pixel", [&] { ball->setPosition(Vec2(53.4f, 187.3f)); }, false},
        {"hide", [&] { tinted->setVisible(false); }, false},
        {"show", [&] { tinted->setVisible(true); }, false},
        {"text", [&] { label->setString("得分 98765"); }, false},
        {"texture", [&] { ball->setTexture(path("box.png")); }, false},
        {"colour", [&] { turned->setColor(Color3B(255, 60, 60)); }, false},
        {"opacity", [&] { tinted->setOpacity(90); }, false},
        {"opacity passed on", [&] { group->setOpacity(70); }, false},
        {"turn and scale", [&] { turned->setRotation(75); turned->setScale(1.5f); }, false},
        {"child added",
         [&] {
             added = Sprite::create(path("ball.png"));
             added->setPosition(Vec2(60, 20));
             group->addChild(added, 5);
         },
         false},
        {"child removed", [&] { added->removeFromParent(); }, false},
        {"z-order", [&] { ball->setPosition(Vec2(95, 200)); tinted->setLocalZOrder(3); }, false},
        {"z-order back", [&] { tinted->setLocalZOrder(-1); }, false},
        {"clipped child", [&] { clipped->setPosition(Vec2(10, 45)); }, false},
        {"clip moved", [&] { panel->setPosition(Vec2(28, 84)); }, false},
        {"stencil moved", [&] { stencil->setPosition(Vec2(26, 14)); }, false},
        {"nine-slice resized", [&] { slices->setPreferredSize(Size(48, 58)); }, false},
        {"shapes redrawn",
         [&] {
             shapes->clear();
             shapes->drawDot(Vec2(30, 30), 9, Color4F(0, 1, 0, 1));
         },
         false},
        {"render texture drawn into",
         [&] {
             canvasNode->beginWithClear(0.7f, 0, 0.7f, 1);
             canvasNode->end();
         },
         false},
        {"layout colour", [&] { panel->setBackGroundColor(Color3B(0, 255, 0), Color3B(0, 0, 0)); }, false},
        {"everything moves", [&] { director->getRunningScene()->setPosition(Vec2(3, -2)); }, true},
        {"scene replaced",
         [&] {
             engine::Scene* next = engine::Scene::create();
             Sprite* only = Sprite::create(path("box.png"));
             only->setPosition(Vec2(100, 100));
             next->addChild(only);
             director->replaceScene(next);
             engine::testing::advanceFrames(1);
         },
         true},
    };
    // Holds the picture from before each change. Without the comparison against it, a change that
    // shows nothing would pass the row without testing anything.
    std::vector<unsigned char> before = bytesOf(frame->getCanvas());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        // The same buffer must come back every time, because the kept picture lives in it and
        // `frame` is used throughout.
        ASSERT_EQ(director->renderFrame(), frame);
        const std::vector<unsigned char> now = bytesOf(frame->getCanvas());
        EXPECT_NE(now, before) << "the change shows";
        EXPECT_EQ(firstDifference(now, fullRedraw()), "");
        const engine::FrameBuffer::FrameStats& stats = frame->getLastFrameStats();
        EXPECT_EQ(stats.whole, row.whole) << stats.pixels << " pixels redrawn";
        // A partial redraw must touch something but stay under a quarter of the canvas, 320 * 240
        // / 4 = 19200 pixels.
        if (!row.whole) {
            EXPECT_GT(stats.pixels, 0);
            EXPECT_LT(stats.pixels, int64_t(kW) * kH / 4);
        }
        before = now;
    }
}

// Covers a large nine-slice that does not change itself but is uncovered piece by piece as another
// picture passes over it. The result must equal a full redraw even where only a part of the panel
// is pasted back.
TEST_F(FrameBufferTest, APictureMovingOverANineSliceRedrawsAPartOfItFromItsKeptCopy) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    director->runWithScene(scene);
    // A large panel whose edges fall on half pixels, the way a centred
    // panel of odd size stands, under a picture that moves across it.
    engine::ui::Scale9Sprite* board = engine::ui::Scale9Sprite::create(path("frame.png"));
    board->setScale9Enabled(true);
    board->setCapInsets(Rect(8, 8, 14, 14));
    board->setPreferredSize(Size(181, 97));
    board->setPosition(Vec2(160.5f, 120.5f));
    scene->addChild(board, 4);
    Sprite* mover = Sprite::create(path("ball.png"));
    // One level above the board, so each step uncovers some of the panel and covers another part.
    scene->addChild(mover, 5);
    mover->setPosition(Vec2(90, 110));
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    // The picture goes from (90, 110) to (229.8, 132.2) in steps that mostly land between pixels.
    // Six frames also give the board the repeated use that the check on kept copies after the loop
    // relies on.
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        mover->setPosition(Vec2(90 + 23.3f * step, 110 + 3.7f * step));
        ASSERT_EQ(director->renderFrame(), frame);
        EXPECT_FALSE(frame->getLastFrameStats().whole);
        EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
    }
    // Asked for once, the panel was drawn whole; from the second frame on a
    // copy of it at its drawn size was kept and pasted in part.
    EXPECT_GE(frame->getLastFrameStats().nineSliceCopies, 1u);
}

// Panels of one picture and size under the design scale of 1.125, standing
// at places that differ by fractions of a pixel (rows of a list): each
// snaps its slices to whole pixels from its own place, so a copy kept of one
// is pasted only where a panel stands at the same fraction. Frames drawn in
// part and whole (a whole frame pastes the kept copies too) are each the
// picture of a full redraw.
TEST_F(FrameBufferTest, PanelsAtDifferentFractionsOfAPixelEachKeepTheirOwnCopy) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    director->runWithScene(scene);
    engine::Node* design = engine::Node::create();
    design->setScale(1.125f);
    scene->addChild(design, 4);
    // At 1.125 the panel is 108 x 72 pixels wherever it stands, and its 7
    // pixel corners 7.875: from a place 0.525 past a pixel their inner edges
    // snap one pixel nearer the outer ones than from a whole pixel.
    const float places[][2] = {{16.0f, 16.0f}, {133.8f, 16.0f}, {16.0f, 112.8f}, {133.8f, 112.8f}};
    for (const auto& place : places) {
        engine::ui::Scale9Sprite* row = engine::ui::Scale9Sprite::create(path("frame.png"));
        row->setScale9Enabled(true);
        row->setCapInsets(Rect(7, 7, 16, 16));
        row->setPreferredSize(Size(96, 64));
        row->setAnchorPoint(Vec2::ZERO);
        row->setPosition(Vec2(place[0], place[1]));
        design->addChild(row);
    }
    Sprite* mover = Sprite::create(path("ball.png"));
    scene->addChild(mover, 5);
    mover->setPosition(Vec2(30, 40));
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        mover->setPosition(Vec2(30 + 31.7f * step, 40 + 19.3f * step));
        if (step % 3 == 0) frame->invalidate();
        ASSERT_EQ(director->renderFrame(), frame);
        EXPECT_EQ(frame->getLastFrameStats().whole, step % 3 == 0);
        EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
    }
}

// A picture that changes under a panel whose picture is opaque inside its
// rounded corners (a popup over a lobby animation) changes no pixel: no
// frame redraws anything while it stays under the panel's opaque part; at
// the corners, past the edges and under a see-through panel it is redrawn;
// every frame is the picture of a full redraw.
TEST_F(FrameBufferTest, AChangeUnderAnOpaquePanelRedrawsNothing) {
    writeRoundedPanel(path("opaque_panel.png"), 255);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = sceneOver("back.png");
    director->runWithScene(scene);
    // A translucent box: every one of its pixels shows where it is seen.
    Sprite* mover = Sprite::create(path("box.png"));
    scene->addChild(mover, 4);
    engine::Node* design = engine::Node::create();
    design->setScale(1.125f);
    scene->addChild(design, 5);
    engine::ui::Scale9Sprite* panel = engine::ui::Scale9Sprite::create(path("opaque_panel.png"));
    panel->setScale9Enabled(true);
    panel->setCapInsets(Rect(22, 22, 16, 16));
    panel->setPreferredSize(Size(150.3f, 120.7f));
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(Vec2(40.4f, 30.2f));  // device x 45.45-214.5, y 34-169.8 from the bottom
    design->addChild(panel);
    Sprite* glass = Sprite::create(path("box.png"));  // see-through
    glass->setAnchorPoint(Vec2::ZERO);
    glass->setScale(4.0f);
    glass->setPosition(Vec2(230, 120));
    scene->addChild(glass, 5);
    mover->setPosition(Vec2(120, 100));
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    struct Step {
        Vec2 place;
        bool redrawn;
    };
    const Step steps[] = {
        {Vec2(100, 90), false},  {Vec2(140.5f, 120.3f), false}, {Vec2(80.2f, 70), false},  // inside
        {Vec2(60, 47), true},     // inside the panel's box, over its transparent corner
        {Vec2(120, 100), true},   // from the corner back inside: the corner shows again
        {Vec2(120, 190), true},   // past the top
        {Vec2(260, 140), true},   // under the glass
        {Vec2(120, 100), true},   // leaving the glass: its old place shows
        {Vec2(121, 101), false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "box at " << step.place.x << ", " << step.place.y);
        mover->setPosition(step.place);
        ASSERT_EQ(director->renderFrame(), frame);
        EXPECT_EQ(frame->getLastFrameStats().pixels > 0, step.redrawn);
        EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
    }
}

// A turned picture (drawn whole wherever the damage reaches it) under a
// popup's panel while a picture on the panel pulses: where the panel's
// opaque part hides all of it that the damage reaches, it is left out of the
// redraw; sticking out past the panel, under a see-through or a fading panel
// or a panel moving off it, it is drawn. A whole frame leaves out what lies
// wholly under the opaque part. Every frame is the picture of a full redraw.
TEST_F(FrameBufferTest, APictureHiddenUnderAnOpaquePanelIsLeftOutOfTheRedraw) {
    writeRoundedPanel(path("opaque_panel.png"), 255);
    writeRoundedPanel(path("glass_panel.png"), 230);
    // A see-through background: it hides nothing (the frame's clear) itself.
    writePng(path("dim_back.png"), 160, 120, [](int x, int y) {
        return Color4B(uint8_t(x * 255 / 159), uint8_t(y * 255 / 119), 90, 200);
    });
    struct Row {
        const char* name;
        Vec2 place;         // the turned picture's and the pulse's centre
        const char* panel;  // the panel's picture
        uint8_t opacity;    // the panel's
        Vec2 step;          // the panel moves by this before each frame
        bool hidden;        // some partial frame leaves something out
        bool hiddenWhole;   // so does a whole frame after them
    };
    // The panel spans x 40-190, y 30-150 (from the bottom); its opaque part
    // starts 6 pixels in from its border, past the corners' curve.
    const Row rows[] = {
        {"under the opaque part", Vec2(110, 90), "opaque_panel.png", 255, Vec2::ZERO, true, true},
        {"sticking out past the edge", Vec2(44, 90), "opaque_panel.png", 255, Vec2::ZERO, false, false},
        {"under a see-through panel", Vec2(110, 90), "glass_panel.png", 255, Vec2::ZERO, false, false},
        {"under a fading panel", Vec2(110, 90), "opaque_panel.png", 250, Vec2::ZERO, false, false},
        {"under a panel moving off it", Vec2(80, 90), "opaque_panel.png", 255, Vec2(6, 0), true, false},
    };
    constexpr int kFrames = 8;
    engine::Director* director = engine::Director::getInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene* scene = sceneOver("dim_back.png");
        Sprite* glow = Sprite::create(path("box.png"));  // translucent: every pixel of it shows
        glow->setScale(2.0f);
        glow->setRotation(30);
        glow->setPosition(row.place);
        scene->addChild(glow, 1);
        engine::ui::Scale9Sprite* panel = engine::ui::Scale9Sprite::create(path(row.panel));
        panel->setScale9Enabled(true);
        panel->setCapInsets(Rect(22, 22, 16, 16));
        panel->setPreferredSize(Size(150, 120));
        panel->setAnchorPoint(Vec2::ZERO);
        panel->setPosition(Vec2(40, 30));
        panel->setOpacity(row.opacity);
        scene->addChild(panel, 5);
        Sprite* pulse = Sprite::create(path("ball.png"));
        pulse->setPosition(row.place);
        scene->addChild(pulse, 6);
        engine::FrameBuffer* frame = showFirstFrame(scene);
        ASSERT_NE(frame, nullptr);
        bool hidden = false;
        for (int i = 1; i <= kFrames; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            pulse->setScale(i % 2 == 1 ? 1.3f : 1.0f);
            panel->setPosition(panel->getPosition() + row.step);
            ASSERT_EQ(director->renderFrame(), frame);
            const engine::FrameBuffer::FrameStats& stats = frame->getLastFrameStats();
            EXPECT_FALSE(stats.whole);
            hidden = hidden || stats.itemsHidden > 0;
            ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
        }
        EXPECT_EQ(hidden, row.hidden);
        frame->invalidate();
        ASSERT_EQ(director->renderFrame(), frame);
        EXPECT_TRUE(frame->getLastFrameStats().whole);
        EXPECT_EQ(frame->getLastFrameStats().itemsHidden > 0, row.hiddenWhole);
        ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "") << "drawn whole";
    }
}

// A picture stretched to a place whose edges fall inside pixels (the lobby's
// bars under the design scale of 1.125) with a picture moving over it: every
// frame redraws a part and is the picture of a full redraw. In the open, or
// in a clip on whole pixels, the stretched picture is kept at its drawn size
// and place and pasted in part, as in a clip whose edges fall inside pixels
// when it stays clear of them; across such an edge it is drawn whole where
// the damage reaches it (the clip's edge would cover the copy's edge pixels
// differently from the picture's own).
TEST_F(FrameBufferTest, APictureStretchedOffWholePixelsRedrawsAPartOfItFromItsKeptCopy) {
    struct Case {
        const char* name;
        float scale;
        Vec2 place;
        Vec2 clipOrigin;  // a clipping panel's place; (-1, -1): none
        bool kept;        // a copy of the stretched picture is kept
    };
    const Case cases[] = {
        {"in the open, scaled up", 1.125f, Vec2(160.3f, 120.6f), Vec2(-1, -1), true},
        {"in the open, scaled down", 0.95f, Vec2(150.5f, 110.25f), Vec2(-1, -1), true},
        {"in a clip on whole pixels", 1.3f, Vec2(144.3f, 125.7f), Vec2(40, 30), true},
        {"in a clip off whole pixels, across its edge", 1.3f, Vec2(144.3f, 125.7f), Vec2(40.5f, 30.25f), false},
        {"in a clip off whole pixels, clear of its edges", 1.3f, Vec2(150.4f, 125.7f), Vec2(40.5f, 30.25f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = buildScene();
        show(scene);
        engine::Node* holder = scene;
        Vec2 offset;
        if (c.clipOrigin.x >= 0) {
            engine::ui::Layout* clip = engine::ui::Layout::create();
            clip->setContentSize(Size(240, 180));
            clip->setPosition(c.clipOrigin);
            clip->setClippingEnabled(true);
            scene->addChild(clip, 4);
            holder = clip;
            offset = c.clipOrigin;
        }
        Sprite* stretched = Sprite::create(path("back.png"));
        stretched->setScale(c.scale);
        stretched->setPosition(c.place - offset);
        holder->addChild(stretched, 4);
        Sprite* mover = Sprite::create(path("ball.png"));
        holder->addChild(mover, 5);
        mover->setPosition(Vec2(90, 110) - offset);
        engine::testing::advanceFrames(1);
        engine::FrameBuffer* frame = director->renderFrame();
        ASSERT_NE(frame, nullptr);
        const size_t copiesBefore = frame->getLastFrameStats().pictureCopies;
        for (int step = 1; step <= 6; ++step) {
            SCOPED_TRACE(step);
            mover->setPosition(Vec2(90 + 21.3f * step, 110 + 4.7f * step) - offset);
            ASSERT_EQ(director->renderFrame(), frame);
            EXPECT_FALSE(frame->getLastFrameStats().whole);
            EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
        }
        EXPECT_EQ(frame->getLastFrameStats().pictureCopies > copiesBefore, c.kept);
    }
}

// A panel drawn through a layer while it is scaled (a popup's opening):
// each frame is one scaled picture of the panel drawn at its own size, the
// kept picture is that of a full redraw at every step, a change inside the
// panel shows while it is scaled, and at scale 1 the panel draws exactly as
// without the layer.
TEST_F(FrameBufferTest, APanelScaledThroughALayerIsOnePictureAndKeepsThePictureOfAFullRedraw) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    director->runWithScene(scene);
    engine::ui::Scale9Sprite* board = engine::ui::Scale9Sprite::create(path("frame.png"));
    board->setCapInsets(Rect(8, 8, 14, 14));
    board->setPreferredSize(Size(181, 97));
    board->setAnchorPoint(Vec2(0.5f, 0.5f));
    board->setPosition(Vec2(160.5f, 120.5f));
    scene->addChild(board, 4);
    engine::Label* title = engine::Label::createWithSystemFont("商城", "", 16);
    title->setPosition(Vec2(90, 70));
    board->addChild(title);
    Sprite* icon = Sprite::create(path("ball.png"));
    icon->setPosition(Vec2(40, 40));
    board->addChild(icon);
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<unsigned char> direct = bytesOf(frame->getCanvas());
    const size_t directCalls = frame->getLastFrameStats().calls;

    // Points that tell where the panel stands at a scale: its centre, a
    // point just inside its right edge and one just outside it.
    const auto probes = [](float scale) {
        const float edge = 160.5f + 90.5f * scale;
        return std::vector<Vec2>{Vec2(160, 120), Vec2(edge - 3, 120), Vec2(edge + 6, 120)};
    };
    // Their pixels with the panel drawn directly at a scale.
    const auto pixelsAt = [&](float scale) {
        board->setScale(scale);
        board->setDrawnThroughLayer(false);
        engine::Renderer canvas(kW, kH);
        director->drawFrame(canvas);
        board->setDrawnThroughLayer(true);
        std::vector<Color4B> out;
        for (const Vec2& p : probes(scale)) out.push_back(canvas.getPixel(int(p.x), int(p.y)));
        return out;
    };
    struct Step {
        float scale;
        const char* change;  // inside the panel, before the frame; null: none
    };
    const Step steps[] = {{0.0f, nullptr}, {0.17f, nullptr}, {0.5f, "得分 120"}, {0.5f, nullptr},
                          {0.83f, nullptr}, {1.1f, "商城 9"}, {1.0f, nullptr}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scale);
        const std::vector<Color4B> expected = pixelsAt(step.scale);
        const std::vector<unsigned char> before = bytesOf(frame->getCanvas());
        if (step.change != nullptr) title->setString(step.change);
        ASSERT_EQ(director->renderFrame(), frame);
        const std::vector<unsigned char> now = bytesOf(frame->getCanvas());
        EXPECT_EQ(firstDifference(now, fullRedraw()), "");
        const bool scaled = step.scale != 0.0f && step.scale != 1.0f;
        EXPECT_EQ(board->isLayerPictureDrawn(), scaled);
        if (scaled) {
            // The panel's calls are one picture.
            EXPECT_LT(frame->getLastFrameStats().calls, directCalls);
            // The picture stands where the panel stands at that scale.
            const std::vector<Vec2> points = probes(step.scale);
            for (size_t i = 0; i < expected.size(); ++i) {
                const Color4B got = frame->getCanvas().getPixel(int(points[i].x), int(points[i].y));
                EXPECT_NEAR(got.r, expected[i].r, 24) << "point " << i;
                EXPECT_NEAR(got.g, expected[i].g, 24) << "point " << i;
                EXPECT_NEAR(got.b, expected[i].b, 24) << "point " << i;
            }
        }
        if (step.change != nullptr) {
            EXPECT_NE(now, before) << "the change inside the panel shows";
        }
    }
    // At scale 1 through the layer and without it: the same picture, and
    // turning the layer off frees it.
    title->setString("商城");
    board->setDrawnThroughLayer(false);
    EXPECT_FALSE(board->isDrawnThroughLayer());
    ASSERT_EQ(director->renderFrame(), frame);
    EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), direct), "");
    board->setDrawnThroughLayer(true);
    ASSERT_EQ(director->renderFrame(), frame);
    EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), direct), "");
    EXPECT_FALSE(board->isLayerPictureDrawn());
}

// Panels opened one after another through a layer (popups opening and
// closing) take over the picture of the last one turned off: at every step
// each panel stands where it stands drawn directly, and nothing of the panel
// before it is left in its picture.
TEST_F(FrameBufferTest, PanelsOpenedOneAfterAnotherThroughALayerShowOnlyThemselves) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    director->runWithScene(scene);
    // A wide panel and a narrow one at the centre; the wide one reaches a
    // point the narrow one does not.
    const auto makePanel = [&](float width) {
        engine::ui::Scale9Sprite* board = engine::ui::Scale9Sprite::create(path("frame.png"));
        board->setScale9Enabled(true);
        board->setCapInsets(Rect(8, 8, 14, 14));
        board->setPreferredSize(Size(width, 97));
        board->setAnchorPoint(Vec2(0.5f, 0.5f));
        board->setPosition(Vec2(160, 120));
        board->setVisible(false);
        scene->addChild(board, 4);
        return board;
    };
    engine::ui::Scale9Sprite* wide = makePanel(280);
    engine::ui::Scale9Sprite* narrow = makePanel(60);
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    const Vec2 probes[] = {Vec2(160, 120), Vec2(226, 120)};  // the centre; inside the wide one only at 0.5
    struct Step {
        engine::ui::Scale9Sprite* panel;
        const char* name;
    };
    const Step steps[] = {{wide, "the wide panel"}, {narrow, "the narrow panel"}, {wide, "the wide one again"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.panel->setVisible(true);
        step.panel->setDrawnThroughLayer(true);
        for (float scale : {0.25f, 0.5f, 0.75f}) {
            SCOPED_TRACE(scale);
            step.panel->setScale(scale);
            ASSERT_EQ(director->renderFrame(), frame);
            EXPECT_TRUE(step.panel->isLayerPictureDrawn());
            EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
            std::vector<Color4B> got;
            for (const Vec2& p : probes) got.push_back(frame->getCanvas().getPixel(int(p.x), int(p.y)));
            step.panel->setDrawnThroughLayer(false);
            engine::Renderer direct(kW, kH);
            director->drawFrame(direct);
            step.panel->setDrawnThroughLayer(true);
            for (size_t i = 0; i < got.size(); ++i) {
                const Color4B expected = direct.getPixel(int(probes[i].x), int(probes[i].y));
                EXPECT_NEAR(got[i].r, expected.r, 24) << "point " << i;
                EXPECT_NEAR(got[i].g, expected.g, 24) << "point " << i;
                EXPECT_NEAR(got[i].b, expected.b, 24) << "point " << i;
            }
        }
        // Opened: drawn directly, then closed.
        step.panel->setScale(1.0f);
        step.panel->setDrawnThroughLayer(false);
        step.panel->setVisible(false);
        ASSERT_EQ(director->renderFrame(), frame);
    }
}

// A mask over the whole screen fading in (a popup opening over the lobby)
// changes every pixel each frame: the items below it are kept as a picture
// of their own, redrawn where they change, and each frame is that picture
// with the mask and what is over it drawn on top, the picture of a full
// redraw byte for byte.
TEST_F(FrameBufferTest, AFadingFullScreenMaskIsDrawnOverThePictureOfWhatIsBelowIt) {
    // The mask a stretched picture, then a nine-slice (pasted from its kept
    // copy at each opacity once it has one).
    for (const bool nineSlice : {false, true}) {
        SCOPED_TRACE(nineSlice ? "a nine-slice mask" : "a stretched picture mask");
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = buildScene();
        engine::FrameBuffer* frame = showFirstFrame(scene);
        ASSERT_NE(frame, nullptr);
        engine::ui::Scale9Sprite* mask = engine::ui::Scale9Sprite::create(path("frame.png"));
        mask->setScale9Enabled(nineSlice);
        mask->setCapInsets(Rect(8, 8, 14, 14));
        mask->setPreferredSize(Size(kW, kH));
        mask->setAnchorPoint(Vec2::ZERO);
        Sprite* over = Sprite::create(path("ball.png"));
        struct Step {
            const char* name;
            std::function<void()> change;
            bool below;  // drawn over the kept picture below the mask
        };
        const std::vector<Step> steps = {
            {"the mask appears, faint, with a picture over it",
             [&] {
                 mask->setOpacity(20);
                 scene->addChild(mask, 50);
                 over->setPosition(Vec2(160, 120));
                 scene->addChild(over, 60);
             },
             true},
            {"the mask darkens", [&] { mask->setOpacity(90); }, true},
            {"it darkens while a picture below it moves",
             [&] {
                 mask->setOpacity(150);
                 ball->setPosition(Vec2(70, 170));
             },
             true},
            {"it darkens while a text below it changes",
             [&] {
                 mask->setOpacity(200);
                 label->setString("得分 7");
             },
             true},
            {"it darkens while the picture over it moves",
             [&] {
                 mask->setOpacity(230);
                 over->setPosition(Vec2(150, 110));
             },
             true},
            {"only the picture over it moves", [&] { over->setPosition(Vec2(140, 100)); }, false},
            {"the mask fades out", [&] { mask->setOpacity(100); }, true},
            {"everything moves", [&] { scene->setPosition(Vec2(2, 1)); }, false},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const std::vector<unsigned char> before = bytesOf(frame->getCanvas());
            step.change();
            ASSERT_EQ(director->renderFrame(), frame);
            const std::vector<unsigned char> now = bytesOf(frame->getCanvas());
            EXPECT_NE(now, before) << "the change shows";
            EXPECT_EQ(firstDifference(now, fullRedraw()), "");
            EXPECT_EQ(frame->getLastFrameStats().itemsBelow > 0, step.below);
        }
    }
}

// Looks for combinations the table of single changes does not list: several changes in one frame,
// on nodes that have already been turned, scaled, hidden or reordered by earlier frames.
TEST_F(FrameBufferTest, RandomChangesKeepThePictureOfAFullRedraw) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(buildScene());
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    // Filled after buildScene has run, since the members are null before that. The render texture
    // is left out, and so is `added`, which is still null in this test.
    std::vector<engine::Node*> nodes = {ball, tinted, turned, label, shapes, slices, panel, clipped, stencil, group};
    std::mt19937 random(20261228);  // a fixed seed: the same frames every run
    // Gives 0 to n - 1, so n must be above zero. The cast keeps the remainder unsigned.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Gives -5.00 to 4.99 in steps of a hundredth: a pick of 737 becomes 2.37. Most moves
    // therefore end between pixels, where edges are blended.
    auto fraction = [&] { return float(pick(1000)) / 100.0f - 5.0f; };
    constexpr int kFrames = 80;
    int partial = 0;
    for (int i = 0; i < kFrames; ++i) {
        // One to three changes go into each frame, and they may fall on the same node or on
        // different ones.
        for (int changes = 1 + pick(3); changes > 0; --changes) {
            engine::Node* node = nodes[size_t(pick(int(nodes.size())))];
            // The ranges keep the scene usable: the scale runs from 0.5 to 1.49 and never reaches
            // zero, and the z-order from -2 to 2 stays above the background at -10.
            switch (pick(7)) {
                case 0: node->setPosition(node->getPosition() + Vec2(fraction(), fraction())); break;
                case 1: node->setRotation(node->getRotation() + fraction() * 3); break;
                case 2: node->setScale(0.5f + float(pick(100)) / 100.0f); break;
                case 3: node->setVisible(!node->isVisible()); break;
                case 4: node->setOpacity(uint8_t(pick(256))); break;
                case 5: node->setColor(Color3B(uint8_t(pick(256)), uint8_t(pick(256)), uint8_t(pick(256)))); break;
                case 6: node->setLocalZOrder(pick(5) - 2); break;
            }
        }
        // Frames 0, 7, 14 and so on also get a new text, whose width varies with the one to five
        // digits picked.
        if (i % 7 == 0) label->setString("得分 " + std::to_string(pick(100000)));
        ASSERT_EQ(director->renderFrame(), frame);
        partial += frame->getLastFrameStats().whole ? 0 : 1;
        // Stops at the first bad frame, because a wrong pixel in the kept picture could stay there
        // and make later frames fail for the same cause.
        ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "") << "frame " << i;
    }
    EXPECT_GT(partial, kFrames / 2);  // most frames redrew only part of the canvas
}

// A turning glow paints only within the circle of its showing pixels: each
// frame redraws the box of that circle (the same at every angle), not the
// box of its turned square, twice as large at 45 degrees; the frames are the
// picture of a full redraw. Tinted, it paints the tint's square as well.
TEST_F(FrameBufferTest, ATurningGlowRedrawsTheBoxOfItsCircle) {
    writePng(path("glow.png"), 96, 96, [](int x, int y) {
        const double d = std::hypot(x + 0.5 - 48.0, y + 0.5 - 48.0);
        return d >= 40 ? Color4B(0, 0, 0, 0) : Color4B(255, 220, 90, uint8_t(200 * (1 - d / 40)));
    });
    struct Row {
        const char* name;
        Color3B tint;
        int64_t most;  // pixels a frame may redraw
    };
    // The circle's box: 2 x (40 + 1) plus the edge margins, about 86 x 86;
    // the turned square's at 45 degrees about 140 x 140.
    const Row rows[] = {
        {"untinted", Color3B::WHITE, 90 * 90},
        {"tinted", Color3B(255, 120, 120), 145 * 145},
    };
    engine::Director* director = engine::Director::getInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene* scene = sceneOver("back.png");
        Sprite* glow = Sprite::create(path("glow.png"));
        glow->setPosition(Vec2(160.3f, 120.6f));
        glow->setColor(row.tint);
        glow->setRotation(3);  // turned from the start: upright, its box is its square's
        scene->addChild(glow);
        engine::FrameBuffer* frame = showFirstFrame(scene);
        ASSERT_NE(frame, nullptr);
        int64_t largest = 0;
        for (int i = 1; i <= 12; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            glow->setRotation(float(i) * 7.5f);  // through 45 degrees and on to 90
            ASSERT_EQ(director->renderFrame(), frame);
            const engine::FrameBuffer::FrameStats& stats = frame->getLastFrameStats();
            ASSERT_FALSE(stats.whole);
            largest = std::max(largest, stats.pixels);
            ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
        }
        EXPECT_LE(largest, row.most);
        if (row.tint == Color3B::WHITE) EXPECT_LT(largest, 100 * 100);
        else EXPECT_GT(largest, 100 * 100);
    }
}

// Items partly under an opaque panel (a turned glow clear past its edges, a
// turned and a scaled translucent picture, a tinted one, a text, shapes,
// the scene's background) are drawn only around the panel's opaque box, in
// partial frames and in whole ones, while they and the panel move, turn,
// scale and fade at random: every frame is, byte for byte, the picture of a
// full redraw, which draws every item whole.
TEST_F(FrameBufferTest, ItemsPartlyUnderAnOpaquePanelAreDrawnAroundItToThePictureOfAFullRedraw) {
    writeRoundedPanel(path("opaque_panel.png"), 255);
    writePng(path("glow.png"), 96, 96, [](int x, int y) {
        const double d = std::hypot(x - 48.0, y - 48.0);
        return d >= 40 ? Color4B(0, 0, 0, 0) : Color4B(255, 220, 90, uint8_t(200 * (1 - d / 40)));
    });
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    director->runWithScene(scene);
    Sprite* glow = Sprite::create(path("glow.png"));
    glow->setPosition(Vec2(150, 120));
    scene->addChild(glow, 1);
    Sprite* wide = Sprite::create(path("box.png"));
    wide->setScale(4.3f, 3.1f);
    wide->setPosition(Vec2(120, 100));
    scene->addChild(wide, 1);
    engine::ui::Scale9Sprite* panel = engine::ui::Scale9Sprite::create(path("opaque_panel.png"));
    panel->setScale9Enabled(true);
    panel->setCapInsets(Rect(22, 22, 16, 16));
    panel->setPreferredSize(Size(150, 110));
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(Vec2(70, 60));
    scene->addChild(panel, 5);
    Sprite* pulse = Sprite::create(path("ball.png"));
    pulse->setPosition(Vec2(145, 115));
    scene->addChild(pulse, 6);
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);

    std::vector<engine::Node*> below = {glow, wide, turned, tinted, label, shapes, ball};
    std::mt19937 random(20261229);  // a fixed seed: the same frames every run
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto fraction = [&] { return float(pick(1000)) / 100.0f - 5.0f; };
    constexpr int kFrames = 120;
    int around = 0;
    int aroundWhole = 0;
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        engine::Node* node = below[size_t(pick(int(below.size())))];
        switch (pick(5)) {
            case 0: node->setPosition(node->getPosition() + Vec2(fraction(), fraction())); break;
            case 1: node->setRotation(node->getRotation() + fraction() * 7); break;
            case 2: node->setScale(0.6f + float(pick(150)) / 100.0f); break;
            case 3: node->setOpacity(uint8_t(120 + pick(136))); break;
            case 4: node->setColor(Color3B(uint8_t(pick(256)), uint8_t(pick(256)), uint8_t(pick(256)))); break;
        }
        glow->setRotation(glow->getRotation() + 1.5f);
        pulse->setScale(i % 2 == 0 ? 1.3f : 1.0f);
        if (i % 9 == 4) panel->setPosition(panel->getPosition() + Vec2(fraction(), fraction()));
        if (i % 13 == 6) panel->setOpacity(panel->getOpacity() == 255 ? 250 : 255);
        if (i % 10 == 9) frame->invalidate();  // a whole frame
        ASSERT_EQ(director->renderFrame(), frame);
        const engine::FrameBuffer::FrameStats& stats = frame->getLastFrameStats();
        if (stats.itemsDrawnAround > 0) (stats.whole ? aroundWhole : around) += 1;
        ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "")
            << (stats.whole ? "whole" : "partial") << ", " << stats.itemsDrawnAround << " drawn around the panel";
    }
    EXPECT_GT(around, kFrames / 4);  // the panel fades now and then: no cover then
    EXPECT_GT(aroundWhole, 0);
}


// A lobby notice's plate, pulsing in scale, with a glow turning behind it
// that shows around the plate (or, behind a wide plate, only above it), the
// whole notice shown at several scales (shrunk past where Cairo filters
// bilinearly, too): the glow is drawn around the plate's opaque box, and
// every frame, partial or whole, is the picture of a full redraw.
TEST_F(FrameBufferTest, AGlowTurningBehindAPulsingPlateKeepsThePictureOfAFullRedrawAtEveryScale) {
    writePng(path("glow240.png"), 240, 240, [](int x, int y) {
        const double d = std::hypot(x - 120.0, y - 120.0) / 116.0;
        if (d >= 1) return Color4B(0, 0, 0, 0);
        const double ray = 0.5 + 0.5 * std::cos(8 * std::atan2(y - 120.0, x - 120.0));
        const double a = 200 * (1 - d) * (0.4 + 0.6 * ray);
        return Color4B(uint8_t(a), uint8_t(220 * a / 255), uint8_t(90 * a / 255), uint8_t(a));
    });
    writeRoundedPanel(path("opaque_panel.png"), 255);
    writePng(path("wide_back.png"), 320, 240, [](int x, int y) {
        return Color4B(uint8_t(x * 255 / 319), uint8_t(y * 255 / 239), 90, 255);
    });
    engine::Director* director = engine::Director::getInstance();
    int aroundAll = 0;
    struct Layout {
        Size plate;
        Vec2 glow;  // the glow's centre from the plate's
    };
    // The lobby's notice (the glow wider than the plate, above its middle),
    // and a wide plate that hides the glow all across but for its top.
    const Layout layouts[] = {{Size(220, 300), Vec2(0, 40)}, {Size(330, 200), Vec2(0, 60)}};
    for (const Layout& layout : layouts) {
        for (const float scale : {0.5625f, 0.76f, 0.8f, 1.0f, 1.125f}) {
            SCOPED_TRACE(testing::Message() << "plate " << layout.plate.width << " x " << layout.plate.height
                                            << ", scale " << scale);
            engine::Scene* scene = sceneOver("wide_back.png", 1.0f);
            engine::Node* notice = engine::Node::create();
            notice->setScale(scale);
            notice->setPosition(Vec2(160.5f, 119.25f));
            scene->addChild(notice);
            Sprite* glow = Sprite::create(path("glow240.png"));
            glow->setPosition(layout.glow);
            notice->addChild(glow, -1);
            engine::ui::Scale9Sprite* plate = engine::ui::Scale9Sprite::create(path("opaque_panel.png"));
            plate->setScale9Enabled(true);
            plate->setCapInsets(Rect(22, 22, 16, 16));
            plate->setPreferredSize(layout.plate);
            plate->setAnchorPoint(Vec2(0.5f, 0.5f));
            notice->addChild(plate);
            engine::FrameBuffer* frame = showFirstFrame(scene);
            ASSERT_NE(frame, nullptr);
            int around = 0;
            for (int i = 1; i <= 120; ++i) {
                SCOPED_TRACE(testing::Message() << "frame " << i);
                glow->setRotation(float(i) * 1.155f);
                plate->setScale(1.0f + 0.04f * float(i % 60 < 30 ? i % 30 : 30 - i % 30) / 30.0f);
                if (i % 25 == 0) frame->invalidate();  // a whole frame
                ASSERT_EQ(director->renderFrame(), frame);
                around += frame->getLastFrameStats().itemsDrawnAround > 0 ? 1 : 0;
                ASSERT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
            }
            // Larger, the plate fills the frame, whose partial frames then take
            // what lies below it from a kept picture: only whole frames draw
            // the glow around it.
            EXPECT_GT(around, 0);
            aroundAll += around;
        }
    }
    EXPECT_GT(aroundAll, 300);
}

// No setter is called on a node here. What changes is the file a font name leads to, and the kept
// picture has to follow that as well.
TEST_F(FrameBufferTest, TextsFollowTheFontTheirNameFindsNow) {
    // Two folders hold a "font.ttf" of different families; a label names it.
    namespace fs = std::filesystem;
    // The test needs these two DejaVu files installed at this place. The copies below throw if a
    // source is missing or if the target already exists.
    const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
    fs::create_directories(path("a"));
    fs::create_directories(path("b"));
    fs::copy_file(fonts + "DejaVuSans.ttf", path("a/font.ttf"));
    fs::copy_file(fonts + "DejaVuMathTeXGyre.ttf", path("b/font.ttf"));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath(path("a") + "/", true);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    engine::Label* named = engine::Label::createWithTTF("Wide glyphs WWW", "font.ttf", 20);
    named->setPosition(Vec2(160, 160));
    scene->addChild(named);
    director->runWithScene(scene);
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // Each row starts from the state the one before it left. The forced font is the file
    // a/font.ttf was copied from, so the visible change in that row is expected from the scene's
    // other label. The ASSERT_TRUE inside a lambda leaves only the lambda, and the loop goes on to
    // its own checks.
    const std::vector<Row> rows = {
        {"the name finds another file",
         [&] {
             files->removeSearchPath(path("a") + "/");
             files->addSearchPath(path("b") + "/", true);
         }},
        {"the name finds the first file again (both known to the font set)",
         [&] {
             files->removeSearchPath(path("b") + "/");
             files->addSearchPath(path("a") + "/", true);
         }},
        {"a forced font", [&] { ASSERT_TRUE(engine::TextRenderer::getInstance().setForcedFontFile(fonts + "DejaVuSans.ttf")); }},
        {"no forced font", [&] { engine::TextRenderer::getInstance().setForcedFontFile(""); }},
    };
    std::vector<unsigned char> before = bytesOf(frame->getCanvas());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        director->renderFrame();
        const std::vector<unsigned char> now = bytesOf(frame->getCanvas());
        EXPECT_NE(now, before) << "the change shows";
        EXPECT_EQ(firstDifference(now, fullRedraw()), "");
        before = now;
    }
    // The file utilities are shared by the whole process, so the folder must not stay on the
    // search path for later tests. The other folder was already taken off by the second row.
    files->removeSearchPath(path("a") + "/");
}

TEST_F(FrameBufferTest, AFrameWithoutChangesRedrawsNothing) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    // A render texture shown counts as changed in every frame (its canvas
    // can be drawn into behind its back): without it nothing changes.
    canvasNode->retain();
    // Taking the node out drops the parent's reference, so the retain before it keeps the node
    // alive until it is added again below.
    canvasNode->removeFromParent();
    director->runWithScene(scene);
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<unsigned char> first = bytesOf(frame->getCanvas());
    for (int i = 0; i < 3; ++i) {
        engine::testing::advanceFrames(1);
        ASSERT_EQ(director->renderFrame(), frame);
        EXPECT_FALSE(frame->getLastFrameStats().whole);
        EXPECT_EQ(frame->getLastFrameStats().pixels, 0);
        // Zero pixels alone could also mean that nothing was drawn at all. The number of calls
        // shows that the scene still issued its drawing.
        EXPECT_GT(frame->getLastFrameStats().calls, 10u);
    }
    EXPECT_EQ(bytesOf(frame->getCanvas()), first);
    // A setter called with the value already there changes nothing either.
    ball->setPosition(ball->getPosition());
    label->setString(label->getString());
    director->renderFrame();
    EXPECT_EQ(frame->getLastFrameStats().pixels, 0);
    // With the render texture: its box alone.
    scene->addChild(canvasNode);
    // Released only after the scene holds the node again, which balances the retain above.
    canvasNode->release();
    // Rendered twice on purpose: the first frame takes in the newly added node, and the second
    // shows the steady cost of having it in the scene.
    director->renderFrame();
    director->renderFrame();
    // The 30 x 30 box is widened by 2 pixels on each side, so 34 * 34 = 1156 pixels are redrawn.
    EXPECT_EQ(frame->getLastFrameStats().pixels, (30 + 2 * 2) * (30 + 2 * 2));
}

TEST_F(FrameBufferTest, AResizedFrameIsDrawnWhole) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(buildScene());
    engine::testing::advanceFrames(1);
    ASSERT_NE(director->renderFrame(), nullptr);
    director->getOpenGLView()->setFrameSize(200, 150);
    // Fetched again after the resize instead of being compared with an earlier pointer: the test
    // asks only for the right size and picture, not for the same object.
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWidth(), 200);
    EXPECT_TRUE(frame->getLastFrameStats().whole);
    // fullRedraw is fixed at kW x kH, so the picture to compare with is drawn here at the new
    // size.
    engine::Renderer fresh(200, 150);
    director->drawFrame(fresh);
    EXPECT_EQ(bytesOf(frame->getCanvas()), bytesOf(fresh));
}

TEST_F(FrameBufferTest, ScreenshotsShowTheWholeCurrentFrame) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(buildScene());
    engine::testing::advanceFrames(1);
    ASSERT_TRUE(engine::Renderer::captureScene(path("one.png")));
    ball->setPosition(Vec2(150, 60));
    ASSERT_TRUE(engine::Renderer::captureScene(path("two.png")));
    // Taking the shots must not cost the kept picture: the next frame is still not a whole redraw.
    EXPECT_FALSE(director->renderFrame()->getLastFrameStats().whole);
    // The second shot is the current frame, all of it, as a fresh canvas
    // draws it.
    engine::Renderer fresh(kW, kH);
    director->drawFrame(fresh);
    // The expected picture goes through a PNG file as well, so both sides have been through the
    // same conversion when their pixels are compared.
    ASSERT_TRUE(fresh.saveToPNG(path("fresh.png")));
    Picture shot = readPng(path("two.png"));
    Picture expected = readPng(path("fresh.png"));
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(shot.pixels == expected.pixels);
    // The moved ball must make the two shots differ, which rules out a second shot that merely
    // repeats the first.
    EXPECT_FALSE(readPng(path("one.png")).pixels == shot.pixels);
}

// Drawing that does not balance its clips is drawn whole, and leaves no
// clip behind for the next frame.
class Unbalanced : public engine::Node {
public:
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, float opacity) override {
        // Pushed and deliberately never popped. The clip also cuts the 100 x 100 fill below down
        // to 40 x 40.
        renderer.pushClipRect(Rect(0, 0, 40, 40), transform);
        renderer.fillRect(Rect(0, 0, 100, 100), Color4F(1, 0, 0, 1), transform, opacity);
    }
};

TEST_F(FrameBufferTest, UnbalancedClipsAreDrawnWhole) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = buildScene();
    auto* odd = new Unbalanced();
    odd->autorelease();
    odd->setPosition(Vec2(100, 100));
    scene->addChild(odd);
    director->runWithScene(scene);
    engine::testing::advanceFrames(1);
    engine::FrameBuffer* frame = director->renderFrame();
    ASSERT_NE(frame, nullptr);
    // A first frame is drawn whole in any case. Only this second one, with nothing changed, shows
    // that the unbalanced clip is what forces it.
    director->renderFrame();
    EXPECT_TRUE(frame->getLastFrameStats().whole);
    // A clip left on the kept canvas would cut off the drawing of later frames.
    EXPECT_EQ(frame->getCanvas().getClipDepth(), 0u);
    EXPECT_EQ(firstDifference(bytesOf(frame->getCanvas()), fullRedraw()), "");
}

}  // namespace
}  // namespace pictures_test
