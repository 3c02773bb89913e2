/*
 * Starts the local servers in a fixed order and joins them through one shared account state, a
 * port map and two atomic pointers. The web server comes first, then the push and action servers,
 * then the room server, because on free ports each group adds its ports to the map and the
 * configuration handed to the login server must name them. The login server and the auxiliary
 * server beside it come last, so the callbacks given to the earlier servers reach them through the
 * atomic pointers, which are null until both starts are over. stop() takes down the servers that
 * ask before the ones they ask.
 */
#include "bundled_servers.h"

#include <httplib.h>
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "account_state.h"
#include "action_server.h"
#include "aux_server.h"
#include "login_server.h"
#include "push_server.h"
#include "room_server.h"
#include "sample_store.h"
#include "web_server.h"
#include "web_server_state.h"

namespace {

// The hall looks for the auxiliary server on the login port + 1.
static_assert(devserver::AuxServer::kBundledPort == devserver::LoginServer::kBundledPort + 1);

constexpr char kLoopback[] = "127.0.0.1";
// The rewritten sample configuration of a run on free ports, in the state
// folder.
constexpr char kFreePortsConfigFolder[] = "free-ports-config";
// httplib matches routes as regular expressions, so the dot is escaped to match only a dot.
constexpr char kInitRoute[] = "/mobile/init\\.php";

}  // namespace

// Defined here and not in the header, which only forward-declares the server types: the unique_ptr
// members need complete types to destroy them.
BundledServers::BundledServers() = default;

BundledServers::~BundledServers() { stop(); }

// Every failure is printed, but failure_ keeps the first one alone; a later failure does not
// replace it.
void BundledServers::left_out(const char* server, const std::string& error) {
    std::fprintf(stderr, "hall_runner: %s left out: %s\n", server, error.c_str());
    if (failure_.empty()) failure_ = std::string(server) + ": " + error;
}

void BundledServers::start(const std::string& data_folder, const std::string& state_folder, BundledPorts ports,
                           bool verbose) {
    const bool free_ports = ports == BundledPorts::free;
    verbose_ = verbose;
    connection_servers_.set_verbose(verbose);
    devserver::LoginServerOptions login_options;
    std::string error;
    const bool login_data = devserver::LoginServer::bundled_options(data_folder, login_options, error);
    // Bad login data does not end the start: the other servers still run. account_state_ then
    // stays null, so no password setter or token check is installed and next_day() gives an empty
    // text.
    if (!login_data) {
        left_out("login server", error);
    } else {
        // The login, room and web servers share one state of the accounts.
        account_state_ = std::make_shared<devserver::AccountState>(login_options.accounts);
        // A shared pointer, so the copies of these options made for each start attempt all lead to
        // the same accounts.
        login_options.account_state = account_state_;
        keep_account_state(state_folder);
    }
    start_web(data_folder, state_folder, free_ports);
    BundledConnectionServers::TextRewrite rewrite;
    // On built-in ports rewrite stays an empty function. On free ports it looks the map up at each
    // call; the ports of a started web server are already in it, those of the push, action and
    // room servers not yet.
    if (free_ports) {
        rewrite = [this](const std::string& text) { return port_map_.rewrite_text(text); };
    }
    connection_servers_.start(data_folder, free_ports, rewrite);
    // The connection servers keep a first failure of their own. It is taken over only when the
    // login data and the web server gave none, so failure_ still names the earliest.
    if (failure_.empty()) failure_ = connection_servers_.failure();
    if (free_ports) {
        port_map_.add(devserver::PushServer::kBundledPort, connection_servers_.push_port());
        port_map_.add(devserver::ActionServer::kBundledPort, connection_servers_.action_port());
    }
    // Must run before write_config() below, since it adds the room ports that the sample game list
    // is rewritten to.
    start_room_server(data_folder, free_ports);
    if (!login_data) return;
    if (free_ports) {
        // The configuration zips name the web, push and room servers.
        const std::string folder = (std::filesystem::path(state_folder) / kFreePortsConfigFolder).string();
        if (!port_map_.write_config(login_options.config_folder, folder, error)) {
            left_out("login server", error);
            return;
        }
        login_options.config_folder = folder;
    }
    start_login_and_aux(data_folder, login_options, free_ports);
    if (free_ports) serve_init_reply();
}

