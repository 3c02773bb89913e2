// Internal to the configuration parsers (net/class_game_lobby_config_*.cpp):
// the steps and readers that the configuration documents share.
//
// Thread safety: main thread only (GBK conversion, the hub's records).
#pragma once

#include <json/value.h>

#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "core/hall_json.h"

namespace lobby_config {

// Parses text as a JSON object and hands its root to build, which reads the
// whole document and then puts its record sets in place. False when the text
// is refused or when build throws (out of memory while building the sets):
// the previous record sets then stay. No exception leaves.
template <typename Build>
bool apply_document(const std::string& text, Build build) {
    try {
        Json::Value root;
        if (!hall_json::parse_object(text.data(), text.size(), root)) return false;
        build(root);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The {"id", "text" (GBK)} objects of the array member key into out, by id;
// a repeated id keeps the last text, ids already in out are overwritten.
void read_messages(const Json::Value& object, const char* key, std::map<int32_t, std::string>& out);

}  // namespace lobby_config
