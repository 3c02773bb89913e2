// Internal to the configuration parsers (net/class_game_lobby_config_*.cpp):
// reading one document out of a configuration archive in the writable folder.
//
// Thread safety: main thread only (the engine's file utilities).
#pragma once

#include <string>

namespace lobby_config {

// The whole entry of an archive as text; false, with one log line saying
// which, when the archive or the entry is missing or damaged (or the entry is
// empty).
bool read_zip_entry(const std::string& archive, const std::string& entry, std::string& out);

// Reads entry of the archive archive_name in the writable folder and hands its
// text to apply; false when the entry cannot be read or apply refuses it.
bool apply_zip_entry(const char* archive_name, const std::string& entry, bool (*apply)(const std::string& text));

}  // namespace lobby_config