// The auxiliary server must sit on the login port + 1, which the system does not promise for a
// free port. Say the login server gets 40000 and 40001 is taken: it is stopped and a new pair is
// tried. After the sixteenth attempt the login server is kept and the auxiliary server left out.
// On built-in ports the first pass always ends the loop.
void BundledServers::start_login_and_aux(const std::string& data_folder, devserver::LoginServerOptions& options,
                                         bool free_ports) {
    for (int attempt = 1; attempt <= kFreePortPairAttempts; ++attempt) {
        // A fresh copy for each attempt, because the server takes it by move and a later attempt
        // needs the options whole.
        devserver::LoginServerOptions attempt_options = options;
        attempt_options.port = free_ports ? 0 : devserver::LoginServer::kBundledPort;
        auto login = std::make_unique<devserver::LoginServer>(std::move(attempt_options));
        if (!login->start()) {
            left_out("login server", login->error());
            return;
        }
        std::string error;
        if (connection_servers_.start_aux(data_folder, static_cast<uint16_t>(login->port() + 1), error)) {
            login_ = std::move(login);
            break;
        }
        // A free login port whose next port is taken: another pair. On the
        // built-in ports the login server runs without it.
        if (free_ports && attempt < kFreePortPairAttempts) {
            login->stop();
            continue;
        }
        left_out("auxiliary server", error);
        login_ = std::move(login);
        break;
    }
    if (login_ && verbose_) {
        std::printf("hall_runner: login server on 127.0.0.1:%u\n", static_cast<unsigned>(login_->port()));
    }
    // Published only now, after the retries: a callback on another thread never sees a login
    // server that is about to be dropped for another pair. The auxiliary pointer is null when that
    // server was left out.
    live_login_.store(login_.get());
    live_aux_.store(connection_servers_.aux());
}

// Runs after the login server has started, since its port is not known before. The handler copies
// both ports, and its raw pointer is to the server that holds the route. Nothing is added when the
// web or login server is missing.
void BundledServers::serve_init_reply() {
    if (!web_ || !login_) return;
    devserver::WebServer* web = web_.get();
    const unsigned login_port = login_->port();
    const unsigned action_port = connection_servers_.action_port();
    web_->add_api_route("GET", kInitRoute,
                        [web, login_port, action_port](const httplib::Request&, httplib::Response& response) {
                            Json::Value root;
                            Json::CharReaderBuilder reader;
                            std::string errors;
                            std::istringstream in(web->init_reply());
                            // Each request starts from the web server's own reply and replaces
                            // four fields, leaving the rest. root is checked first because jsoncpp
                            // raises an error when a member is looked up by name in, say, an
                            // array.
                            if (Json::parseFromStream(reader, in, &root, &errors) && root.isObject() &&
                                root["resdata"].isObject()) {
                                Json::Value& data = root["resdata"];
                                data["address"] = kLoopback;
                                data["port"] = login_port;
                                data["action_address"] = kLoopback;
                                data["action_port"] = action_port;
                            }
                            Json::StreamWriterBuilder writer;
                            writer["indentation"] = "";
                            response.status = 200;
                            response.set_content(Json::writeString(writer, root), "application/json");
                        });
}

// The store belongs to the shared account state, so the new time holds for every server using that
// state.
std::string BundledServers::next_day() {
    if (!account_state_) return std::string();
    devserver::SampleStore& store = *account_state_->store();
    store.next_day();
    return devserver::WebState::time_text(store.now());
}

uint16_t BundledServers::login_port() const { return login_ ? login_->port() : 0; }

// The order matters. The room server goes first because its checks call the auxiliary and login
// servers; with it gone nothing reads live_aux_, which can be cleared after its server stops. The
// web server goes before the login server, whose set_password() it calls. Each pointer is reset,
// so the destructor can call this again after an explicit stop.
void BundledServers::stop() {
    if (room_) {
        room_->stop();
        room_.reset();
    }
    connection_servers_.stop();
    live_aux_.store(nullptr);
    if (web_) {
        web_->stop();
        web_.reset();
    }
    live_login_.store(nullptr);
    if (login_) {
        login_->stop();
        login_.reset();
    }
}

