// The configuration documents themselves, apart from the archives they come
// in: the archive readers of lobby_config_parsers.h read the entry and hand
// its text here; tests and the fuzz target call these directly.
//
// Each rebuilds its record sets of class_global_data from one document in one
// step at the end, so a text that is not JSON, or whose root is not an
// object, changes nothing and gives false. Members of the wrong JSON type
// read like absent ones. No exception leaves these functions.
//
// Thread safety: main thread only.
#pragma once

#include <string>

namespace lobby_config {

// "1.json": messages, game versions, service texts, push servers, shares,
// props, discount packs, prop shop, URL templates, bankruptcy guides, timed
// rights, nobles.
bool apply_common_document(const std::string& text);
// "{KINDID}.json": further messages, game-item groups and the section of the
// build's keyword, area, channel and package.
bool apply_package_document(const std::string& text);
// "gamelist.json": games, rooms, routes, friend rooms, nodes, guides.
bool apply_gamelist_document(const std::string& text);

}  // namespace lobby_config
