/*
 * Runs the push, action and auxiliary servers inside the runner's process. start() brings up push
 * and then action, each regardless of how the other fared, while start_aux() is a separate step
 * because its port is the caller's choice. A server is built in a local pointer and moved into its
 * member once it listens, so a null member means it is not running and the port getters give 0.
 * Call set_verbose() first, since both start methods read the flag as they go.
 */
#include "bundled_connection_servers.h"

#include <cstdio>

#include "action_server.h"
#include "aux_server.h"
#include "push_server.h"

BundledConnectionServers::BundledConnectionServers() = default;

// Constructor and destructor are defined here because the header only declares the three server
// types, and unique_ptr needs the full type to delete one.
BundledConnectionServers::~BundledConnectionServers() { stop(); }

void BundledConnectionServers::left_out(const char* server, const std::string& error) {
    std::fprintf(stderr, "hall_runner: %s left out: %s\n", server, error.c_str());
    // A later failure is still printed but does not replace the first.
    if (failure_.empty()) failure_ = std::string(server) + ": " + error;
}

void BundledConnectionServers::start(const std::string& data_folder, bool free_ports, const TextRewrite& rewrite) {
    devserver::PushServerOptions push_options;
    std::string error;
    if (!devserver::PushServer::bundled_options(data_folder, push_options, error)) {
        left_out("push server", error);
    } else {
        if (free_ports) push_options.port = 0;
        // An empty function tests false, and the texts then stay as read. The rewrite has to come
        // before the options are moved into the server.
        if (rewrite) {
            for (std::string& text : push_options.broadcasts) text = rewrite(text);
            for (devserver::PushSample& sample : push_options.samples) sample.text = rewrite(sample.text);
        }
        auto push = std::make_unique<devserver::PushServer>(std::move(push_options));
        if (push->start()) {
            if (verbose_) {
                std::printf("hall_runner: push server on 127.0.0.1:%u\n", static_cast<unsigned>(push->port()));
            }
            push_ = std::move(push);
        } else {
            left_out("push server", push->error());
        }
    }
    devserver::ActionServerOptions action_options;
    action_options.port = free_ports ? 0 : devserver::ActionServer::kBundledPort;
    if (verbose_) {
        action_options.on_accept = [](devserver::ConnId) {
            std::printf("hall_runner: action server accepted the hall's connection\n");
            // Shows the line at once even when stdout is a pipe or a file and therefore buffered
            // in blocks.
            std::fflush(stdout);
        };
    }
    auto action = std::make_unique<devserver::ActionServer>(std::move(action_options));
    if (action->start()) {
        if (verbose_) {
            std::printf("hall_runner: action server on 127.0.0.1:%u\n", static_cast<unsigned>(action->port()));
        }
        action_ = std::move(action);
    } else {
        left_out("action server", action->error());
    }
}

bool BundledConnectionServers::start_aux(const std::string& data_folder, uint16_t port, std::string& error) {
    devserver::AuxServerOptions aux_options;
    if (!devserver::AuxServer::bundled_options(data_folder, aux_options, error)) return false;
    aux_options.port = port;
    auto aux = std::make_unique<devserver::AuxServer>(std::move(aux_options));
    // On failure aux_ is left alone and the local server is destroyed on return, so the caller can
    // call again with another port.
    if (!aux->start()) {
        error = aux->error();
        return false;
    }
    if (verbose_) {
        std::printf("hall_runner: auxiliary server on 127.0.0.1:%u\n", static_cast<unsigned>(aux->port()));
    }
    aux_ = std::move(aux);
    return true;
}

uint16_t BundledConnectionServers::push_port() const { return push_ ? push_->port() : 0; }

uint16_t BundledConnectionServers::action_port() const { return action_ ? action_->port() : 0; }

void BundledConnectionServers::stop() {
    // The null tests make a second stop() harmless, as when the owner stops explicitly and the
    // destructor follows. failure_ is kept.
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
