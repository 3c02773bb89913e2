// The bundled login server as a program of its own, for running the hall
// against it by hand:
//
//   login_server [--data <folder>] [--port <port>] [--seconds <n>]
//                [--max-connections <n>]
//
// The data folder holds accounts.json and, optionally, config/0, config/1
// and config/2 whose files become "0.zip", "1.zip" and "2.zip" (default:
// devserver/data below the current folder, for a run from the source tree's
// root). The port defaults to 9002, the port of the client's built-in login
// hosts. It serves until interrupted, or for n seconds. A connection that
// sends nothing (keep-alive answers included) for 30 s is closed; more than
// --max-connections open ones (default 1024) are refused; the server keeps
// only its newest log entries, so it can be left running.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "login_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr,
                 "usage: login_server [--data <folder>] [--port <port>] [--seconds <n>] [--max-connections <n>]\n");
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
    long port = devserver::LoginServer::kBundledPort;
    long seconds = 0;
    long max_connections = 1024;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--data") == 0 && has_value) {
            data = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && has_value) {
            if (!parse_number(argv[++i], 65535, port)) return usage();
        } else if (std::strcmp(argv[i], "--max-connections") == 0 && has_value) {
            if (!parse_number(argv[++i], 1000000, max_connections) || max_connections == 0) return usage();
        } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
            if (!parse_number(argv[++i], 86400L * 365, seconds)) return usage();
        } else {
            return usage();
        }
    }

    devserver::LoginServerOptions options;
    std::string error;
    if (!devserver::LoginServer::bundled_options(data, options, error)) {
        std::fprintf(stderr, "login_server: %s\n", error.c_str());
        return 1;
    }
    options.port = static_cast<uint16_t>(port);
    options.max_connections = static_cast<size_t>(max_connections);
    // Left running for days: only the newest log entries are kept.
    options.log_limit = 1024;
    devserver::LoginServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "login_server: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("login_server: listening on 127.0.0.1:%u with %zu accounts\n", server.port(),
                server.accounts().size());
    std::fflush(stdout);
    for (long tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
