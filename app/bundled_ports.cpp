/*
 * Translates the built-in ports named in the sample data to the ports the servers really took. The
 * map is filled by add() as servers start, and an address whose port is not in it passes through
 * unchanged. write_config() reads each JSON document, lets rewrite() walk it recursively with
 * rewrite_text() on every string, and writes the result to another folder. It must therefore run
 * after the ports it should translate have been added.
 */
#include "bundled_ports.h"

#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kLoopback[] = "127.0.0.1";
constexpr char kLoopbackWithPort[] = "127.0.0.1:";
constexpr const char* kConfigParts[] = {"0", "1", "2"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool read_document(const fs::path& path, Json::Value& root, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    Json::CharReaderBuilder reader;
    std::string parse_error;
    if (!Json::parseFromStream(reader, in, &root, &parse_error)) {
        error = path.string() + ": " + parse_error;
        return false;
    }
    return true;
}

// Written under a temporary name and renamed, so that the login server never
// builds its zips from half a document.
bool write_document(const fs::path& path, const Json::Value& root, std::string& error) {
    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    writer["indentation"] = " ";
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << Json::writeString(writer, root);
        // Closing flushes the buffer, so a full disk shows in the stream state tested next and the
        // rename is not reached.
        out.close();
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot rename " + part.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

uint16_t BundledPortMap::taken(uint16_t fixed) const {
    const auto it = ports_.find(fixed);
    return it == ports_.end() ? fixed : it->second;
}

std::string BundledPortMap::rewrite_text(const std::string& text) const {
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(kLoopbackWithPort, from);
        if (at == std::string::npos) break;
        // sizeof counts the terminating null, so the 1 taken off leaves the 10 characters up to
        // and including the colon.
        size_t digits = at + sizeof kLoopbackWithPort - 1;
        size_t end = digits;
        while (end < text.size() && is_digit(text[end]) && end - digits < 5) ++end;
        out.append(text, from, digits - from);
        from = digits;
        // With no digit, or a sixth one, this is no port. The prefix is already copied and from
        // stands after it, so the digits go out unchanged with the next append. The limit of five
        // digits also keeps stoul from overflowing.
        if (end == digits || (end < text.size() && is_digit(text[end]))) continue;
        const unsigned long port = std::stoul(text.substr(digits, end - digits));
        // Five digits can still exceed a port: 80801 stays as it is, while 8080 mapped to 40001
        // comes out as 40001.
        if (port > 0xFFFF) continue;
        out += std::to_string(taken(static_cast<uint16_t>(port)));
        from = end;
    }
    out.append(text, from, std::string::npos);
    return out;
}

void BundledPortMap::rewrite(Json::Value& document) const {
    if (document.isString()) {
        document = rewrite_text(document.asString());
        return;
    }
    if (document.isObject()) {
        // Read through a const reference: a missing member is not added.
        const Json::Value& object = document;
        const Json::Value& address = object["address"];
        const Json::Value& port = object["port"];
        if (address.isString() && address.asString() == kLoopback && port.isUInt() && port.asUInt() <= 0xFFFF) {
            // The port is a number, so the walk over the members below does not translate it a
            // second time.
            document["port"] = taken(static_cast<uint16_t>(port.asUInt()));
        }
    }
    if (document.isArray() || document.isObject()) {
        for (Json::Value& member : document) rewrite(member);
    }
}

bool BundledPortMap::write_config(const std::string& from_folder, const std::string& to_folder,
                                  std::string& error) const {
    std::error_code ec;
    for (const char* part : kConfigParts) {
        const fs::path from = fs::path(from_folder) / part;
        const fs::path to = fs::path(to_folder) / part;
        // Clears documents left by an earlier run. to_folder must not be from_folder, as the
        // deletion comes before the reading.
        fs::remove_all(to, ec);
        fs::create_directories(to, ec);
        if (ec) {
            error = "cannot make " + to.string() + ": " + ec.message();
            return false;
        }
        std::vector<fs::path> documents;
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            if (entry.path().extension() == ".json") documents.push_back(entry.path());
        }
        // A folder that cannot be opened gives an empty loop, so the error is tested after it; a
        // missing subfolder fails the whole copy.
        if (ec) {
            error = "cannot read " + from.string() + ": " + ec.message();
            return false;
        }
        for (const fs::path& document : documents) {
            Json::Value root;
            if (!read_document(document, root, error)) return false;
            rewrite(root);
            if (!write_document(to / document.filename(), root, error)) return false;
        }
    }
    return true;
}
