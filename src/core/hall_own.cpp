// The own-host and own-program rule (see hall_own.h).
#include "core/hall_own.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"

namespace {

// Placeholders that carry the account, the password or the session.
const char* const kSecretPlaceholders[] = {"{ACCOUNTS}", "{ACCOUNT}", "{PASSWORD}", "{PASSWORDMD5}", "{SESSION}"};

class_global_data* g() { return get_share_global_data(); }

bool is_address(const std::string& text) {
    return text.compare(0, 7, "http://") == 0 || text.compare(0, 8, "https://") == 0;
}

// "host:port" of an http or https address in lower case, the default port
// filled in; empty when the text is no such address or its authority holds
// user information or a backslash (either can make a browser go elsewhere
// than the host written first).
std::string address_authority(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string port;
    size_t start = 0;
    if (lower.compare(0, 7, "http://") == 0) {
        start = 7;
        port = "80";
    } else if (lower.compare(0, 8, "https://") == 0) {
        start = 8;
        port = "443";
    } else {
        return std::string();
    }
    const size_t end = lower.find_first_of("/?#", start);
    const std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.empty() || authority.find_first_of("@\\") != std::string::npos) return std::string();
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        if (colon == 0) return std::string();
        if (colon + 1 == authority.size()) return authority.substr(0, colon) + ":" + port;
        return authority;
    }
    return authority + ":" + port;
}

}  // namespace

namespace hall_own {

bool is_own_address(const std::string& address) {
    const std::string authority = address_authority(address);
    if (authority.empty()) return false;
    class_global_data* global = g();
    std::vector<std::string> own;
    for (const auto& entry : global->url_map) own.push_back(entry.second);
    own.push_back(global->get_game_download_url(0));
    own.push_back(global->get_feedback_address());
    own.push_back(global->get_server_address());
    own.push_back(global->get_policy_address());
    for (const std::string& candidate : own) {
        if (!candidate.empty() && address_authority(candidate) == authority) return true;
    }
    return false;
}

bool is_own_program(const std::string& program) {
    if (program.empty()) return false;
    std::vector<std::string> listed;
    class_tools::get_space_values(g()->get_config_value(kOwnProgramsKey, std::string()), listed, ",");
    return std::find(listed.begin(), listed.end(), program) != listed.end();
}

// The text is cut around the secret placeholders and each other piece is
// filled on its own, marked as an address (or not) like the whole text, so
// that values are encoded exactly as make_url would encode them.
std::string fill_public_placeholders(const std::string& text) {
    const std::string mark = is_address(text) ? "http://" : " ";
    auto fill = [&](const std::string& piece) {
        if (piece.empty()) return piece;
        return g()->make_url(mark + piece).substr(mark.size());
    };
    std::string out;
    size_t from = 0;
    while (true) {
        size_t at = std::string::npos;
        size_t length = 0;
        for (const char* secret : kSecretPlaceholders) {
            const size_t found = text.find(secret, from);
            if (found < at) {
                at = found;
                length = std::char_traits<char>::length(secret);
            }
        }
        if (at == std::string::npos) {
            out += fill(text.substr(from));
            return out;
        }
        out += fill(text.substr(from, at - from));
        out += text.substr(at, length);
        from = at + length;
    }
}

std::string fill_address(const std::string& text) {
    return is_own_address(text) ? g()->make_url(text) : fill_public_placeholders(text);
}

}  // namespace hall_own
