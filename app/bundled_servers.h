// The bundled local servers that the runner starts in-process, so that the
// hall's default addresses (127.0.0.1) reach a real peer: for now the login
// server on its built-in port with the sample accounts and configuration.
#pragma once

#include <memory>
#include <string>

#include "bundled_connection_servers.h"

namespace devserver {
class AccountState;
class LoginServer;
class WebServer;
class RoomServer;
}

class BundledServers {
public:
    BundledServers();
    ~BundledServers();

    // Starts every bundled server from the sample data in data_folder. A
    // server that cannot start (its port is taken, its data is bad) is
    // reported and left out; the hall then meets a refused connection, as it
    // would without a network.
    void start(const std::string& data_folder);
    void stop();

    // The web and package server (API 8080, packages 8081, HTTPS 8443) with
    // the sample packages of data_folder; its CA and certificate are made in
    // state_folder. Left out with a message when it cannot start. Started
    // after start(), its password changes reach the login server's accounts.
    void start_web(const std::string& data_folder, const std::string& state_folder);
    void stop_web();
    // The CA file the hall must trust for the HTTPS listener; empty when the
    // web server is not running.
    std::string web_ca_file() const;
    // Keeps the accounts' state (gold, props, rights, real names,
    // passwords) that the login, room and web servers share in a file of
    // folder, so that the next launch goes on from it; start_web() calls it
    // with its state folder. Says on the console what it read, or why it
    // starts from the sample accounts.
    void keep_account_state(const std::string& folder);
    // The first server left out and why ("login server: port 9002 cannot
    // be bound"); empty while every server started.
    const std::string& failure() const { return failure_; }

private:
    std::shared_ptr<devserver::AccountState> account_state_;
    std::unique_ptr<devserver::LoginServer> login_;
    std::string failure_;
    void left_out(const char* server, const std::string& error);

    void start_login_server(const std::string& data_folder);
    // The room server: one listener per room port of the sample game list;
    // its logons are checked against the tokens the login server issued.
    void start_room_server(const std::string& data_folder);
    std::unique_ptr<devserver::RoomServer> room_;
    BundledConnectionServers connection_servers_;
    std::unique_ptr<devserver::WebServer> web_;
};
