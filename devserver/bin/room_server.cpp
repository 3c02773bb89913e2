// The bundled game-room server as a program of its own, for running the hall
// against it by hand:
//
//   room_server [--data <folder>] [--port <port>] [--seconds <n>]
//
// The data folder holds accounts.json and config/2/gamelist.json, whose
// room ports (9101..9106 in the sample) each get a listener (default:
// devserver/data below the current folder). --port serves the first room's
// game on that one port instead. It serves until interrupted, or for n
// seconds.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "room_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "usage: room_server [--data <folder>] [--port <port>] [--seconds <n>]\n");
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
    long port = -1;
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

    devserver::RoomServerOptions options;
    std::string error;
    if (!devserver::RoomServer::bundled_options(data, options, error)) {
        std::fprintf(stderr, "room_server: %s\n", error.c_str());
        return 1;
    }
    if (port >= 0 && !options.listeners.empty()) {
        options.listeners.resize(1);
        options.listeners[0].port = static_cast<uint16_t>(port);
    }
    devserver::RoomServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "room_server: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    for (size_t i = 0; i < server.listener_count(); ++i) {
        std::printf("room_server: listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port(i)));
    }
    std::fflush(stdout);
    for (long tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
