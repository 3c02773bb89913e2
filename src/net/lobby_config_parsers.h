// Entry points of the configuration-zip parsers that the login client runs
// when the configuration zips have arrived (class_game_lobby::init_common_data,
// init_package_data and init_gamelist_data delegate here).
//
// Each reads its archive from the writable folder and rebuilds its record
// sets of class_global_data. A missing or damaged archive or entry, or a
// document that is not what the parser expects, leaves the previous records
// as they were and gives false ("not parsed"); no exception leaves a parser.
//
// Thread safety: main thread only.
#pragma once

namespace lobby_config {

// "1.json" of "0.zip": the common configuration.
bool parse_common_data();
// "{KINDID}.json" of "1.zip": the package configuration of the running app.
bool parse_package_data();
// "gamelist.json" of "2.zip": games, rooms, routes, friend rooms, nodes, guides.
bool parse_gamelist_data();

}  // namespace lobby_config
