// The bundled web and package server as a program of its own:
//
//   web_server [--data <folder>] [--state <folder>] [--api-port <p>]
//              [--package-port <p>] [--https-port <p>] [--seconds <n>]
//
// Serves the sample packages of <data>/packages/<id>/ (default:
// devserver/data below the current folder) as package trees under
// "/games/<id>/", receives PUTs under "/upload/", and answers the web API.
// Ports default to 8080 (API), 8081 (packages) and 8443 (HTTPS); 0 takes a
// free port, -1 leaves that listener out. The HTTPS certificate's CA is
// written to <state>/ca.pem (default: a temporary folder, named at start).
// It serves until interrupted, or for n seconds.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "web_server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

void print_usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: web_server [--data <folder>] [--state <folder>] [--api-port <p>]\n"
                 "                  [--package-port <p>] [--https-port <p>] [--seconds <n>]\n"
                 "  --data DIR          sample data; packages in DIR/packages/<id>/ (default devserver/data)\n"
                 "  --state DIR         where the HTTPS CA and certificate are made (default: a temporary folder)\n"
                 "  --api-port P        web API over HTTP (default 8080)\n"
                 "  --package-port P    package trees /games/<id>/ and uploads /upload/ (default 8081)\n"
                 "  --https-port P      all of the above over HTTPS (default 8443)\n"
                 "                      a port of 0 takes a free one, -1 leaves the listener out\n"
                 "  --seconds N         stop after N seconds (default: until interrupted)\n");
}

bool parse_number(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::WebServerOptions options;
    options.data_folder = "devserver/data";
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        long value = 0;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            print_usage(stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--data") == 0 && has_value) {
            options.data_folder = argv[++i];
        } else if (std::strcmp(argv[i], "--state") == 0 && has_value) {
            options.state_folder = argv[++i];
        } else if (std::strcmp(argv[i], "--api-port") == 0 && has_value && parse_number(argv[++i], -1, 65535, value)) {
            options.api_port = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--package-port") == 0 && has_value &&
                   parse_number(argv[++i], -1, 65535, value)) {
            options.package_port = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--https-port") == 0 && has_value &&
                   parse_number(argv[++i], -1, 65535, value)) {
            options.https_port = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value &&
                   parse_number(argv[++i], 0, 86400L * 365, value)) {
            seconds = value;
        } else {
            print_usage(stderr);
            return 2;
        }
    }

    devserver::WebServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "web_server: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    if (server.api_port() > 0) std::printf("web_server: web API on %s\n", server.api_base().c_str());
    if (server.package_port() > 0) std::printf("web_server: packages on %s/games/<id>/\n", server.package_base().c_str());
    if (server.https_port() > 0) {
        std::printf("web_server: HTTPS on %s (CA %s)\n", server.https_base().c_str(), server.ca_file().c_str());
    }
    std::printf("web_server: %zu packages\n", server.package_ids().size());
    std::fflush(stdout);
    for (long tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.stop();
    return 0;
}
