// Rendering one full 1280 x 720 frame of the runner's gallery screen into
// pixels with the software renderer (the whole node tree drawn each
// frame: clear, then every widget, picture and text), next to a plain Cairo
// fill of a surface of the same size as the natural floor. Goal: under 8 ms
// a frame.
//
// The gallery is laid out for a 1138 x 640 design; the frame is 1280 x 720,
// so the scene is drawn scaled by 1280 / 1138 to fill it.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../app/gallery.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "frame_harness.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;

struct Gallery {
    Gallery() {
        engine::testing::reset();
        app = createGalleryApplication();
        app->applicationDidFinishLaunching();
        engine::testing::advanceFrames(2);  // the scene runs, pictures load
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(kFrameWidth, kFrameHeight,
                                                          engine::ResolutionPolicy::SHOW_ALL);
        engine::Scene* scene = director->getRunningScene();
        if (scene != nullptr) {
            scene->setAnchorPoint(engine::Vec2(0, 0));
            scene->setScale(kFrameWidth / 1138.0f);
        }
        engine::testing::advanceFrames(1);
    }
    std::unique_ptr<engine::Application> app;
};

Gallery& gallery() {
    static Gallery* g = new Gallery();
    return *g;
}

}  // namespace

int main(int argc, char** argv) { return bench::run_frame_benchmark(argc, argv, "BM_GalleryFrame", [] { gallery(); }); }
