#include "bundled_servers.h"

#include <cstdio>

#include "login_server.h"

BundledServers::BundledServers() = default;

BundledServers::~BundledServers() { stop(); }

void BundledServers::start(const std::string& data_folder) {
    connection_servers_.start(data_folder);
    devserver::LoginServerOptions options;
    std::string error;
    if (!devserver::LoginServer::bundled_options(data_folder, options, error)) {
        std::fprintf(stderr, "hall_runner: login server left out: %s\n", error.c_str());
        return;
    }
    auto server = std::make_unique<devserver::LoginServer>(std::move(options));
    if (!server->start()) {
        std::fprintf(stderr, "hall_runner: login server left out: %s\n", server->error().c_str());
        return;
    }
    std::printf("hall_runner: login server on 127.0.0.1:%u\n", static_cast<unsigned>(server->port()));
    login_ = std::move(server);
}

void BundledServers::stop() {
    connection_servers_.stop();
    if (login_) {
        login_->stop();
        login_.reset();
    }
}
