// The bundled game-room server as a program of its own, for running the hall
// against it by hand:
//
//   room_server [--data <folder>] [--state <folder>] [--port <port>] [--seconds <n>]
//
// The data folder holds accounts.json and config/2/gamelist.json, whose
// room ports (9101..9107 in the sample) each get a listener (default:
// devserver/data below the current folder). --port serves the first room's
// game on that one port instead. It serves until interrupted, or for n
// seconds. Run apart from the login server, it seats only the users of
// accounts.json and refuses any other logon as a user it does not know;
// with --state it keeps the users' gold in the sample store of that folder
// (sample_store.h), which a login and a web server given the same folder
// share, and a logon must carry the login token the login server kept there.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "account_state.h"

#include "room_server.h"
#include "server_program.h"

int main(int argc, char** argv) {
    std::string data = "devserver/data";
    std::string state_folder;
    long port = -1;
    long seconds = 0;
    devserver::ServerProgramOptions args(
        "usage: room_server [--data <folder>] [--state <folder>] [--port <port>] [--seconds <n>]\n");
    args.text("--data", data);
    args.text("--state", state_folder);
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
    if (!state_folder.empty()) {
        auto state = std::make_shared<devserver::AccountState>(options.accounts);
        std::error_code ec;
        std::filesystem::create_directories(state_folder, ec);
        std::string note;
        const bool kept = state->keep_in(
            (std::filesystem::path(state_folder) / devserver::AccountState::kFileName).string(), note);
        std::fprintf(kept ? stdout : stderr, "room_server: %s\n", note.c_str());
        options.token_check = [state](uint32_t user_id, const std::string& token) {
            return state->check_session(user_id, token);
        };
        options.account_state = std::move(state);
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
    for (size_t i = 0; i < server.listener_count(); ++i) {
        std::printf("room_server: listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port(i)));
    }
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
