// The bundled login server as a program of its own, for running the hall
// against it by hand:
//
//   login_server [--data <folder>] [--state <folder>] [--port <port>]
//                [--seconds <n>] [--max-connections <n>]
//
// The data folder holds accounts.json and, optionally, config/0, config/1
// and config/2 whose files become "0.zip", "1.zip" and "2.zip" (default:
// devserver/data below the current folder, for a run from the source tree's
// root). With --state the accounts are kept in the sample store of that
// folder (<state>/sample_state.sqlite, see sample_store.h), sessions and
// all, so that a web and a room server given the same --state folder answer
// the users this server logged in and share their changes. The port
// defaults to 9002, the port of the client's built-in login
// hosts. It serves until interrupted, or for n seconds. A connection that
// sends nothing (keep-alive answers included) for 30 s is closed; beyond
// --max-connections open ones (default 1024), one idle for 2 s gives way to
// the new one, else the new one is refused; the server keeps only its newest log entries and
// bounds each connection's output and packet rate, so it can be left
// running.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "login_server.h"
#include "server_program.h"

int main(int argc, char** argv) {
    std::string data = "devserver/data";
    std::string state_folder;
    long port = devserver::LoginServer::kBundledPort;
    long seconds = 0;
    long max_connections = 1024;
    devserver::ServerProgramOptions args(
        "usage: login_server [--data <folder>] [--state <folder>] [--port <port>] [--seconds <n>] "
        "[--max-connections <n>]\n");
    args.text("--data", data);
    args.text("--state", state_folder);
    args.number("--port", 0, 65535, port);
    args.number("--max-connections", 1, 1000000, max_connections);
    args.seconds(seconds);
    if (const int exit_code = args.parse(argc, argv); exit_code >= 0) return exit_code;

    devserver::LoginServerOptions options;
    std::string error;
    if (!devserver::LoginServer::bundled_options(data, options, error)) {
        std::fprintf(stderr, "login_server: %s\n", error.c_str());
        return 1;
    }
    options.port = static_cast<uint16_t>(port);
    if (!state_folder.empty()) {
        auto state = std::make_shared<devserver::AccountState>(options.accounts);
        std::error_code ec;
        std::filesystem::create_directories(state_folder, ec);
        std::string note;
        const bool kept = state->keep_in(
            (std::filesystem::path(state_folder) / devserver::AccountState::kFileName).string(), note);
        std::fprintf(kept ? stdout : stderr, "login_server: %s\n", note.c_str());
        options.account_state = std::move(state);
    }
    options.limits.max_connections = static_cast<size_t>(max_connections);
    devserver::LoginServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "login_server: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("login_server: listening on 127.0.0.1:%u with %zu accounts\n", server.port(),
                server.accounts().size());
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
