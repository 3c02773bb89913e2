// The harness of the frame benchmarks: one full 1280 x 720 frame of the
// running scene drawn with the software renderer each iteration, next to a
// plain Cairo fill of a surface of the same size in the same run (the
// natural floor), and the ratio of the two printed at the end.
//
// BENCH_FRAME_PNG=<file> saves the last frame drawn, to see what was measured.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/director.h"
#include "engine/renderer.h"
#include "ratio_reporter.h"

namespace bench {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

// Draws the running scene; `prepare` (run once, before the first frame)
// builds it.
inline void draw_frames(benchmark::State& state, const std::function<void()>& prepare) {
    prepare();
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        state.SkipWithError("no scene to draw");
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

inline void cairo_fill(benchmark::State& state) {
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

// The whole program: registers `frame_name` (draw_frames with prepare) and
// BM_CairoFill, runs what the command line selects and prints
// "ratio <frame_name> / BM_CairoFill = ...".
inline int run_frame_benchmark(int argc, char** argv, const std::string& frame_name, std::function<void()> prepare) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark(frame_name.c_str(), [prepare](benchmark::State& state) { draw_frames(state, prepare); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CairoFill", cairo_fill)->Unit(benchmark::kMillisecond);
    RatioReporter reporter(frame_name, "BM_CairoFill");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
