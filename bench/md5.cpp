// MD5 throughput on 1 MB: the hall's CMD5 context, the text entry point and
// the file entry point (1024-byte reads), next to OpenSSL's MD5 on the same
// bytes as the natural limit; after the run each entry point's throughput is
// printed as a ratio to OpenSSL's (goal: 0.9 or more). Compare with the
// command-line tool:
//   openssl speed -evp md5 -bytes 1048576
#include "core/CMD5.h"
#include "core/class_tools.h"
#include "rate_reporter.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kMegabyte = 1 << 20;

const std::string& megabyte() {
    static const std::string data = [] {
        std::mt19937 rng(1321);
        std::string bytes(kMegabyte, '\0');
        for (char& c : bytes) c = static_cast<char>(1 + rng() % 255);  // no NUL: md5() hashes it all
        return bytes;
    }();
    return data;
}

void BM_CMD5_Context(benchmark::State& state) {
    std::string data = megabyte();
    unsigned char digest[16];
    CMD5 context;
    context.MD5Init();
    for (auto _ : state) {
        context.MD5Update(reinterpret_cast<unsigned char*>(&data[0]), static_cast<unsigned int>(data.size()));
        context.MD5Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMegabyte);
}
BENCHMARK(BM_CMD5_Context);

void BM_class_tools_md5(benchmark::State& state) {
    const std::string& data = megabyte();
    for (auto _ : state) benchmark::DoNotOptimize(class_tools::md5(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMegabyte);
}
BENCHMARK(BM_class_tools_md5);

void BM_class_tools_file_md5(benchmark::State& state) {
    char path[] = "/tmp/bench_md5_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, megabyte().data(), kMegabyte) != static_cast<ssize_t>(kMegabyte)) {
        state.SkipWithError("cannot write the 1 MB file");
        return;
    }
    close(fd);
    for (auto _ : state) benchmark::DoNotOptimize(class_tools::file_md5(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMegabyte);
    unlink(path);
}
BENCHMARK(BM_class_tools_file_md5);

void BM_OpenSSL_EVP_md5(benchmark::State& state) {
    const std::string& data = megabyte();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMegabyte);
}
BENCHMARK(BM_OpenSSL_EVP_md5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.rates["BM_OpenSSL_EVP_md5"];
    for (const char* name : {"BM_CMD5_Context", "BM_class_tools_md5", "BM_class_tools_file_md5"}) {
        const double rate = reporter.rates[name];
        if (rate > 0 && reference > 0) std::printf("ratio %s / BM_OpenSSL_EVP_md5 = %.2f\n", name, rate / reference);
    }
    benchmark::Shutdown();
    return 0;
}
