// A whole package update against the bundled web server on loopback, next to
// curl's command line fetching the same archives with the same parallelism
// (64 transfers at a time) as the natural limit. Two packages: 500 files of
// 20 kB and 4 files of 8 MB (random bytes, so the zips do not shrink them).
//
// The update starts from an empty install folder every iteration and counts
// everything: the manifest, the downloads, the moves into place, the MD5
// checks of the archives, the unpacking and the MD5 checks of the unpacked
// files, the manifest install. The driver's tick is run back to back (the
// service delivers at most 5 downloads per tick); the "at 50 Hz" variants
// tick every 20 ms as the running hall does.
//
// Beside each time it counts the connections opened (the service's count of
// libcurl's new connections; curl's num_connects of every transfer), as a
// measure of how well connections are reused.
//
// At the end it prints the ratio of each update to curl's time. With
// HALL_BENCH_TRACE set, every delivered download is printed to stderr with
// its time since the start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "web/class_game_download.h"
#include "web/class_game_update.h"
#include "web_server.h"

namespace {

constexpr int kSmallPackage = 9001;  // 500 x 20 kB
constexpr int kLargePackage = 9002;  // 4 x 8 MB
constexpr int kParallel = 64;
constexpr const char* kCurl = "/usr/bin/curl";

std::unique_ptr<devserver::WebServer> g_server;
std::string g_folder;
std::map<std::string, double> g_seconds;  // mean seconds per run by benchmark name
std::map<std::string, double> g_connections;  // mean connections per run by benchmark name

std::string random_bytes(std::mt19937& rng, size_t size) {
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

class Waiter : public engine::Ref {
public:
    void on_result(int code, void*) {
        done = true;
        result = code;
    }
    bool done = false;
    int result = -1;
};

// One run's time and connections opened.
struct run_figures {
    double seconds = 0;
    uint64_t connections = 0;
};

run_figures run_update(int package, bool real_time_ticks) {
    class_tools::delete_directory(get_share_global_data()->get_game_install_path(package));
    const uint64_t connections_before = class_game_download::get_connections_opened();
    Waiter waiter;
    const auto start = std::chrono::steady_clock::now();
    get_share_game_update()->download_game(package, &waiter, static_cast<SEL_DownloadCallFunc>(&Waiter::on_result),
                                           nullptr, nullptr, nullptr);
    auto next_tick = start;
    while (!waiter.done) {
        if (real_time_ticks) {
            next_tick += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next_tick);
        }
        get_share_game_download()->update(0.02f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waiter.result != 0) std::fprintf(stderr, "update of %d failed with %d\n", package, waiter.result);
    return {seconds, class_game_download::get_connections_opened() - connections_before};
}

// Every archive path of a package (and its manifest) as curl fetches them.
std::string curl_config(int package) {
    const std::string base = g_server->package_base() + "/games/" + std::to_string(package) + "/";
    const std::string out = g_folder + "curl/" + std::to_string(package) + "/";
    std::string config = "url = \"" + base + "list.xml\"\noutput = \"" + out + "list.xml\"\n";
    std::string body;
    g_server->served("/games/" + std::to_string(package) + "/list.xml", body);
    // The archive names are read back from the manifest the server wrote:
    // <file name="..."> lines, inside <dir name="..."> levels.
    std::vector<std::string> dirs;
    size_t at = 0;
    while ((at = body.find('<', at)) != std::string::npos) {
        if (body.compare(at, 5, "<dir ") == 0 || body.compare(at, 6, "<file ") == 0) {
            const size_t q = body.find("name=\"", at) + 6;
            const std::string name = body.substr(q, body.find('"', q) - q);
            if (body.compare(at, 5, "<dir ") == 0) {
                dirs.push_back(name);
            } else {
                std::string rel;
                for (const std::string& d : dirs) rel += d + "/";
                rel += name;
                config += "url = \"" + base + rel + "\"\noutput = \"" + out + rel + "\"\n";
            }
        } else if (body.compare(at, 6, "</dir>") == 0 && !dirs.empty()) {
            dirs.pop_back();
        }
        ++at;
    }
    return config;
}

run_figures run_curl(int package) {
    const std::string config_path = g_folder + "curl-" + std::to_string(package) + ".conf";
    {
        std::ofstream(config_path) << curl_config(package);
    }
    std::error_code ec;
    std::filesystem::remove_all(g_folder + "curl/", ec);
    // One line per transfer with the connections it opened.
    const std::string command = std::string(kCurl) + " -s -f --create-dirs --parallel --parallel-max " +
                                std::to_string(kParallel) + " -w '%{num_connects}\\n' -K " + config_path +
                                " 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    uint64_t connections = 0;
    if (pipe != nullptr) {
        char line[64];
        while (std::fgets(line, sizeof line, pipe) != nullptr) connections += std::strtoull(line, nullptr, 10);
    }
    const int rc = pipe != nullptr ? ::pclose(pipe) : -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) std::fprintf(stderr, "curl failed (%d)\n", rc);
    return {seconds, connections};
}

void record(benchmark::State& state, const std::string& name, const run_figures& total, int64_t runs) {
    const double n = runs > 0 ? static_cast<double>(runs) : 1.0;
    g_seconds[name] = total.seconds / n;
    g_connections[name] = static_cast<double>(total.connections) / n;
    state.counters["s_per_run"] = g_seconds[name];
    state.counters["connections"] = g_connections[name];
}

template <typename Run>
void measure(benchmark::State& state, const char* name, Run run) {
    run_figures total;
    for (auto _ : state) {
        const run_figures f = run();
        state.SetIterationTime(f.seconds);
        total.seconds += f.seconds;
        total.connections += f.connections;
    }
    record(state, name, total, state.iterations());
}

void BM_Update(benchmark::State& state, int package, bool real_time, const char* name) {
    measure(state, name, [&] { return run_update(package, real_time); });
}

void BM_Curl(benchmark::State& state, int package, const char* name) {
    measure(state, name, [&] { return run_curl(package); });
}

}  // namespace

