// Rendering one full 1280 x 720 frame of the runner's gallery screen into
// pixels with the software renderer (the whole node tree drawn each
// frame: clear, then every widget, picture and text), next to a plain Cairo
// fill of a surface of the same size as the natural floor. Goal: under 8 ms
// a frame.
//
// The gallery is laid out for a 1138 x 640 design; the frame is 1280 x 720,
// so the scene is drawn scaled by 1280 / 1138 to fill it.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../app/gallery.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "ratio_reporter.h"

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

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

void BM_GalleryFrame(benchmark::State& state) {
    gallery();
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        state.SkipWithError("no gallery scene");
        return;
    }
    engine::Renderer renderer(kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        director->drawScene(renderer);
        benchmark::DoNotOptimize(renderer.getSurface());
    }
    if (const char* path = std::getenv("BENCH_FRAME_PNG")) renderer.saveToPNG(path);
}

void BM_CairoFill(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrameWidth, kFrameHeight);
    cairo_t* cr = cairo_create(surface);
    double shade = 0.0;
    for (auto _ : state) {
        shade = shade > 0.9 ? 0.0 : shade + 0.1;
        cairo_set_source_rgb(cr, shade, 0.3, 0.6);
        cairo_paint(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("BM_GalleryFrame", "BM_CairoFill");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
