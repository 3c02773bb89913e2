// The bundled auxiliary server of the friend rooms as a program of its own:
//
//   aux_server [--data <folder>] [--port <port>] [--seconds <n>]
//
// The data folder holds config/2/gamelist.json, whose friend games it serves
// (default: devserver/data below the current folder). The port defaults to
// 9003, the bundled login port + 1. Prints each request; serves until
// interrupted, or for n seconds.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "aux_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "usage: aux_server [--data <folder>] [--port <port>] [--seconds <n>]\n");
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
    std::string data = "devserver/data";
    long port = devserver::AuxServer::kBundledPort;
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--data") == 0 && has_value) {
            data = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && has_value) {
            if (!parse_number(argv[++i], 65535, port)) return usage();
        } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
            if (!parse_number(argv[++i], 86400L * 365, seconds)) return usage();
        } else {
            return usage();
        }
    }
    devserver::AuxServerOptions options;
    std::string error;
    if (!devserver::AuxServer::bundled_options(data, options, error)) {
        std::fprintf(stderr, "aux_server: %s\n", error.c_str());
        return 1;
    }
    options.port = static_cast<uint16_t>(port);
    devserver::AuxServer server(options);
    server.set_hook([](devserver::AuxServer& s, devserver::ConnId conn, int sub, const std::vector<uint8_t>& body) {
        std::printf("aux_server: connection %u sub %d, %zu bytes\n", conn, sub, body.size());
        std::fflush(stdout);
        s.answer(conn, sub, body);
        return true;
    });
    if (!server.start()) {
        std::fprintf(stderr, "aux_server: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("aux_server: listening on 127.0.0.1:%u with %zu friend games\n", server.port(), options.games.size());
    std::fflush(stdout);
    for (long tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