void BundledServers::keep_account_state(const std::string& folder) {
    // A state that already has a file keeps it and is not moved to this folder.
    if (!account_state_ || !account_state_->file().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string note;
    const bool kept =
        account_state_->keep_in((std::filesystem::path(folder) / devserver::AccountState::kFileName).string(), note);
    // The note is printed on failure in any case, on success only when verbose.
    if (!kept || verbose_) std::fprintf(kept ? stdout : stderr, "hall_runner: %s\n", note.c_str());
}

void BundledServers::start_web(const std::string& data_folder, const std::string& state_folder, bool free_ports) {
    devserver::WebServerOptions options;
    options.data_folder = data_folder;
    options.state_folder = state_folder;
    // Left at its defaults to supply the built-in port numbers, the keys of the map entries below.
    const devserver::WebServerOptions fixed;
    if (free_ports) {
        options.api_port = 0;
        options.package_port = 0;
        options.https_port = 0;
    }
    auto server = std::make_unique<devserver::WebServer>(options);
    // A password change on the web API reaches the accounts the login
    // server checks; the props, verifications and login sessions of its
    // users are the shared account state's, which the routes check.
    if (account_state_) {
        // Handed over before start(), so that no request is served without them. The setter
        // answers false while no login server is published.
        devserver::WebAccounts accounts;
        accounts.set_password = [this](uint32_t user_id, const std::string& password) {
            devserver::LoginServer* login = live_login_.load();
            return login != nullptr && login->set_password(user_id, password);
        };
        server->set_accounts(std::move(accounts));
        server->state().set_account_state(account_state_);
    }
    if (!server->start()) {
        left_out("web server", server->error());
        return;
    }
    if (verbose_) {
        std::printf("hall_runner: web server: API %s, packages %s, HTTPS %s, %zu packages\n",
                    server->api_base().c_str(), server->package_base().c_str(), server->https_base().c_str(),
                    server->package_ids().size());
    }
    if (free_ports) {
        port_map_.add(static_cast<uint16_t>(fixed.api_port), static_cast<uint16_t>(server->api_port()));
        port_map_.add(static_cast<uint16_t>(fixed.package_port), static_cast<uint16_t>(server->package_port()));
        port_map_.add(static_cast<uint16_t>(fixed.https_port), static_cast<uint16_t>(server->https_port()));
    }
    // Stored only after a successful start: a non-null web_ means a running server, which
    // web_ca_file(), init_host() and serve_init_reply() rely on.
    web_ = std::move(server);
}

std::string BundledServers::web_ca_file() const { return web_ ? web_->ca_file() : std::string(); }

std::string BundledServers::init_host() const {
    return web_ ? std::string(kLoopback) + ":" + std::to_string(web_->https_port()) : std::string();
}

void BundledServers::start_room_server(const std::string& data_folder, bool free_ports) {
    devserver::RoomServerOptions options;
    std::string error;
    if (!devserver::RoomServer::bundled_options(data_folder, options, error)) {
        left_out("room server", error);
        return;
    }
    // The built-in ports are noted before they are set to 0, and the options are later moved away.
    // Listener i of the server pairs with entry i here: if the first was 9101 and got 40123, the
    // map sends 9101 to 40123.
    std::vector<uint16_t> fixed_ports;
    for (devserver::RoomListener& listener : options.listeners) {
        fixed_ports.push_back(listener.port);
        if (free_ports) listener.port = 0;
    }
    // A room logon must carry the token the login server gave that user.
    options.account_state = account_state_;
    // Without an account state no token check is set. With one, the check answers false until the
    // login server is published, and for good if it was left out.
    if (account_state_) {
        options.token_check = [this](uint32_t user_id, const std::string& token) {
            devserver::LoginServer* login = live_login_.load();
            return login != nullptr && login->check_token(user_id, token);
        };
    }
    // A friend room's logon names a room the auxiliary server opened (the
    // room server stops before it).
    options.friend_room_check = [this](int32_t game_id, const std::string& room_code) {
        devserver::AuxServer* aux = live_aux_.load();
        return aux != nullptr && aux->has_room(game_id, room_code);
    };
    auto server = std::make_unique<devserver::RoomServer>(std::move(options));
    if (!server->start()) {
        left_out("room server", server->error());
        return;
    }
    for (size_t i = 0; i < server->listener_count(); ++i) {
        if (verbose_) std::printf("hall_runner: room server on 127.0.0.1:%u\n", static_cast<unsigned>(server->port(i)));
        if (free_ports && i < fixed_ports.size()) port_map_.add(fixed_ports[i], server->port(i));
    }
    for (size_t i = 0; i < server->listener_count() && verbose_; ++i) {
        if (!server->listener_options(i).card_duel) continue;
        std::printf("hall_runner: room 127.0.0.1:%u plays the sample card game %d\n",
                    static_cast<unsigned>(server->port(i)), server->listener_options(i).game_id);
    }
    room_ = std::move(server);
}
