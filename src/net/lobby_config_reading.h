// Internal to the configuration parsers (net/class_game_lobby_config_*.cpp):
// readers that several configuration documents share.
//
// Thread safety: main thread only (GBK conversion, the hub's records).
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/tools_json.h"

namespace lobby_config {

// The {"id", "text" (GBK)} objects of the array member key into out, by id;
// a repeated id keeps the last text, ids already in out are overwritten.
void read_messages(const Json::Value& object, const char* key, std::map<int32_t, std::string>& out);

}  // namespace lobby_config
