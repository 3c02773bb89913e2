// The bundled login server with the sample data of devserver/data, on an
// ephemeral loopback port as the client's built-in host, for the tests of
// a scene fixture that log a sample account in: the configuration zips are
// fetched, then the account logs in. Its sample times count from its start
// in the engine's clock (the virtual one in tests), as its login replies
// carry that clock's time; the configuration's other addresses lead to a
// closed port of the caller.
//
// Thread safety: main thread of the test; the fixture's frames drive the
// login client.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "engine/clock.h"
#include "kit/files.h"
#include "kit/sample_config.h"
#include "login_server.h"
#include "net/class_game_lobby.h"
#include "net/class_logon_callback.h"

namespace bundled_login {

inline constexpr int kConfigKind = 101;
inline constexpr int kAccountKind = 102;
inline constexpr int kLoginWaitMs = 20000;

struct result_recorder : class_logon_callback {
    std::vector<int> codes;
    void on_logon_result(int, int code, std::string) override { codes.push_back(code); }
    void on_logon_progress(int, int, std::string) override {}
};

class server {
public:
    ~server() { stop(); }

    // Loads the packaged build's parameters (app 107, keyword "gamehall",
    // channel 1, package 1) and starts the server; its configuration is
    // written below config_folder, its other addresses on closed_host.
    // False with a reason.
    bool start(const std::string& config_folder, const std::string& closed_host, std::string& error) {
        const std::string root = HALL_SOURCE_DIR;
        if (!get_share_global_data()->load_build_parameters(testkit::read_file(root + "/assets/resources/config.xml"))) {
            error = "the packaged config.xml does not load";
            return false;
        }
        get_share_global_data()->set_local_module();
        devserver::LoginServerOptions options;
        if (!devserver::LoginServer::bundled_options(root + "/devserver/data", options, error)) return false;
        options.accounts.clear();
        if (!devserver::LoginServer::load_accounts(root + "/devserver/data/accounts.json", options.accounts, error,
                                                   engine::Clock::instance().epochSeconds())) {
            return false;
        }
        options.config_folder = config_folder;
        if (!testkit::write_isolated_sample_config(options.config_folder, closed_host, error)) return false;
        options.port = 0;
        options.keepalive_interval_ms = 0;
        server_ = std::make_unique<devserver::LoginServer>(options);
        if (!server_->start()) {
            error = server_->error();
            return false;
        }
        class_game_lobby::set_login_hosts("127.0.0.1", server_->port());
        return true;
    }

    void stop() {
        get_share_game_lobby()->stop();
        class_game_lobby::set_login_hosts("", 0);
        if (server_) server_->stop();
        server_.reset();
    }

    // The configuration fetch, then the account's login; pump runs frames
    // until its condition holds (bounded). True when both ended with code 0.
    static bool log_in(const char* account, const char* password,
                       const std::function<bool(const std::function<bool()>&, int)>& pump) {
        return run(kConfigKind, "", "", pump) && run(kAccountKind, account, password, pump);
    }

private:
    static bool run(int kind, const char* account, const char* password,
                    const std::function<bool(const std::function<bool()>&, int)>& pump) {
        result_recorder recorder;
        get_share_game_lobby()->action(kind, account, password, "", &recorder);
        const bool ended = pump([&] { return !recorder.codes.empty(); }, kLoginWaitMs);
        get_share_game_lobby()->stop();
        return ended && recorder.codes.front() == 0;
    }

    std::unique_ptr<devserver::LoginServer> server_;
};

}  // namespace bundled_login
