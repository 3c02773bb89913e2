// Requests to the bundled web server while many connections sit idle: each
// idle client has sent one request and keeps its connection alive without a
// second, as a phone's HTTP stack does between downloads. Prints the time a
// fresh client's requests take with 0, 95 and 1000 idle connections beside
// the same requests with none, as a ratio.
//
// A plain program: bench_idle_connections [requests per figure, default 200].
#include <sys/resource.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "web_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeepAliveSeconds = 30;  // the idle connections outlast the run

// Seconds for `count` requests of one new client each.
double requests_take(int port, int count) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(false);
        auto reply = client.Get("/mobile/notice.php?userid=10001");
        if (!reply || reply->status != 200) {
            std::fprintf(stderr, "request %d failed\n", i);
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
    setrlimit(RLIMIT_NOFILE, &files);

    devserver::WebServerOptions options;
    options.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
    options.api_port = 0;
    options.package_port = 0;
    options.https_port = 0;
    options.keep_alive_seconds = kKeepAliveSeconds;
    options.request_timeout_ms = kKeepAliveSeconds * 1000;
    options.read_timeout_ms = kKeepAliveSeconds * 1000;
    devserver::WebServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "web server: %s\n", server.error().c_str());
        return 1;
    }
    const int port = server.api_port();
    const double alone = requests_take(port, count);
    std::printf("%d requests, no idle connection: %.3f s\n", count, alone);
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int wanted : {95, 1000}) {
        while (static_cast<int>(idle.size()) < wanted) {
            idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
            idle.back()->set_keep_alive(true);
            auto reply = idle.back()->Get("/mobile/notice.php?userid=10001");
            if (!reply) {
                std::fprintf(stderr, "idle client %zu could not connect\n", idle.size());
                return 1;
            }
        }
        const double took = requests_take(port, count);
        std::printf("%d requests, %d idle connections: %.3f s, ratio to none = %.2f\n", count, wanted, took,
                    took / alone);
    }
    idle.clear();
    server.stop();
    return 0;
}
