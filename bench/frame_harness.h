// The harness of the frame benchmarks: 1280 x 720 frames of the running
// scene as the screen shows it (Director::drawFrame: the design area scaled
// onto the frame) drawn with the software renderer into a frame buffer (which redraws
// only what changed since its last frame), next to a plain Cairo fill of a
// surface of the same size in the same run (the natural floor); the ratio of
// each to the fill is printed at the end. Four kinds of frame:
//   <name>            the steady frame: nothing changed since the last one
//   <name>Animated    one frame of time (1/60 s) passes before each frame, so
//                     the scene's running actions and schedules move on
//   <name>AllChanged  the whole scene moves by a pixel before each frame, so
//                     every drawing call changed
//   <name>Whole       every frame drawn whole (the frame buffer told to forget
//                     the last frame), as a renderer without damage tracking
// The counters say how many pixels a frame redrew and how many drawing
// calls it recorded (the last frame of the run). After the run the kept
// picture is compared with a full redraw of the same frame; a difference
// fails the benchmark.
//
// BENCH_FRAME_PNG=<file> saves the last frame drawn, to see what was measured.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/director.h"
#include "engine/frame_buffer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "ratio_reporter.h"

namespace bench {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;
constexpr double kFrameSeconds = 1.0 / 60.0;

enum class FrameKind { Steady, Animated, AllChanged, Whole };

inline bool same_pixels(engine::Renderer& a, engine::Renderer& b) {
    cairo_surface_flush(a.getSurface());
    cairo_surface_flush(b.getSurface());
    const int stride = cairo_image_surface_get_stride(a.getSurface());
    const unsigned char* pa = cairo_image_surface_get_data(a.getSurface());
    const unsigned char* pb = cairo_image_surface_get_data(b.getSurface());
    for (int y = 0; y < kFrameHeight; ++y) {
        if (std::memcmp(pa + y * stride, pb + y * stride, size_t(kFrameWidth) * 4) != 0) return false;
    }
    return true;
}

// Draws the running scene; `prepare` (run once, before the first frame)
// builds it; `each_frame`, when given, runs (untimed) after the time of an
// animated frame has passed.
inline void draw_frames(benchmark::State& state, const std::function<void()>& prepare, FrameKind kind,
                        const std::function<void()>& each_frame = nullptr) {
    prepare();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        state.SkipWithError("no scene to draw");
        return;
    }
    engine::FrameBuffer frame(kFrameWidth, kFrameHeight);
    const auto paint = [director](engine::Renderer& renderer) { director->drawFrame(renderer); };
    frame.draw(paint);  // the first frame is drawn whole
    const engine::Vec2 place = scene->getPosition();
    bool shifted = false;
    for (auto _ : state) {
        switch (kind) {
            case FrameKind::Steady:
                break;
            case FrameKind::Animated:
                state.PauseTiming();
                engine::testing::advance(kFrameSeconds);
                if (each_frame) each_frame();
                state.ResumeTiming();
                break;
            case FrameKind::AllChanged:
                shifted = !shifted;
                scene->setPosition(place + engine::Vec2(shifted ? 1.0f : 0.0f, 0.0f));
                break;
            case FrameKind::Whole:
                frame.invalidate();
                break;
        }
        frame.draw(paint);
        benchmark::DoNotOptimize(frame.getCanvas().getSurface());
    }
    // The kept picture must be what a full redraw of the same frame gives.
    engine::Renderer fresh(kFrameWidth, kFrameHeight);
    paint(fresh);
    if (!same_pixels(frame.getCanvas(), fresh)) state.SkipWithError("the kept frame differs from a full redraw");
    scene->setPosition(place);
    const engine::FrameBuffer::FrameStats& stats = frame.getLastFrameStats();
    state.counters["pixels"] = double(stats.pixels);
    state.counters["calls"] = double(stats.calls);
    if (const char* path = std::getenv("BENCH_FRAME_PNG")) frame.getCanvas().saveToPNG(path);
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

// The whole program: registers the four kinds of `frame_name` (draw_frames
// with prepare) and BM_CairoFill, runs what the command line selects and
// prints "ratio <frame_name>... / BM_CairoFill = ..." for each. `each_frame`
// runs after the time of each animated frame has passed (see draw_frames).
inline int run_frame_benchmark(int argc, char** argv, const std::string& frame_name, std::function<void()> prepare,
                               std::function<void()> each_frame = nullptr) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    const std::pair<const char*, FrameKind> kinds[] = {
        {"", FrameKind::Steady},
        {"Animated", FrameKind::Animated},
        {"AllChanged", FrameKind::AllChanged},
        {"Whole", FrameKind::Whole},
    };
    for (const auto& [suffix, kind] : kinds) {
        const std::string name = frame_name + suffix;
        benchmark::RegisterBenchmark(name.c_str(), [prepare, each_frame, kind = kind](benchmark::State& state) {
            draw_frames(state, prepare, kind, each_frame);
        })->Unit(benchmark::kMillisecond);
        reporter.add(name, "BM_CairoFill");
    }
    benchmark::RegisterBenchmark("BM_CairoFill", cairo_fill)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
