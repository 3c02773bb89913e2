#include "bundled_servers.h"

#include <cstdio>
#include <filesystem>

#include "account_state.h"
#include "aux_server.h"
#include "login_server.h"
#include "web_server.h"
#include "web_server_state.h"
#include "room_server.h"

BundledServers::BundledServers() = default;

BundledServers::~BundledServers() { stop(); }

void BundledServers::left_out(const char* server, const std::string& error) {
    std::fprintf(stderr, "hall_runner: %s left out: %s\n", server, error.c_str());
    if (failure_.empty()) failure_ = std::string(server) + ": " + error;
}

void BundledServers::start(const std::string& data_folder) {
    connection_servers_.start(data_folder);
    if (failure_.empty()) failure_ = connection_servers_.failure();
    start_login_server(data_folder);
    start_room_server(data_folder);
}

void BundledServers::start_login_server(const std::string& data_folder) {
    devserver::LoginServerOptions options;
    std::string error;
    if (!devserver::LoginServer::bundled_options(data_folder, options, error)) {
        left_out("login server", error);
        return;
    }
    // The login, room and web servers share one state of the accounts.
    account_state_ = std::make_shared<devserver::AccountState>(options.accounts);
    options.account_state = account_state_;
    auto server = std::make_unique<devserver::LoginServer>(std::move(options));
    if (!server->start()) {
        left_out("login server", server->error());
        return;
    }
    std::printf("hall_runner: login server on 127.0.0.1:%u\n", static_cast<unsigned>(server->port()));
    login_ = std::move(server);
}

void BundledServers::stop() {
    if (room_) {
        room_->stop();
        room_.reset();
    }
    connection_servers_.stop();
    stop_web();
    if (login_) {
        login_->stop();
        login_.reset();
    }
}

void BundledServers::keep_account_state(const std::string& folder) {
    if (!account_state_ || !account_state_->file().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string note;
    const bool kept =
        account_state_->keep_in((std::filesystem::path(folder) / devserver::AccountState::kFileName).string(), note);
    std::fprintf(kept ? stdout : stderr, "hall_runner: %s\n", note.c_str());
}

void BundledServers::start_web(const std::string& data_folder, const std::string& state_folder) {
    keep_account_state(state_folder);
    devserver::WebServerOptions options;
    options.data_folder = data_folder;
    options.state_folder = state_folder;
    auto server = std::make_unique<devserver::WebServer>(options);
    // A password change on the web API reaches the accounts the login
    // server checks, for the user whose login session the request carries.
    if (login_) devserver::connect_login_accounts(*server, *login_);
    else if (account_state_) server->state().set_account_state(account_state_);
    if (!server->start()) {
        left_out("web server", server->error());
        return;
    }
    std::printf("hall_runner: web server: API %s, packages %s, HTTPS %s, %zu packages\n", server->api_base().c_str(),
                server->package_base().c_str(), server->https_base().c_str(), server->package_ids().size());
    web_ = std::move(server);
}

void BundledServers::stop_web() {
    if (web_) {
        web_->stop();
        web_.reset();
    }
}

std::string BundledServers::web_ca_file() const { return web_ ? web_->ca_file() : std::string(); }

void BundledServers::start_room_server(const std::string& data_folder) {
    devserver::RoomServerOptions options;
    std::string error;
    if (!devserver::RoomServer::bundled_options(data_folder, options, error)) {
        left_out("room server", error);
        return;
    }
    // A room logon must carry the token the login server gave that user.
    options.account_state = account_state_;
    if (login_) {
        devserver::LoginServer* login = login_.get();
        options.token_check = [login](uint32_t user_id, const std::string& token) {
            return login->check_token(user_id, token);
        };
    }
    // A friend room's logon names a room the auxiliary server opened (the
    // room server stops before it).
    if (devserver::AuxServer* aux = connection_servers_.aux()) {
        options.friend_room_check = [aux](int32_t game_id, const std::string& room_code) {
            return aux->has_room(game_id, room_code);
        };
    }
    auto server = std::make_unique<devserver::RoomServer>(std::move(options));
    if (!server->start()) {
        left_out("room server", server->error());
        return;
    }
    for (size_t i = 0; i < server->listener_count(); ++i) {
        std::printf("hall_runner: room server on 127.0.0.1:%u\n", static_cast<unsigned>(server->port(i)));
    }
    for (size_t i = 0; i < server->listener_count(); ++i) {
        if (!server->listener_options(i).card_duel) continue;
        std::printf("hall_runner: room 127.0.0.1:%u plays the sample card game %d\n",
                    static_cast<unsigned>(server->port(i)), server->listener_options(i).game_id);
    }
    room_ = std::move(server);
}
