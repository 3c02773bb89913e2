/*
 * Copies the sample's JSON documents for three folders into a test's own folder, changing them on
 * the way. Each document is parsed, its loopback web addresses are rewritten by a recursive walk
 * over the JSON tree, its push-server list is emptied, and the result is written under the same
 * file name. The first failure ends the run with a reason in error, leaving the documents written
 * so far in place.
 */
#include "kit/sample_config.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace testkit {

namespace {

namespace fs = std::filesystem;

constexpr char kLoopbackWeb[] = "http://127.0.0.1:";
constexpr char kSamplePackagePort[] = "8081";

// "http://127.0.0.1:<port><rest>" becomes "http://<http_host><rest>" (or
// "http://<package_host><rest>" for the package server's port, when given).
void redirect_addresses(Json::Value& value, const std::string& http_host, const std::string& package_host) {
    if (value.isString()) {
        const std::string text = value.asString();
        if (text.compare(0, sizeof kLoopbackWeb - 1, kLoopbackWeb) != 0) return;
        const size_t port = sizeof kLoopbackWeb - 1;
        size_t rest = port;
        while (rest < text.size() && text[rest] >= '0' && text[rest] <= '9') ++rest;
        const bool packages = !package_host.empty() && text.compare(port, rest - port, kSamplePackagePort) == 0;
        value = "http://" + (packages ? package_host : http_host) + text.substr(rest);
    } else if (value.isArray() || value.isObject()) {
        for (Json::Value& member : value) redirect_addresses(member, http_host, package_host);
    }
}

}  // namespace

bool write_isolated_sample_config(const std::string& folder, const std::string& http_host, std::string& error,
                                  const std::string& package_host) {
    const fs::path from = fs::path(HALL_SOURCE_DIR) / "devserver/data/config";
    std::error_code ec;
    for (const char* part : {"0", "1", "2"}) {
        fs::remove_all(fs::path(folder) / part, ec);
        fs::create_directories(fs::path(folder) / part, ec);
        if (ec) {
            error = "cannot make " + (fs::path(folder) / part).string() + ": " + ec.message();
            return false;
        }
        // If the source folder cannot be opened, ec is set and the iterator starts at its end, so
        // the body is skipped and the check after the loop reports it.
        for (const fs::directory_entry& entry : fs::directory_iterator(from / part, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            Json::Value root;
            Json::CharReaderBuilder reader;
            std::string parse_error;
            if (!in || !Json::parseFromStream(reader, in, &root, &parse_error)) {
                error = entry.path().string() + ": " + parse_error;
                return false;
            }
            redirect_addresses(root, http_host, package_host);
            // The isMember test keeps operator[] from adding the key to documents that lack it.
            if (root.isMember("pushservices")) root["pushservices"] = Json::Value(Json::arrayValue);
            Json::StreamWriterBuilder writer;
            writer["emitUTF8"] = true;
            writer["indentation"] = " ";
            std::ofstream out(fs::path(folder) / part / entry.path().filename(), std::ios::binary);
            out << Json::writeString(writer, root);
            if (!out) {
                error = "cannot write " + (fs::path(folder) / part / entry.path().filename()).string();
                return false;
            }
        }
        if (ec) {
            error = "cannot read " + (from / part).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace testkit
