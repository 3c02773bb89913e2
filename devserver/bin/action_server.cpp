// The bundled action server as a program of its own: prints one line per
// event record it keeps.
//
//   action_server [--port <port>] [--seconds <n>]
//
// The port defaults to 9005, the action port the hall uses when none is
// stored. It serves until interrupted, or for n seconds.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "action_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "usage: action_server [--port <port>] [--seconds <n>]\n");
    return 2;
}

bool parse_number(const char* text, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long port = devserver::ActionServer::kBundledPort;
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--port") == 0 && has_value) {
            if (!parse_number(argv[++i], 65535, port)) return usage();
        } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
            if (!parse_number(argv[++i], 86400L * 365, seconds)) return usage();
        } else {
            return usage();
        }
    }
    devserver::ActionServerOptions options;
    options.port = static_cast<uint16_t>(port);
    options.on_event = [](const devserver::ActionEvent& e) {
        std::printf("action_server: event \"%s\" text \"%s\" user %d scene %d (%d, %d) json %s\n", e.name.c_str(),
                    e.text.c_str(), e.user_id, e.scene, e.scene_param1, e.scene_param2, e.json.c_str());
        std::fflush(stdout);
    };
    devserver::ActionServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "action_server: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("action_server: listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    for (long tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
