/*
 * Builds the options of a test's web server, starts it, and rewrites the client's global URL map
 * to lead to it. The server has to be started before its addresses are mapped, because the map
 * copies the text api_base() gives at that moment. Failures come back as null or false, with a
 * reason in error.
 */
#include "kit/sample_web_server.h"

#include <fstream>
#include <sstream>

#include "core/class_global_data.h"
#include "core/hall_json.h"

namespace testkit {

namespace {
constexpr char kSampleApiBase[] = "http://127.0.0.1:8080";
}  // namespace

devserver::WebServerOptions sample_web_options() {
    devserver::WebServerOptions options;
    options.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
    options.api_port = 0;
    options.package_port = -1;
    options.https_port = -1;
    options.threads = kSampleWebThreads;
    options.keep_alive_requests = 1;
    return options;
}

std::unique_ptr<devserver::WebServer> start_sample_web_server(std::string& error) {
    return start_sample_web_server(sample_web_options(), error);
}

std::unique_ptr<devserver::WebServer> start_sample_web_server(const devserver::WebServerOptions& options,
                                                              std::string& error) {
    auto server = std::make_unique<devserver::WebServer>(options);
    if (!server->start()) {
        error = server->error();
        return nullptr;
    }
    return server;
}

bool point_sample_urls_at(const devserver::WebServer& server, std::string& error) {
    const std::string path = std::string(HALL_SOURCE_DIR) + "/devserver/data/config/0/1.json";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value config;
    if (!in || !hall_json::parse(text.str(), config, &error)) {
        error = path + ": " + error;
        return false;
    }
    class_global_data* global = get_share_global_data();
    // Cleared only once the document has parsed, so a failure above leaves the old map whole.
    global->url_map.clear();
    const std::string sample = kSampleApiBase;
    for (const Json::Value& entry : config["http_address"]) {
        std::string address = entry["address"].asString();
        // Only the prefix is swapped: if api_base() ends in port 50123, an address on port 8080
        // moves there with its path, while one on port 8081 stays as read.
        if (address.compare(0, sample.size(), sample) == 0) {
            address = server.api_base() + address.substr(sample.size());
        }
        global->url_map[entry["id"].asInt()] = address;
    }
    return true;
}

}  // namespace testkit
