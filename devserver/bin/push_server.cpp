// The bundled push server as a program of its own:
//
//   push_server [--data <folder>] [--port <port>] [--seconds <n>]
//
// The data folder holds push.json with the sample broadcasts (default:
// devserver/data below the current folder). The port defaults to 9004, the
// sample configuration's push server. Prints each registration, location and
// action report; serves until interrupted, or for n seconds.
#include <cstdio>
#include <string>

#include "push_server.h"
#include "server_program.h"

int main(int argc, char** argv) {
    std::string data = "devserver/data";
    long port = devserver::PushServer::kBundledPort;
    long seconds = 0;
    devserver::ServerProgramOptions args("usage: push_server [--data <folder>] [--port <port>] [--seconds <n>]\n");
    args.text("--data", data);
    args.number("--port", 0, 65535, port);
    args.seconds(seconds);
    if (const int exit_code = args.parse(argc, argv); exit_code >= 0) return exit_code;
    devserver::PushServerOptions options;
    std::string error;
    if (!devserver::PushServer::bundled_options(data, options, error)) {
        std::fprintf(stderr, "push_server: %s\n", error.c_str());
        return 1;
    }
    options.port = static_cast<uint16_t>(port);
    devserver::PushServer server(options);
    server.set_hook([](devserver::PushServer& s, devserver::ConnId conn, int sub, const std::vector<uint8_t>& body) {
        std::printf("push_server: connection %u sub %d, %zu bytes\n", conn, sub, body.size());
        std::fflush(stdout);
        s.answer(conn, sub, body);
        return true;
    });
    if (!server.start()) {
        std::fprintf(stderr, "push_server: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("push_server: listening on 127.0.0.1:%u with %zu broadcasts\n", server.port(), options.broadcasts.size());
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
