// The bundled web and package server as a program of its own:
//
//   web_server [--data <folder>] [--state <folder>] [--api-port <p>]
//              [--package-port <p>] [--https-port <p>] [--seconds <n>]
//
// Serves the sample packages of <data>/packages/<id>/ (default:
// devserver/data below the current folder) as package trees under
// "/games/<id>/", receives PUTs under "/upload/", and answers the web API.
// Ports default to 8080 (API), 8081 (packages) and 8443 (HTTPS); 0 takes a
// free port, -1 leaves that listener out. The HTTPS certificate's CA is
// written to <state>/ca.pem (default: a temporary folder, named at start);
// with --state the users' state (the sample accounts of <data>/accounts.json,
// their documents and the login sessions) is kept in the sample store of
// that folder (<state>/sample_state.sqlite), which a login and a room server
// given the same folder share; the users' routes refuse every request
// without a login session there.
// It serves until interrupted, or for n seconds.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "account_state.h"
#include "login_server.h"
#include "server_program.h"
#include "web_server.h"
#include "web_server_state.h"

namespace {

constexpr const char kUsage[] =
    "usage: web_server [--data <folder>] [--state <folder>] [--api-port <p>]\n"
    "                  [--package-port <p>] [--https-port <p>] [--seconds <n>]\n"
    "  --data DIR          sample data; packages in DIR/packages/<id>/ (default devserver/data)\n"
    "  --state DIR         where the HTTPS CA and certificate are made (default: a temporary folder);\n"
    "                      and the sample store of the users' state, shared with a login and a\n"
    "                      room server given the same folder (their login sessions and all)\n"
    "  --api-port P        web API over HTTP (default 8080)\n"
    "  --package-port P    package trees /games/<id>/ and uploads /upload/ (default 8081)\n"
    "  --https-port P      all of the above over HTTPS (default 8443)\n"
    "                      a port of 0 takes a free one, -1 leaves the listener out\n"
    "  --seconds N         stop after N seconds (default: until interrupted)\n";

}  // namespace

int main(int argc, char** argv) {
    devserver::WebServerOptions options;
    options.data_folder = "devserver/data";
    long seconds = 0;
    long api_port = options.api_port;
    long package_port = options.package_port;
    long https_port = options.https_port;
    devserver::ServerProgramOptions args(kUsage);
    args.text("--data", options.data_folder);
    args.text("--state", options.state_folder);
    args.number("--api-port", -1, 65535, api_port);
    args.number("--package-port", -1, 65535, package_port);
    args.number("--https-port", -1, 65535, https_port);
    args.seconds(seconds);
    if (const int exit_code = args.parse(argc, argv); exit_code >= 0) return exit_code;
    options.api_port = static_cast<int>(api_port);
    options.package_port = static_cast<int>(package_port);
    options.https_port = static_cast<int>(https_port);

    devserver::WebServer server(options);
    if (!options.state_folder.empty()) {
        // The props of the sample accounts are theirs, as the login and
        // room servers see them; start() keeps them in the folder's store.
        std::vector<devserver::LoginAccount> accounts;
        std::string error;
        if (!devserver::LoginServer::load_accounts(options.data_folder + "/accounts.json", accounts, error)) {
            std::fprintf(stderr, "web_server: %s\n", error.c_str());
            return 1;
        }
        server.state().set_account_state(std::make_shared<devserver::AccountState>(accounts));
    }
    if (!server.start()) {
        std::fprintf(stderr, "web_server: %s\n", server.error().c_str());
        return 1;
    }
    if (server.api_port() > 0) std::printf("web_server: web API on %s\n", server.api_base().c_str());
    if (server.package_port() > 0) std::printf("web_server: packages on %s/games/<id>/\n", server.package_base().c_str());
    if (server.https_port() > 0) {
        std::printf("web_server: HTTPS on %s (CA %s)\n", server.https_base().c_str(), server.ca_file().c_str());
    }
    std::printf("web_server: %zu packages\n", server.package_ids().size());
    std::fflush(stdout);
    devserver::serve_until_stopped(seconds);
    server.stop();
    return 0;
}
