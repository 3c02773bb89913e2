#include "bundled_connection_servers.h"

#include <cstdio>

#include "action_server.h"

BundledConnectionServers::BundledConnectionServers() = default;

BundledConnectionServers::~BundledConnectionServers() { stop(); }

void BundledConnectionServers::start(const std::string& data_folder) {
    (void)data_folder;
    devserver::ActionServerOptions action_options;
    action_options.port = devserver::ActionServer::kBundledPort;
    action_options.on_accept = [](devserver::ConnId) {
        std::printf("hall_runner: action server accepted the hall's connection\n");
        std::fflush(stdout);
    };
    auto action = std::make_unique<devserver::ActionServer>(std::move(action_options));
    if (action->start()) {
        std::printf("hall_runner: action server on 127.0.0.1:%u\n", static_cast<unsigned>(action->port()));
        action_ = std::move(action);
    } else {
        std::fprintf(stderr, "hall_runner: action server left out: %s\n", action->error().c_str());
    }
}

void BundledConnectionServers::stop() {
    if (action_) {
        action_->stop();
        action_.reset();
    }
}
