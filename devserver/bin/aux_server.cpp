// The bundled auxiliary server of the friend rooms as a program of its own:
//
//   aux_server [--data <folder>] [--port <port>] [--seconds <n>]
//
// The data folder holds config/2/gamelist.json, whose friend games it serves
// (default: devserver/data below the current folder). The port defaults to
// 9003, the bundled login port + 1. Prints each request; serves until
// interrupted, or for n seconds.
#include <cstdio>
#include <string>

#include "aux_server.h"
#include "server_program.h"

int main(int argc, char** argv) {
    std::string data = "devserver/data";
    long port = devserver::AuxServer::kBundledPort;
    long seconds = 0;
    devserver::ServerProgramOptions args("usage: aux_server [--data <folder>] [--port <port>] [--seconds <n>]\n");
    args.text("--data", data);
    args.number("--port", 0, 65535, port);
    args.seconds(seconds);
    if (const int exit_code = args.parse(argc, argv); exit_code >= 0) return exit_code;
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
    std::printf("aux_server: listening on 127.0.0.1:%u with %zu friend games\n", server.port(), options.games.size());
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
