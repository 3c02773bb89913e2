// class_global_data: URL templates with their common placeholders, package
// locations and the message texts of the configuration.
//
// The filled URLs carry the password and the session of the own user: none
// of them is written to a log here, and callers must not log them either.
#include <cstdio>
#include <utility>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"

namespace {


// Percent-encodes a value that goes into a URL: letters, digits and "-_.~"
// stay, every other byte becomes "%XX". An ordinary account or keyword comes
// out unchanged, while "&", "#", "?", "+", "%", "=" or a blank can no longer
// add or cut query fields.
std::string encode_url_value(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string decimal(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

}  // namespace

std::string class_global_data::get_url_data(int id) const {
    auto it = url_map.find(id);
    return it == url_map.end() ? std::string() : it->second;
}

std::string class_global_data::make_url(const std::string& text) const {
    // Only an address needs its values encoded; a text shown to the player
    // keeps them as they are.
    const bool url_values = text.compare(0, 7, "http://") == 0 || text.compare(0, 8, "https://") == 0;
    auto value = [url_values](const std::string& raw) { return url_values ? encode_url_value(raw) : raw; };
    const struct_global_user_data& user = self_user_data;
    const std::string app_id = decimal(get_app_id());
    const std::string account = value(user.account);

    // Replaced in this order, each wherever it occurs; the search goes on
    // behind an inserted value, so a value is not scanned for its own key.
    const std::pair<const char*, std::string> fills[] = {
        {"{KINDID}", app_id},
        {"{APPID}", app_id},
        {"{AREAID}", decimal(get_area_id())},
        {"{CHANNELID}", decimal(get_channel_id())},
        {"{KEYWORD}", value(get_keyword())},
        {"{VERSION}", decimal(get_version())},
        {"{USERID}", decimal(static_cast<int>(user.user_id))},
        {"{ACCOUNTS}", account},
        {"{ACCOUNT}", account},
        {"{PASSWORD}", value(user.password)},
        {"{PASSWORDMD5}", value(user.password_md5)},
        {"{SESSION}", value(user.session)},
        {"{PACKAGE}", value(get_package_name())},
    };
    std::string out = text;
    for (const auto& fill : fills) {
        if (out.find(fill.first) != std::string::npos) {
            out = class_tools::string_replace_key(out, fill.first, fill.second);
        }
    }
    return out;
}

std::string class_global_data::make_url(int id) const {
    auto it = url_map.find(id);
    if (it == url_map.end()) {
        return std::string();
    }
    // The template ends at its first NUL, as a C string would.
    return make_url(std::string(it->second.c_str()));
}

std::string class_global_data::get_game_download_url(int game_id) const {
    std::string base = get_url_data(web_api::kPackageBase);
    if (base.empty()) {
        base = game_download_address_;
    }
    return base + "/games/" + decimal(game_id) + "/";
}

std::string class_global_data::get_game_download_path(int game_id) const {
    return class_tools::get_cache_path() + "download/" + decimal(game_id) + "/";
}

std::string class_global_data::get_game_install_path(int game_id) const {
    return class_tools::get_document_path() + "games/" + decimal(game_id) + "/";
}

std::string class_global_data::get_game_package_path(int game_id) const {
    return class_tools::get_resources_path() + decimal(game_id) + "/";
}

std::string class_global_data::get_common_file(int package_id, const std::string& name) const {
    return get_game_install_path(package_id) + name;
}

std::string class_global_data::get_common_message(int id) const {
    auto it = common_messages.find(id);
    return it == common_messages.end() ? std::string() : it->second;
}

std::string class_global_data::get_local_message(int id) const {
    auto it = local_messages.find(id);
    return it == local_messages.end() ? std::string() : it->second;
}
