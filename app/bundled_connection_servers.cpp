#include "bundled_connection_servers.h"

#include <cstdio>

#include "action_server.h"
#include "aux_server.h"
#include "push_server.h"

BundledConnectionServers::BundledConnectionServers() = default;

BundledConnectionServers::~BundledConnectionServers() { stop(); }

void BundledConnectionServers::left_out(const char* server, const std::string& error) {
    std::fprintf(stderr, "hall_runner: %s left out: %s\n", server, error.c_str());
    if (failure_.empty()) failure_ = std::string(server) + ": " + error;
}

void BundledConnectionServers::start(const std::string& data_folder) {
    devserver::PushServerOptions push_options;
    std::string error;
    if (!devserver::PushServer::bundled_options(data_folder, push_options, error)) {
        left_out("push server", error);
    } else {
        auto push = std::make_unique<devserver::PushServer>(std::move(push_options));
        if (push->start()) {
            std::printf("hall_runner: push server on 127.0.0.1:%u\n", static_cast<unsigned>(push->port()));
            push_ = std::move(push);
        } else {
            left_out("push server", push->error());
        }
    }
    devserver::AuxServerOptions aux_options;
    if (!devserver::AuxServer::bundled_options(data_folder, aux_options, error)) {
        left_out("auxiliary server", error);
    } else {
        auto aux = std::make_unique<devserver::AuxServer>(std::move(aux_options));
        if (aux->start()) {
            std::printf("hall_runner: auxiliary server on 127.0.0.1:%u\n", static_cast<unsigned>(aux->port()));
            aux_ = std::move(aux);
        } else {
            left_out("auxiliary server", aux->error());
        }
    }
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
        left_out("action server", action->error());
    }
}

void BundledConnectionServers::stop() {
    if (aux_) {
        aux_->stop();
        aux_.reset();
    }
    if (push_) {
        push_->stop();
        push_.reset();
    }
    if (action_) {
        action_->stop();
        action_.reset();
    }
}
