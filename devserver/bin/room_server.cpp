// The bundled game-room server as a program of its own, for running the hall
// against it by hand:
//
//   room_server [--data <folder>] [--port <port>] [--seconds <n>]
//
// The data folder holds accounts.json and config/2/gamelist.json, whose
// room ports (9101..9107 in the sample) each get a listener (default:
// devserver/data below the current folder). --port serves the first room's
// game on that one port instead. It serves until interrupted, or for n
// seconds. Run apart from the login server, it cannot check the login
// tokens that server issues: it seats only the users of accounts.json and
// refuses any other logon as a user it does not know.
#include <cstdio>
#include <string>

#include "room_server.h"
#include "server_program.h"

int main(int argc, char** argv) {
    std::string data = "devserver/data";
    long port = -1;
    long seconds = 0;
    devserver::ServerProgramOptions args("usage: room_server [--data <folder>] [--port <port>] [--seconds <n>]\n");
    args.text("--data", data);
    args.number("--port", 0, 65535, port);
    args.seconds(seconds);
    if (const int exit_code = args.parse(argc, argv); exit_code >= 0) return exit_code;

    devserver::RoomServerOptions options;
    std::string error;
    if (!devserver::RoomServer::bundled_options(data, options, error)) {
        std::fprintf(stderr, "room_server: %s\n", error.c_str());
        return 1;
    }
    options.known_users_only = true;
    if (port >= 0 && !options.listeners.empty()) {
        options.listeners.resize(1);
        options.listeners[0].port = static_cast<uint16_t>(port);
    }
    devserver::RoomServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "room_server: %s\n", server.error().c_str());
        return 1;
    }
    for (size_t i = 0; i < server.listener_count(); ++i) {
        std::printf("room_server: listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port(i)));
    }
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
