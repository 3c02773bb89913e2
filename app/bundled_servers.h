// The bundled local servers that the runner starts in-process, so that the
// hall's addresses reach a real peer: the web and package server, the push,
// action and auxiliary servers, the room server and the login server with
// the sample accounts and configuration.
//
// By default each listens on its built-in port, the one the hall's
// embedded defaults and the sample data name (init host 127.0.0.1:8443,
// login 9002, ...). On free ports every server takes a port the system
// gives it, the sample configuration is rewritten to name those ports and
// the init reply names the login and action servers' ones, so that several
// runs on one machine never meet each other's servers; the runner then
// points the hall's init host, login hosts and action address at them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bundled_connection_servers.h"
#include "bundled_ports.h"

namespace devserver {
class AccountState;
class LoginServer;
class WebServer;
class RoomServer;
struct LoginServerOptions;
}

enum class BundledPorts { fixed, free };

class BundledServers {
public:
    // Free ports: the login server's port is one whose next port (the
    // auxiliary server's) is free too; tries this many at most.
    static constexpr int kFreePortPairAttempts = 16;

    BundledServers();
    ~BundledServers();

    // Starts every bundled server from the sample data in data_folder: the
    // web and package server (API, packages, HTTPS) with its CA, its
    // certificate and the accounts' state in state_folder, then the push,
    // action and room servers, then the login server with the auxiliary
    // server on the next port. A server that cannot start (its port is
    // taken, its data is bad) is reported and left out; the hall would then
    // meet a refused connection, as it would without a network.
    // verbose: each server's ports (and the accounts' state file) on the
    // console; the servers left out are said in any case.
    void start(const std::string& data_folder, const std::string& state_folder, BundledPorts ports, bool verbose);
    void stop();

    // The CA file the hall must trust for the HTTPS listener; empty when the
    // web server is not running.
    std::string web_ca_file() const;
    // The HTTPS init host ("127.0.0.1:8443"); empty when the web server is
    // not running.
    std::string init_host() const;
    // The login and action servers' ports; 0 when not running.
    uint16_t login_port() const;
    uint16_t action_port() const { return connection_servers_.action_port(); }
    // Moves the sample clock of the servers' store a day ahead (the
    // day-bound sample state turns over); the clock's new time as
    // "YYYY-MM-DD HH:MM:SS".
    std::string next_day();
    // The first server left out and why ("login server: port 9002 cannot
    // be bound"); empty while every server started.
    const std::string& failure() const { return failure_; }

private:
    // Keeps the accounts' state (gold, props, rights, real names,
    // passwords) that the login, room and web servers share in a file of
    // folder, so that the next launch goes on from it. Says on the console
    // what it read, or why it starts from the sample accounts.
    void keep_account_state(const std::string& folder);
    void left_out(const char* server, const std::string& error);
    void start_web(const std::string& data_folder, const std::string& state_folder, bool free_ports);
    // The room server: one listener per room port of the sample game list;
    // its logons are checked against the tokens the login server issued.
    void start_room_server(const std::string& data_folder, bool free_ports);
    void start_login_and_aux(const std::string& data_folder, devserver::LoginServerOptions& options, bool free_ports);
    // Free ports: the init reply names the login and action servers' ports.
    void serve_init_reply();

    std::shared_ptr<devserver::AccountState> account_state_;
    std::unique_ptr<devserver::WebServer> web_;
    BundledConnectionServers connection_servers_;
    std::unique_ptr<devserver::RoomServer> room_;
    std::unique_ptr<devserver::LoginServer> login_;
    // The login and auxiliary servers start after the room and web servers
    // that ask them (tokens, sessions, friend rooms) from their own threads.
    std::atomic<devserver::LoginServer*> live_login_{nullptr};
    std::atomic<devserver::AuxServer*> live_aux_{nullptr};
    BundledPortMap port_map_;
    std::string failure_;
    bool verbose_ = false;
};
