// The three configuration zips of the bundled login server, built from
// readable sample documents.
//
// The sample folder holds the documents as UTF-8 JSON, one subfolder per
// archive: "0/1.json" (common configuration), "1/<kind id>.json" (one
// package document per app) and "2/gamelist.json" (games, rooms, routes,
// friend rooms, nodes, guides). The zips carry them as the hall expects
// them from a real login server: display texts in GBK, rule scripts of
// nodes and guides URL-encoded; URL templates, hosts, room names and the
// discount packs' texts stay as written. The common document's prop table
// ("prop_data") also tells the picture generators how each prop is drawn
// ("picture"); the zip leaves that member out.
//
// Thread safety: no shared state; callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

using ConfigZips = std::array<std::vector<uint8_t>, 3>;

// Builds "0.zip", "1.zip" and "2.zip" (index 0..2) from the subfolders
// "0", "1" and "2" of folder: every "*.json" file of a subfolder, converted,
// under its own file name, in name order. A missing subfolder gives an empty
// zip (no bytes). False with a reason when a document is not a JSON object,
// holds a text that GBK cannot represent, or a zip cannot be written.
bool build_config_zips(const std::string& folder, ConfigZips& zips, std::string& error);

// The conversions of one document, readable text in, zip text out; false
// with a reason as above.
bool common_document_for_zip(const std::string& readable, std::string& out, std::string& error);
bool package_document_for_zip(const std::string& readable, std::string& out, std::string& error);
bool gamelist_document_for_zip(const std::string& readable, std::string& out, std::string& error);

// UTF-8 to GBK with a converter of this call's own: the hall's conversion
// shares one buffer process-wide, and the server converts on its own thread.
// out receives the text converted up to the first sequence that is not
// UTF-8 or has no GBK form; true when the whole text converted. When no
// converter can be opened, out is the text unchanged and the result false.
bool utf8_to_gbk(const std::string& text, std::string& out);

// The whole content of a regular file, read through the engine's file
// utilities; a relative path is taken from the current folder. False when
// the file is missing or cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::string& out);

// A deflated zip of named entries, in the order given, built in memory.
bool zip_in_memory(const std::vector<std::pair<std::string, std::string>>& entries, std::vector<uint8_t>& out,
                   std::string& error);

}  // namespace devserver
