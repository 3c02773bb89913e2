// UIRichText::setText of a three-line tagged text and of a changing
// countdown (the label pools warm after the first call), next to one plain
// text set on the engine's label in the same run (the natural limit: one
// layout). The "labels" counter is the number of labels the widget made,
// "layouts" the layouts one call made (texts set on its labels, and one
// layout of each run it breaks). After the run, each time
// is printed as a ratio to the plain label (goal for the three lines:
// within 2x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/testing.h"
#include "ratio_reporter.h"
#include "engine/ui/text.h"
#include "ui/kit/UIRichText.h"

namespace {

constexpr float kFontSize = 24;
constexpr float kMaxWidth = 400;
constexpr float kLineHeight = 30;

const char* const kThreeLines =
    "今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，"
    "<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩"
    "<color value=0xffffd700>3<color value=0xffffffff>次机会，奖励以实际到账为准，请及时领取。";

std::string countdown(int seconds) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "<color value=0xffffffff>距离开奖还有<color value=0xfffd7201>%02d:%02d<color value=0xffffffff>",
                  seconds / 60, seconds % 60);
    return text;
}

void BM_PlainLabel(benchmark::State& state) {
    engine::testing::reset();
    engine::ui::Text* label = engine::ui::Text::create("", "Arial", kFontSize);
    label->retain();
    int i = 0;
    for (auto _ : state) {
        label->setText(countdown(i++ % 3600));
        benchmark::DoNotOptimize(label->getContentSize());
    }
    label->release();
}

void BM_RichTextThreeLines(benchmark::State& state) {
    engine::testing::reset();
    UIRichText* rich = UIRichText::create("Arial", kFontSize, engine::Color3B(255, 255, 255), kMaxWidth, kLineHeight);
    rich->retain();
    rich->setText(kThreeLines);  // warm the pools
    for (auto _ : state) {
        rich->setText(kThreeLines);
        benchmark::DoNotOptimize(rich->getContentSize());
    }
    state.counters["labels"] = rich->created_labels();
    state.counters["layouts"] = rich->last_layout_count();
    rich->release();
}

// The three lines with other characters each time (four texts in turn, no
// run the same as in the text before), so that no pooled label already shows
// a run: every run is laid out.
void BM_RichTextThreeLinesChanging(benchmark::State& state) {
    engine::testing::reset();
    UIRichText* rich = UIRichText::create("Arial", kFontSize, engine::Color3B(255, 255, 255), kMaxWidth, kLineHeight);
    rich->retain();
    const char* const digits[] = {"一", "二", "三", "四"};
    std::vector<std::string> texts;
    for (int v = 0; v < 4; ++v) {
        const std::string d = digits[v];
        texts.push_back("今日" + d + "抢<color value=0xfffd7201>1" + std::to_string(v) + "<color value=0xff9d4c36>次" + d +
                        "<color value=0xff80e0ff>>>查看" + d + "记录>><color value=0xfeffffff>，还" + d +
                        "<color value=0xffffd700>" + std::to_string(v + 3) + "<color value=0xffffffff>次机会" + d +
                        "奖励以实际到账为准，请及时领取。");
    }
    int i = 0;
    for (auto _ : state) {
        rich->setText(texts[i++ % 4].c_str());
        benchmark::DoNotOptimize(rich->getContentSize());
    }
    state.counters["labels"] = rich->created_labels();
    state.counters["layouts"] = rich->last_layout_count();
    rich->release();
}

void BM_RichTextCountdown(benchmark::State& state) {
    engine::testing::reset();
    UIRichText* rich = UIRichText::create("Arial", kFontSize, engine::Color3B(255, 255, 255), kMaxWidth, kLineHeight);
    rich->retain();
    rich->setText(countdown(0).c_str());
    int i = 0;
    for (auto _ : state) {
        rich->setText(countdown(i++ % 3600).c_str());
        benchmark::DoNotOptimize(rich->getContentSize());
    }
    state.counters["labels"] = rich->created_labels();
    state.counters["layouts"] = rich->last_layout_count();
    rich->release();
}

}  // namespace

BENCHMARK(BM_PlainLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichTextThreeLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichTextThreeLinesChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichTextCountdown)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("BM_RichTextThreeLines", "BM_PlainLabel");
    reporter.add("BM_RichTextThreeLinesChanging", "BM_PlainLabel");
    reporter.add("BM_RichTextCountdown", "BM_PlainLabel");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
