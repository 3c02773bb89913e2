// GBK conversion of a nickname (class_tools::utf2gbk and gbk2utf, as the
// room path calls them for every player), next to the bare iconv call on a
// converter that is already open (the natural limit) and to opening and
// closing a converter around each call. After the run, each conversion's
// time is printed as a ratio to the bare call.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/class_tools.h"
#include "ratio_reporter.h"

namespace {

const std::string kNickname = "\xE6\xB8\xB8\xE6\x88\x8F\xE5\xA4\xA7\xE5\x8E\x85\xE7\x8E\xA9\xE5\xAE\xB6" "007";  // 游戏大厅玩家007

std::string bare(iconv_t cd, const std::string& text, std::vector<char>& buffer) {
    buffer.assign(4 * text.size() + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* out = buffer.data();
    size_t out_left = buffer.size() - 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &in, &in_left, &out, &out_left);
    return std::string(buffer.data());
}

void BM_BareIconv(benchmark::State& state) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::vector<char> buffer;
    for (auto _ : state) benchmark::DoNotOptimize(bare(cd, kNickname, buffer));
    iconv_close(cd);
}
BENCHMARK(BM_BareIconv);

void BM_IconvOpenEachCall(benchmark::State& state) {
    std::vector<char> buffer;
    for (auto _ : state) {
        iconv_t cd = iconv_open("GBK", "UTF-8");
        benchmark::DoNotOptimize(bare(cd, kNickname, buffer));
        iconv_close(cd);
    }
}
BENCHMARK(BM_IconvOpenEachCall);

void BM_Utf2Gbk(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(class_tools::utf2gbk(kNickname));
}
BENCHMARK(BM_Utf2Gbk);

void BM_Gbk2Utf(benchmark::State& state) {
    const std::string gbk = class_tools::utf2gbk(kNickname);
    for (auto _ : state) benchmark::DoNotOptimize(class_tools::gbk2utf(gbk, true));
}
BENCHMARK(BM_Gbk2Utf);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("BM_Utf2Gbk", "BM_BareIconv");
    reporter.add("BM_Gbk2Utf", "BM_BareIconv");
    reporter.add("BM_IconvOpenEachCall", "BM_BareIconv");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
