// Fitting a text into a width with UILabelEx::setTextEx (mode 0 keeps the
// tail, 2 the head, 3 breaks into lines) on a 20- and a 200-character text of
// mixed Chinese and Latin, next to one plain text set on the engine's label
// in the same run (the natural limit: one layout). The "layouts" counter is
// the number of layouts each call made. After the run, each fitting's time
// is printed as a ratio to the plain label of the same length (goal for 200
// characters, modes 0 and 2: within 3x).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/testing.h"
#include "ratio_reporter.h"
#include "engine/ui/text.h"
#include "ui/kit/UILabelEx.h"

namespace {

constexpr int kMaxWidth = 200;
constexpr float kFontSize = 20;

std::string mixed_text(int characters) {
    static const char* const pieces[] = {"游", "戏", "大", "厅", "a", "B", "7", "金", "币", "x"};
    std::string out;
    for (int i = 0; i < characters; ++i) {
        out += pieces[i % 10];
    }
    return out;
}

void BM_PlainLabel(benchmark::State& state) {
    engine::testing::reset();
    engine::ui::Text* label = engine::ui::Text::create();
    label->retain();
    label->setFontSize(kFontSize);
    const std::string a = mixed_text(static_cast<int>(state.range(0)));
    const std::string b = a + "!";
    bool flip = false;
    for (auto _ : state) {
        label->setText(flip ? a : b);  // alternate so every call lays out
        flip = !flip;
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["layouts"] = 1;
    label->release();
}

void BM_SetTextEx(benchmark::State& state) {
    engine::testing::reset();
    UILabelEx* label = UILabelEx::create();
    label->retain();
    label->setFontSize(kFontSize);
    const std::string text = mixed_text(static_cast<int>(state.range(0)));
    const int mode = static_cast<int>(state.range(1));
    for (auto _ : state) {
        label->setTextEx(text.c_str(), kMaxWidth, mode);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["layouts"] = label->last_layout_count();
    label->release();
}

}  // namespace

BENCHMARK(BM_PlainLabel)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetTextEx)
    ->ArgNames({"chars", "mode"})
    ->ArgsProduct({{20, 200}, {0, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    for (int chars : {20, 200}) {
        for (int mode : {0, 2, 3}) {
            reporter.add("BM_SetTextEx/chars:" + std::to_string(chars) + "/mode:" + std::to_string(mode),
                         "BM_PlainLabel/" + std::to_string(chars));
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