BENCHMARK_CAPTURE(BM_Curl, small_500x20k, kSmallPackage, "curl small")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Update, small_500x20k, kSmallPackage, false, "update small")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Update, small_500x20k_at_50Hz, kSmallPackage, true, "update small 50 Hz")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Curl, large_4x8M, kLargePackage, "curl large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Update, large_4x8M, kLargePackage, false, "update large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Update, large_4x8M_at_50Hz, kLargePackage, true, "update large 50 Hz")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string tmpl = (std::filesystem::temp_directory_path() / "hall-bench-update-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) return 1;
    g_folder = std::string(buf.data()) + "/";
    engine::FileUtils::getInstance()->setWritablePath(g_folder);

    devserver::WebServerOptions options;
    options.api_port = -1;
    options.package_port = 0;
    options.https_port = -1;
    g_server = std::make_unique<devserver::WebServer>(options);
    if (!g_server->start()) {
        std::fprintf(stderr, "web server: %s\n", g_server->error().c_str());
        return 1;
    }
    std::mt19937 rng(20261227);
    std::vector<std::pair<std::string, std::string>> small, large;
    for (int i = 0; i < 500; ++i) {
        small.emplace_back("d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".bin", random_bytes(rng, 20 * 1024));
    }
    for (int i = 0; i < 4; ++i) large.emplace_back("big" + std::to_string(i) + ".bin", random_bytes(rng, 8 << 20));
    std::string error;
    if (!g_server->add_package(kSmallPackage, 1, small, error) || !g_server->add_package(kLargePackage, 1, large, error)) {
        std::fprintf(stderr, "packages: %s\n", error.c_str());
        return 1;
    }
    get_share_global_data()->set_game_download_url(g_server->package_base());
    if (std::getenv("HALL_BENCH_TRACE") != nullptr) {
        static auto t0 = std::chrono::steady_clock::now();
        class_game_download::set_finish_listener([](bool, int id, const std::string&, int code) {
            std::fprintf(stderr, "%d %d %.3f\n", id, code,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        });
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto ratio = [](const char* update, const char* curl) {
        if (g_seconds.count(update) && g_seconds.count(curl) && g_seconds[curl] > 0) {
            std::printf("%-20s %8.1f ms %6.0f conn   %-11s %8.1f ms %6.0f conn   ratio %.2f\n", update,
                        g_seconds[update] * 1000, g_connections[update], curl, g_seconds[curl] * 1000,
                        g_connections[curl], g_seconds[update] / g_seconds[curl]);
        }
    };
    ratio("update small", "curl small");
    ratio("update small 50 Hz", "curl small");
    ratio("update large", "curl large");
    ratio("update large 50 Hz", "curl large");

    while (!get_share_game_download()->is_idle()) get_share_game_download()->update(0.02f);
    g_server->stop();
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
    return 0;
}
