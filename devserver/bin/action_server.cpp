// The bundled action server as a program of its own: prints one line per
// event record it keeps.
//
//   action_server [--port <port>] [--seconds <n>]
//
// The port defaults to 9005, the action port the hall uses when none is
// stored. It serves until interrupted, or for n seconds.
#include <cstdio>
#include <string>

#include "action_server.h"
#include "server_program.h"

int main(int argc, char** argv) {
    long port = devserver::ActionServer::kBundledPort;
    long seconds = 0;
    devserver::ServerProgramOptions args("usage: action_server [--port <port>] [--seconds <n>]\n");
    args.number("--port", 0, 65535, port);
    args.seconds(seconds);
    if (const int exit_code = args.parse(argc, argv); exit_code >= 0) return exit_code;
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
    std::printf("action_server: listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
